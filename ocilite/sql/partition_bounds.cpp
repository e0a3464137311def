// The partition a row belongs to, read from the dictionary's bounds as Oracle SQL, which the
// translation then gives the engine's comparisons of numbers, dates and text; and the engine
// trigger that checks each row written against it.
#include "partition_bounds.h"

#include <cstdlib>
#include <cstring>

#include "conn.h"
#include "constraint_errors.h"
#include "dictionary_views.h"
#include "object_ids.h"
#include "quoted_name.h"
#include "sql_function_wall.h"
#include "sqlite_query.h"
#include "statement.h"

namespace ocilite {
namespace {

// Bounds are compared with this exact spelling, so bound_items rewrites the bare keyword to it
// first. A text value 'MAXVALUE' keeps its quotes in the item and is therefore never taken for the
// keyword.
constexpr char kMaxValue[] = "MAXVALUE";

bool is_max(const std::string& item)
{
    return item == kMaxValue;
}

// A list partition's value tuple: the items of "(a, b)" for a key of several columns.
std::vector<std::string> list_tuple(const std::string& item, size_t columns)
{
    // Only a key of several columns has its parentheses stripped. With one column the item stays
    // whole, since its parentheses are then part of an ordinary expression.
    if (columns > 1 && item.size() > 1 && item.front() == '(' && item.back() == ')')
        return bound_items(item.substr(1, item.size() - 2));
    return {item};
}

// The key equals the tuple, a NULL value matching a NULL key.
std::string list_match(const std::vector<std::string>& key, const std::vector<std::string>& tuple)
{
    // For the key columns "A" and "B", the tuple (1, NULL) gives ("A" = 1 AND "B" IS NULL).
    // Writing = NULL instead would never be true, and the row would miss its partition.
    std::string out;
    for (size_t i = 0; i < key.size() && i < tuple.size(); ++i) {
        if (!out.empty())
            out += " AND ";
        out += tuple[i] == "NULL" ? key[i] + " IS NULL" : key[i] + " = " + tuple[i];
    }
    return "(" + out + ")";
}

// The trigger names of a table's check, by its object id, which a rename keeps.
std::string check_name(Conn& c, const std::string& owner, const std::string& table, char kind)
{
    // The kind letter keeps the insert and update triggers apart. install_partition_check must get
    // the same names on each run, or its DROP would miss the triggers of the run before.
    return "OCILITE$PARTITIONS_" + std::string(1, kind) + "_" +
           std::to_string(table_object_id(c, owner, table));
}

// OCILITE_PARTITION_ROW(position): the row's partition, NULL for none.
void fn_partition_row(sqlite3_context* ctx, int, sqlite3_value** v)
{
    Conn& c = *static_cast<Conn*>(sqlite3_user_data(ctx));
    // NULL is what the CASE of partition_position yields when no branch takes the key, so the row
    // fits no partition.
    if (sqlite3_value_type(v[0]) == SQLITE_NULL) {
        result_ora(ctx, ora_error(14400));
        return;
    }
    // Positions count from 1, which leaves 0 free to mean that no partition was named and that a
    // row may land in any of them.
    if (c.insert_partition != 0 && sqlite3_value_int64(v[0]) != c.insert_partition) {
        result_ora(ctx, ora_error(14401));
        return;
    }
    // The trigger's SELECT discards the result; the function matters only for the error it raises,
    // which makes the writing statement fail.
    sqlite3_result_null(ctx);
}

} // namespace

std::vector<std::string> bound_items(const std::string& high_value)
{
    // Splits on tokens rather than characters, so a comma inside a literal or inside a call's
    // parentheses does not end an item: "TO_DATE('2024-01-01', 'YYYY-MM-DD'), MAXVALUE" gives two
    // items. Empty text gives an empty vector.
    std::vector<std::string> out;
    const std::vector<Token> tokens = tokenize(high_value);
    int depth = 0;
    size_t from = std::string::npos, to = 0;
    auto close_item = [&] {
        // npos means no significant token was met since the last comma, so nothing is added. Each
        // item thus holds at least one token, which the front() call below relies on.
        if (from != std::string::npos)
            out.push_back(high_value.substr(from, to - from));
        from = std::string::npos;
    };
    for (const Token& t : tokens) {
        if (!is_significant(t.kind))
            continue;
        if (t.kind == Token::Op && high_value[t.pos] == ',' && depth == 0) {
            close_item();
            continue;
        }
        if (t.kind == Token::Op && high_value[t.pos] == '(')
            ++depth;
        if (t.kind == Token::Op && high_value[t.pos] == ')')
            --depth;
        // The item runs from its first significant token to the end of its last one, so blanks
        // around it are dropped while those within it stay.
        if (from == std::string::npos)
            from = t.pos;
        to = t.pos + t.len;
    }
    close_item();
    for (std::string& item : out)
        if (token_word(item, tokenize(item).front()) == kMaxValue && item.size() == 8)
            item = kMaxValue;
    return out;
}

std::string range_less(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    // Builds a column by column comparison: (x, y) against (10, 20) gives "(x < 10 OR x = 10 AND y
    // < 20)". AND binds tighter than OR, so no inner parentheses are needed. A NULL x makes this
    // unknown rather than true, which lets the row go on to a later partition.
    std::string out;
    size_t open = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        // Two MAXVALUEs are equal, so the next column decides.
        if (is_max(a[i]) && is_max(b[i]))
            continue;
        if (is_max(a[i])) {
            out += "1 = 0";
            break;
        }
        // Anything other than MAXVALUE lies below it, a NULL key included, so this is a constant
        // and not a comparison with the key.
        if (is_max(b[i])) {
            out += "1 = 1";
            break;
        }
        if (i + 1 == a.size() || i + 1 == b.size()) {
            out += a[i] + " < " + b[i];
            break;
        }
        out += "(" + a[i] + " < " + b[i] + " OR " + a[i] + " = " + b[i] + " AND ";
        ++open;
    }
    // Equal to the last column: not less.
    if (out.empty() || out.back() == ' ')
        out += "1 = 0";
    // Closes one parenthesis for each column that was followed by a further one.
    return out + std::string(open, ')');
}

std::vector<std::string> quoted_key(const PartitionScheme& p)
{
    std::vector<std::string> out;
    for (const std::string& column : p.columns)
        out.push_back(quoted(column));
    return out;
}

std::string partition_position(const PartitionScheme& p, const std::vector<std::string>& key)
{
    // CASE takes its first true branch, so a range partition needs only its upper bound, provided
    // the parts are in position order. With bounds 10 and 20, the key 15 fails the first test and
    // passes the second, giving 2.
    std::string cases, otherwise;
    for (size_t i = 0; i < p.parts.size(); ++i) {
        const std::string position = std::to_string(i + 1);
        const std::vector<std::string> items = bound_items(p.parts[i].high_value);
        if (p.type == "RANGE") {
            cases += " WHEN " + range_less(key, items) + " THEN " + position;
            continue;
        }
        // DEFAULT becomes the ELSE, so it takes only keys that no other partition lists, wherever
        // it stands among the parts.
        if (items.size() == 1 && items[0] == "DEFAULT") {
            otherwise = " ELSE " + position;
            continue;
        }
        std::string any;
        for (const std::string& item : items)
            any += (any.empty() ? "" : " OR ") + list_match(key, list_tuple(item, key.size()));
        cases += " WHEN " + any + " THEN " + position;
    }
    // A CASE needs at least one WHEN. With DEFAULT as the sole partition, the six characters of "
    // ELSE " are cut off and the bare position remains.
    if (cases.empty())
        return otherwise.empty() ? "NULL" : otherwise.substr(6);
    return "CASE" + cases + otherwise + " END";
}

bool read_partition_scheme(Conn& c, const std::string& owner, const std::string& table,
                           PartitionScheme& out)
{
    InternalScope internal(c);
    SqliteQuery head(c.db, "SELECT partitioning_type FROM " + kDict +
                               ".dict_part_tables WHERE owner = ?1 AND table_name = ?2");
    head.bind(1, owner).bind(2, table);
    if (!head.row())
        return false;
    out = {owner, table, head.text(0), {}, {}};
    SqliteQuery key(c.db, "SELECT column_name FROM " + kDict +
                              ".dict_part_key_columns WHERE owner = ?1 AND name = ?2 AND "
                              "object_type = 'TABLE' ORDER BY column_position");
    key.bind(1, owner).bind(2, table);
    while (key.row())
        out.columns.push_back(key.text(0));
    // The order is essential: partition_position numbers the parts by their index in this vector.
    SqliteQuery parts(c.db, "SELECT partition_name, coalesce(high_value, '') FROM " + kDict +
                                ".dict_tab_partitions WHERE table_owner = ?1 AND table_name = ?2 "
                                "ORDER BY partition_position");
    parts.bind(1, owner).bind(2, table);
    while (parts.row())
        out.parts.push_back({parts.text(0), parts.text(1)});
    return true;
}

namespace {

// Compiles an Oracle statement of the session into s; false with err set.
bool compile_text(Conn& c, OCIStmt& s, const std::string& text, ErrorRecord& err)
{
    s.text = s.client_text = text;
    s.tokens = tokenize(s.text);
    s.info = classify(s.text, s.tokens);
    s.prepared = true;
    // Borrowed for the call: the statement dies before the session.
    s.conn = std::shared_ptr<Conn>(std::shared_ptr<Conn>(), &c);
    return stmt_compile(s, err) && s.st;
}

} // namespace

bool one_value(Conn& c, const std::string& query, std::string& value, ErrorRecord& err)
{
    OCIStmt s(nullptr);
    if (!compile_text(c, s, query, err))
        return false;
    if (c.step(s.st) != SQLITE_ROW) {
        err = run_error(c, sqlite3_reset(s.st));
        return false;
    }
    // The text belongs to the statement, so it is copied before s goes away. NULL comes back as an
    // empty string, which the caller writing an INSERT's mark reads as no partition.
    const unsigned char* text = sqlite3_column_text(s.st, 0);
    value = text ? reinterpret_cast<const char*>(text) : "";
    return true;
}

bool run_statement_text(Conn& c, const std::string& statement, ErrorRecord& err)
{
    OCIStmt s(nullptr);
    if (!compile_text(c, s, statement, err))
        return false;
    int rc;
    while ((rc = c.step(s.st)) == SQLITE_ROW) {
    }
    if (rc == SQLITE_DONE)
        return true;
    err = run_error(c, sqlite3_reset(s.st), Writing::Deleting, s.st);
    return false;
}

bool install_partition_check(Conn& c, const std::string& owner, const std::string& table,
                             ErrorRecord& err)
{
    const std::string database = owner_database(c, owner);
    const std::string insert_check = check_name(c, owner, table, 'I');
    const std::string update_check = check_name(c, owner, table, 'U');
    // The old triggers go before the scheme is read, so a table that is no longer partitioned, or
    // is partitioned by HASH, ends up with none.
    for (const std::string& name : {insert_check, update_check})
        if (!c.exec(("DROP TRIGGER IF EXISTS " + quoted(database) + "." + quoted(name)).c_str(),
                    err))
            return false;
    PartitionScheme p;
    if (!read_partition_scheme(c, owner, table, p) || p.type == "HASH")
        return true;
    // The position as the engine computes it over the table's own columns, read by row id.
    std::string engine_sql;
    size_t at = 0;
    // The bounds are Oracle expressions, so the whole query is translated and its engine text ends
    // up inside the trigger. The bounds are fixed there, and a change to the partitions calls for
    // a new install.
    const std::string query = "SELECT " + partition_position(p, quoted_key(p)) + " FROM " +
                              quoted(owner) + "." + quoted(table);
    if (query_column_types(c, query, err, at, &engine_sql).empty())
        return false;
    // The trigger reads its own schema's table: the owner's name as the session wrote it goes.
    const std::string qualified = (database == "main" ? std::string("main") : quoted(owner)) +
                                  "." + quoted(table);
    // The table name in the FROM clause comes last in the text, hence the search from the end.
    if (const size_t from = engine_sql.rfind(qualified); from != std::string::npos)
        engine_sql.replace(from, qualified.size(), quoted(table));
    // The WHERE can simply be appended because the query ends with its FROM clause. The triggers
    // run AFTER the write, when the row can already be found by its rowid.
    const std::string body = " FOR EACH ROW BEGIN SELECT OCILITE_PARTITION_ROW((" + engine_sql +
                             " WHERE rowid = NEW.rowid)); END";
    // Naming the key columns spares updates that set none of them the check.
    std::string columns;
    for (const std::string& column : quoted_key(p))
        columns += (columns.empty() ? "" : ", ") + column;
    const std::string on = " ON " + quoted(engine_object_name(table));
    return c.exec(("CREATE TRIGGER " + quoted(database) + "." + quoted(insert_check) +
                   " AFTER INSERT" + on + body)
                      .c_str(),
                  err) &&
           c.exec(("CREATE TRIGGER " + quoted(database) + "." + quoted(update_check) +
                   " AFTER UPDATE OF " + columns + on + body)
                      .c_str(),
                  err);
}

long long marked_insert_partition(const char* engine_sql)
{
    if (!engine_sql)
        return 0;
    const char* mark = std::strstr(engine_sql, kInsertPartitionMark);
    return mark ? std::atoll(mark + std::strlen(kInsertPartitionMark)) : 0;
}

void register_partition_functions(Conn& c)
{
    // The connection passed here is the one fn_partition_row gets back as its user data. The
    // triggers call the function by name, so it must be registered before a checked table is
    // written.
    sqlite3_create_function_v2(c.db, "OCILITE_PARTITION_ROW", 1, SQLITE_UTF8, &c,
                               walled<fn_partition_row>, nullptr, nullptr, nullptr);
}

} // namespace ocilite
