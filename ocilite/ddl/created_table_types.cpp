// CREATE TABLE ... AS SELECT gives each new column the Oracle type its select-list item
// describes as (query_column_types.cpp), where the engine would declare only the affinity of
// what it copied. The stored definition is written again after the copy; the rows stay as they
// are. Before CREATE VIEW, its query is checked for the names it reads.
#include "quoted_name.h"
#include "significant_tokens.h"
#include "sqlite_query.h"
#include "statement.h"
#include "view_names.h"
#include "views_across_schemas.h"

namespace ocilite {

int check_view_query(OCIStmt& s, ErrorRecord& err)
{
    SignificantTokens w(s);
    size_t k = 1;
    bool force = false;
    for (; k < w.sig.size() && k < 6 && w.word(k) != "VIEW"; ++k)
        force = force || w.word(k) == "FORCE";
    if (w.word(k) != "VIEW")
        return 0;
    size_t as = 0;
    auto [owner, view] = w.object_name(k + 1, s.conn->schema, as);
    // Another schema's view reads its names as that schema would.
    if (owner != s.conn->schema)
        return 0;
    if (w.op(as, '('))
        as = w.match(as) + 1;
    while (as < w.sig.size() && w.word(as) != "AS")
        ++as;
    if (as + 1 >= w.sig.size())
        return 0;
    // The view's options (WITH READ ONLY, WITH CHECK OPTION) are no part of its query.
    size_t end = as + 1;
    for (; end < w.sig.size(); ++end) {
        if (w.op(end, '('))
            end = w.match(end);
        else if (w.word(end) == "WITH" && (w.word(end + 1) == "READ" || w.word(end + 1) == "CHECK"))
            break;
    }
    const size_t query_end = end < w.sig.size() ? w.pos(end) : s.text.size();
    ErrorRecord e;
    size_t at = 0;
    std::string engine_sql;
    {
        ViewBeingMade made(*s.conn, {owner, view});
        query_column_types(*s.conn, s.text.substr(w.pos(as + 1), query_end - w.pos(as + 1)), e,
                           at, &engine_sql);
    }
    if (e.code == 1731 || (e.empty() && view_reads_itself(*s.conn, view, engine_sql))) {
        err = ora_error(1731);
        return -1;
    }
    if (e.code != 942 && e.code != 904 && e.code != 1775)
        return 0;
    if (force) {
        s.forced_invalid = true;
        return 0;
    }
    s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, w.pos(as + 1)) + at);
    err = std::move(e);
    return -1;
}

bool type_created_table(OCIStmt& s, ErrorRecord& err)
{
    SignificantTokens w(s);
    if (w.word(0) != "CREATE")
        return true;
    size_t k = 1;
    while (k < w.sig.size() && w.word(k) != "TABLE")
        ++k;
    if (k > 3 || k + 1 >= w.sig.size())
        return true;
    Conn& c = *s.conn;
    size_t after = 0;
    auto [owner, table] = w.object_name(k + 1, c.schema, after);
    size_t as = after;
    if (w.op(as, '('))
        as = w.match(as) + 1;
    while (as < w.sig.size() && w.word(as) != "AS")
        ++as;
    if (as + 1 >= w.sig.size())
        return true;
    std::vector<std::string> types = query_column_types(c, s.text.substr(w.pos(as + 1)));
    std::string database = owner == c.schema ? "main" : owner;
    std::vector<std::string> names;
    {
        InternalScope internal(c);
        SqliteQuery q(c.db, "SELECT name FROM pragma_table_info(?1, ?2) ORDER BY cid");
        q.bind(1, engine_object_name(table)).bind(2, database);
        while (q.row())
            names.push_back(q.text(0));
    }
    if (names.size() != types.size())
        return true;
    std::string sql = "CREATE TABLE " + quoted_object(table) + " (";
    for (size_t i = 0; i < names.size(); ++i)
        sql += (i ? ", " : "") + quoted(names[i]) + " " + types[i];
    sql += ")";
    InternalScope internal(c);
    return store_table_definition(c, database, engine_object_name(table), sql, err);
}

} // namespace ocilite
