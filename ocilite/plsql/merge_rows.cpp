// MERGE row by row. The matched target rows (with their new values) and the source rows that
// match none are read once, after the BEFORE statement triggers; then each matched row is
// updated between its UPDATE row triggers and, when the DELETE clause holds for the updated
// row, deleted between its DELETE row triggers; each unmatched row is inserted between its
// INSERT row triggers. As the server does, the INSERT and UPDATE statement triggers fire
// whichever branches the MERGE has and rows take, DELETE ones when it has a DELETE clause.
#include "plsql/merge_rows.h"

#include <set>

#include "plsql/lexer.h"
#include "plsql/sql_bridge.h"
#include "plsql/triggered_table.h"
#include "plsql/triggers.h"
#include "quoted_name.h"

namespace ocilite::plsql {
namespace {

// Tokens [first, last) of the MERGE text.
struct MergeSpan {
    size_t first = 0, last = 0;
    bool empty() const { return first >= last; }
};

struct MergeClauses {
    std::string target_alias, source_alias;
    MergeSpan source, condition;
    bool matched = false, not_matched = false;
    std::vector<std::pair<std::string, MergeSpan>> sets;
    MergeSpan update_where, delete_where;
    std::vector<std::string> insert_columns;
    MergeSpan insert_values, insert_where;
};

// Oracle text assembled from spans of the MERGE and pieces of its own, with the values of its
// placeholders in the order they now occur and the type SQL reads each as: the statement's
// binds as the types they were bound as, the values it adds as themselves.
struct MergeQuery {
    std::string text;
    std::vector<Value> values;
    std::string types;
};

class MergeReader {
public:
    MergeReader(const std::string& text, const std::vector<Value>& values)
        : text_(text), values_(values), t_(lex(text))
    {
        int n = 0;
        for (const Tok& k : t_) {
            bind_number_.push_back(n);
            n += k.kind == Tok::Bind;
        }
    }

    MergeClauses read()
    {
        MergeClauses m;
        size_t k = 2; // after MERGE INTO
        if (!word(0, "MERGE") || !word(1, "INTO") || !name(k))
            fail(905);
        k += op(k + 1, ".") ? 3 : 1;
        if (alias(k, "USING"))
            m.target_alias = tok(k++).text;
        if (!word(k++, "USING"))
            fail(905);
        if (op(k, "(")) {
            m.source = {k, close(k) + 1};
        } else if (name(k)) {
            m.source = {k, op(k + 1, ".") && name(k + 2) ? k + 3 : k + 1};
            m.source_alias = tok(m.source.last - 1).text;
        } else {
            fail(903);
        }
        k = m.source.last;
        if (alias(k, "ON"))
            m.source_alias = tok(k++).text;
        if (m.source_alias.empty())
            m.source_alias = "OCILITE_S";
        if (!word(k, "ON") || !op(k + 1, "("))
            fail(969);
        m.condition = {k + 2, close(k + 1)};
        k = m.condition.last + 1;
        while (word(k, "WHEN")) {
            if (word(k + 1, "MATCHED") && word(k + 2, "THEN"))
                k = read_matched(k + 3, m);
            else if (word(k + 1, "NOT") && word(k + 2, "MATCHED") && word(k + 3, "THEN"))
                k = read_not_matched(k + 4, m);
            else
                fail(905);
        }
        if (tok(k).kind != Tok::End || (!m.matched && !m.not_matched))
            fail(m.matched || m.not_matched ? 933 : 905);
        return m;
    }

    // The places of the values written DEFAULT in the list of the span.
    std::vector<size_t> default_places(MergeSpan s) const
    {
        std::vector<size_t> places;
        const auto items = list_items(t_, s.first, s.last);
        for (size_t i = 0; i < items.size(); ++i)
            if (default_value_item(t_, items[i].first, items[i].second))
                places.push_back(i);
        return places;
    }
    bool is_default(MergeSpan s) const { return default_value_item(t_, s.first, s.last); }
    // Appends the items of the list in the span as add() does, NULL for each written DEFAULT.
    void add_values(MergeQuery& q, MergeSpan s) const
    {
        const auto items = list_items(t_, s.first, s.last);
        for (size_t i = 0; i < items.size(); ++i) {
            q.text += i ? ", " : "";
            if (default_value_item(t_, items[i].first, items[i].second))
                q.text += "NULL";
            else
                add(q, {items[i].first, items[i].second});
        }
    }

    // Appends the text of the span and the values of its placeholders.
    void add(MergeQuery& q, MergeSpan s) const
    {
        if (s.empty())
            return;
        size_t from = tok(s.first).pos, to = tok(s.last - 1).pos + tok(s.last - 1).len;
        q.text += text_.substr(from, to - from);
        for (size_t k = s.first; k < s.last; ++k) {
            if (tok(k).kind != Tok::Bind)
                continue;
            size_t n = static_cast<size_t>(bind_number_[k]);
            q.values.push_back(n < values_.size() ? values_[n] : Value());
            q.types.push_back(placeholder_type(q.values.back()));
        }
    }

private:
    [[noreturn]] static void fail(int code) { raise(code, ora_text(code)); }
    // Past the end every token reads as the end, so that a cut text is refused, not overrun.
    const Tok& tok(size_t k) const { return k < t_.size() ? t_[k] : t_.back(); }
    bool word(size_t k, const char* w) const
    {
        return tok(k).kind == Tok::Ident && tok(k).text == w;
    }
    bool op(size_t k, const char* o) const { return tok(k).kind == Tok::Op && tok(k).text == o; }
    bool name(size_t k) const { return tok(k).kind == Tok::Ident || tok(k).kind == Tok::Quoted; }
    bool alias(size_t k, const char* next) const
    {
        return tok(k).kind == Tok::Quoted || (tok(k).kind == Tok::Ident && !word(k, next));
    }
    size_t close(size_t open) const
    {
        int depth = 0;
        for (size_t k = open; tok(k).kind != Tok::End; ++k) {
            depth += op(k, "(") - op(k, ")");
            if (depth == 0)
                return k;
        }
        fail(907);
    }
    // The first token from k at parenthesis depth 0 that is one of the words, a comma when
    // commas end the item, or the end.
    size_t scan(size_t k, std::initializer_list<const char*> stops, bool comma) const
    {
        for (; tok(k).kind != Tok::End; ++k) {
            if (op(k, "(")) {
                k = close(k);
                continue;
            }
            // A CASE's WHEN starts no branch of the MERGE.
            if (word(k, "CASE")) {
                k = case_end(k);
                continue;
            }
            if (op(k, ")"))
                fail(933);
            if (comma && op(k, ","))
                return k;
            for (const char* w : stops)
                if (word(k, w))
                    return k;
        }
        return k;
    }
    // The END of the CASE at k, or the statement's end.
    size_t case_end(size_t k) const
    {
        for (int open = 0; tok(k).kind != Tok::End; ++k) {
            if (op(k, "(")) {
                k = close(k);
                continue;
            }
            if (word(k, "CASE"))
                ++open;
            else if (word(k, "END") && --open == 0)
                return k;
        }
        return k;
    }
    // A column of the target, written bare or after its table or alias.
    size_t column(size_t k, std::string& out) const
    {
        if (!name(k))
            raise(904, "\"" + tok(k).text + "\": invalid identifier");
        while (op(k + 1, ".") && name(k + 2))
            k += 2;
        out = tok(k).text;
        return k + 1;
    }

    size_t read_matched(size_t k, MergeClauses& m)
    {
        if (m.matched || !word(k, "UPDATE") || !word(k + 1, "SET"))
            fail(905);
        m.matched = true;
        k += 2;
        for (;;) {
            std::string col;
            k = column(k, col);
            if (!op(k, "="))
                fail(927);
            size_t end = scan(k + 1, {"WHERE", "DELETE", "WHEN"}, true);
            if (end == k + 1)
                fail(936);
            m.sets.emplace_back(col, MergeSpan{k + 1, end});
            k = end;
            if (!op(k, ","))
                break;
            ++k;
        }
        if (word(k, "WHERE")) {
            m.update_where = {k + 1, scan(k + 1, {"DELETE", "WHEN"}, false)};
            k = m.update_where.last;
        }
        if (word(k, "DELETE")) {
            if (!word(k + 1, "WHERE"))
                fail(905);
            m.delete_where = {k + 2, scan(k + 2, {"WHEN"}, false)};
            k = m.delete_where.last;
        }
        return k;
    }

    size_t read_not_matched(size_t k, MergeClauses& m)
    {
        if (m.not_matched || !word(k, "INSERT"))
            fail(905);
        m.not_matched = true;
        ++k;
        if (op(k, "(")) {
            size_t end = close(k);
            for (++k; k < end;) {
                std::string col;
                k = column(k, col);
                m.insert_columns.push_back(col);
                if (op(k, ","))
                    ++k;
                else if (k != end)
                    fail(917);
            }
            k = end + 1;
        }
        if (!word(k, "VALUES") || !op(k + 1, "("))
            fail(926);
        m.insert_values = {k + 2, close(k + 1)};
        k = m.insert_values.last + 1;
        if (word(k, "WHERE")) {
            m.insert_where = {k + 1, scan(k + 1, {"WHEN"}, false)};
            k = m.insert_where.last;
        }
        return k;
    }

    const std::string& text_;
    const std::vector<Value>& values_;
    std::vector<Tok> t_;
    std::vector<int> bind_number_; // placeholders before each token
};

void add_value(MergeQuery& q, const Value& v)
{
    q.values.push_back(v);
    q.types.push_back(' ');
    q.text += ":" + std::to_string(q.values.size());
}

class MergeRun {
public:
    MergeRun(Interp& in, const std::string& text, const std::vector<Value>& values,
             const std::string& owner, const std::string& table,
             std::vector<std::shared_ptr<Unit>> triggers)
        : reader_(text, values), m_(reader_.read()), table_(in, owner, table, std::move(triggers))
    {
        target_ =
            table_.qualified() + " " + quoted(m_.target_alias.empty() ? table : m_.target_alias);
        target_ref_ = quoted(m_.target_alias.empty() ? table : m_.target_alias);
        source_ref_ = quoted(m_.source_alias);
        for (const auto& s : m_.sets) {
            set_columns_.push_back(s.first);
            default_sets_.push_back(reader_.is_default(s.second));
        }
        if (m_.not_matched)
            defaulted_ = reader_.default_places(m_.insert_values);
        for (const auto& col : table_.columns())
            all_columns_.push_back(col.first);
    }

    long long run()
    {
        if (table_.is_view())
            raise(38106, ora_text(38106));
        table_.refuse_unknown_columns(set_columns_, true);
        table_.refuse_always_identity(set_columns_, false, true);
        if (m_.not_matched)
            table_.refuse_always_identity(table_.valued_columns(m_.insert_columns, defaulted_),
                                          false, false);
        fire_statement("BEFORE");
        std::vector<std::string> source_names;
        std::vector<std::vector<Value>> matched, unmatched;
        if (m_.matched)
            matched = read_matched(source_names);
        if (m_.not_matched)
            unmatched = read_unmatched();
        long long rows = 0;
        const size_t n = table_.columns().size();
        std::set<long long> updated;
        for (const auto& values : matched) {
            if (!m_.update_where.empty() && values[1 + n + m_.sets.size()].whole != 1)
                continue;
            if (!updated.insert(values[0].whole).second)
                raise(30926, ora_text(30926));
            TriggerRow row;
            row.event = "UPDATE";
            row.changed_columns = set_columns_;
            row.old_row = table_.new_record();
            for (size_t i = 0; i < n; ++i)
                row.old_row->values[i] = values[1 + i];
            row.new_row = std::make_shared<Record>(*row.old_row);
            for (size_t k = 0; k < m_.sets.size(); ++k)
                if (Value* f = row.new_row->field(m_.sets[k].first))
                    *f = default_sets_[k] ? table_.column_default(m_.sets[k].first)
                                          : values[1 + n + k];
            table_.update(row, values[0]);
            ++rows;
            if (!m_.delete_where.empty() &&
                deleted_after_update(values, values.size() - source_names.size(), source_names)) {
                TriggerRow gone;
                gone.event = "DELETE";
                gone.old_row = row.new_row;
                table_.remove(gone, values[0]);
            }
        }
        TriggeredTable::InsertColumns cols = table_.insert_columns(m_.insert_columns, defaulted_);
        for (const auto& values : unmatched) {
            TriggerRow row = table_.insert_row(cols, values, all_columns_);
            table_.insert(row);
            ++rows;
        }
        fire_statement("AFTER");
        return rows;
    }

private:
    void fire_statement(const char* timing)
    {
        table_.fire_statement(timing, "INSERT", all_columns_);
        table_.fire_statement(timing, "UPDATE", set_columns_);
        if (!m_.delete_where.empty())
            table_.fire_statement(timing, "DELETE", {});
    }

    // rowid, the target's columns, the new values, the UPDATE WHERE as 1 or 0 when there is
    // one, and the source row when the DELETE clause needs it.
    std::vector<std::vector<Value>> read_matched(std::vector<std::string>& source_names)
    {
        MergeQuery q;
        q.text = "SELECT " + target_ref_ + ".rowid";
        for (const auto& col : table_.columns())
            q.text += ", " + target_ref_ + "." + quoted(col.first);
        for (size_t k = 0; k < m_.sets.size(); ++k) {
            q.text += ", (";
            if (default_sets_[k])
                q.text += "NULL";
            else
                reader_.add(q, m_.sets[k].second);
            q.text += ")";
        }
        if (!m_.update_where.empty()) {
            q.text += ", CASE WHEN (";
            reader_.add(q, m_.update_where);
            q.text += ") THEN 1 ELSE 0 END";
        }
        if (!m_.delete_where.empty())
            q.text += ", " + source_ref_ + ".*";
        q.text += " FROM " + target_ + ", ";
        reader_.add(q, m_.source);
        q.text += " " + source_ref_ + " WHERE ";
        reader_.add(q, m_.condition);
        q.text += " ORDER BY " + target_ref_ + ".rowid";
        std::vector<std::string> names;
        std::vector<std::vector<Value>> rows = table_.read_rows(q.text, q.values, &names, q.types);
        if (!m_.delete_where.empty()) {
            size_t fixed =
                1 + table_.columns().size() + m_.sets.size() + (m_.update_where.empty() ? 0 : 1);
            source_names.assign(names.begin() + static_cast<long>(fixed), names.end());
        }
        return rows;
    }

    std::vector<std::vector<Value>> read_unmatched()
    {
        MergeQuery q;
        q.text = "SELECT ";
        reader_.add_values(q, m_.insert_values);
        q.text += " FROM ";
        reader_.add(q, m_.source);
        q.text += " " + source_ref_ + " WHERE NOT EXISTS (SELECT 1 FROM " + target_ + " WHERE ";
        reader_.add(q, m_.condition);
        q.text += ")";
        if (!m_.insert_where.empty()) {
            q.text += " AND (";
            reader_.add(q, m_.insert_where);
            q.text += ")";
        }
        return table_.read_rows(q.text, q.values, nullptr, q.types);
    }

    // The DELETE clause reads the row as updated, beside the source row that matched it.
    bool deleted_after_update(const std::vector<Value>& matched, size_t source_at,
                              const std::vector<std::string>& source_names)
    {
        MergeQuery q;
        q.text = "SELECT CASE WHEN (";
        reader_.add(q, m_.delete_where);
        q.text += ") THEN 1 ELSE 0 END FROM " + target_ + ", (SELECT ";
        for (size_t i = 0; i < source_names.size(); ++i) {
            q.text += i ? ", " : "";
            add_value(q, matched[source_at + i]);
            q.text += " " + quoted(source_names[i]);
        }
        q.text += " FROM DUAL) " + source_ref_ + " WHERE " + target_ref_ + ".rowid = ";
        add_value(q, matched[0]);
        std::vector<std::vector<Value>> rows = table_.read_rows(q.text, q.values, nullptr, q.types);
        return !rows.empty() && rows[0][0].whole == 1;
    }

    MergeReader reader_;
    MergeClauses m_;
    TriggeredTable table_;
    std::string target_, target_ref_, source_ref_;
    std::vector<std::string> set_columns_, all_columns_;
    std::vector<bool> default_sets_;  // each SET item's value is DEFAULT
    std::vector<size_t> defaulted_;   // places of the INSERT's values written DEFAULT
};

} // namespace

bool merge_deletes(const std::string& text)
{
    std::vector<Tok> t = lex(text);
    int depth = 0;
    for (size_t k = 1; k < t.size(); ++k) {
        depth +=
            (t[k].kind == Tok::Op && t[k].text == "(") - (t[k].kind == Tok::Op && t[k].text == ")");
        if (depth == 0 && t[k].kind == Tok::Ident && t[k].text == "DELETE")
            return true;
    }
    return false;
}

long long run_merge_rows(Interp& in, const std::string& text, const std::vector<Value>& values,
                         const std::string& owner, const std::string& table,
                         std::vector<std::shared_ptr<Unit>> triggers)
{
    MergeRun run(in, text, values, owner, table, std::move(triggers));
    return run.run();
}

} // namespace ocilite::plsql
