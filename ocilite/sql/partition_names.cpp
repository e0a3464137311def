// Partition-extended names (t PARTITION (p), t PARTITION FOR (values)) written out over the one
// table that holds every partition's rows: read as an inline view of the partition's rows, an
// UPDATE's or DELETE's target as the same condition joined to its WHERE, and an INSERT's target
// by a mark that has the engine's partition check refuse a row outside it (ORA-14401).
#include <set>

#include "dictionary_views.h"
#include "partition_bounds.h"
#include "quoted_name.h"
#include "significant_tokens.h"
#include "sqlite_query.h"
#include "statement.h"

namespace ocilite {
namespace {

// Token k is no alias of the table before it: a word that may follow a table in a FROM list.
bool no_alias_at(const SignificantTokens& w, size_t k)
{
    static const std::set<std::string> kWords = {
        "WHERE",  "JOIN",    "INNER", "LEFT",   "RIGHT",     "FULL",   "CROSS",   "NATURAL",
        "ON",     "USING",   "GROUP", "ORDER",  "HAVING",    "UNION",  "MINUS",   "INTERSECT",
        "EXCEPT", "CONNECT", "START", "FOR",    "FETCH",     "OFFSET", "PIVOT",   "UNPIVOT",
        "SAMPLE", "MODEL",   "SET",   "VALUES", "RETURNING", "LOG",    "WHEN",    "WINDOW",
        "SELECT", "WITH",    "AS",    "OUTER",  "APPLY",     "LIMIT",  "RETURN",  "PARTITION"};
    return !w.is_name(k) || (w.token(k).kind == Token::Word && kWords.count(w.word(k)));
}

// The first significant token from `from` outside parentheses for which `is_it` holds, or
// sig.size().
template <class Pred> size_t first_at_depth0(const SignificantTokens& w, size_t from, Pred is_it)
{
    int depth = 0;
    for (size_t k = from; k < w.sig.size(); ++k) {
        if (w.op(k, '('))
            ++depth;
        else if (w.op(k, ')'))
            --depth;
        else if (depth == 0 && is_it(k))
            return k;
    }
    return w.sig.size();
}

// The word that ends a WHERE condition, or sig.size().
size_t condition_end(const SignificantTokens& w, size_t from)
{
    return first_at_depth0(w, from, [&](size_t k) {
        return w.is_word(k, "RETURNING") || w.is_word(k, "RETURN") ||
               (w.is_word(k, "LOG") && w.is_word(k + 1, "ERRORS")) || w.op(k, ';');
    });
}

size_t top_where(const SignificantTokens& w, size_t from)
{
    return first_at_depth0(w, from, [&](size_t k) { return w.is_word(k, "WHERE"); });
}

struct Found {
    size_t partition = 0; // the PARTITION word
    size_t table = 0;     // the first token of the table's name
    size_t close = 0;     // the ")" that ends the partition clause
};

// The next partition-extended name from sig index `from`, or one with partition 0.
Found next_extended_name(const SignificantTokens& w, size_t from)
{
    for (size_t k = std::max<size_t>(from, 1); k + 1 < w.sig.size(); ++k) {
        if (!w.is_word(k, "PARTITION") && !w.is_word(k, "SUBPARTITION"))
            continue;
        const size_t open = w.is_word(k + 1, "FOR") ? k + 2 : k + 1;
        if (!w.op(open, '(') || !w.is_name(k - 1) || w.is_word(k - 1, "BY") ||
            w.match(open) >= w.sig.size())
            continue;
        const size_t table = w.op(k - 2, '.') && w.is_name(k - 3) ? k - 3 : k - 1;
        return {k, table, w.match(open)};
    }
    return {};
}

int refuse_at(OCIStmt& s, const SignificantTokens& w, size_t k, ErrorRecord e, ErrorRecord& err)
{
    s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, w.pos(k)));
    err = std::move(e);
    return -1;
}

// Writes out the partition-extended name f: 1 written (the text changed), -1 refused.
int write_out(OCIStmt& s, const SignificantTokens& w, const Found& f, ErrorRecord& err)
{
    Conn& c = *s.conn;
    if (w.is_word(f.partition, "SUBPARTITION"))
        return refuse_at(s, w, f.partition, unbuilt_feature("SUBPARTITION"), err);
    size_t after_name = 0;
    const auto [owner, table] = w.object_name(f.table, c.schema, after_name);
    PartitionScheme p;
    if (!read_partition_scheme(c, owner, table, p)) {
        InternalScope internal(c);
        SqliteQuery known(c.db, "SELECT 1 FROM " + kDict +
                                    ".dict_tables WHERE owner = ?1 AND table_name = ?2");
        known.bind(1, owner).bind(2, table);
        return refuse_at(s, w, f.table, ora_error(known.row() ? 14501 : 942), err);
    }
    if (p.type == "HASH")
        return refuse_at(s, w, f.partition, unbuilt_feature("PARTITION of a HASH partitioned table"),
                       err);
    const std::string position = "(" + partition_position(p, quoted_key(p)) + ")";
    std::string condition, for_values;
    size_t named = 0; // the position of the partition named, from 1
    if (w.is_word(f.partition + 1, "FOR")) {
        std::vector<std::string> values;
        for (const std::string& item : bound_items(s.text.substr(
                 w.pos(f.partition + 3), w.pos(f.close) - w.pos(f.partition + 3))))
            values.push_back("(" + item + ")");
        if (values.size() != p.columns.size())
            return refuse_at(s, w, f.partition + 3,
                           ora_error(values.size() < p.columns.size() ? 947 : 913), err);
        for_values = "(" + partition_position(p, values) + ")";
        condition = position + " = " + for_values;
    } else {
        const std::string name = w.name(f.partition + 2);
        while (named < p.parts.size() && p.parts[named].name != name)
            ++named;
        if (named == p.parts.size() || f.close != f.partition + 3)
            return refuse_at(s, w, f.partition + 2, ora_error(2149), err);
        condition = position + " = " + std::to_string(++named);
    }
    const size_t clause_from = w.pos(f.partition);
    const size_t clause_len = w.pos(f.close) + 1 - clause_from;
    const std::string first = w.word(0);
    const bool target = (first == "UPDATE" && f.table == 1) ||
                        (first == "DELETE" && (f.table == 1 || (f.table == 2 && w.is_word(1, "FROM"))));
    if (first == "INSERT" && w.is_word(f.table - 1, "INTO") && f.table == 2) {
        // The partition's position, which the engine's check holds each row to.
        std::string at = std::to_string(named);
        if (named == 0 && !one_value(c, "SELECT " + for_values + " FROM DUAL", at, err))
            return refuse_at(s, w, f.partition, err, err);
        if (at.empty())
            return refuse_at(s, w, f.partition + 3, ora_error(14400), err);
        edit_statement_text(s, clause_from, clause_len, kInsertPartitionMark + at + "*/");
        return 1;
    }
    if (first == "MERGE" && f.table == 2)
        return refuse_at(s, w, f.partition, unbuilt_feature("MERGE INTO PARTITION"), err);
    if (target) {
        const size_t where = top_where(w, f.close + 1);
        const size_t end = condition_end(w, where < w.sig.size() ? where : f.close + 1);
        // The later edit first, so that the earlier positions hold.
        if (where < w.sig.size()) {
            edit_statement_text(s, w.pos(end), 0, ") ");
            edit_statement_text(s, w.pos(where) + 5, 0, " " + condition + " AND (");
        } else {
            edit_statement_text(s, w.pos(end), 0, " WHERE " + condition + " ");
        }
        edit_statement_text(s, clause_from, clause_len, "");
        return 1;
    }
    // A row source: the partition's rows, under the table's name unless an alias follows.
    const size_t name_from = w.pos(f.table);
    const size_t name_to = w.pos(f.partition - 1) + w.token(f.partition - 1).len;
    const std::string written = s.text.substr(name_from, name_to - name_from);
    const std::string alias = no_alias_at(w, f.close + 1)
                                  ? " " + s.text.substr(w.pos(f.partition - 1),
                                                        w.token(f.partition - 1).len)
                                  : "";
    edit_statement_text(s, name_from, w.pos(f.close) + 1 - name_from,
                        "(SELECT * FROM " + written + " WHERE " + condition + ")" + alias);
    return 1;
}

} // namespace

bool expand_partition_names(OCIStmt& s, ErrorRecord& err)
{
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return true;
    for (;;) {
        SignificantTokens w(s);
        const Found f = next_extended_name(w, 0);
        if (f.partition == 0)
            return true;
        if (write_out(s, w, f, err) < 0)
            return false;
        s.tokens = tokenize(s.text);
    }
}

bool names_partition(const OCIStmt& s)
{
    return next_extended_name(SignificantTokens(s), 0).partition != 0;
}

long long insert_partition_marked(const OCIStmt& s)
{
    for (const Token& t : s.tokens)
        if (t.kind == Token::Comment &&
            s.text.compare(t.pos, sizeof kInsertPartitionMark - 1, kInsertPartitionMark) == 0)
            return marked_insert_partition(s.text.c_str() + t.pos);
    return 0;
}

} // namespace ocilite
