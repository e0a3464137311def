// Embedded SQL: finding the PL/SQL names in a statement (a table's columns win over
// variables, as the server resolves them), cursors, SELECT INTO, DML with triggers, dynamic
// SQL with USING, and SQL functions evaluated for PL/SQL expressions.
#include "plsql/sql_bridge.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>

#include "ascii.h"
#include "conn.h"
#include "constraint_errors.h"
#include "datetime.h"
#include "exact_numbers.h"
#include "newest_reads.h"
#include "owner_synonyms.h"
#include "plsql/entry.h"
#include "plsql/parser.h"
#include "plsql/runtime.h"
#include "plsql/triggers.h"
#include "privileges.h"
#include "quoted_name.h"
#include "statement.h"
#include "statement_shapes.h"

namespace ocilite::plsql {
namespace {

// What a plan's statement was compiled under once its text changed: no schema count is this.
constexpr unsigned long long kCompiledForOtherText = ~0ULL;

// ROWTYPE_MISMATCH: a row of another shape than the FETCH's targets.
constexpr int kRowtypeMismatch = 6504;

// A PL/SQL VARCHAR2's longest text, in bytes; ORA-01489 when SQL makes a longer one.
constexpr size_t kPlsqlLongestText = 32767;
constexpr int kTooLongText = 1489;

bool reserved_context(const std::string& prev)
{
    return prev == "INTO" || prev == "FROM" || prev == "UPDATE" || prev == "JOIN" || prev == "AS" ||
           prev == "TABLE" || prev == ".";
}

bool is_op_token(const Tok& t, const char* op)
{
    return t.kind == Tok::Op && t.text == op;
}

// Marks the tokens of a single-table INSERT's VALUES list that stand outside any subquery: no
// table is in scope there, so a name that is also a column of the table means the variable.
std::vector<bool> values_without_columns(const std::vector<Tok>& t, size_t begin, size_t end)
{
    std::vector<bool> out(end - begin, false);
    if (end - begin < 3 || t[begin].text != "INSERT" || t[begin + 1].text != "INTO")
        return out;
    size_t k = begin + 2;
    for (int depth = 0; k + 1 < end; ++k) {
        depth += is_op_token(t[k], "(") ? 1 : (is_op_token(t[k], ")") ? -1 : 0);
        if (depth == 0 && t[k].kind == Tok::Ident && t[k].text == "VALUES")
            break;
    }
    if (k + 1 >= end || !is_op_token(t[k + 1], "("))
        return out;
    std::vector<bool> in_subquery; // one per open parenthesis
    for (size_t j = k + 1; j < end; ++j) {
        if (is_op_token(t[j], "(")) {
            bool opens_query =
                j + 1 < end && (t[j + 1].text == "SELECT" || t[j + 1].text == "WITH");
            in_subquery.push_back(opens_query || (!in_subquery.empty() && in_subquery.back()));
        } else if (is_op_token(t[j], ")")) {
            in_subquery.pop_back();
            if (in_subquery.empty())
                break;
        } else {
            out[j - begin] = !in_subquery.back();
        }
    }
    return out;
}

bool ends_from_list(const std::string& word)
{
    static const char* const kWords[] = {"WHERE",  "GROUP",  "ORDER",     "HAVING", "CONNECT",
                                         "START",  "UNION",  "INTERSECT", "MINUS",  "FETCH",
                                         "OFFSET", "FOR",    "MODEL",     "PIVOT",  "UNPIVOT",
                                         "SET",    "VALUES", "RETURNING", "WINDOW", "SELECT"};
    for (const char* w : kWords)
        if (word == w)
            return true;
    return false;
}

// Marks the names a statement gives as tables without a schema in front: after FROM, JOIN,
// INTO, UPDATE or USING, and along a FROM list.
std::vector<bool> unqualified_table_names(const std::vector<Tok>& t, size_t begin, size_t end)
{
    std::vector<bool> out(end - begin, false);
    std::vector<bool> in_from_list{false}; // one per parenthesis depth
    for (size_t k = begin; k < end; ++k) {
        const Tok& tk = t[k];
        if (is_op_token(tk, "(")) {
            in_from_list.push_back(false);
            continue;
        }
        if (is_op_token(tk, ")")) {
            if (in_from_list.size() > 1)
                in_from_list.pop_back();
            continue;
        }
        if (tk.kind == Tok::Ident && tk.text == "FROM")
            in_from_list.back() = true;
        else if (tk.kind == Tok::Ident && ends_from_list(tk.text))
            in_from_list.back() = false;
        if (k == begin || (tk.kind != Tok::Ident && tk.kind != Tok::Quoted))
            continue;
        const Tok& prev = t[k - 1];
        const std::string& p = prev.text;
        bool after_keyword =
            prev.kind == Tok::Ident &&
            (p == "FROM" || p == "JOIN" || p == "INTO" || p == "UPDATE" || p == "USING");
        bool listed = is_op_token(prev, ",") && in_from_list.back();
        bool has_schema = k + 1 < end && is_op_token(t[k + 1], ".");
        out[k - begin] = (after_keyword || listed) && !has_schema;
    }
    return out;
}

// The object a CREATE, ALTER, DROP or TRUNCATE names without a schema, and a synonym's target
// (a public synonym belongs to none). Everything but a table resolves the names in its text in
// its own schema, so they stay as written: `in_own_schema` says so.
std::vector<bool> unqualified_ddl_object(const std::vector<Tok>& t, bool& in_own_schema)
{
    static const std::set<std::string> kObjectWords = {
        "TABLE",     "VIEW",     "INDEX",   "SEQUENCE", "SYNONYM",
        "PROCEDURE", "FUNCTION", "PACKAGE", "TRIGGER",  "TYPE"};
    std::vector<bool> out(t.size(), false);
    in_own_schema = false;
    if (t.empty() || t[0].kind != Tok::Ident)
        return out;
    const std::string& verb = t[0].text;
    if (verb != "CREATE" && verb != "ALTER" && verb != "DROP" && verb != "TRUNCATE")
        return out;
    size_t k = 1;
    while (k < t.size() && t[k].kind == Tok::Ident && !kObjectWords.count(t[k].text)) {
        if (t[k].text == "PUBLIC")
            return out;
        ++k;
    }
    if (k >= t.size() || t[k].kind != Tok::Ident || !kObjectWords.count(t[k].text))
        return out;
    bool named_body = t[k].text == "PACKAGE" || t[k].text == "TYPE";
    if (named_body && k + 1 < t.size() && t[k + 1].text == "BODY")
        ++k;
    if (k + 1 >= t.size() || (t[k + 1].kind != Tok::Ident && t[k + 1].kind != Tok::Quoted))
        return out;
    in_own_schema = t[k].text != "TABLE";
    auto mark = [&](size_t at) {
        bool name = at < t.size() && (t[at].kind == Tok::Ident || t[at].kind == Tok::Quoted);
        out[at] = name && !(at + 1 < t.size() && is_op_token(t[at + 1], "."));
    };
    mark(k + 1);
    // A synonym's target without a schema is of the synonym's schema.
    if (t[k].text == "SYNONYM")
        for (size_t j = k + 2; j + 1 < t.size(); ++j)
            if (t[j].kind == Tok::Ident && t[j].text == "FOR") {
                mark(j + 1);
                break;
            }
    return out;
}

// The column is a table column declared with one of these type names.
bool declared_as(sqlite3_stmt* st, int col, std::initializer_list<const char*> names)
{
    const char* decl = sqlite3_column_decltype(st, col);
    if (!decl)
        return false;
    std::string type = ascii_upper(decl);
    type = type.substr(0, type.find('('));
    while (!type.empty() && type.back() == ' ')
        type.pop_back();
    for (const char* n : names)
        if (type == n)
            return true;
    return false;
}

TypeP column_type(const std::string& decl)
{
    std::vector<Tok> t = lex(decl);
    TypeSpec ts;
    if (t.empty() || t[0].kind != Tok::Ident)
        return scalar_type(Type::Any);
    ts.name = t[0].text;
    if (ZoneKeeping keep = zone_keeping(decl); keep != ZoneKeeping::None) {
        auto zoned = std::make_shared<Type>();
        zoned->base = Type::Timestamp;
        zoned->name = keep == ZoneKeeping::Local ? "TIMESTAMP WITH LOCAL TIME ZONE"
                                                 : "TIMESTAMP WITH TIME ZONE";
        zoned->precision = declared_fraction(decl);
        return zoned;
    }
    if (t.size() > 3 && t[1].text == "(" && t[2].kind == Tok::Number) {
        int v = std::atoi(t[2].text.c_str());
        if (t[3].text == "," && t.size() > 4) {
            bool negative = t[4].text == "-" && t.size() > 5;
            ts.precision = v;
            ts.scale = std::atoi(t[negative ? 5 : 4].text.c_str()) * (negative ? -1 : 1);
        } else if (ts.name == "NUMBER" || ts.name == "FLOAT") {
            ts.precision = v;
        } else {
            ts.length = v;
        }
    }
    TypeP out = sql_type(ts);
    return out ? out : scalar_type(Type::Any);
}

// A word the server reserves, which names no table unless quoted: the words of the statements
// a block holds most often, which need no look-up of their columns.
bool names_no_table(const std::string& word)
{
    static const std::set<std::string, std::less<>> kReserved = {
        "AND",    "AS",     "BETWEEN", "BY",    "DATE",  "DELETE", "DISTINCT", "FROM",  "GROUP",
        "HAVING", "IN",     "INSERT",  "INTO",  "IS",    "LIKE",   "NOT",      "NULL",  "OR",
        "ORDER",  "SELECT", "SET",     "TABLE", "UNION", "UPDATE", "VALUES",   "WHERE", "WITH"};
    return kReserved.count(word) != 0;
}

// The end of a name chain's steps from k: ".NAME" and "(...)".
size_t chain_end(const std::vector<Tok>& t, size_t k, size_t limit)
{
    for (;;) {
        if (k + 1 < limit && t[k].text == "." && t[k + 1].kind == Tok::Ident) {
            k += 2;
        } else if (k < limit && t[k].text == "(" && t[k].kind == Tok::Op) {
            int d = 0;
            size_t j = k;
            for (; j < limit; ++j) {
                if (t[j].text == "(" && t[j].kind == Tok::Op)
                    ++d;
                if (t[j].text == ")" && t[j].kind == Tok::Op && --d == 0)
                    break;
            }
            k = j + 1;
        } else {
            return k;
        }
    }
}

// The package whose public function `name` is, when SQL inside that package's body calls it
// without the package's name (the server resolves it there); empty otherwise.
std::string own_package_of_function(Scope& sc, const std::string& name)
{
    for (Scope* s = &sc; s; s = s->parent) {
        if (!s->package || !s->package->spec)
            continue;
        for (const Decl& d : s->package->spec->decls)
            if (d.kind == Decl::Subprog && d.sub && d.sub->function && d.sub->name == name)
                return s->package_name.substr(s->package_name.find('.') + 1);
        return {};
    }
    return {};
}

// The untyped text with each placeholder typed as the plan's hole types say.
std::string typed_text(const SqlPlan& plan)
{
    std::string text;
    size_t copied = 0;
    for (size_t i = 0; i < plan.hole_at.size(); ++i) {
        const size_t at = plan.hole_at[i];
        const std::string placeholder = ":B" + std::to_string(i + 1);
        text += plan.untyped_text.substr(copied, at - copied);
        text += typed_placeholder(placeholder, plan.hole_types[i]);
        copied = at + placeholder.size();
    }
    return text + plan.untyped_text.substr(copied);
}

} // namespace

SqlPlan::~SqlPlan()
{
    sqlite3_finalize(st);
}

std::string column_name(sqlite3_stmt* st, int col)
{
    const char* n = sqlite3_column_name(st, col);
    return n ? n : "";
}

namespace {

// The type SQL reads a placeholder of a placeholder_type() as ("" where nothing tells): a DATE
// whose placeholder is not written typed (an OCI statement's own text) is its stored form.
const char* bind_type_of(char placeholder)
{
    switch (placeholder) {
    case 'n':
        return "NUMBER";
    case 'f':
        return "BINARY_DOUBLE";
    case 's':
        return "BINARY_FLOAT";
    case 'c':
        return "VARCHAR2";
    case 'C':
        return "CHAR";
    case 'd':
        return "DATE";
    default:
        return "";
    }
}

// The statement handle a text of SQL compiles through, as an OCI statement of the session.
void read_statement(OCIStmt& sub, Conn& c, const std::string& text, bool writes_identity,
                    const std::string& placeholder_types)
{
    sub.writes_identity = writes_identity;
    sub.text = sub.client_text = text;
    sub.tokens = tokenize(sub.text);
    sub.info = classify(sub.text, sub.tokens);
    sub.conn = std::shared_ptr<Conn>(std::shared_ptr<Conn>(), &c);
    sub.prepared = true;
    if (placeholder_types.find_first_of("nfscCd") != std::string::npos)
        for (char type : placeholder_types)
            sub.bind_types.push_back(bind_type_of(type));
}

// The statement's own names for the authorizer while it lives; the caller's again at its end.
class OwnNames {
public:
    explicit OwnNames(Conn& c) : c_(c), outer_(c.access_names()) {}
    ~OwnNames()
    {
        if (kept_)
            *kept_ = c_.access_names();
        c_.set_access_names(std::move(outer_));
    }
    OwnNames(const OwnNames&) = delete;
    OwnNames& operator=(const OwnNames&) = delete;
    // The names in force at the end are kept in `names` too.
    void keep_in(AccessNames& names) { kept_ = &names; }

private:
    Conn& c_;
    AccessNames outer_;
    AccessNames* kept_ = nullptr;
};

// compiled_under: receives the names the statement compiled under.
sqlite3_stmt* compile_read_statement(Conn& c, OCIStmt& sub, AccessNames* compiled_under = nullptr)
{
    // Owner-qualified synonyms name their targets, for the access check too.
    std::set<std::pair<std::string, std::string>> synonym_named;
    if (ErrorRecord err; !stmt_translate(sub, err, &synonym_named))
        throw error_from_record(err);
    const std::string& sql = sub.rewritten.sql;
    // The statement that runs this PL/SQL keeps its own names for when SQLite recompiles it.
    OwnNames restore(c);
    if (compiled_under)
        restore.keep_in(*compiled_under);
    prepare_access_check(sub);
    c.qualified.insert(synonym_named.begin(), synonym_named.end());
    for (int attempt = 0;; ++attempt) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(c.db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
        if (rc == SQLITE_OK && st) {
            std::string table;
            if (int code = may_read_tables(sub) ? check_table_reads(c, sql, sub.text, table) : 0) {
                sqlite3_finalize(st);
                raise(code, ora_text(code));
            }
            return st;
        }
        sqlite3_finalize(st);
        std::string msg = sqlite3_errmsg(c.db);
        auto at = msg.find("no such function: ");
        if (rc != SQLITE_OK && attempt < 8) {
            if (at != std::string::npos && (register_type_constructor(c, msg.substr(at + 18)) ||
                                            register_stored_function(c, msg.substr(at + 18))))
                continue;
            if (at == std::string::npos && stmt_resolve_bare_call(sub)) {
                if (ErrorRecord err; !stmt_translate(sub, err, &synonym_named))
                    throw error_from_record(err);
                prepare_access_check(sub);
                c.qualified.insert(synonym_named.begin(), synonym_named.end());
                continue;
            }
            // The lookup ran statements of its own: the engine says again why it refused.
            rc = sqlite3_prepare_v2(c.db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
            sqlite3_finalize(st);
        }
        if (rc == SQLITE_OK)
            raise(900, "invalid SQL statement");
        throw error_from_record(compile_error(sub, rc, sqlite3_error_offset(c.db)));
    }
}

// The statement of this text as the block's bounded check read it just before, with its shape
// looked up, or else read now.
std::shared_ptr<OCIStmt> checked_or_read(Conn& c, const std::string& text,
                                         const std::string& placeholder_types)
{
    // The check reads a statement with its placeholders untyped.
    if (c.plsql && placeholder_types.find_first_of("nfscCd") == std::string::npos) {
        std::vector<std::shared_ptr<OCIStmt>>& checked = c.plsql->checked_run.statements;
        for (auto it = checked.begin(); it != checked.end(); ++it)
            if ((*it)->text == text) {
                std::shared_ptr<OCIStmt> sub = std::move(*it);
                checked.erase(it);
                return sub;
            }
    }
    auto sub = std::make_shared<OCIStmt>(nullptr);
    read_statement(*sub, c, text, false, placeholder_types);
    return sub;
}

// A block's statement of a shape the session shares (statement_shapes.h), as a script's blocks
// differ from one another only in their literals: the shared engine statement is lent for one
// run, with the literals bound after the placeholders' values; when it is not to be had, the
// statement compiles on its own, and a shape seen again is proved for the next.
class ShapeLoan {
public:
    ShapeLoan(Conn& c, const std::string& text, const std::string& placeholder_types)
        : names_(c), held_(checked_or_read(c, text, placeholder_types)), sub_(*held_)
    {
        entry_ = sub_.shape_looked_up ? sub_.shape_lookup : statement_shape(sub_);
        compile_from_shape(sub_, entry_);
    }
    ~ShapeLoan()
    {
        // The handle never finalizes here: the caller holds the session's call lock.
        if (sub_.shape)
            return_shape(sub_);
        sub_.st = nullptr;
    }
    ShapeLoan(const ShapeLoan&) = delete;
    ShapeLoan& operator=(const ShapeLoan&) = delete;

    // The shared statement lent, or null.
    sqlite3_stmt* lent() const { return sub_.shape ? sub_.st : nullptr; }
    // The statement compiled for the caller to own, and the names it compiled under.
    sqlite3_stmt* compile(Conn& c, AccessNames& compiled_under)
    {
        sqlite3_stmt* st = compile_read_statement(c, sub_, &compiled_under);
        if (entry_) {
            // The shared statement compiles under the names this one did.
            AccessNames outer = c.access_names();
            c.set_access_names(compiled_under);
            sub_.st = st;
            remember_shape(sub_, *entry_);
            sub_.st = nullptr;
            c.set_access_names(std::move(outer));
        }
        return st;
    }
    void bind_literals()
    {
        if (!bind_shape_literals(sub_))
            raise(1036, ora_text(1036));
    }

private:
    OwnNames names_; // a statement lent sets its own
    std::shared_ptr<OCIStmt> held_;
    OCIStmt& sub_;
    std::shared_ptr<ShapeEntry> entry_;
};

// A kept statement's own names in force while it runs, the caller's again at its end.
class NamesInForce {
public:
    NamesInForce(Conn& c, AccessNames& names) : c_(c), names_(names) { swap(); }
    ~NamesInForce() { swap(); }
    NamesInForce(const NamesInForce&) = delete;
    NamesInForce& operator=(const NamesInForce&) = delete;

private:
    void swap()
    {
        c_.qualified.swap(names_.qualified);
        c_.view_reads.swap(names_.view_reads);
        c_.view_query_reads.swap(names_.view_query_reads);
        c_.key_reads.swap(names_.key_reads);
        c_.insert_columns.swap(names_.insert_columns);
    }
    Conn& c_;
    AccessNames& names_;
};

} // namespace

sqlite3_stmt* compile_sql(Conn& c, const std::string& text, bool writes_identity,
                          const std::string& placeholder_types)
{
    OCIStmt sub(nullptr);
    read_statement(sub, c, text, writes_identity, placeholder_types);
    return compile_read_statement(c, sub);
}

bool sql_runs_bounded(Conn& c, const std::string& text)
{
    auto sub = std::make_shared<OCIStmt>(nullptr);
    read_statement(*sub, c, text, false, {});
    if (!statement_runs_bounded(*sub, 1, 0, OCI_DEFAULT))
        return false;
    session_of(c).checked_run.statements.push_back(std::move(sub));
    return true;
}

char placeholder_type(const Value& v)
{
    switch (v.kind) {
    case Value::Num:
        return v.form != Value::Binary ? 'n' : v.single ? 's' : 'f';
    case Value::Text:
        // An empty BLOB's no bytes cannot read as a number, nor go through hex as no NULL.
        return v.bytes && !v.s.empty() ? 'r' : v.fixed ? 'C' : 'c';
    case Value::Date:
        return v.zoned ? 'z' : v.timestamp ? 't' : 'd';
    default:
        return ' ';
    }
}

std::string placeholder_types(const std::vector<Value>& values)
{
    std::string types;
    for (const Value& v : values)
        types.push_back(placeholder_type(v));
    return types;
}

std::string typed_placeholder(const std::string& placeholder, char type)
{
    switch (type) {
    case 'd':
        return "TO_DATE(" + placeholder + ", 'YYYY-MM-DD HH24:MI:SS')";
    case 't':
        return "TO_TIMESTAMP(" + placeholder + ", 'YYYY-MM-DD HH24:MI:SS.FF')";
    case 'z':
        // The stored form of a value with a zone reads as itself.
        return "CAST(" + placeholder + " AS TIMESTAMP(9) WITH TIME ZONE)";
    case 'r':
        // Bound bytes alone may read as a NUMBER's byte form.
        return "HEXTORAW(RAWTOHEX(" + placeholder + "))";
    default:
        return placeholder;
    }
}

std::string with_typed_placeholders(const std::string& text, const std::vector<Value>& values)
{
    std::string out;
    size_t copied = 0, occurrence = 0;
    for (const Token& t : tokenize(text)) {
        if (t.kind != Token::Bind)
            continue;
        const char type = occurrence < values.size() ? placeholder_type(values[occurrence]) : ' ';
        ++occurrence;
        if (type != 'd' && type != 't' && type != 'r')
            continue;
        out += text.substr(copied, t.pos - copied);
        out += typed_placeholder(text.substr(t.pos, t.len), type);
        copied = t.pos + t.len;
    }
    return copied ? out + text.substr(copied) : text;
}

void bind_values(sqlite3_stmt* st, const std::vector<Value>& values)
{
    int count = sqlite3_bind_parameter_count(st);
    for (int p = 1; p <= count; ++p) {
        const char* name = sqlite3_bind_parameter_name(st, p);
        int occurrence = name ? std::atoi(name + 1) : p;
        if (occurrence < 1 || occurrence > static_cast<int>(values.size())) {
            sqlite3_bind_null(st, p);
            continue;
        }
        const Value& v = values[static_cast<size_t>(occurrence - 1)];
        switch (v.kind) {
        case Value::Null:
            sqlite3_bind_null(st, p);
            break;
        case Value::Num:
            if (v.form == Value::Whole)
                sqlite3_bind_int64(st, p, v.whole);
            else if (v.form == Value::Exact)
                bind_decimal(st, p, *v.exact);
            else
                sqlite3_bind_double(st, p, v.binary);
            break;
        case Value::Text:
            if (v.bytes) {
                sqlite3_bind_blob64(st, p, v.s.data(), v.s.size(), SQLITE_TRANSIENT);
                break;
            }
            sqlite3_bind_text64(st, p, v.s.data(), v.s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        case Value::Date:
            // A TIMESTAMP's placeholder reads a fraction always.
            if (v.timestamp && v.s.size() == kWholeSecondsIso) {
                const std::string whole = v.s + ".000000";
                sqlite3_bind_text64(st, p, whole.data(), whole.size(), SQLITE_TRANSIENT,
                                    SQLITE_UTF8);
            } else {
                sqlite3_bind_text64(st, p, v.s.data(), v.s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            }
            break;
        case Value::Bool:
            sqlite3_bind_int(st, p, v.b ? 1 : 0);
            break;
        case Value::Rec:
        case Value::Coll: {
            std::string bytes;
            if (!encode_schema_value(v, bytes))
                raise_unplaced("PLS-00382: expression is of wrong type");
            if (bytes.empty())
                sqlite3_bind_null(st, p);
            else
                sqlite3_bind_blob64(st, p, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
            break;
        }
        case Value::Cur:
            raise_unplaced("PLS-00382: expression is of wrong type");
        }
    }
}

Value column_value(sqlite3_stmt* st, int col, bool raw)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return Value::number(static_cast<long long>(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT: {
        double d = sqlite3_column_double(st, col);
        if (!std::isfinite(d) || declared_as(st, col, {"BINARY_DOUBLE", "BINARY_FLOAT"})) {
            Value v = Value::binary_number(d);
            v.single = declared_as(st, col, {"BINARY_FLOAT"});
            return v;
        }
        // A NUMBER that REAL holds is its 15 significant digits.
        return Value::number(Decimal::from_double(d));
    }
    case SQLITE_BLOB:
        if (!raw && !declared_as(st, col, {"RAW", "LONG RAW", "BLOB", "BFILE"}))
            if (auto d = wide_number(sqlite3_column_blob(st, col), sqlite3_column_bytes(st, col)))
                return Value::number(*d);
        {
            const void* b = sqlite3_column_blob(st, col);
            const int n = sqlite3_column_bytes(st, col);
            std::string bytes = b ? std::string(static_cast<const char*>(b), static_cast<size_t>(n))
                                  : std::string();
            if (declared_as(st, col, {"BLOB"}))
                return Value::lob_of(std::move(bytes), true);
            return Value::raw(std::move(bytes));
        }
    default: {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        int n = sqlite3_column_bytes(st, col);
        std::string text = t ? std::string(t, static_cast<size_t>(n)) : std::string();
        // A DATE or TIMESTAMP column's value stays one, in the form a variable of its type
        // holds: it meets numbers and text as a date.
        const bool timestamp = declared_as(st, col, {"TIMESTAMP"});
        DateTime dt;
        if ((timestamp || declared_as(st, col, {"DATE"})) && parse_iso(text, dt) && !dt.zoned) {
            Value v = Value::date(to_iso(dt, timestamp && dt.nanos != 0));
            v.timestamp = timestamp;
            return v;
        }
        if (declared_as(st, col, {"CLOB", "NCLOB"}))
            return Value::lob_of(std::move(text), false);
        return Value::text(std::move(text));
    }
    }
}

std::optional<Value> Interp::engine_object(const void* bytes, size_t n)
{
    if (!is_encoded_object(bytes, n))
        return std::nullopt;
    std::optional<ObjValue> v = decode_object(bytes, n);
    if (!v)
        raise(932, "inconsistent datatypes: expected - got -");
    return schema_value(s_.conn, *v, schema_types_);
}

Value Interp::column_of(sqlite3_stmt* st, int col)
{
    if (sqlite3_column_type(st, col) == SQLITE_BLOB)
        if (std::optional<Value> v = engine_object(
                sqlite3_column_blob(st, col), static_cast<size_t>(sqlite3_column_bytes(st, col))))
            return std::move(*v);
    // A value with a zone stays one, whatever format the session writes such values in; one
    // WITH LOCAL TIME ZONE is kept at the database's clock and read as its instant.
    const char* declared = sqlite3_column_decltype(st, col);
    DateTime dt;
    if (sqlite3_column_type(st, col) == SQLITE_TEXT &&
        (!declared || zone_keeping(declared) != ZoneKeeping::None) &&
        parse_iso(std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                                   static_cast<size_t>(sqlite3_column_bytes(st, col))),
                  dt)) {
        const bool local = declared && zone_keeping(declared) == ZoneKeeping::Local;
        if (dt.zoned || (local && zoned_from_local(dt, database_time_zone(), dt) == 0)) {
            if (local)
                dt = in_zone(dt, s_.conn.time_zone);
            Value v = Value::date(to_stored_zoned(dt));
            v.timestamp = v.zoned = true;
            v.local = local;
            return v;
        }
    }
    return column_value(st, col);
}

long long run_to_end(Conn& c, sqlite3_stmt* st)
{
    OwnSteps own(c);
    int rc;
    while ((rc = c.step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        ErrorRecord err = write_error(c, sqlite3_reset(st), writing_of(st), st);
        throw error_from_record(err);
    }
    sqlite3_reset(st);
    return sqlite3_changes(c.db);
}

std::vector<std::pair<std::string, TypeP>>
Interp::table_columns(const std::string& owner, const std::string& table, bool with_virtual)
{
    std::string key = owner + "." + table + (with_virtual ? "+" : "");
    auto it = table_cache_.find(key);
    if (it != table_cache_.end())
        return it->second;
    std::vector<std::pair<std::string, TypeP>> cols;
    std::string schema = owner_database(s_.conn, owner);
    // Only tells names apart: reading another schema's columns needs no grant.
    InternalScope internal(s_.conn);
    // A block names many words that are no table: the connection remembers those too.
    for (const auto& [name, type] :
         s_.conn.schema_cache->listed_columns(schema, table, with_virtual)) {
        auto [known, made] = s_.column_types.try_emplace(type);
        if (made)
            known->second = column_type(type);
        cols.emplace_back(name, known->second);
    }
    // OWNER.S where S is a private synonym of OWNER's stands for the synonym's target.
    std::string target_owner = owner, target = table;
    if (cols.empty() && !owner.empty() && follow_synonyms(s_.conn, target_owner, target))
        cols = table_columns(target_owner == s_.conn.schema ? std::string() : target_owner, target,
                             with_virtual);
    table_cache_[key] = cols;
    return cols;
}

// The translation of one statement as it is written: its text so far, where the source is
// copied up to, and the plan that gathers its holes.
struct PlanText {
    const Unit& u;
    SqlPlan& plan;
    std::string text;
    size_t copied;

    // The source up to pos, unchanged.
    void copy_to(size_t pos)
    {
        text += u.source.substr(copied, pos - copied);
        copied = pos;
    }
    void placeholder(ExprP value)
    {
        plan.hole_at.push_back(text.size());
        text += ":B" + std::to_string(plan.holes.size() + 1);
        plan.holes.push_back(std::move(value));
    }
    // Goes on after the tokens [.., end).
    void skip_to_end_of(const Tok& last) { copied = last.pos + last.len; }
};

std::string Interp::sql_definer(const Unit& u)
{
    // Another schema's stored code names its owner's tables without the owner.
    std::string definer = definer_of(&u);
    // A block that such code runs as dynamic SQL, and invoker's-rights code it calls, have the
    // names of the schema current at that point.
    if (definer.empty())
        definer = s_.conn.definer;
    if (definer == s_.conn.schema)
        definer.clear();
    return definer;
}

std::set<std::string> Interp::columns_named(const Sql& q, const std::string& definer)
{
    const auto& t = q.unit->toks;
    std::set<std::string> columns;
    for (size_t k = q.begin; k < q.end; ++k) {
        if ((t[k].kind != Tok::Ident || names_no_table(t[k].text)) && t[k].kind != Tok::Quoted)
            continue;
        bool qualified = k + 2 < q.end && t[k + 1].text == "." && t[k + 1].kind == Tok::Op;
        auto cols =
            qualified ? table_columns(t[k].text, t[k + 2].text) : table_columns(definer, t[k].text);
        for (const auto& c : cols)
            columns.insert(c.first);
    }
    return columns;
}

bool Interp::names_labelled_var(const Sql& q, size_t k, Scope& sc)
{
    const auto& t = q.unit->toks;
    if (k + 2 >= q.end || t[k + 1].text != ".")
        return false;
    for (Scope* s = &sc; s; s = s->parent)
        if (!s->label.empty() && s->label == t[k].text && s->find_var(t[k + 2].text))
            return true;
    Expr probe;
    probe.kind = Expr::Name;
    Part a, b;
    a.name = t[k].text;
    b.name = t[k + 2].text;
    probe.parts.push_back(std::move(a));
    probe.parts.push_back(std::move(b));
    size_t used = 0;
    return package_var_slot(probe, sc, used) != nullptr;
}

size_t Interp::hole_end(const Sql& q, size_t k, Scope& sc, const std::set<std::string>& columns,
                        const std::vector<bool>& no_columns)
{
    const auto& t = q.unit->toks;
    const Tok& tk = t[k];
    if (tk.kind == Tok::Bind) {
        size_t end = k + 1;
        while (end + 1 < q.end && t[end].text == "." && t[end + 1].kind == Tok::Ident)
            end += 2;
        return end;
    }
    std::string prev = k > q.begin ? t[k - 1].text : std::string();
    if (tk.kind == Tok::Ident && !reserved_context(prev) &&
        (!columns.count(tk.text) || no_columns[k - q.begin]) &&
        (lookup_var(sc, tk.text) != nullptr || names_labelled_var(q, k, sc)))
        return chain_end(t, k + 1, q.end);
    return k;
}

bool Interp::write_record_holes(const Sql& q, size_t k, size_t end, Scope& sc,
                                const std::string& definer, PlanText& out)
{
    const Unit& u = *q.unit;
    const auto& t = u.toks;
    std::vector<std::string> fields = record_fields(u, k, end, sc);
    if (fields.empty())
        return false;
    bool values = t[k - 1].text == "VALUES";
    std::vector<std::pair<std::string, TypeP>> cols;
    if (!values)
        cols = table_columns(definer, t[q.begin + 1].text, true);
    // A table's record holds its virtual columns too, which take no value.
    if (values && q.begin + 2 < q.end) {
        const bool owned = q.begin + 4 < q.end && t[q.begin + 3].text == ".";
        const std::string owner = owned ? t[q.begin + 2].text : definer;
        const std::string& table = t[q.begin + (owned ? 4 : 2)].text;
        if (table_columns(owner, table, true).size() != table_columns(owner, table).size())
            raise(54013, ora_text(54013));
    }
    out.copy_to(t[values ? k : k - 2].pos);
    out.text += values ? "(" : "";
    for (size_t f = 0; f < fields.size(); ++f) {
        if (!values && f >= cols.size())
            raise(913, "too many values");
        out.text += (f ? ", " : "") + (values ? "" : cols[f].first + " = ");
        ExprP field = parse_expression(u, k, end);
        Part step;
        step.name = fields[f];
        field->parts.push_back(std::move(step));
        out.placeholder(std::move(field));
    }
    out.text += values ? ")" : "";
    out.skip_to_end_of(t[end - 1]);
    return true;
}

std::string Interp::translated_sql(const Sql& q, Scope& sc, const std::string& definer,
                                   SqlPlan& plan)
{
    const Unit& u = *q.unit;
    const auto& t = u.toks;
    std::set<std::string> columns = columns_named(q, definer);
    std::vector<bool> no_columns = values_without_columns(t, q.begin, q.end);
    std::vector<bool> table_names;
    if (!definer.empty())
        table_names = unqualified_table_names(t, q.begin, q.end);
    PlanText out{u, plan, std::string(), t[q.begin].pos};
    int depth = 0;
    for (size_t k = q.begin; k < q.end; ++k) {
        if (q.into_begin && k == q.into_begin) {
            out.copy_to(t[k].pos);
            k = q.into_end - 1;
            out.copied = t[q.into_end].pos;
            continue;
        }
        const Tok& tk = t[k];
        if (std::binary_search(u.shape_literals.begin(), u.shape_literals.end(), k)) {
            out.copy_to(tk.pos);
            plan.literals.push_back({out.text.size(), tk.pos, tk.len});
            continue;
        }
        if (!table_names.empty() && table_names[k - q.begin] &&
            !table_columns(definer, tk.text).empty()) {
            out.copy_to(tk.pos);
            out.text += "\"" + definer + "\".";
            continue;
        }
        if (tk.kind == Tok::Op && tk.text == "(")
            ++depth;
        if (tk.kind == Tok::Op && tk.text == ")")
            --depth;
        // RETURN ... INTO is Oracle's other spelling of RETURNING ... INTO; the engine has one.
        if (tk.kind == Tok::Ident && tk.text == "RETURN" && depth == 0 && !q.into.empty() &&
            q.head != "SELECT" && q.head != "WITH") {
            out.copy_to(tk.pos);
            out.text += "RETURNING";
            out.skip_to_end_of(tk);
            continue;
        }
        size_t end = hole_end(q, k, sc, columns, no_columns);
        bool hole = end != k;
        std::string prev = k > q.begin ? t[k - 1].text : std::string();
        // A record in INSERT ... VALUES r and UPDATE ... SET ROW = r stands for its fields.
        if (hole && depth == 0 &&
            (prev == "VALUES" || (prev == "=" && k >= 2 && t[k - 2].text == "ROW")) &&
            write_record_holes(q, k, end, sc, definer, out)) {
            k = end - 1;
            continue;
        }
        if (!hole && tk.kind == Tok::Ident && prev != "." && k + 1 < q.end &&
            t[k + 1].kind == Tok::Op && t[k + 1].text == "(") {
            if (std::string package = own_package_of_function(sc, tk.text); !package.empty()) {
                out.copy_to(tk.pos);
                out.text += package + ".";
            }
        }
        if (!hole)
            continue;
        ExprP e = parse_expression(u, k, end);
        if (!e)
            continue;
        out.copy_to(tk.pos);
        out.placeholder(std::move(e));
        out.skip_to_end_of(t[end - 1]);
        k = end - 1;
    }
    out.copy_to(t[q.end].pos);
    while (!out.text.empty() && std::isspace(static_cast<unsigned char>(out.text.back())))
        out.text.pop_back();
    return out.text;
}

SqlPlan& Interp::plan_of(const Sql& q, Scope& sc)
{
    std::string definer = sql_definer(*q.unit);
    // Invoker's-rights code keeps one translation per schema it has run as.
    for (SqlPlan* p = q.plan.get(); p; p = p->other_schema.get())
        if (p->definer == definer) {
            take_run_literals(q, *p);
            return *p;
        }
    auto plan = std::make_shared<SqlPlan>();
    plan->definer = definer;
    plan->text = plan->untyped_text = translated_sql(q, sc, definer, *plan);
    plan->hole_types.assign(plan->holes.size(), ' ');
    plan->other_schema = std::move(q.plan);
    q.plan = plan;
    take_run_literals(q, *plan);
    return *plan;
}

void Interp::take_run_literals(const Sql& q, SqlPlan& plan)
{
    if (q.unit != shaped_unit_ || plan.literals.empty())
        return;
    bool changed = false;
    for (const SqlPlan::Literal& l : plan.literals)
        if (plan.untyped_text.compare(l.at, l.len, *shaped_text_, l.pos, l.len) != 0) {
            plan.untyped_text.replace(l.at, l.len, *shaped_text_, l.pos, l.len);
            changed = true;
        }
    if (!changed)
        return;
    plan.text = typed_text(plan);
    plan.described = false;
    plan.column_types.clear();
    // The statement compiled for the other literals is not this run's: this run borrows its
    // shape's statement as a first run does.
    plan.compiled_under = kCompiledForOtherText;
    plan.borrowed = false;
}

std::vector<std::string> Interp::record_fields(const Unit& u, size_t begin, size_t end, Scope& sc)
{
    ExprP e = parse_expression(u, begin, end);
    TypeP t = e ? target_type(*e, sc) : nullptr;
    std::vector<std::string> names;
    if (t && t->base == Type::Record)
        for (const auto& f : t->fields)
            names.push_back(f.first);
    return names;
}

std::vector<Value> Interp::hole_values(SqlPlan& plan, Scope& sc)
{
    std::vector<Value> values;
    for (const auto& h : plan.holes)
        values.push_back(eval(*h, sc));
    // A NULL binds alike in any placeholder; a value of another type makes the text anew.
    std::string types = plan.hole_types;
    for (size_t i = 0; i < values.size(); ++i)
        if (!values[i].is_null())
            types[i] = placeholder_type(values[i]);
    if (types == plan.hole_types)
        return values;
    plan.hole_types = std::move(types);
    plan.text = typed_text(plan);
    plan.described = false;
    plan.column_types.clear();
    // Compiled for the other text: made again, or once aside while it runs.
    plan.compiled_under = kCompiledForOtherText;
    return values;
}

bool Interp::run_dml_apart(const Sql& q, const SqlPlan& plan, std::vector<Value>& values,
                           Scope& sc)
{
    Conn& c = s_.conn;
    ErrorRecord err;
    if (!c.begin_if_needed(err))
        raise_record(err);
    long long rows = 0;
    // INSERT INTO is a single table's.
    const auto& t = q.unit->toks;
    const bool single = q.begin + 1 < q.end && t[q.begin + 1].kind == Tok::Ident &&
                        t[q.begin + 1].text == "INTO";
    int multi = q.head == "INSERT" && !single
                    ? run_multi_table_insert(c, plan.text, values, rows, err)
                    : 1;
    if (multi < 0)
        raise_record(err);
    // With triggers, RETURNING reads each row as the BEFORE triggers left it.
    std::vector<std::vector<Value>> returned;
    if (multi != 0 && !run_dml_with_triggers(*this, plan.text, values, rows,
                                             q.into.empty() ? nullptr : &returned))
        return false;
    sql_rowcount = rows;
    sql_found = rows > 0;
    if (!q.into.empty())
        store_returned(q, returned, q.into.size(), sc);
    return true;
}

void Interp::step_sql(const Sql& q, sqlite3_stmt* st, bool query, Scope& sc)
{
    Conn& c = s_.conn;
    if (!query && q.into.empty()) {
        sql_rowcount = run_to_end(c, st);
        sql_found = sql_rowcount > 0;
        return;
    }
    std::vector<std::vector<Value>> rows;
    int n = sqlite3_column_count(st);
    // A write returning rows waits for other sessions' locks as any write does.
    if (query)
        read_newest_commits(c);
    int rc;
    while ((rc = query ? sqlite3_step(st) : c.step(st)) == SQLITE_ROW) {
        std::vector<Value> row;
        for (int i = 0; i < n; ++i)
            row.push_back(column_of(st, i));
        rows.push_back(std::move(row));
        if (query && !q.bulk && rows.size() > 1)
            break;
        check_break();
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        raise_record(write_error(c, sqlite3_reset(st), writing_of(st), st));
    sqlite3_reset(st);
    sql_rowcount = static_cast<long long>(rows.size());
    sql_found = !rows.empty();
    if (q.into.empty())
        return;
    if (query) {
        store_query_rows(q.into, q.bulk, rows, sc);
        return;
    }
    store_returned(q, rows, static_cast<size_t>(n), sc);
}

void Interp::run_sql(const Sql& q, Scope& sc)
{
    SqlPlan& plan = plan_of(q, sc);
    std::vector<Value> values = hole_values(plan, sc);
    Conn& c = s_.conn;
    refuse_changing_tables(c, plan.text, running_schema());
    sql_fetched = true;
    bool query = q.head == "SELECT" || q.head == "WITH";
    if (q.head == "LOCK" || q.head == "SET") {
        sql_rowcount = 0;
        sql_found = false;
        return;
    }
    if (!query) {
        writing();
        if (run_dml_apart(q, plan, values, sc))
            return;
    }
    Finalizer own;
    bool stale = plan.compiled_under != c.schema_generation;
    if (plan.st && stale && !sqlite3_stmt_busy(plan.st)) {
        sqlite3_finalize(plan.st);
        plan.st = nullptr;
    }
    sqlite3_stmt* st = plan.st;
    // A plan's first run borrows its shape's statement; one that runs again compiles its own.
    std::optional<ShapeLoan> loan;
    if (!st && !plan.borrowed) {
        loan.emplace(c, plan.text, plan.hole_types);
        st = loan->lent();
        plan.borrowed = st != nullptr;
    }
    // A statement runs under the names it compiled under: the engine compiles it again by
    // itself when another session changed a schema it reads.
    AccessNames own_names;
    auto compile_own = [&](AccessNames& names) {
        OCIStmt sub(nullptr);
        read_statement(sub, c, plan.text, false, plan.hole_types);
        return compile_read_statement(c, sub, &names);
    };
    if (!st) {
        plan.st = st = loan ? loan->compile(c, plan.names) : compile_own(plan.names);
        plan.compiled_under = c.schema_generation;
    } else if (!loan && (stale || sqlite3_stmt_busy(st))) {
        own.st = st = compile_own(own_names);
    }
    std::optional<NamesInForce> names;
    if (st == plan.st || st == own.st)
        names.emplace(c, st == plan.st ? plan.names : own_names);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    bind_values(st, values);
    if (loan && loan->lent())
        loan->bind_literals();
    std::optional<ChangingScope> changing;
    if (!query)
        changing.emplace(c, Conn::ChangingTable{&plan.text, running_schema(), {}});
    step_sql(q, st, query, sc);
}

void Interp::store_query_rows(const std::vector<ExprP>& into, bool bulk,
                              const std::vector<std::vector<Value>>& rows, Scope& sc)
{
    if (bulk) {
        store_bulk(into, rows, sc);
        return;
    }
    if (rows.empty())
        raise(1403, "no data found");
    if (rows.size() > 1)
        raise(1422, "exact fetch returns more than requested number of rows");
    store_into(into, rows[0], sc);
}

void Interp::store_returned(const Sql& q, std::vector<std::vector<Value>>& rows, size_t columns,
                            Scope& sc)
{
    if (q.bulk && forall_returned) {
        forall_returned->insert(forall_returned->end(), rows.begin(), rows.end());
        return;
    }
    if (q.bulk) {
        store_bulk(q.into, rows, sc);
        return;
    }
    // DML that changed no row leaves its RETURNING targets NULL.
    if (rows.empty())
        rows.emplace_back(columns);
    if (rows.size() > 1)
        raise(1422, "exact fetch returns more than requested number of rows");
    store_into(q.into, rows[0], sc);
}

void Interp::store_into(const std::vector<ExprP>& into, const std::vector<Value>& row, Scope& sc)
{
    if (into.size() == 1 && (row.size() > 1 || is_record_target(*into[0], sc))) {
        Value target = eval(*into[0], sc);
        if (target.kind != Value::Rec || !target.rec) {
            if (row.size() > 1)
                raise_at(into[0]->line, into[0]->col,
                         "PLS-00394: wrong number of values in the INTO list of a "
                         "FETCH statement");
        } else {
            Value rec = copy_value(target);
            rec.rec->atomic_null = false;
            if (rec.rec->values.size() != row.size())
                raise(6504, "PL/SQL: Return types of Result Set variables or query do not match");
            for (size_t i = 0; i < row.size(); ++i) {
                TypeP ft = rec.rec->type && i < rec.rec->type->fields.size()
                               ? rec.rec->type->fields[i].second
                               : scalar_type(Type::Any);
                rec.rec->values[i] = coerce(row[i], *ft, nls());
            }
            assign(*into[0], rec, sc);
            return;
        }
    }
    if (into.size() != row.size())
        raise_at(into[0]->line, into[0]->col,
                 "PLS-00394: wrong number of values in the INTO list of a FETCH "
                 "statement");
    for (size_t i = 0; i < row.size(); ++i)
        assign(*into[i], row[i], sc);
}

bool Interp::is_record_target(const Expr& e, Scope& sc)
{
    if (e.kind != Expr::Name || e.parts.size() != 1)
        return false;
    Var* v = lookup_var(sc, e.parts[0].name);
    // An object takes one column that holds it.
    return v && v->type && v->type->base == Type::Record && v->type->object_name.empty();
}

void Interp::store_bulk(const std::vector<ExprP>& into, const std::vector<std::vector<Value>>& rows,
                        Scope& sc)
{
    std::vector<Collection*> targets;
    for (const auto& e : into) {
        Var* v = e->kind == Expr::Name && e->parts.size() == 1 ? lookup_var(sc, e->parts[0].name)
                                                               : nullptr;
        if (!v || v->value.kind != Value::Coll || v->type->base != Type::Table ||
            v->type->index_by_string)
            raise_at(e->line, e->col,
                     "PLS-00403: expression cannot be used as an INTO-target of a "
                     "SELECT/FETCH statement");
        // BULK COLLECT makes a NULL nested table or VARRAY afresh.
        v->value = empty_collection(v->type);
        targets.push_back(v->value.coll.get());
    }
    for (const auto& row : rows) {
        if (targets.size() == 1 && row.size() > 1) {
            Collection& c = *targets[0];
            const TypeP& elem = c.type->elem;
            if (!elem || elem->base != Type::Record || elem->fields.size() != row.size())
                raise(6504, "PL/SQL: Return types of Result Set variables or query do not match");
            Value rec = initial_value(elem);
            for (size_t i = 0; i < row.size(); ++i)
                rec.rec->values[i] = coerce(row[i], *elem->fields[i].second, nls());
            c.append(std::move(rec));
            continue;
        }
        if (targets.size() != row.size())
            raise_unplaced("PLS-00394: wrong number of values in the INTO list of a FETCH "
                           "statement");
        for (size_t i = 0; i < row.size(); ++i) {
            Collection& c = *targets[i];
            TypeP elem = c.type->elem ? c.type->elem : scalar_type(Type::Any);
            c.append(coerce(row[i], *elem, nls()));
        }
    }
}

void CursorState::close()
{
    sqlite3_finalize(st);
    st = nullptr;
    open = false;
    held.reset();
    locked_in.reset();
}

CursorState::~CursorState()
{
    sqlite3_finalize(st);
}

namespace {

void start_cursor(CursorState& c, sqlite3_stmt* st)
{
    c.st = st;
    c.open = true;
    c.fetched = false;
    c.found = false;
    c.done = false;
    c.rowcount = 0;
    c.columns.clear();
    for (int i = 0; i < sqlite3_column_count(st); ++i)
        c.columns.push_back(column_name(st, i));
}

} // namespace

void Interp::open_cursor(CursorState& c, const Sql& q, Scope& sc)
{
    SqlPlan& plan = plan_of(q, sc);
    const std::vector<Value> values = hole_values(plan, sc);
    open_dynamic(c, plan.text, values);
    const auto& t = q.unit->toks;
    for (size_t k = q.begin; k + 1 < q.end; ++k)
        if (t[k].kind == Tok::Ident && t[k].text == "FOR" && t[k + 1].text == "UPDATE")
            c.locked_in = s_.conn.transactions_ended;
}

void Interp::open_dynamic(CursorState& c, const std::string& text, const std::vector<Value>& args)
{
    refuse_changing_tables(s_.conn, text, running_schema());
    c.close();
    Finalizer f;
    f.st = compile_sql(s_.conn, text, false, placeholder_types(args));
    bind_values(f.st, args);
    start_cursor(c, f.st);
    f.st = nullptr;
}

bool Interp::fetch_row(CursorState& c, std::vector<Value>& row)
{
    if (!c.open || !c.st)
        raise(1001, "invalid cursor");
    // Its rows' locks ended with the transaction.
    if (c.locked_in && *c.locked_in != s_.conn.transactions_ended)
        raise(1002, "fetch out of sequence");
    c.fetched = true;
    if (c.held) {
        row = std::move(*c.held);
        c.held.reset();
        ++c.rowcount;
        c.found = true;
        return true;
    }
    // Stepped past its end, the engine would start the query again.
    if (c.done) {
        c.found = false;
        return false;
    }
    // An open cursor reads what was committed before its first fetch.
    if (!sqlite3_stmt_busy(c.st))
        read_newest_commits(s_.conn);
    int rc = sqlite3_step(c.st);
    if (rc == SQLITE_ROW) {
        row.clear();
        int n = sqlite3_column_count(c.st);
        for (int i = 0; i < n; ++i)
            row.push_back(column_of(c.st, i));
        ++c.rowcount;
        c.found = true;
        return true;
    }
    c.found = false;
    c.done = true;
    if (rc != SQLITE_DONE)
        raise_record(sqlite_error(s_.conn.db, sqlite3_reset(c.st)));
    return false;
}

void Interp::fetch_into(CursorState& c, const std::vector<ExprP>& into, bool bulk, long long limit,
                        Scope& sc)
{
    std::vector<Value> row;
    // A cursor variable's query is known only when it runs; a static one's shape was known to
    // the compiler, whose mismatch is ORA-06504, while a text's are the dynamic query's errors.
    bool dynamic = !c.decl;
    if (!bulk) {
        if (fetch_row(c, row)) {
            try {
                if (dynamic)
                    fit_dynamic_columns(into, false, row, sc, !c.from_text);
                store_into(into, row, sc);
            } catch (RuntimeError& e) {
                if (e.code == kRowtypeMismatch) {
                    c.held = std::move(row);
                    --c.rowcount;
                }
                throw;
            }
        }
        return;
    }
    std::vector<std::vector<Value>> rows;
    while ((limit < 0 || static_cast<long long>(rows.size()) < limit) && fetch_row(c, row)) {
        check_break();
        if (dynamic)
            fit_dynamic_columns(into, true, row, sc, !c.from_text);
        rows.push_back(row);
    }
    // A bulk fetch that reached the end is NOTFOUND even when it got rows, as in Oracle: a loop
    // that exits on it right after the fetch drops the last, shorter batch.
    c.found = !c.done;
    store_bulk(into, rows, sc);
}

std::vector<std::pair<std::string, TypeP>> Interp::query_columns(const Sql& q, Scope& sc)
{
    SqlPlan& plan = plan_of(q, sc);
    Finalizer f;
    f.st = compile_sql(s_.conn, plan.text);
    std::vector<std::pair<std::string, TypeP>> out;
    for (int i = 0; i < sqlite3_column_count(f.st); ++i) {
        const char* decl = sqlite3_column_decltype(f.st, i);
        out.emplace_back(column_name(f.st, i), decl ? column_type(decl) : scalar_type(Type::Any));
    }
    // An expression's column has the type the query describes it with (SYSDATE's a DATE).
    const std::vector<TypeP>& described = described_columns(q, sc);
    for (size_t i = 0; i < out.size() && described.size() == out.size(); ++i)
        if (out[i].second->base == Type::Any && is_datetime(*described[i]))
            out[i].second = described[i];
    return out;
}

const std::vector<TypeP>& Interp::described_columns(const Sql& q, Scope& sc)
{
    SqlPlan& plan = plan_of(q, sc);
    if (!plan.described) {
        for (const std::string& type : query_column_types(s_.conn, plan.text))
            plan.column_types.push_back(column_type(type));
        plan.described = true;
    }
    return plan.column_types;
}

std::string Interp::with_definer_tables(const std::string& text)
{
    const std::string& definer = s_.conn.definer;
    if (definer.empty())
        return text;
    std::vector<Tok> t = lex(text);
    bool in_own_schema = false;
    std::vector<bool> ddl_object = unqualified_ddl_object(t, in_own_schema);
    std::vector<bool> table_names = in_own_schema ? std::vector<bool>(t.size(), false)
                                                  : unqualified_table_names(t, 0, t.size());
    std::string out;
    size_t copied = 0;
    for (size_t k = 0; k < t.size(); ++k)
        if (ddl_object[k] || (table_names[k] && !table_columns(definer, t[k].text).empty())) {
            out += text.substr(copied, t[k].pos - copied) + "\"" + definer + "\".";
            copied = t[k].pos;
        }
    return out + text.substr(copied);
}

Value Interp::sql_function(const std::string& name, const std::vector<Value>& args, bool call)
{
    // Each argument reaches the function as the type it is, as in any SQL: the statement
    // differs by its arguments' types.
    const std::string types = placeholder_types(args);
    std::string key = name + "/" + types;
    sqlite3_stmt*& st = s_.sql_functions[key];
    if (!st) {
        std::string text = "SELECT " + name;
        auto placeholder = [&](size_t i) {
            return typed_placeholder(":A" + std::to_string(i + 1), types[i]);
        };
        // The parser's EXTRACT(field FROM value) arrives as the name "EXTRACT(field FROM".
        if (name.rfind("EXTRACT(", 0) == 0 && args.size() == 1) {
            text += " " + placeholder(0) + ")";
        } else if (call && (!args.empty() || !is_sql_constant(name))) {
            text += "(";
            for (size_t i = 0; i < args.size(); ++i)
                text += (i ? ", " : "") + placeholder(i);
            text += ")";
        }
        text += " FROM DUAL";
        try {
            st = compile_sql(s_.conn, text, false, types);
        } catch (RuntimeError& e) {
            s_.sql_functions.erase(key);
            if (e.code == 904)
                raise_unplaced("PLS-00201: identifier '" + name + "' must be declared");
            throw;
        }
    }
    sqlite3_stmt* use = st;
    Finalizer own;
    if (sqlite3_stmt_busy(use))
        own.st = use = compile_sql(s_.conn, sqlite3_sql(st));
    sqlite3_reset(use);
    sqlite3_clear_bindings(use);
    bind_values(use, args);
    // The function's text may be as long as a PL/SQL VARCHAR2.
    struct Widened {
        Conn& c;
        size_t before;
        ~Widened() { c.longest_text = before; }
    } widened{s_.conn, s_.conn.longest_text};
    s_.conn.longest_text = kPlsqlLongestText;
    int rc = sqlite3_step(use);
    if (rc != SQLITE_ROW) {
        ErrorRecord err = sqlite_error(s_.conn.db, sqlite3_reset(use));
        if (err.code == kTooLongText)
            value_error("character string buffer too small");
        raise_record(err);
    }
    // These give bytes that could read as the engine's form of a number.
    const bool raw = name == "HEXTORAW" || name == "EMPTY_BLOB";
    Value v = raw ? column_value(use, 0, true) : column_of(use, 0);
    // The LOB functions give a LOB, which an empty value does not make NULL.
    if (name == "EMPTY_CLOB" || name == "EMPTY_BLOB" || name == "TO_CLOB" || name == "TO_NCLOB" ||
        name == "TO_BLOB")
        if (v.kind == Value::Text || (v.kind == Value::Null && args.empty()))
            v = Value::lob_of(std::move(v.s), name == "EMPTY_BLOB" || name == "TO_BLOB");
    // The binary conversions give their own type, which the engine's number does not tell.
    const int type = sqlite3_column_type(use, 0);
    if ((name == "TO_BINARY_DOUBLE" || name == "TO_BINARY_FLOAT") &&
        (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
        v = Value::binary_number(sqlite3_column_double(use, 0));
        v.single = name == "TO_BINARY_FLOAT";
    }
    sqlite3_reset(use);
    return v;
}

bool object_is_view(Conn& c, const std::string& owner, const std::string& table, bool& exists)
{
    std::string schema = owner_database(c, owner);
    std::string sql = "SELECT type FROM \"" + schema + "\".sqlite_master WHERE name = ?1";
    sqlite3_stmt* st = nullptr;
    exists = false;
    bool view = false;
    if (sqlite3_prepare_v2(c.db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        const std::string stored = engine_object_name(table);
        sqlite3_bind_text(st, 1, stored.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) {
            std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            exists = type == "table" || type == "view";
            view = type == "view";
        }
    }
    sqlite3_finalize(st);
    return view;
}

} // namespace ocilite::plsql
