// ALTER TABLE ... MODIFY, which SQLite lacks: a column's declared type and its NOT NULL rule are
// changed in the table's stored definition (the rows keep their values, as the server's would
// for a wider type); NOT NULL is refused while NULLs remain (ORA-02296).
#include <cctype>

#include "quoted_name.h"
#include "statement.h"

namespace ocilite {
namespace {

struct ColumnChange {
    std::string name;
    std::string type;  // empty: unchanged
    int nullable = -1; // -1 unchanged, 0 NOT NULL, 1 NULL
    bool new_default = false;
    std::string default_value;      // a literal; empty with new_default: DEFAULT NULL
    const Token* refused = nullptr; // a default the engine cannot take as written
};

std::string words_text(const std::string& text, const std::vector<const Token*>& toks, size_t first,
                       size_t last)
{
    if (first >= last)
        return {};
    return text.substr(toks[first]->pos,
                       toks[last - 1]->pos + toks[last - 1]->len - toks[first]->pos);
}

// An Oracle type as the engine stores it (as CREATE TABLE does): NUMBER(*, s) with precision
// 38, VARCHAR2(n CHAR) as "VARCHAR2 CHAR(n)", VARCHAR2(n BYTE) as "VARCHAR2(n)".
std::string stored_type(const std::string& type)
{
    std::vector<std::string> parts;
    for (const auto& t : tokenize(type))
        if (is_significant(t.kind))
            parts.push_back(t.kind == Token::Word ? token_word(type, t)
                                                  : type.substr(t.pos, t.len));
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string part = parts[i] == "*" && i > 0 && parts[i - 1] == "(" ? "38" : parts[i];
        if (part == "(" && i + 3 < parts.size() && parts[i + 3] == ")" &&
            (parts[i + 2] == "CHAR" || parts[i + 2] == "BYTE")) {
            out += (parts[i + 2] == "CHAR" ? " CHAR(" : "(") + parts[i + 1] + ")";
            i += 3;
            continue;
        }
        bool glued = out.empty() || part == "(" || part == ")" || part == "," || out.back() == '(';
        out += (glued ? "" : " ") + part;
    }
    return out;
}

// One column's change "name [type] [NOT NULL | NULL]" from tokens [first, last).
ColumnChange parse_change(const std::string& text, const std::vector<const Token*>& sig,
                          size_t first, size_t last)
{
    ColumnChange c;
    c.name = sig[first]->kind == Token::Quoted
                 ? text.substr(sig[first]->pos + 1, sig[first]->len - 2)
                 : token_word(text, *sig[first]);
    size_t type_end = first + 1;
    while (type_end < last && token_word(text, *sig[type_end]) != "NOT" &&
           token_word(text, *sig[type_end]) != "NULL" &&
           token_word(text, *sig[type_end]) != "DEFAULT")
        ++type_end;
    c.type = stored_type(words_text(text, sig, first + 1, type_end));
    for (size_t i = type_end; i < last; ++i) {
        std::string w = token_word(text, *sig[i]);
        if (w == "DEFAULT" && i + 1 < last) {
            // Literals only: an expression would need the translation CREATE TABLE gives it.
            const Token& v = *sig[++i];
            bool negative =
                is_op(text, v, '-') && i + 1 < last && sig[i + 1]->kind == Token::Number;
            c.new_default = true;
            if (v.kind == Token::String || v.kind == Token::Number)
                c.default_value = text.substr(v.pos, v.len);
            else if (negative) {
                ++i;
                c.default_value = "-" + text.substr(sig[i]->pos, sig[i]->len);
            } else if (token_word(text, v) != "NULL")
                c.refused = &v;
            bool ends = i + 1 >= last || token_word(text, *sig[i + 1]) == "NOT" ||
                        token_word(text, *sig[i + 1]) == "NULL";
            if (!ends && !c.refused)
                c.refused = sig[i + 1];
        } else if (w == "NOT" && i + 1 < last && token_word(text, *sig[i + 1]) == "NULL") {
            c.nullable = 0;
            ++i;
        } else if (w == "NULL") {
            c.nullable = 1;
        }
    }
    return c;
}

// The checks that a NUMBER column got when its table was made hold its old precision: they go
// when the type changes (the store rule reads the new one), the type check unless still numeric.
void drop_number_checks(std::string& rest, const std::string& new_type)
{
    std::string upper = ascii_upper(new_type);
    bool numeric = false;
    for (const char* n : {"NUMBER", "NUMERIC", "DECIMAL", "INTEGER", "INT", "SMALLINT", "FLOAT"})
        numeric = numeric || upper.rfind(n, 0) == 0;
    for (const char* name : {"CONSTRAINT \"OCILITE_01438_", "CONSTRAINT \"OCILITE_01722_"}) {
        if (numeric && std::string(name).find("01722") != std::string::npos)
            continue;
        auto at = rest.find(name);
        auto check = at == std::string::npos ? at : rest.find("CHECK", at);
        auto open = check == std::string::npos ? check : rest.find('(', check);
        if (open == std::string::npos)
            continue;
        size_t close = open;
        for (int depth = 0; close < rest.size(); ++close) {
            depth += rest[close] == '(' ? 1 : rest[close] == ')' ? -1 : 0;
            if (depth == 0)
                break;
        }
        rest.erase(at, std::min(close + 1, rest.size()) - at);
    }
}

// The table's CREATE TABLE text with one column's definition changed; empty when not found.
std::string changed_definition(const std::string& sql, const ColumnChange& change)
{
    auto tokens = tokenize(sql);
    std::vector<const Token*> sig = significant_tokens(tokens);
    for (auto [first, k] : list_items(sql, sig)) {
        std::string name = sig[first]->kind == Token::Quoted
                               ? sql.substr(sig[first]->pos + 1, sig[first]->len - 2)
                               : token_word(sql, *sig[first]);
        if (name != change.name)
            continue;
        // Type: from the second token to the first constraint word at the item's level.
        size_t type_end = first + 1;
        int d = 0;
        static const char* kStops[] = {"NOT",     "NULL",      "DEFAULT", "CONSTRAINT",
                                       "PRIMARY", "UNIQUE",    "CHECK",   "REFERENCES",
                                       "COLLATE", "GENERATED", "AS"};
        for (; type_end < k; ++type_end) {
            if (is_op(sql, *sig[type_end], '('))
                ++d;
            if (is_op(sql, *sig[type_end], ')'))
                --d;
            bool stop = false;
            for (const char* w : kStops)
                stop = stop || (d == 0 && token_word(sql, *sig[type_end]) == w);
            if (stop)
                break;
        }
        std::string out = sql.substr(0, sig[first]->pos + sig[first]->len);
        std::string type =
            change.type.empty() ? words_text(sql, sig, first + 1, type_end) : change.type;
        out += " " + type;
        std::string rest = words_text(sql, sig, type_end, k);
        if (change.new_default) {
            // The old default, to the next constraint word at the column's level, goes.
            size_t from = type_end;
            while (from < k && token_word(sql, *sig[from]) != "DEFAULT")
                ++from;
            size_t to = from + 1;
            for (int depth = 0; to < k; ++to) {
                if (is_op(sql, *sig[to], '('))
                    ++depth;
                if (is_op(sql, *sig[to], ')'))
                    --depth;
                bool stop = false;
                for (const char* w : kStops)
                    stop = stop || (depth == 0 && to > from + 1 && token_word(sql, *sig[to]) == w);
                if (stop)
                    break;
            }
            rest = from < k ? words_text(sql, sig, type_end, from) + " " +
                                  words_text(sql, sig, std::min(to, k), k)
                            : rest;
            if (!change.default_value.empty())
                rest = "DEFAULT (" + change.default_value + ") " + rest;
        }
        if (!change.type.empty())
            drop_number_checks(rest, change.type);
        if (change.nullable == 1) {
            // Drop "NOT NULL" from the column's constraints.
            auto at = rest.find("NOT NULL");
            if (at != std::string::npos)
                rest.erase(at, 8);
        } else if (change.nullable == 0 && rest.find("NOT NULL") == std::string::npos) {
            rest = "NOT NULL " + rest;
        }
        if (!rest.empty())
            out += " " + rest;
        out += sql.substr(sig[k]->pos);
        return out;
    }
    return {};
}

// Our own SQL functions that the definition calls (exact CHECK comparisons, arithmetic) and
// the collations of columns with a zone and of intervals, as stand-ins in the scratch database, where only the
// definition's form is checked.
void register_definition_stand_ins(sqlite3* scratch, const std::string& sql)
{
    auto stand_in = [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_null(ctx); };
    auto same = [](void*, int, const void*, int, const void*) { return 0; };
    sqlite3_create_collation(scratch, "OCILITE_INSTANT", SQLITE_UTF8, nullptr, same);
    sqlite3_create_collation(scratch, "OCILITE_INTERVAL", SQLITE_UTF8, nullptr, same);
    for (size_t at = sql.find("OCILITE_"); at != std::string::npos;
         at = sql.find("OCILITE_", at + 1)) {
        size_t end = at;
        while (end < sql.size() &&
               (std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_'))
            ++end;
        if (end < sql.size() && sql[end] == '(')
            sqlite3_create_function(scratch, sql.substr(at, end - at).c_str(), -1, SQLITE_UTF8,
                                    nullptr, stand_in, nullptr, nullptr);
    }
}

} // namespace

bool store_table_definition(Conn& c, const std::string& schema, const std::string& table,
                            const std::string& sql, ErrorRecord& err)
{
    // Only the stored text changes; the schema version makes every connection read it again.
    sqlite3_stmt* st = nullptr;
    int version = 0;
    std::string read_version = "PRAGMA \"" + schema + "\".schema_version";
    sqlite3_prepare_v2(c.db, read_version.c_str(), -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    std::string update =
        "UPDATE \"" + schema + "\".sqlite_master SET sql = ?1 WHERE type = 'table' AND name = ?2";
    DefensiveOff defensive_off(c.db);
    if (!c.exec("PRAGMA writable_schema = ON", err))
        return false;
    sqlite3_prepare_v2(c.db, update.c_str(), -1, &st, nullptr);
    sqlite3_bind_text(st, 1, sql.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, table.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    std::string bump = "PRAGMA \"" + schema + "\".schema_version = " + std::to_string(version + 1);
    bool ok = rc == SQLITE_DONE && c.exec(bump.c_str(), err);
    c.exec("PRAGMA writable_schema = OFF", err);
    if (!ok && err.empty())
        err = sqlite_error(c.db, rc);
    return ok;
}

int modify_columns(OCIStmt& s, ErrorRecord& err)
{
    std::vector<const Token*> sig = significant_tokens(s.tokens);
    size_t modify = 0;
    for (size_t i = 0; i < sig.size() && !modify; ++i)
        if (token_word(s.text, *sig[i]) == "MODIFY")
            modify = i;
    if (modify < 3)
        return 1;
    std::string schema = "main", table = engine_object_name(token_word(s.text, *sig[2]));
    if (modify == 5 && is_op(s.text, *sig[3], '.')) {
        schema =
            token_word(s.text, *sig[2]) == s.conn->schema ? "main" : token_word(s.text, *sig[2]);
        table = engine_object_name(token_word(s.text, *sig[4]));
    }
    std::vector<ColumnChange> changes;
    size_t first = modify + 1, last = sig.size();
    if (first < last && is_op(s.text, *sig[first], '(')) {
        int depth = 0;
        size_t item = first + 1;
        for (size_t k = first; k < last; ++k) {
            if (is_op(s.text, *sig[k], '('))
                ++depth;
            bool end = is_op(s.text, *sig[k], ')') && --depth == 0;
            if (end || (is_op(s.text, *sig[k], ',') && depth == 1)) {
                if (k > item)
                    changes.push_back(parse_change(s.text, sig, item, k));
                item = k + 1;
            }
            if (end)
                break;
        }
    } else if (first < last) {
        changes.push_back(parse_change(s.text, sig, first, last));
    }
    Conn& c = *s.conn;
    for (const auto& change : changes)
        if (change.refused) {
            s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, change.refused->pos));
            err = ora_error(3001);
            name_unbuilt_feature(err, s.text, change.refused->pos);
            return -1;
        }
    for (const auto& change : changes) {
        sqlite3_stmt* st = nullptr;
        std::string q =
            "SELECT sql FROM \"" + schema + "\".sqlite_master WHERE type = 'table' AND name = ?1";
        sqlite3_prepare_v2(c.db, q.c_str(), -1, &st, nullptr);
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        std::string sql = sqlite3_step(st) == SQLITE_ROW
                              ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                              : "";
        sqlite3_finalize(st);
        if (sql.empty()) {
            err = ora_error(942);
            return -1;
        }
        std::string changed = changed_definition(sql, change);
        if (changed.empty()) {
            err = ora_error(904, "\"" + change.name + "\"");
            return -1;
        }
        // The new definition must read back, or the schema would be lost to every session.
        sqlite3* scratch = nullptr;
        bool readable = sqlite3_open(":memory:", &scratch) == SQLITE_OK;
        if (readable)
            register_definition_stand_ins(scratch, changed);
        readable = readable &&
                   sqlite3_exec(scratch, changed.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(scratch);
        if (!readable) {
            err = ora_error(902);
            return -1;
        }
        if (change.nullable == 0) {
            std::string count = "SELECT count(*) FROM \"" + schema + "\".\"" + table +
                                "\" WHERE \"" + change.name + "\" IS NULL";
            sqlite3_prepare_v2(c.db, count.c_str(), -1, &st, nullptr);
            bool nulls = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int64(st, 0) > 0;
            sqlite3_finalize(st);
            if (nulls) {
                err = ora_error(2296, oracle_object_name(table) + "." + change.name);
                return -1;
            }
        }
        if (!store_table_definition(c, schema, table, changed, err))
            return -1;
        err.clear();
    }
    return 0;
}

} // namespace ocilite
