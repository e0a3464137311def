// Dependency order of a batch of tables, types or views, and the foreign keys kept for its end.
#include "objects/ddl_batch.h"

#include "objects/ddl_generator.h"
#include "objects/ddl_output.h"
#include "oracle/object_queries.h"
#include "oracle/oci_select.h"
#include "oracle/sql_name.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "text/edit_data.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

namespace {

constexpr int kParentRows = 100;

// Each table with the tables its foreign keys name, in the same schema.
const WCHAR kTableParentsQuery[] = u"select a.table_name child, b.table_name parent \n"
                                   u"from all_constraints a, all_constraints b \n"
                                   u"where a.owner = :X0 \n"
                                   u"and a.constraint_type = 'R' \n"
                                   u"and b.owner = a.r_owner \n"
                                   u"and b.constraint_name = a.r_constraint_name \n"
                                   u"and b.owner = :X0 \n";

// Each type with its supertype; older servers have no inheritance and no such column.
const WCHAR kTypeParentsQuery[] = u"select type_name child, supertype_name parent \n"
                                  u"from all_types \n"
                                  u"where owner = :X0 \n"
                                  u"and supertype_owner = :X0 \n";

// Each type with the types of its attributes.
const WCHAR kAttributeParentsQuery[] = u"select type_name child, attr_type_name parent \n"
                                       u"from all_type_attrs \n"
                                       u"where owner = :X0 \n"
                                       u"and attr_type_owner = :X0 \n";

// Each collection type with the type of its elements.
const WCHAR kElementParentsQuery[] = u"select type_name child, elem_type_name parent \n"
                                     u"from all_coll_types \n"
                                     u"where owner = :X0 \n"
                                     u"and elem_type_owner = :X0 \n";

thread_local DdlBatch* t_writingBatch = nullptr;

using Parents = std::multimap<std::u16string, std::u16string>;

void ReadParents(oci_session* session, const WCHAR* query, const std::u16string& owner,
                 Parents* parents)
{
    TempDataset ds = make_temp_dataset();
    if (!ds ||
        oci_select(session, ds.get(), query, kParentRows, g_msg_buf, u"S", owner.c_str()) != 0)
        return;
    for (int row = 0; row < ds->row_cnt; ++row)
        parents->emplace(ddl_cell(ds.get(), row, u"CHILD"), ddl_cell(ds.get(), row, u"PARENT"));
}

// The names a query's text holds: a word in capitals, a quoted name as written. Literals and
// comments name nothing.
std::set<std::u16string> TextNames(std::u16string_view text)
{
    std::set<std::u16string> names;
    for (size_t at = 0; at < text.size();) {
        const char16_t ch = text[at];
        const std::u16string_view rest = text.substr(at);
        size_t end = at + 1;
        if (rest.starts_with(u"--")) {
            end = text.find(u'\n', at);
        } else if (rest.starts_with(u"/*")) {
            end = text.find(u"*/", at + 2);
            end = end == std::u16string_view::npos ? end : end + 2;
        } else if (ch == u'\'' || ch == u'"') {
            end = text.find(ch, at + 1);
            if (ch == u'"' && end != std::u16string_view::npos)
                names.emplace(text.substr(at + 1, end - at - 1));
            end = end == std::u16string_view::npos ? end : end + 1;
        } else if (oci_is_name_char(ch)) {
            while (end < text.size() && oci_is_name_char(text[end]))
                ++end;
            std::u16string word(text.substr(at, end - at));
            for (char16_t& c : word)
                if (c >= u'a' && c <= u'z')
                    c = static_cast<char16_t>(c - u'a' + u'A');
            names.insert(std::move(word));
        }
        at = end == std::u16string_view::npos ? text.size() : end;
    }
    return names;
}

// Each view with the views of the batch its query names; a view whose text cannot be read has
// none.
void ReadViewParents(oci_session* session, const std::u16string& owner,
                     const std::vector<std::u16string>& views, Parents* parents)
{
    const std::set<std::u16string> batch(views.begin(), views.end());
    for (const std::u16string& view : views) {
        TempDataset ds = make_temp_dataset();
        if (!ds || get_view_text(session, owner.c_str(), view.c_str(), ds.get()) != 0 ||
            ds->row_cnt == 0)
            continue;
        for (const std::u16string& name : TextNames(ddl_cell(ds.get(), 0, u"TEXT")))
            if (name != view && batch.contains(name))
                parents->emplace(view, name);
    }
}

// Depth first, parents before children; a parent met again on its own path closes a cycle and
// is left where the list has it.
void Visit(const std::u16string& name, const Parents& parents,
           const std::vector<std::u16string>& names, std::set<std::u16string>* visited,
           std::vector<std::u16string>* order)
{
    if (!visited->insert(name).second)
        return;
    const auto [from, to] = parents.equal_range(name);
    for (auto it = from; it != to; ++it)
        if (it->second != name && std::find(names.begin(), names.end(), it->second) != names.end())
            Visit(it->second, parents, names, visited, order);
    order->push_back(name);
}

// Sets the batch every writer below may ask for while one object is written.
class CurrentBatch {
public:
    explicit CurrentBatch(DdlBatch* batch) : m_saved(t_writingBatch) { t_writingBatch = batch; }
    ~CurrentBatch() { t_writingBatch = m_saved; }
    CurrentBatch(const CurrentBatch&) = delete;
    CurrentBatch& operator=(const CurrentBatch&) = delete;

private:
    DdlBatch* m_saved;
};

} // namespace

DdlBatch::DdlBatch(oci_session* session, const WCHAR* owner, const WCHAR* type)
    : m_session(session), m_owner(owner), m_type(type)
{
}

DdlBatch::~DdlBatch() = default;

std::vector<std::u16string> DdlBatch::Order(const std::vector<std::u16string>& names)
{
    m_pending = names;
    Parents parents;
    if (m_type == u"TABLE") {
        ReadParents(m_session, kTableParentsQuery, m_owner, &parents);
    } else if (m_type == u"TYPE") {
        ReadParents(m_session, kTypeParentsQuery, m_owner, &parents);
        ReadParents(m_session, kAttributeParentsQuery, m_owner, &parents);
        ReadParents(m_session, kElementParentsQuery, m_owner, &parents);
    } else if (m_type == u"VIEW") {
        ReadViewParents(m_session, m_owner, names, &parents);
    }
    std::set<std::u16string> visited;
    std::vector<std::u16string> order;
    for (const std::u16string& name : names)
        Visit(name, parents, names, &visited, &order);
    return order;
}

int DdlBatch::Write(const WCHAR* name, CEditData* out)
{
    m_writing = name;
    m_deferredNow.clear();
    int result = 0;
    {
        CurrentBatch current(this);
        result = create_object_source(m_session, m_owner.c_str(), name, m_type.c_str(), out, 0);
    }
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), m_writing), m_pending.end());
    if (result == 0)
        m_deferred.insert(m_deferred.end(), m_deferredNow.begin(), m_deferredNow.end());
    else
        m_failed.insert(m_writing);
    m_deferredNow.clear();
    m_writing.clear();
    return result;
}

void DdlBatch::Finish(CEditData* out)
{
    for (const auto& [table, statement] : m_deferred) {
        if (!m_failed.contains(table)) {
            ddl_put(out, statement);
            ddl_put(out, ddl_at_line_start(out) ? u"/\n" : u"\n/\n");
            continue;
        }
        // Run, it would fail for want of its table: it stays in the script for the reader.
        ddl_put(out, u"-- not generated, as table " + m_owner + u"." + table + u" was not:\n");
        for (size_t start = 0; start < statement.size();) {
            size_t end = statement.find(u'\n', start);
            end = end == std::u16string::npos ? statement.size() : end;
            ddl_put(out, u"-- " + statement.substr(start, end - start) + u"\n");
            start = end + 1;
        }
    }
    m_deferred.clear();
}

DdlBatch* DdlBatch::Current()
{
    return t_writingBatch;
}

bool DdlBatch::DefersReference(const WCHAR* owner, const WCHAR* table) const
{
    return m_owner == owner && m_writing != table &&
           (m_failed.contains(table) ||
            std::find(m_pending.begin(), m_pending.end(), table) != m_pending.end());
}

void DdlBatch::Defer(const WCHAR* table, std::u16string statement)
{
    m_deferredNow.emplace_back(table, std::move(statement));
}

std::unique_ptr<ObjectSourceBatch> make_ddl_batch(oci_session* session, const WCHAR* owner,
                                                  const WCHAR* type)
{
    return std::make_unique<DdlBatch>(session, owner, type);
}
