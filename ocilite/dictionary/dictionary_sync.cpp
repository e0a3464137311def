// The dictionary sync: compares a schema's objects (SQLite's schema table, the catalog's
// sequences and synonyms) with the catalog's object rows by a signature, and describes again only
// the objects that are new or changed. Constraints and index expressions are read from the stored
// CREATE texts with the statement tokenizer.
#include "dictionary_sync.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <span>

#include "ascii.h"
#include "dictionary_views.h"
#include "exact_order.h"
#include "identity_options.h"
#include "object_types.h"
#include "quoted_name.h"
#include "schema_rows.h"
#include "sql_rewrite.h"
#include "statement.h"
#include "table_constraints.h"

namespace ocilite {
namespace {

// DATA_LENGTH of a column of an object type and of a nested table (its set id).
constexpr long long kObjectLength = 1;
constexpr long long kNestedTableLength = 16;

struct Q {
    sqlite3_stmt* st = nullptr;
    int n = 0;
    Q(sqlite3* db, const std::string& sql)
    {
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    }
    ~Q() { sqlite3_finalize(st); }
    Q& t(const std::string& v)
    {
        sqlite3_bind_text(st, ++n, v.c_str(), -1, SQLITE_TRANSIENT);
        return *this;
    }
    Q& i(long long v)
    {
        sqlite3_bind_int64(st, ++n, v);
        return *this;
    }
    Q& null()
    {
        sqlite3_bind_null(st, ++n);
        return *this;
    }
    Q& opt(long long v) { return v < 0 ? null() : i(v); }
    bool row() { return st && sqlite3_step(st) == SQLITE_ROW; }
    bool run() { return st && sqlite3_step(st) == SQLITE_DONE; }
    std::string text(int k)
    {
        auto* p = sqlite3_column_text(st, k);
        return p ? reinterpret_cast<const char*>(p) : "";
    }
    long long num(int k) { return sqlite3_column_int64(st, k); }
};

} // namespace

// Our own text in stored definitions, given back in the server's words.
std::string oracle_text(std::string s)
{
    static const std::pair<const char*, const char*> kBack[] = {
        {"OCILITE_SYSDATE()", "SYSDATE"},
        {"OCILITE_SYSTIMESTAMP()", "SYSTIMESTAMP"},
        {"OCILITE_USER()", "USER"},
        {"OCILITE_CURRENT_TIMESTAMP()", "CURRENT_TIMESTAMP"},
        {"OCILITE_LOCALTIMESTAMP()", "LOCALTIMESTAMP"},
        {"OCILITE_CURRENT_DATE()", "CURRENT_DATE"},
        {"OCILITE_SESSIONTIMEZONE()", "SESSIONTIMEZONE"},
        {"OCILITE_DBTIMEZONE()", "DBTIMEZONE"},

        {"*1.0/", "/"},
    };
    for (const auto& [ours, theirs] : kBack)
        for (size_t at = s.find(ours); at != std::string::npos; at = s.find(ours, at))
            s.replace(at, std::string(ours).size(), theirs);
    // The conversions a DATE or TIMESTAMP column's default takes: the value as written.
    for (const std::string wrapper : {"OCILITE_DATE_VALUE(", "OCILITE_TIMESTAMP_VALUE("})
        for (size_t at = s.find(wrapper); at != std::string::npos; at = s.find(wrapper, at)) {
            int depth = 1;
            size_t close = at + wrapper.size();
            for (; close < s.size() && depth > 0; ++close)
                depth += s[close] == '(' ? 1 : s[close] == ')' ? -1 : 0;
            if (depth != 0)
                break;
            s.erase(close - 1, 1);
            s.erase(at, wrapper.size());
        }
    return s;
}

namespace {

struct IndexColumn {
    std::string column; // empty for an expression
    std::string expression;
    bool descending = false;
};

std::vector<IndexColumn> index_columns(const std::string& sql)
{
    std::vector<IndexColumn> out;
    auto tokens = tokenize(sql);
    auto sig = significant_tokens(tokens);
    size_t on = 0;
    while (on < sig.size() && token_word(sql, *sig[on]) != "ON")
        ++on;
    std::vector<const Token*> rest(sig.begin() + static_cast<long>(std::min(on, sig.size())),
                                   sig.end());
    for (const ListItem& item : list_items(sql, rest)) {
        size_t end = item.end;
        IndexColumn ic;
        std::string last = word_at(sql, rest, end - 1);
        if (last == "DESC" || last == "ASC") {
            ic.descending = last == "DESC";
            --end;
        }
        if (end - item.first == 1 &&
            (rest[item.first]->kind == Token::Word || rest[item.first]->kind == Token::Quoted))
            ic.column = token_name(sql, *rest[item.first]);
        else
            ic.expression = oracle_text(span(sql, rest, item.first, end));
        out.push_back(std::move(ic));
    }
    return out;
}

// An expression as the server writes it back: the table's columns quoted, no blank beside an
// operator or a parenthesis, one between words.
std::string server_written(const std::string& expression, const std::set<std::string>& columns)
{
    auto tokens = tokenize(expression);
    auto sig = significant_tokens(tokens);
    std::string out;
    for (size_t k = 0; k < sig.size(); ++k) {
        const Token& t = *sig[k];
        std::string text = expression.substr(t.pos, t.len);
        const bool column = t.kind == Token::Word && columns.count(token_word(expression, t)) &&
                            !(k + 1 < sig.size() && is_op(expression, *sig[k + 1], '(')) &&
                            !(k > 0 && is_op(expression, *sig[k - 1], '.'));
        if (column)
            text = quoted(token_word(expression, t));
        if (k > 0 && t.kind != Token::Op && sig[k - 1]->kind != Token::Op)
            out += ' ';
        out += text;
    }
    return out;
}

// The expression of each virtual column of a CREATE TABLE text ("col [type] [GENERATED ALWAYS]
// AS (expr)"), in the server's words, by column name.
std::map<std::string, std::string> virtual_column_expressions(const std::string& sql)
{
    std::map<std::string, std::string> out;
    auto tokens = tokenize(sql);
    auto sig = significant_tokens(tokens);
    std::set<std::string> columns;
    for (const ListItem& item : list_items(sql, sig))
        if (sig[item.first]->kind == Token::Quoted || sig[item.first]->kind == Token::Word)
            columns.insert(token_name(sql, *sig[item.first]));
    for (const ListItem& item : list_items(sql, sig)) {
        int depth = 0;
        for (size_t k = item.first + 1; k + 1 < item.end; ++k) {
            depth += is_op(sql, *sig[k], '(') ? 1 : is_op(sql, *sig[k], ')') ? -1 : 0;
            if (depth != 0 || word_at(sql, sig, k) != "AS" || !is_op(sql, *sig[k + 1], '('))
                continue;
            size_t close = k + 1;
            for (int inner = 0; close < item.end; ++close) {
                inner += is_op(sql, *sig[close], '(') ? 1 : is_op(sql, *sig[close], ')') ? -1 : 0;
                if (inner == 0)
                    break;
            }
            out[token_name(sql, *sig[item.first])] = server_written(
                condition_as_written(oracle_text(span(sql, sig, k + 2, close))), columns);
            break;
        }
    }
    return out;
}

// What the comment of ours in a stored CREATE INDEX text says of the index.
struct IndexKind {
    bool bitmap = false, reverse = false;
    long long prefix_length = 0; // 0: not compressed
};

IndexKind index_kind(const std::string& sql)
{
    IndexKind kind;
    const size_t at = sql.find(kIndexKindMark);
    if (at == std::string::npos)
        return kind;
    const size_t end = sql.find("*/", at);
    const std::string words = sql.substr(at, end == std::string::npos ? end : end - at);
    kind.bitmap = words.find(" BITMAP") != std::string::npos;
    kind.reverse = words.find(" REVERSE") != std::string::npos;
    if (const size_t compress = words.find(" COMPRESS "); compress != std::string::npos)
        kind.prefix_length = std::atoll(words.c_str() + compress + 10);
    return kind;
}

// Text of a view's query: what follows the first AS at the top level of its CREATE text.
std::string view_query(const std::string& sql)
{
    auto tokens = tokenize(sql);
    auto sig = significant_tokens(tokens);
    int depth = 0;
    for (size_t k = 0; k < sig.size(); ++k) {
        if (is_op(sql, *sig[k], '('))
            ++depth;
        else if (is_op(sql, *sig[k], ')'))
            --depth;
        else if (depth == 0 && token_word(sql, *sig[k]) == "AS" && k + 1 < sig.size())
            return condition_as_written(oracle_text(sql.substr(sig[k + 1]->pos)));
    }
    return sql;
}

// The sequence calls of a default as the server writes them, "OWNER"."SEQUENCE"."NEXTVAL"; the
// call names no owner for the table's own schema.
// A view's query without its options (WITH READ ONLY, WITH CHECK OPTION), as it is compiled.
std::string view_query_alone(const std::string& text)
{
    auto tokens = tokenize(text);
    auto sig = significant_tokens(tokens);
    int depth = 0;
    for (size_t k = 0; k + 1 < sig.size(); ++k) {
        depth += is_op(text, *sig[k], '(') ? 1 : is_op(text, *sig[k], ')') ? -1 : 0;
        const std::string next = token_word(text, *sig[k + 1]);
        if (depth == 0 && token_word(text, *sig[k]) == "WITH" && (next == "READ" || next == "CHECK"))
            return text.substr(0, sig[k]->pos);
    }
    return text;
}

std::string sequence_calls_written(std::string s, const std::string& schema)
{
    for (const std::string pseudo : {"NEXTVAL", "CURRVAL"}) {
        const std::string call = "OCILITE_" + pseudo + "('";
        for (size_t at = s.find(call); at != std::string::npos; at = s.find(call, at)) {
            const size_t owner_end = s.find('\'', at + call.size());
            const size_t name_start =
                owner_end == std::string::npos ? owner_end : s.find('\'', owner_end + 1);
            const size_t name_end =
                name_start == std::string::npos ? name_start : s.find('\'', name_start + 1);
            const size_t close = name_end == std::string::npos ? name_end : s.find(')', name_end);
            if (close == std::string::npos)
                break;
            const std::string owner = s.substr(at + call.size(), owner_end - at - call.size());
            // The engine's name for the schema a statement runs in is no Oracle name.
            const std::string written =
                quoted(owner.empty() || owner == "main" ? schema : owner) + "." +
                quoted(s.substr(name_start + 1, name_end - name_start - 1)) + ".\"" + pseudo + "\"";
            s.replace(at, close + 1 - at, written);
            at += written.size();
        }
    }
    return s;
}

std::string default_text(std::string d, const std::string& schema)
{
    // The rewrite put expression defaults in parentheses for SQLite.
    if (d.size() >= 2 && d.front() == '(' && d.back() == ')')
        d = d.substr(1, d.size() - 2);
    return sequence_calls_written(oracle_text(d), schema);
}

class Sync {
public:
    Sync(Conn& c, std::string schema, ErrorRecord& err)
        : c_(c), schema_(std::move(schema)), err_(err),
          db_(schema_ == c.schema ? std::string("main") : quoted(schema_)),
          attached_(schema_ == c.schema || c.reach_schema(schema_))
    {
    }
    bool run();
    // Compiles each of the schema's views again whose query names one of `named` (upper case),
    // or every view in `views` when given, and those that read them in turn.
    bool recompile_views(const std::set<std::string>& named, const std::set<std::string>& views);

private:
    bool fail()
    {
        err_ = sqlite_error(c_.db, sqlite3_errcode(c_.db));
        return false;
    }
    bool exec(Q& q) { return q.run() || fail(); }
    void forget_details(const std::string& type, const std::string& name);
    // A view whose definition changed under it (a table it reads was renamed) keeps the text
    // its author wrote; a CREATE OR REPLACE brings its own.
    void keep_view_text(const std::string& name);
    std::map<std::string, std::string> kept_view_texts_;
    // Runs each DELETE pattern (%s: the catalog) for this schema's object `name`.
    void delete_rows(std::span<const char* const> patterns, const std::string& name);
    bool describe(const std::string& type, const std::string& name, const std::string& table,
                  const std::string& sql, long long id);
    // The status of the session's own view `id`, compiled again when its query may read one of
    // the objects `changed` (upper case): INVALID while what it reads is not there, as the
    // server marks it, and VALID once it is back, as the server's next use compiles it.
    // 1 compiled, 0 left as it was, -1 failed.
    int view_status(const std::string& name, long long id, const std::set<std::string>& changed);
    // The same whatever it reads; a view that compiles has its columns described again.
    int compile_view(const std::string& name, long long id, const std::string& query);
    // The status of view `id` from the compiling of its query: INVALID over what is not there.
    bool put_view_status(long long id, const ErrorRecord& compiled);
    // types, when given, are the columns' Oracle types, one for each, in order.
    // sql: the table's CREATE text, where its virtual columns' expressions are read.
    bool describe_columns(const std::string& name, const std::vector<std::string>& types = {},
                          const std::string& sql = {});
    bool describe_table(const std::string& name, const std::string& sql, long long id);
    // sql: the index's CREATE text, where the kinds the engine has no use for are kept.
    bool describe_index(const std::string& name, const std::string& table, bool generated,
                        bool unique, const std::vector<IndexColumn>& columns,
                        const std::string& sql = {});
    std::vector<std::string> condition_columns(const std::string& table,
                                               const std::string& condition);
    std::string reference_constraint(const std::string& table,
                                     const std::vector<std::string>& columns);

    struct Object {
        std::string table, sql, signature;
    };
    using Key = std::pair<std::string, std::string>; // (type, name)
    struct Known {
        long long id;
        std::string signature;
    };
    // The schema's tables, views and indexes as the engine has them: all, or those of the names
    // noted since the last sync (with the indexes of the tables among them).
    void read_engine_objects(const std::set<std::string>* noted, std::map<Key, Object>& now);
    // The catalog's rows written here: all, or those of the engine's objects in scope (the
    // names noted, what the engine has of them, the indexes the catalog gives their tables)
    // and the sequences and synonyms, which are compared whole.
    void read_known(const std::set<std::string>* noted, const std::map<Key, Object>& now,
                    std::map<Key, Known>& known);
    // The sequences and synonyms, which the catalog alone keeps.
    void read_catalog_objects(std::map<Key, Object>& now);
    // The catalog's rows of the objects known that are there no more deleted.
    bool forget_gone(const std::map<Key, Known>& known, const std::map<Key, Object>& now);
    // The tables and views that came, went or changed, which the other views may read.
    std::set<std::string> changed_tables(const std::map<Key, Known>& known,
                                         const std::map<Key, Object>& now) const;
    // The objects that came or changed written and described; the views that did not, kept in
    // unchanged_views (name -> object id).
    bool store_objects(const std::map<Key, Known>& known, const std::map<Key, Object>& now,
                       std::map<std::string, long long>& unchanged_views);
    // Compiles again each of `views` (name -> object id) whose query may read one of `changed`,
    // and then those that read them; each compiled leaves views and joins changed.
    bool compile_readers(std::map<std::string, long long>& views, std::set<std::string>& changed);

    Conn& c_;
    std::string schema_;
    ErrorRecord& err_;
    std::string db_;
    bool attached_; // a schema the session cannot see keeps its tables' rows as they are
};

// More names than this since the last sync are compared whole rather than one by one.
constexpr size_t kMostNotedNames = 200;

void Sync::read_engine_objects(const std::set<std::string>* noted, std::map<Key, Object>& now)
{
    const std::string database = schema_ == c_.schema ? "main" : schema_;
    for (SchemaRow& row : read_schema_rows(c_, database, db_, noted))
        now[{row.type, oracle_object_name(row.name)}] = {oracle_object_name(row.table), row.sql,
                                                         row.sql};
}

void Sync::read_known(const std::set<std::string>* noted, const std::map<Key, Object>& now,
                      std::map<Key, Known>& known)
{
    auto take = [&](Q& q) {
        while (q.row())
            known[{q.text(0), q.text(1)}] = {q.num(2), q.text(3)};
    };
    if (!noted) {
        // Rows without a signature were seeded, not written here: the sync leaves them be.
        Q q(c_.db, "SELECT object_type, object_name, object_id, signature FROM " + kDict +
                       ".dict_objects WHERE owner = ?1 AND signature IS NOT NULL");
        q.t(schema_);
        take(q);
        return;
    }
    Q q(c_.db, "SELECT object_type, object_name, object_id, signature FROM " + kDict +
                   ".dict_objects WHERE owner = ?1 AND object_type IN ('SEQUENCE', 'SYNONYM') "
                   "AND signature IS NOT NULL");
    q.t(schema_);
    take(q);
    std::set<std::string> names;
    for (const std::string& name : *noted) {
        names.insert(oracle_object_name(name));
        // A dropped table's indexes went with it.
        Q indexes(c_.db, "SELECT index_name FROM " + kDict +
                             ".dict_indexes WHERE owner = ?1 AND table_name = ?2");
        indexes.t(schema_).t(oracle_object_name(name));
        while (indexes.row())
            names.insert(indexes.text(0));
    }
    for (const auto& [key, obj] : now)
        names.insert(key.second);
    for (const std::string& name : names) {
        Q one(c_.db, "SELECT object_type, object_name, object_id, signature FROM " + kDict +
                         ".dict_objects WHERE owner = ?1 AND object_name = ?2 AND object_type IN "
                         "('TABLE', 'VIEW', 'INDEX') AND signature IS NOT NULL");
        one.t(schema_).t(name);
        take(one);
    }
}

void Sync::keep_view_text(const std::string& name)
{
    Q q(c_.db, "SELECT text FROM " + kDict + ".dict_views WHERE owner = ?1 AND view_name = ?2");
    q.t(schema_).t(name);
    if (q.row())
        kept_view_texts_[name] = q.text(0);
}

void Sync::forget_details(const std::string& type, const std::string& name)
{
    static const char* const kByTable[] = {
        "DELETE FROM %s.dict_columns WHERE owner = ?1 AND table_name = ?2",
        "DELETE FROM %s.dict_constraints WHERE owner = ?1 AND table_name = ?2",
        "DELETE FROM %s.dict_cons_columns WHERE owner = ?1 AND table_name = ?2",
        "DELETE FROM %s.dict_ind_columns WHERE index_owner = ?1 AND index_name IN (SELECT "
        "index_name FROM %s.dict_indexes WHERE owner = ?1 AND table_name = ?2 AND generated = "
        "'Y')",
        "DELETE FROM %s.dict_indexes WHERE owner = ?1 AND table_name = ?2 AND generated = 'Y'",
        "DELETE FROM %s.dict_views WHERE owner = ?1 AND view_name = ?2",
    };
    static const char* const kIndex[] = {
        "DELETE FROM %s.dict_indexes WHERE owner = ?1 AND index_name = ?2",
        "DELETE FROM %s.dict_ind_columns WHERE index_owner = ?1 AND index_name = ?2",
        "DELETE FROM %s.dict_ind_expressions WHERE index_owner = ?1 AND index_name = ?2",
        "DELETE FROM %s.dict_part_indexes WHERE owner = ?1 AND index_name = ?2",
        "DELETE FROM %s.dict_ind_partitions WHERE index_owner = ?1 AND index_name = ?2",
        "DELETE FROM %s.dict_part_key_columns WHERE owner = ?1 AND name = ?2 AND object_type = "
        "'INDEX'",
    };
    if (type == "TABLE" || type == "VIEW")
        delete_rows(kByTable, name);
    if (type == "INDEX")
        delete_rows(kIndex, name);
}

void Sync::delete_rows(std::span<const char* const> patterns, const std::string& name)
{
    for (const char* pattern : patterns) {
        std::string sql = pattern;
        for (size_t at = sql.find("%s"); at != std::string::npos; at = sql.find("%s", at))
            sql.replace(at, 2, kDict);
        Q q(c_.db, sql);
        q.t(schema_).t(name).run();
    }
}

bool Sync::describe_columns(const std::string& name, const std::vector<std::string>& types,
                            const std::string& sql)
{
    InternalScope internal(c_);
    // Hidden 2 and 3 are the engine's generated columns: Oracle's virtual columns.
    Q cols(c_.db, "SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM "
                  "pragma_table_xinfo(?1, ?2) WHERE hidden IN (0, 2, 3) ORDER BY cid");
    cols.t(engine_object_name(name)).t(schema_ == c_.schema ? "main" : schema_);
    std::map<std::string, std::string> expressions;
    bool expressions_read = false;
    // A deferrable NOT NULL is the engine's check, not the column's NOT NULL.
    std::set<std::string> checked_not_null;
    for (const Constraint& con : table_constraints(sql))
        if (con.not_null && con.checked_by_call)
            checked_not_null.insert(con.columns[0]);
    long long id = 0;
    while (cols.row()) {
        const bool virtual_column = cols.num(5) != 0;
        if (virtual_column && !expressions_read) {
            expressions = virtual_column_expressions(sql);
            expressions_read = true;
        }
        std::string declared = cols.text(1);
        auto found = expressions.find(cols.text(0));
        const std::string expression = found == expressions.end() ? "" : found->second;
        // A virtual column written without a type has its expression's.
        if (virtual_column && declared.empty() && schema_ == c_.schema) {
            std::vector<std::string> typed =
                query_column_types(c_, "SELECT " + expression + " FROM " + quoted_object(name));
            if (typed.size() == 1)
                declared = typed[0];
        }
        bool typed = types.size() > static_cast<size_t>(id);
        OracleType t = oracle_type(typed ? types[static_cast<size_t>(id)] : declared);
        // A column of an object or collection type names the type's owner (so that no length
        // is read into its type); an object's or a nested table's length is the server's for
        // such columns.
        std::string type_owner;
        if (t.length == 0 && !virtual_column)
            if (std::optional<TypeDef> def = column_type(c_, schema_, declared)) {
                type_owner = def->owner;
                if (!def->varray) {
                    t.name = def->name;
                    t.length = def->collection ? kNestedTableLength : kObjectLength;
                }
            }
        std::string dflt = virtual_column ? expression
                           : sqlite3_column_type(cols.st, 3) == SQLITE_NULL
                               ? ""
                               : default_text(cols.text(3), schema_);
        // The server makes an identity column's sequence with its table, as declared.
        if (!virtual_column && !dflt.empty())
            if (std::optional<IdentitySequence> sequence = identity_sequence(cols.text(3))) {
                const IdentityOptions& o = sequence->options;
                Q seq(c_.db, "INSERT OR IGNORE INTO " + kDict +
                                 ".sequences VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
                seq.t(schema_).t(sequence->name).i(o.start).i(o.increment).i(o.minvalue);
                seq.i(o.maxvalue).i(o.cycle).i(o.cache).t(o.order ? "Y" : "N").run();
            }
        Q put(c_.db, "INSERT OR REPLACE INTO " + kDict +
                         ".dict_columns(owner, table_name, column_name, column_id, data_type, "
                         "data_length, data_precision, data_scale, nullable, data_default, "
                         "char_length, char_used, virtual_column, data_type_owner) VALUES (?1, ?2, "
                         "?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, nullif(?14, ''))");
        put.t(schema_).t(name).t(cols.text(0)).i(++id).t(t.name).i(t.length).opt(t.precision);
        if (t.scale == OracleType::kNoScale)
            put.null();
        else
            put.i(t.scale);
        put.t(cols.num(2) || cols.num(4) || checked_not_null.count(cols.text(0)) ? "N" : "Y");
        if (dflt.empty())
            put.null();
        else
            put.t(dflt);
        put.i(t.char_length);
        if (t.char_used)
            put.t(t.char_used);
        else
            put.null();
        put.t(virtual_column ? "YES" : "NO").t(type_owner);
        if (!exec(put))
            return false;
    }
    return true;
}

std::string Sync::reference_constraint(const std::string& table,
                                       const std::vector<std::string>& columns)
{
    Q q(c_.db, "SELECT constraint_name, (SELECT group_concat(column_name, ',') FROM (SELECT "
               "column_name FROM " +
                   kDict +
                   ".dict_cons_columns cc WHERE cc.owner = c.owner AND cc.constraint_name = "
                   "c.constraint_name ORDER BY position)) FROM " +
                   kDict +
                   ".dict_constraints c WHERE owner = ?1 AND table_name = ?2 AND "
                   "constraint_type IN ('P', 'U') ORDER BY constraint_type");
    q.t(schema_).t(table);
    std::string wanted, first;
    for (const auto& col : columns)
        wanted += (wanted.empty() ? "" : ",") + col;
    while (q.row()) {
        if (first.empty())
            first = q.text(0);
        if (columns.empty() || q.text(1) == wanted)
            return q.text(0);
    }
    return first;
}

bool Sync::describe_index(const std::string& name, const std::string& table, bool generated,
                          bool unique, const std::vector<IndexColumn>& columns,
                          const std::string& sql)
{
    bool function_based = false;
    for (const auto& ic : columns)
        function_based = function_based || !ic.expression.empty();
    const IndexKind kind = index_kind(sql);
    std::string type = kind.bitmap ? "BITMAP" : kind.reverse ? "NORMAL/REV" : "NORMAL";
    if (function_based)
        type = "FUNCTION-BASED " + type;
    Q put(c_.db, "INSERT OR REPLACE INTO " + kDict +
                     ".dict_indexes(owner, index_name, index_type, table_owner, table_name, "
                     "uniqueness, generated, compression, prefix_length) VALUES (?1, ?2, ?3, ?1, "
                     "?4, ?5, ?6, ?7, ?8)");
    put.t(schema_).t(name).t(type).t(table);
    put.t(unique ? "UNIQUE" : "NONUNIQUE").t(generated ? "Y" : "N");
    put.t(kind.prefix_length > 0 ? "ENABLED" : "DISABLED");
    if (kind.prefix_length > 0)
        put.i(kind.prefix_length);
    else
        put.null();
    if (!exec(put))
        return false;
    // An expression names the table's columns in quotes, as the server writes it back.
    std::set<std::string> table_columns;
    if (function_based) {
        Q names(c_.db, "SELECT column_name FROM " + kDict +
                           ".dict_columns WHERE owner = ?1 AND table_name = ?2");
        names.t(schema_).t(table);
        while (names.row())
            table_columns.insert(names.text(0));
    }
    long long position = 0;
    for (const auto& ic : columns) {
        ++position;
        std::string column = ic.column;
        if (column.empty()) {
            char hidden[32];
            std::snprintf(hidden, sizeof hidden, "SYS_NC%05lld$", position);
            column = hidden;
            Q e(c_.db, "INSERT OR REPLACE INTO " + kDict +
                           ".dict_ind_expressions VALUES (?1, ?2, ?1, ?3, ?4, ?5)");
            e.t(schema_).t(name).t(table);
            e.t(server_written(condition_as_written(ic.expression), table_columns)).i(position);
            if (!exec(e))
                return false;
        }
        // By the table's key: the index by column name would read that column of every table.
        Q len(c_.db, "SELECT data_length, char_length FROM " + kDict +
                         ".dict_columns WHERE owner = ?1 AND table_name = ?2 AND +column_name = ?3");
        len.t(schema_).t(table).t(column);
        long long length = 0, chars = 0;
        if (len.row()) {
            length = len.num(0);
            chars = len.num(1);
        }
        Q c(c_.db, "INSERT OR REPLACE INTO " + kDict +
                       ".dict_ind_columns VALUES (?1, ?2, ?1, ?3, ?4, ?5, ?6, ?7, ?8)");
        c.t(schema_).t(name).t(table).t(column).i(position).i(length).i(chars);
        c.t(ic.descending ? "DESC" : "ASC");
        if (!exec(c))
            return false;
    }
    return true;
}

// The table's columns a check's condition names, in the order the condition names them first:
// the server lists them for a check written apart from its column too.
std::vector<std::string> Sync::condition_columns(const std::string& table,
                                                 const std::string& condition)
{
    std::vector<std::string> out;
    for (const Token& t : tokenize(condition)) {
        if (t.kind != Token::Word && t.kind != Token::Quoted)
            continue;
        std::string column =
            t.kind == Token::Word ? token_word(condition, t) : token_name(condition, t);
        Q known(c_.db,
                "SELECT 1 FROM " + kDict +
                    ".dict_columns WHERE owner = ?1 AND table_name = ?2 AND +column_name = ?3");
        known.t(schema_).t(table).t(column);
        if (known.row() && std::find(out.begin(), out.end(), column) == out.end())
            out.push_back(column);
    }
    return out;
}

bool Sync::describe_table(const std::string& name, const std::string& sql, long long id)
{
    Q table(c_.db,
            "INSERT OR IGNORE INTO " + kDict + ".dict_tables(owner, table_name) VALUES (?1, ?2)");
    table.t(schema_).t(name);
    if (!exec(table) || !describe_columns(name, {}, sql))
        return false;
    std::vector<Constraint> constraints = named_constraints(sql, id);
    // A foreign key names the key it references, which may come later in the same table.
    std::stable_partition(constraints.begin(), constraints.end(),
                          [](const Constraint& con) { return con.type != "R"; });
    for (Constraint& con : constraints) {
        if (con.type == "C" && con.columns.empty())
            con.columns = condition_columns(name, con.condition);
        std::string r_constraint;
        if (con.type == "R")
            r_constraint = reference_constraint(con.ref_table, con.ref_columns);
        // A disabled key has no index: the server drops it with the key's enforcement.
        bool keyed = (con.type == "P" || con.type == "U") && con.enabled;
        Q put(c_.db, "INSERT OR REPLACE INTO " + kDict +
                         ".dict_constraints(owner, constraint_name, constraint_type, table_name, "
                         "search_condition, r_owner, r_constraint_name, delete_rule, generated, "
                         "last_change, index_owner, index_name, status, validated, "
                         "\"deferrable\", deferred, rely) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
                         "?9, OCILITE_SYSDATE(), ?10, ?11, ?12, ?13, ?14, ?15, ?16)");
        put.t(schema_).t(con.name).t(con.type).t(name);
        if (con.type == "C")
            put.t(con.condition);
        else
            put.null();
        if (con.type == "R")
            put.t(schema_).t(r_constraint).t(con.delete_rule);
        else
            put.null().null().null();
        put.t(con.generated ? "GENERATED NAME" : "USER NAME");
        if (keyed)
            put.t(schema_).t(con.name);
        else
            put.null().null();
        put.t(con.enabled ? "ENABLED" : "DISABLED")
            .t(con.validated ? "VALIDATED" : "NOT VALIDATED");
        put.t(con.deferrable ? "DEFERRABLE" : "NOT DEFERRABLE");
        put.t(con.deferred ? "DEFERRED" : "IMMEDIATE");
        if (con.rely)
            put.t("RELY");
        else
            put.null();
        if (!exec(put))
            return false;
        long long position = 0;
        for (const auto& col : con.columns) {
            Q cc(c_.db, "INSERT OR REPLACE INTO " + kDict +
                            ".dict_cons_columns VALUES (?1, ?2, ?3, ?4, ?5)");
            cc.t(schema_).t(con.name).t(name).t(col);
            if (con.type == "C")
                cc.null();
            else
                cc.i(++position);
            if (!exec(cc))
                return false;
        }
        if (keyed) {
            std::vector<IndexColumn> cols;
            for (const auto& col : con.columns)
                cols.push_back({col, {}, false});
            if (!describe_index(con.name, name, true, true, cols))
                return false;
        }
    }
    return true;
}

bool Sync::describe(const std::string& type, const std::string& name, const std::string& table,
                    const std::string& sql, long long id)
{
    if (type == "TABLE")
        return describe_table(name, sql, id);
    if (type == "VIEW") {
        std::string text;
        if (auto it = c_.pending_view_texts.find(schema_ + "." + name);
            it != c_.pending_view_texts.end()) {
            text = it->second;
            c_.pending_view_texts.erase(it);
        } else if (auto kept = kept_view_texts_.find(name); kept != kept_view_texts_.end()) {
            text = kept->second;
        } else {
            text = view_query(sql);
        }
        Q put(c_.db, "INSERT OR REPLACE INTO " + kDict + ".dict_views VALUES (?1, ?2, ?3)");
        put.t(schema_).t(name).t(text);
        // The engine types only a view's plain columns; Oracle types each expression.
        std::vector<std::string> types;
        ErrorRecord compiled;
        size_t at = 0;
        if (schema_ == c_.schema)
            types = query_column_types(c_, view_query_alone(text), compiled, at);
        // A view over what is not there (made with FORCE, or left by a drop) is INVALID.
        return exec(put) && put_view_status(id, compiled) && describe_columns(name, types);
    }
    if (type == "INDEX") {
        bool unique = ascii_upper(sql.substr(0, 14)) == "CREATE UNIQUE ";
        return describe_index(name, table, false, unique, index_columns(sql), sql);
    }
    return true;
}

int Sync::view_status(const std::string& name, long long id, const std::set<std::string>& changed)
{
    Q text(c_.db, "SELECT text FROM " + kDict + ".dict_views WHERE owner = ?1 AND view_name = ?2");
    text.t(schema_).t(name);
    if (!text.row())
        return 0;
    const std::string query = ascii_upper(text.text(0));
    if (std::none_of(changed.begin(), changed.end(), [&](const std::string& object) {
            return query.find(object) != std::string::npos;
        }))
        return 0;
    return compile_view(name, id, text.text(0));
}

int Sync::compile_view(const std::string& name, long long id, const std::string& query)
{
    ErrorRecord compiled;
    size_t at = 0;
    const std::vector<std::string> types =
        query_column_types(c_, view_query_alone(query), compiled, at);
    if (!put_view_status(id, compiled))
        return -1;
    if (!compiled.empty())
        return 1;
    // Made over what was not there yet, it had no columns to show.
    Q gone(c_.db, "DELETE FROM " + kDict + ".dict_columns WHERE owner = ?1 AND table_name = ?2");
    gone.t(schema_).t(name);
    return exec(gone) && describe_columns(name, types) ? 1 : -1;
}

bool Sync::recompile_views(const std::set<std::string>& named, const std::set<std::string>& views)
{
    std::map<std::string, long long> ids;
    {
        Q q(c_.db, "SELECT object_name, object_id FROM " + kDict +
                       ".dict_objects WHERE owner = ?1 AND object_type = 'VIEW'");
        q.t(schema_);
        while (q.row())
            ids[q.text(0)] = q.num(1);
    }
    std::set<std::string> changed = named;
    for (const std::string& view : views) {
        const auto it = ids.find(view);
        Q text(c_.db,
               "SELECT text FROM " + kDict + ".dict_views WHERE owner = ?1 AND view_name = ?2");
        text.t(schema_).t(view);
        if (it == ids.end() || !text.row())
            continue;
        if (compile_view(view, it->second, text.text(0)) < 0)
            return false;
        changed.insert(ascii_upper(view));
        ids.erase(it);
    }
    return compile_readers(ids, changed);
}

bool Sync::compile_readers(std::map<std::string, long long>& views, std::set<std::string>& changed)
{
    for (bool more = !changed.empty(); more;) {
        more = false;
        for (auto view = views.begin(); view != views.end();) {
            const int compiled = view_status(view->first, view->second, changed);
            if (compiled < 0)
                return false;
            if (compiled == 0) {
                ++view;
                continue;
            }
            changed.insert(ascii_upper(view->first));
            view = views.erase(view);
            more = true;
        }
    }
    return true;
}

bool Sync::put_view_status(long long id, const ErrorRecord& compiled)
{
    Q status(c_.db, "UPDATE " + kDict + ".dict_objects SET status = ?2 WHERE object_id = ?1");
    status.i(id).t(compiled.code == 942 || compiled.code == 904 ? "INVALID" : "VALID");
    return exec(status);
}

void Sync::read_catalog_objects(std::map<Key, Object>& now)
{
    {
        Q q(c_.db, "SELECT name, minvalue || ',' || maxvalue || ',' || increment || ',' || cycle "
                   "|| ',' || cache || ',' || coalesce(order_flag, 'N') FROM " +
                       kDict + ".sequences WHERE schema = ?1");
        q.t(schema_);
        while (q.row())
            now[{"SEQUENCE", q.text(0)}] = {{}, {}, q.text(1)};
    }
    Q q(c_.db, "SELECT synonym_name, table_owner || '.' || table_name || '@' || "
               "coalesce(db_link, '') FROM " +
                   kDict + ".dict_synonyms WHERE owner = ?1");
    q.t(schema_);
    while (q.row())
        now[{"SYNONYM", q.text(0)}] = {{}, {}, q.text(1)};
}

bool Sync::forget_gone(const std::map<Key, Known>& known, const std::map<Key, Object>& now)
{
    for (const auto& [key, k] : known) {
        bool engine_object = key.first == "TABLE" || key.first == "VIEW" || key.first == "INDEX";
        if (now.count(key) || (engine_object && !attached_))
            continue;
        forget_details(key.first, key.second);
        if (key.first == "TABLE" || key.first == "VIEW") {
            static const char* const kGone[] = {
                "DELETE FROM %s.dict_tables WHERE owner = ?1 AND table_name = ?2",
                "DELETE FROM %s.dict_tables WHERE owner = ?1 AND iot_name = ?2",
                "DELETE FROM %s.dict_tables WHERE owner = ?1 AND table_name IN (SELECT "
                "table_name FROM %s.nested_tables WHERE owner = ?1 AND parent_table_name = ?2)",
                "DELETE FROM %s.nested_tables WHERE owner = ?1 AND parent_table_name = ?2",
                "DELETE FROM %s.object_tables WHERE owner = ?1 AND table_name = ?2",
                "DELETE FROM %s.comments WHERE schema = ?1 AND table_name = ?2",
                "DELETE FROM %s.dict_privs WHERE owner = ?1 AND table_name = ?2",
                "DELETE FROM %s.dict_lobs WHERE owner = ?1 AND table_name = ?2",
                "DELETE FROM %s.dict_part_tables WHERE owner = ?1 AND table_name = ?2",
                "DELETE FROM %s.dict_part_key_columns WHERE owner = ?1 AND name = ?2 AND "
                "object_type = 'TABLE'",
                "DELETE FROM %s.dict_tab_partitions WHERE table_owner = ?1 AND table_name = ?2",
            };
            delete_rows(kGone, key.second);
        } else if (key.first != "INDEX") {
            Q q(c_.db, "DELETE FROM " + kDict + ".dict_privs WHERE owner = ?1 AND table_name = ?2");
            q.t(schema_).t(key.second).run();
        }
        Q del(c_.db, "DELETE FROM " + kDict + ".dict_objects WHERE object_id = ?1");
        del.i(k.id);
        if (!exec(del))
            return false;
    }
    return true;
}

std::set<std::string> Sync::changed_tables(const std::map<Key, Known>& known,
                                           const std::map<Key, Object>& now) const
{
    std::set<std::string> changes;
    for (const auto& [key, obj] : now)
        if (auto it = known.find(key); (key.first == "TABLE" || key.first == "VIEW") &&
                                       (it == known.end() || it->second.signature != obj.signature))
            changes.insert(ascii_upper(key.second));
    for (const auto& [key, k] : known)
        if ((key.first == "TABLE" || key.first == "VIEW") && attached_ && !now.count(key))
            changes.insert(ascii_upper(key.second));
    return changes;
}

bool Sync::store_objects(const std::map<Key, Known>& known, const std::map<Key, Object>& now,
                         std::map<std::string, long long>& unchanged_views)
{
    // Tables first, so that indexes and foreign keys find what they refer to.
    for (const char* pass : {"TABLE", "VIEW", "INDEX", "SEQUENCE", "SYNONYM"}) {
        for (const auto& [key, obj] : now) {
            if (key.first != pass)
                continue;
            auto it = known.find(key);
            if (it != known.end() && it->second.signature == obj.signature) {
                if (key.first == "VIEW")
                    unchanged_views[key.second] = it->second.id;
                continue;
            }
            long long id;
            if (it == known.end()) {
                Q put(c_.db, "INSERT INTO " + kDict +
                                 ".dict_objects(owner, object_name, object_type, created, "
                                 "last_ddl_time, signature) VALUES (?1, ?2, ?3, OCILITE_SYSDATE(), "
                                 "OCILITE_SYSDATE(), ?4)");
                put.t(schema_).t(key.second).t(key.first).t(obj.signature);
                if (!exec(put))
                    return false;
                id = sqlite3_last_insert_rowid(c_.db);
            } else {
                id = it->second.id;
                Q put(c_.db, "UPDATE " + kDict +
                                 ".dict_objects SET last_ddl_time = OCILITE_SYSDATE(), signature "
                                 "= ?2 WHERE object_id = ?1");
                put.i(id).t(obj.signature);
                if (!exec(put))
                    return false;
                if (key.first == "VIEW")
                    keep_view_text(key.second);
                forget_details(key.first, key.second);
            }
            if (!describe(key.first, key.second, obj.table, obj.sql, id))
                return false;
        }
    }
    return true;
}

bool Sync::run()
{
    // After one whole comparison on the session, only what its statements named is compared,
    // unless a change reached further.
    const std::string database = schema_ == c_.schema ? "main" : schema_;
    const std::set<std::string>& noted_names = c_.engine_ddl_names[database];
    const std::set<std::string>* noted = c_.dictionary_synced.count(schema_) &&
                                                 !c_.engine_ddl_beyond.count(database) &&
                                                 noted_names.size() <= kMostNotedNames
                                             ? &noted_names
                                             : nullptr;
    std::map<Key, Object> now;
    if (attached_)
        read_engine_objects(noted, now);
    read_catalog_objects(now);
    std::map<Key, Known> known;
    read_known(noted, now, known);
    if (!forget_gone(known, now))
        return false;
    std::set<std::string> read_changes = changed_tables(known, now);
    std::map<std::string, long long> unchanged_views; // name -> object id
    if (!store_objects(known, now, unchanged_views))
        return false;
    // The views outside the names compared are as they were.
    if (noted && schema_ == c_.schema && !read_changes.empty()) {
        Q q(c_.db, "SELECT object_name, object_id FROM " + kDict +
                       ".dict_objects WHERE owner = ?1 AND object_type = 'VIEW' AND signature IS "
                       "NOT NULL");
        q.t(schema_);
        while (q.row())
            if (!now.count({"VIEW", q.text(0)}) && !known.count({"VIEW", q.text(0)}))
                unchanged_views[q.text(0)] = q.num(1);
    }
    // The views that may read what changed are compiled again, and then those that read them.
    if (schema_ == c_.schema && !compile_readers(unchanged_views, read_changes))
        return false;
    c_.engine_ddl_names.erase(database);
    c_.engine_ddl_beyond.erase(database);
    if (attached_)
        c_.dictionary_synced.insert(schema_);
    return true;
}

} // namespace

OracleType oracle_type(const std::string& declared)
{
    std::string d = ascii_upper(declared);
    OracleType t;
    // A scale may be negative: whether one was written is kept apart from its value.
    bool scale_written = false;
    auto numbers = [&](long long& a, long long& b) {
        a = b = -1;
        auto open = d.find('(');
        if (open == std::string::npos)
            return;
        char* end = nullptr;
        a = std::strtoll(d.c_str() + open + 1, &end, 10);
        while (end && *end == ' ')
            ++end;
        if (end && *end == ',') {
            b = std::strtoll(end + 1, nullptr, 10);
            scale_written = true;
        }
    };
    auto starts = [&](const char* w) {
        std::string s = w;
        return d.compare(0, s.size(), s) == 0 &&
               (d.size() == s.size() || d[s.size()] == '(' || d[s.size()] == ' ');
    };
    long long a, b;
    numbers(a, b);
    if (starts("VARCHAR2") || starts("VARCHAR") || starts("NVARCHAR2") || starts("NCHAR") ||
        starts("CHAR")) {
        bool national = d[0] == 'N';
        bool fixed = starts("CHAR") || starts("NCHAR");
        t.name = national ? (fixed ? "NCHAR" : "NVARCHAR2") : (fixed ? "CHAR" : "VARCHAR2");
        long long n = a > 0 ? a : (fixed ? 1 : 4000);
        bool chars = national || d.find(" CHAR(") != std::string::npos;
        t.char_length = n;
        t.char_used = chars ? "C" : "B";
        t.length = national ? n * 2 : (chars ? n * 4 : n);
        return t;
    }
    if (starts("NUMBER") || starts("DECIMAL") || starts("NUMERIC")) {
        t.name = "NUMBER";
        t.length = 22;
        t.precision = a;
        t.scale = a >= 0 ? (scale_written ? b : 0) : (starts("NUMBER") ? OracleType::kNoScale : 0);
        return t;
    }
    if (starts("INTEGER") || starts("INT") || starts("SMALLINT")) {
        t.name = "NUMBER";
        t.length = 22;
        t.scale = 0;
        return t;
    }
    if (starts("FLOAT") || starts("REAL") || starts("DOUBLE")) {
        t.name = "FLOAT";
        t.length = 22;
        t.precision = a > 0 ? a : (starts("REAL") ? 63 : 126);
        return t;
    }
    if (starts("TIMESTAMP")) {
        long long frac = a >= 0 ? a : 6;
        t.name = "TIMESTAMP(" + std::to_string(frac) + ")";
        t.length = 11;
        if (d.find("LOCAL TIME ZONE") != std::string::npos)
            t.name += " WITH LOCAL TIME ZONE";
        else if (d.find("TIME ZONE") != std::string::npos) {
            t.name += " WITH TIME ZONE";
            t.length = 13;
        }
        t.scale = frac;
        return t;
    }
    if (starts("INTERVAL YEAR_TO_MONTH") || starts("INTERVAL DAY_TO_SECOND")) {
        bool year = starts("INTERVAL YEAR_TO_MONTH");
        t.precision = a >= 0 ? a : 2;
        t.scale = year ? 0 : (b >= 0 ? b : 6);
        t.name = year ? "INTERVAL YEAR(" + std::to_string(t.precision) + ") TO MONTH"
                      : "INTERVAL DAY(" + std::to_string(t.precision) + ") TO SECOND(" +
                            std::to_string(t.scale) + ")";
        t.length = year ? 5 : 11;
        return t;
    }
    static const std::pair<const char*, long long> kFixed[] = {
        {"DATE", 7},      {"BINARY_FLOAT", 4}, {"BINARY_DOUBLE", 8}, {"CLOB", 4000},
        {"NCLOB", 4000},  {"BLOB", 4000},      {"BFILE", 530},       {"ROWID", 10},
        {"UROWID", 4000}, {"LONG RAW", 0},     {"LONG VARCHAR", 0},  {"LONG", 0},
    };
    for (const auto& [name, length] : kFixed)
        if (starts(name)) {
            t.name = std::string(name) == "LONG VARCHAR" ? "LONG" : name;
            t.length = length;
            return t;
        }
    if (starts("RAW")) {
        t.name = "RAW";
        t.length = a > 0 ? a : 2000;
        return t;
    }
    if (d.empty()) {
        t.name = "VARCHAR2";
        t.length = 4000;
        t.char_length = 4000;
        t.char_used = "B";
        return t;
    }
    t.name = d;
    return t;
}

void note_engine_ddl(Conn& c, int action, const char* a1, const char* a2, const char* a3)
{
    switch (action) {
    case SQLITE_CREATE_TABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_VIEW:
    case SQLITE_CREATE_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_DROP_TRIGGER:
        if (!a3) {
            // No database named: every schema is compared whole at its next sync.
            c.dictionary_synced.clear();
            c.own_names_current = false;
            return;
        }
        if (sqlite3_stricmp(a3, "temp") == 0)
            return;
        for (const char* name : {a1, a2})
            if (name) {
                c.engine_ddl_names[a3].insert(name);
                if (sqlite3_stricmp(a3, "main") == 0)
                    c.own_names_noted.insert(name);
            }
        return;
    case SQLITE_ALTER_TABLE:
        // A renamed table or column is renamed in the objects that refer to it as well.
        if (a1)
            c.engine_ddl_beyond.insert(a1);
        else
            c.dictionary_synced.clear();
        if (!a1 || sqlite3_stricmp(a1, "main") == 0)
            c.own_names_current = false;
        return;
    case SQLITE_PRAGMA:
        // Our own rewrites of stored definitions write the schema table itself.
        if (a1 && sqlite3_stricmp(a1, "writable_schema") == 0) {
            c.dictionary_synced.clear();
            c.own_names_current = false;
        }
        return;
    default:
        return;
    }
}

bool recompile_views(Conn& c, const std::string& schema, const std::set<std::string>& named,
                     const std::set<std::string>& views, ErrorRecord& err)
{
    InternalScope internal(c);
    if (!c.exec("SAVEPOINT ocilite_dictionary", err))
        return false;
    Sync sync(c, schema, err);
    const bool ok = sync.recompile_views(named, views);
    ErrorRecord ignored;
    c.exec(ok ? "RELEASE ocilite_dictionary"
              : "ROLLBACK TO ocilite_dictionary; RELEASE ocilite_dictionary",
           ok ? err : ignored);
    c.dictionary_dirty = true;
    return ok;
}

bool sync_dictionary(Conn& c, const std::string& schema, ErrorRecord& err)
{
    bool was = c.internal;
    c.internal = true;
    bool ok = c.exec("SAVEPOINT ocilite_dictionary", err);
    if (ok) {
        Sync sync(c, schema, err);
        ok = sync.run();
        ErrorRecord ignored;
        c.exec(ok ? "RELEASE ocilite_dictionary"
                  : "ROLLBACK TO ocilite_dictionary; RELEASE ocilite_dictionary",
               ok ? err : ignored);
    }
    c.internal = was;
    c.dictionary_dirty = true;
    return ok;
}

} // namespace ocilite
