// CREATE OR REPLACE TRIGGER from the trigger's description, WHEN clause and body.
#include "objects/ddl_objects.h"

#include "objects/ddl_clauses.h"
#include "objects/ddl_output.h"
#include "oracle/oci_select.h"
#include "oracle/sql_name.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "settings/option_data.h"
#include "text/edit_data.h"
#include "text/regex/regex.h"

#include <memory>
#include <string>
#include <string_view>

namespace {

// Trigger bodies are LONG; read them whole up to this size.
constexpr int kTriggerLongSize = 0x100000;

const WCHAR kTriggerQuery[] =
    u"select description, when_clause, trigger_body, \n"
    u"trigger_type, triggering_event, base_object_type, table_name, status, \n"
    u"table_owner \n"
    u"from all_triggers \n"
    u"where owner = :X0 \n"
    u"and trigger_name = :X1 \n";

// TRIGGER "OWNER". at the head: the owner the description carries.
const WCHAR kQuotedOwnerPattern[] = u"TRIGGER \"\\w+?\"\\.";

// The head with every quoted owner after TRIGGER removed.
std::u16string WithoutOwner(std::u16string head)
{
    const RxPatternPtr pattern(rx_compile(kQuotedOwnerPattern, RX_IGNORE_CASE));
    if (!pattern)
        return head;
    int from = 0;
    int index = 0;
    int length = 0;
    while (from <= static_cast<int>(head.size()) &&
           rx_search_string(pattern.get(), head.c_str(), from, &index, &length) == RX_FOUND &&
           length > 0) {
        head.replace(index, length, u"TRIGGER ");
        from = index + 8;
    }
    return head;
}

bool IsBlank(char16_t ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n';
}

// The end of the name (quoted or not) at `at`; `at` when none starts there.
size_t NameEnd(std::u16string_view text, size_t at)
{
    if (at < text.size() && text[at] == u'"') {
        const size_t close = text.find(u'"', at + 1);
        return close == std::u16string_view::npos ? at : close + 1;
    }
    size_t end = at;
    while (end < text.size() && oci_is_name_char(text[end]))
        ++end;
    return end;
}

size_t SkipBlanks(std::u16string_view text, size_t at)
{
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return at;
}

// Puts "owner." before the name at `at` unless a point follows it (it names its owner).
void QualifyName(std::u16string* text, size_t at, const WCHAR* owner)
{
    const size_t end = NameEnd(*text, at);
    const size_t next = SkipBlanks(*text, end);
    if (end == at || (next < text->size() && (*text)[next] == u'.'))
        return;
    CEditData name;
    ddl_put_name(&name, owner);
    text->insert(at, name.GetAllText().str() + u".");
}

// The description with the trigger's owner before its name and, for a trigger on a table or a
// view, the table's owner before the table after ON: run by another account (a DBA), the script
// makes the trigger in its own schema on its own table.
std::u16string WithOwners(std::u16string description, const WCHAR* owner, const WCHAR* tableOwner,
                          bool onTable)
{
    const size_t name = SkipBlanks(description, 0);
    if (onTable && !ddl_is_empty(tableOwner)) {
        for (size_t at = NameEnd(description, name); at < description.size();) {
            at = SkipBlanks(description, at);
            const size_t end = NameEnd(description, at);
            if (end == at) {
                ++at;
                continue;
            }
            const std::u16string_view word = std::u16string_view(description).substr(at, end - at);
            if (word.size() == 2 && (word[0] | 0x20) == u'o' && (word[1] | 0x20) == u'n') {
                QualifyName(&description, SkipBlanks(description, end), tableOwner);
                break;
            }
            at = end;
        }
    }
    QualifyName(&description, name, owner);
    return description;
}

} // namespace

int create_trigger_source(oci_session* session, const WCHAR* owner, const WCHAR* trigger,
                          CEditData* out)
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ddl_no_memory();
    {
        DdlLongReadSize longSize(kTriggerLongSize);
        if (const int r = oci_select(session, ds.get(), kTriggerQuery, kOneRow, g_msg_buf, u"SS",
                                     owner, trigger);
            r != 0)
            return r;
    }
    if (ds->row_cnt == 0)
        return ddl_not_found(u"create_trigger_source failed");
    std::u16string head = u"CREATE OR REPLACE TRIGGER ";
    const WCHAR* base = ddl_cell(ds.get(), 0, u"BASE_OBJECT_TYPE");
    if (g_option.OBJECT_NAME_FORMAT == 1)
        head += WithOwners(ddl_cell(ds.get(), 0, u"DESCRIPTION"), owner,
                           ddl_cell(ds.get(), 0, u"TABLE_OWNER"),
                           ddl_equals(base, u"TABLE") || ddl_equals(base, u"VIEW"));
    else
        head += ddl_cell(ds.get(), 0, u"DESCRIPTION");
    ddl_put(out, g_option.OBJECT_NAME_FORMAT == 0 ? WithoutOwner(std::move(head)) : head);
    const WCHAR* when = ddl_cell(ds.get(), 0, u"WHEN_CLAUSE");
    if (!ddl_is_empty(when)) {
        ddl_put(out, u"WHEN (");
        ddl_put(out, when);
        ddl_put(out, u")\n");
    }
    ddl_put(out, ddl_cell(ds.get(), 0, u"TRIGGER_BODY"));
    // A trigger is made enabled: one that was off would fire in the copy (and refuse its rows).
    if (ddl_equals(ddl_cell(ds.get(), 0, u"STATUS"), u"DISABLED")) {
        ddl_put_separator(out);
        ddl_put(out, u"ALTER TRIGGER ");
        ddl_put_owner_name(out, owner, trigger);
        ddl_put(out, u" DISABLE");
    }
    return 0;
}
