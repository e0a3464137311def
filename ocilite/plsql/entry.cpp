// Where OCI reaches PL/SQL: anonymous blocks and CALL with the statement's binds read and
// written through OCI, the per-session state, and stored functions made callable from SQL.
// A block's work is undone when it ends with an error, as the server undoes a failed call.
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "ascii.h"
#include "conn.h"
#include "exact_numbers.h"
#include "knobs.h"
#include "owner_synonyms.h"
#include "plsql/block_shapes.h"
#include "plsql/check.h"
#include "plsql/entry.h"
#include "plsql/parser.h"
#include "plsql/runtime.h"
#include "plsql/sql_bridge.h"
#include "plsql/unit_store.h"
#include "privileges.h"
#include "registered_calls.h"
#include "significant_tokens.h"
#include "statement.h"
#include "translation_break.h"

namespace ocilite::plsql {
namespace {

// The binds of the statement a block was sent with: found by name, else by position among
// the distinct names, else by occurrence.
class OciBinds : public BindSource {
public:
    OciBinds(OCIStmt& s, sqlite3_stmt*& conversion) : s_(s), st_(conversion) {}
    bool get(const std::string& name, Value& out) override
    {
        const OCIBind* b = find(name);
        if (!b || !prepare())
            return false;
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        ErrorRecord err;
        if (!stmt_bind_one(s_, st_, 1, *b, 0, err))
            throw error_from_record(err.empty() ? ora_error(1036) : err);
        if (sqlite3_step(st_) != SQLITE_ROW)
            return false;
        out = bound_value(st_, b->dty);
        sqlite3_reset(st_);
        return true;
    }

    bool set(const std::string& name, const Value& v) override
    {
        const OCIBind* b = find(name);
        if (!b || !prepare())
            return false;
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        bind_values(st_, {v});
        if (sqlite3_step(st_) != SQLITE_ROW)
            return false;
        sb2 ind_dummy = 0;
        Target t{b->value, b->value_sz, b->dty, b->ind ? b->ind : &ind_dummy, b->alen, b->rcode};
        ValueKind kind = v.kind == Value::Num    ? ValueKind::Number
                         : v.kind != Value::Date ? ValueKind::Text
                         : v.local               ? ValueKind::TimestampLtz
                         : v.zoned               ? ValueKind::TimestampTz
                         : v.timestamp           ? ValueKind::Timestamp
                                                 : ValueKind::Date;
        WriteResult r = write_value(*s_.conn, t, sqlite3_column_value(st_, 0), kind);
        sqlite3_reset(st_);
        if (r == WriteResult::BadType)
            raise(932, "inconsistent datatypes" + fetch_mismatch(b->dty, kind));
        if (r == WriteResult::Overflow)
            raise(1426, "numeric overflow");
        if (r == WriteResult::Truncated)
            value_error("character string buffer too small");
        return true;
    }

private:
    bool prepare()
    {
        return st_ || sqlite3_prepare_v2(s_.conn->db, "SELECT ?1", -1, &st_, nullptr) == SQLITE_OK;
    }
    const OCIBind* find(const std::string& name)
    {
        for (auto it = s_.binds.rbegin(); it != s_.binds.rend(); ++it)
            if (!(*it)->name.empty() && (*it)->name == name)
                return it->get();
        if (names_.empty())
            for (const auto& n : s_.info.bind_names)
                if (std::find(names_.begin(), names_.end(), n) == names_.end())
                    names_.push_back(n);
        ub4 distinct = 0, occurrence = 0;
        for (size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == name)
                distinct = static_cast<ub4>(i + 1);
        for (size_t i = 0; i < s_.info.bind_names.size() && !occurrence; ++i)
            if (s_.info.bind_names[i] == name)
                occurrence = static_cast<ub4>(i + 1);
        for (auto it = s_.binds.rbegin(); it != s_.binds.rend(); ++it)
            if ((*it)->name.empty() && (*it)->position == distinct)
                return it->get();
        for (auto it = s_.binds.rbegin(); it != s_.binds.rend(); ++it)
            if ((*it)->name.empty() && (*it)->position == occurrence)
                return it->get();
        return nullptr;
    }
    OCIStmt& s_;
    std::vector<std::string> names_; // distinct, in order; only binds by position need them
    // Kept by the session: a script reads its output after every statement.
    sqlite3_stmt*& st_;
};

// "CALL p(args)" and "CALL f(args) INTO :x" as the block that does the same.
std::string call_as_block(const std::string& text, ErrorRecord& err)
{
    std::vector<Tok> t = lex(text);
    size_t into = 0;
    int depth = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i].kind == Tok::Op && t[i].text == "(")
            ++depth;
        if (t[i].kind == Tok::Op && t[i].text == ")")
            --depth;
        if (depth == 0 && t[i].kind == Tok::Ident && t[i].text == "INTO")
            into = i;
    }
    size_t end = into ? t[into].pos : t.back().pos;
    std::string call = text.substr(t[1].pos, end - t[1].pos);
    while (!call.empty() && std::isspace(static_cast<unsigned char>(call.back())))
        call.pop_back();
    if (call.empty() || call.back() != ')') {
        err = ora_error(6576);
        return {};
    }
    // Keep the call on the first line at its own column, so positions stay the caller's.
    std::string block = "BEGIN " + std::string(t[1].pos > 6 ? t[1].pos - 6 : 0, ' ');
    if (into)
        block += text.substr(t[into + 1].pos, t.back().pos - t[into + 1].pos) + " := ";
    return block + call + "; END;";
}

ErrorRecord compile_failure(const std::vector<CompileError>& errors)
{
    std::string text;
    for (const auto& e : errors)
        text += "ORA-06550: line " + std::to_string(e.line) + ", column " + std::to_string(e.col) +
                ":\n" + e.text + (e.text.empty() || e.text.back() != '\n' ? "\n" : "");
    return ErrorRecord{6550, text};
}

struct StoredFunction {
    Conn* conn;
    std::string owner, name, member;
    // Named without a schema: the function of the schema whose code runs the SQL at the time.
    bool of_running_schema = false;
    // Named through this synonym: a unit of that name the running schema has comes first.
    std::string synonym;
};

// The schema whose names SQL has now: the owner of the stored code running it, else the user's.
const std::string& running_schema_of(const Conn& c)
{
    return c.definer.empty() ? c.schema : c.definer;
}

bool may_call_from_sql(Conn& c, const std::string& owner, const std::string& unit)
{
    return owner == running_schema_of(c) || owner == "SYS" ||
           has_object_privilege(c, owner, unit, "EXECUTE");
}

void call_from_sql(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* f = static_cast<StoredFunction*>(sqlite3_user_data(ctx));
    Session& s = session_of(*f->conn);
    std::string owner = f->of_running_schema ? running_schema_of(*f->conn) : f->owner;
    std::string name = f->name;
    if (!f->synonym.empty() && unit_exists(s, running_schema_of(*f->conn), f->synonym,
                                           f->member.empty() ? "FUNCTION" : "PACKAGE")) {
        owner = running_schema_of(*f->conn);
        name = f->synonym;
    }
    // The statement may outlive the grant it was compiled under.
    if (!may_call_from_sql(*f->conn, owner, name)) {
        std::string text = "ORA-00904: \"" + owner + "\".\"" + name + "\": invalid identifier";
        sqlite3_result_error(ctx, text.c_str(), static_cast<int>(text.size()));
        return;
    }
    // The function's own statements have moments of their own.
    StatementClockScope clock(f->conn->clock, nullptr);
    // Each call looks again whether the unit was replaced meanwhile.
    ++s.generation;
    try {
        Interp in(s, nullptr);
        std::vector<Value> args;
        for (int i = 0; i < argc; ++i) {
            sqlite3_value* v = argv[i];
            switch (sqlite3_value_type(v)) {
            case SQLITE_NULL:
                args.emplace_back();
                break;
            case SQLITE_INTEGER:
                args.push_back(Value::number(static_cast<long long>(sqlite3_value_int64(v))));
                break;
            case SQLITE_FLOAT:
            case SQLITE_BLOB:
                if (auto d = decimal_of(v)) {
                    args.push_back(Value::number(*d));
                    break;
                }
                if (std::optional<Value> o = in.engine_object(
                        sqlite3_value_blob(v), static_cast<size_t>(sqlite3_value_bytes(v)))) {
                    args.push_back(std::move(*o));
                    break;
                }
                [[fallthrough]];
            default:
                args.push_back(
                    Value::text(std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                            static_cast<size_t>(sqlite3_value_bytes(v)))));
            }
        }
        Value r = in.call_stored_function(owner, name, f->member, args);
        std::string bytes;
        switch (r.kind) {
        case Value::Null:
            sqlite3_result_null(ctx);
            break;
        case Value::Num:
            if (r.form == Value::Whole)
                sqlite3_result_int64(ctx, r.whole);
            else if (r.form == Value::Exact)
                result_decimal(ctx, *r.exact);
            else
                sqlite3_result_double(ctx, r.binary);
            break;
        case Value::Text:
        case Value::Date:
            sqlite3_result_text(ctx, r.s.c_str(), static_cast<int>(r.s.size()), SQLITE_TRANSIENT);
            break;
        case Value::Bool:
            sqlite3_result_error(ctx, "ORA-06550: PLS-00382: expression is of wrong type", -1);
            break;
        case Value::Rec:
        case Value::Coll:
            if (encode_schema_value(r, bytes)) {
                if (bytes.empty())
                    sqlite3_result_null(ctx);
                else
                    sqlite3_result_blob64(ctx, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
                break;
            }
            [[fallthrough]];
        default:
            sqlite3_result_error(ctx, "ORA-00902: invalid datatype", -1);
        }
    } catch (const RuntimeError& e) {
        std::string text = e.full();
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        sqlite3_result_error(ctx, text.c_str(), static_cast<int>(text.size()));
    } catch (const std::exception&) {
        sqlite3_result_error(ctx, "ORA-06500: PL/SQL: storage error", -1);
    }
}

// Blocks kept at most; a script of ever new blocks starts the cache over when it is full.
constexpr size_t kCheckedBlocksKept = 256;

} // namespace

CatalogStamp catalog_stamp(Session& s, sqlite3* catalog)
{
    Conn& c = s.conn;
    return {c.schema_generation, catalog ? c.schema_cache->data_version("main", catalog) : -1,
            catalog ? sqlite3_total_changes64(catalog) : -1};
}

const CheckedBlocks::Entry* CheckedBlocks::find(const std::string& text) const
{
    auto it = units.find(block_shape_key(text));
    if (it == units.end())
        return nullptr;
    for (const Entry& e : it->second)
        if (holds_shape(*e.unit, text))
            return &e;
    return nullptr;
}

std::shared_ptr<Unit> checked_block(Session& ss, const std::string& text,
                                    std::vector<CompileError>& errors)
{
    Conn& c = ss.conn;
    CheckedBlocks& cache = ss.blocks;
    sqlite3* catalog = catalog_of(ss);
    long long own_catalog_writes = catalog ? sqlite3_total_changes64(catalog) : -1;
    if (const CheckedBlocks::Entry* e =
            cache.catalog_free(text, c.schema_generation, own_catalog_writes))
        return e->unit;
    CheckedBlocks::Stamp stamp = catalog_stamp(ss, catalog);
    cache.stamp_read_in = ss.generation;
    if (stamp != cache.stamp || cache.kept >= kCheckedBlocksKept) {
        cache.clear();
        cache.stamp = stamp;
    }
    if (const CheckedBlocks::Entry* e = cache.find(text))
        return e->unit;
    std::shared_ptr<Unit> u = parse_anonymous(text, errors);
    if (!u)
        return nullptr;
    u->shape_literals = varying_literals(*u);
    Interp probe(ss, nullptr);
    bool catalog_used = check_unit(probe, *u, errors, &cache.names);
    if (!errors.empty())
        return u;
    cache.units[block_shape_key(text)].push_back(CheckedBlocks::Entry{u, !catalog_used});
    ++cache.kept;
    return u;
}

Session::~Session()
{
    for (auto& [k, st] : sql_functions)
        sqlite3_finalize(st);
    sqlite3_finalize(bind_conversion);
    sqlite3_finalize(unit_lookup);
    sqlite3_close_v2(catalog);
}

Session& session_of(Conn& c)
{
    if (!c.plsql)
        c.plsql = std::make_shared<Session>(c);
    return *c.plsql;
}

bool own_function_exists(Conn& c, const std::string& name)
{
    return unit_exists(session_of(c), running_schema_of(c), name, "FUNCTION");
}

std::string function_result_type(Conn& c, const std::string& owner, const std::string& unit,
                                 const std::string& member)
{
    try {
        Interp in(session_of(c), nullptr);
        if (member.empty()) {
            std::shared_ptr<Unit> u = in.stored_unit(owner, unit, "FUNCTION");
            return u && u->sub ? u->sub->ret.name : std::string();
        }
        for (const char* kind : {"TYPE BODY", "PACKAGE"})
            if (std::shared_ptr<Unit> u = in.stored_unit(owner, unit, kind))
                for (const Decl& d : u->decls)
                    if (d.kind == Decl::Subprog && d.sub && d.sub->function &&
                        d.sub->name == member)
                        return d.sub->ret.name;
    } catch (const RuntimeError&) {
        // An invalid unit describes as nothing; running it reports why.
    }
    return {};
}

bool register_stored_function(Conn& c, const std::string& sql_name)
{
    std::string unit_name = sql_name;
    if (ascii_upper(unit_name).rfind(kStoredFunctionPrefix, 0) == 0)
        unit_name.erase(0, std::strlen(kStoredFunctionPrefix));
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t dot; (dot = unit_name.find('.', start)) != std::string::npos; start = dot + 1)
        parts.push_back(ascii_upper(unit_name.substr(start, dot - start)));
    parts.push_back(ascii_upper(unit_name.substr(start)));
    for (auto& p : parts)
        if (p.size() >= 2 && p.front() == '"')
            p = p.substr(1, p.size() - 2);
    if (!parts.empty() && parts[0] == "MAIN")
        parts[0] = c.schema;
    Session& s = session_of(c);
    auto f = std::make_unique<StoredFunction>();
    f->conn = &c;
    const std::string& running = running_schema_of(c);
    // F or PKG.F through a private or public synonym.
    std::string synonym_owner, synonym_target = parts[0];
    auto through_synonym = [&](const char* type) {
        return follow_unqualified_synonym(c, running, synonym_owner, synonym_target) &&
               unit_exists(s, synonym_owner, synonym_target, type);
    };
    if (parts.size() == 1) {
        f->owner = running;
        f->name = parts[0];
        f->of_running_schema = true;
        if (!unit_exists(s, f->owner, f->name, "FUNCTION")) {
            if (!through_synonym("FUNCTION"))
                return false;
            f->owner = synonym_owner;
            f->name = synonym_target;
            f->of_running_schema = false;
            f->synonym = parts[0];
        }
    } else if (parts.size() == 2) {
        // A package's function, or a type's method (with the object first for a MEMBER one).
        if (unit_exists(s, running, parts[0], "PACKAGE") ||
            unit_exists(s, running, parts[0], "TYPE BODY")) {
            f->owner = running;
            f->name = parts[0];
            f->member = parts[1];
            f->of_running_schema = true;
        } else if (unit_exists(s, parts[0], parts[1], "FUNCTION")) {
            f->owner = parts[0];
            f->name = parts[1];
        } else if (through_synonym("PACKAGE")) {
            f->owner = synonym_owner;
            f->name = synonym_target;
            f->member = parts[1];
            f->synonym = parts[0];
        } else {
            return false;
        }
    } else if (parts.size() == 3) {
        if (!unit_exists(s, parts[0], parts[1], "PACKAGE") &&
            !unit_exists(s, parts[0], parts[1], "TYPE BODY"))
            return false;
        f->owner = parts[0];
        f->name = parts[1];
        f->member = parts[2];
    } else {
        return false;
    }
    // Another schema's function is unknown to a user without EXECUTE on it, as the server
    // reports it.
    if (!may_call_from_sql(c, f->owner, f->name))
        return false;
    if (sqlite3_create_function_v2(
            c.db, sql_name.c_str(), -1, SQLITE_UTF8, f.release(), call_from_sql, nullptr, nullptr,
            [](void* p) { delete static_cast<StoredFunction*>(p); }) != SQLITE_OK)
        return false;
    c.callable_functions.insert(ascii_upper(sql_name));
    return true;
}

Value bound_value(sqlite3_stmt* probe, ub2 dty)
{
    Value v = column_value(probe, 0, is_raw_bind(dty));
    // A date comes as its stored form, which is the date itself.
    if ((dty == SQLT_DAT || dty == SQLT_ODT) && v.kind == Value::Text)
        v = Value::date(v.s);
    return v;
}

bool stmt_resolve_bare_call(OCIStmt& s)
{
    Conn& c = *s.conn;
    const char* at = std::strstr(sqlite3_errmsg(c.db), "no such column: ");
    int offset = sqlite3_error_offset(c.db);
    if (!at || offset < 0)
        return false;
    const std::string name = at + 16;
    // A name of ocilite's own for a stored function is none of the user's.
    if (name.find('"') != std::string::npos ||
        ascii_upper(name).find(kStoredFunctionPrefix) != std::string::npos)
        return false;
    const size_t origin = s.rewritten.original_offset(static_cast<size_t>(offset));
    SignificantTokens r(s);
    size_t k = 0;
    while (k < r.sig.size() && !(r.pos(k) == origin && r.is_name(k)))
        ++k;
    // Where the translation wrapped the name (the conversion of a value stored into a column),
    // the offset falls at the end of the name's token rather than at its start.
    for (k = k < r.sig.size() ? k : 0; k < r.sig.size(); ++k)
        if (r.pos(k) <= origin && origin <= r.pos(k) + r.token(k).len && r.is_name(k))
            break;
    const size_t parts = static_cast<size_t>(std::count(name.begin(), name.end(), '.')) + 1;
    const size_t last = k + 2 * (parts - 1);
    if (last >= r.sig.size() || r.op(last + 1, '(') || s.bare_calls.count(r.sig[k]))
        return false;
    for (size_t j = k; j <= last; j += 2)
        if (!r.is_name(j) || (j < last && !r.op(j + 1, '.')))
            return false;
    if (!register_stored_function(c, name))
        return false;
    s.bare_calls[r.sig[k]] = "\"" + name + "\"()";
    for (size_t j = k + 1; j <= last; ++j)
        s.bare_calls[r.sig[j]] = "";
    return true;
}

} // namespace ocilite::plsql

namespace ocilite {

namespace {

// A call from the client counts, and the package states replaced since go.
void start_client_call(plsql::Session& ss)
{
    ++ss.generation;
    if (ss.depth == 0)
        ss.retired.clear();
}

// A serially reusable package starts each call from the client afresh.
void restart_serially_reusable(plsql::Session& ss)
{
    if (ss.depth == 0)
        std::erase_if(ss.packages, [](const auto& kept) {
            return kept.second->spec->serially_reusable ||
                   (kept.second->body && kept.second->body->serially_reusable);
        });
}

// The binds of "BEGIN DBMS_OUTPUT.GET_LINE(:line, :status); END;" in any case and spacing,
// read from the tokens the statement was prepared with; false for any other text.
bool output_probe_binds(const OCIStmt& s, std::string& line, std::string& status)
{
    static constexpr std::string_view kForm[] = {"BEGIN", "DBMS_OUTPUT", ".", "GET_LINE", "(",
                                                 ":",     ",",           ":", ")",        ";",
                                                 "END",   ";"};
    constexpr size_t kForms = std::size(kForm);
    if (s.info.bind_names.size() != 2)
        return false;
    size_t at = 0;
    for (const Token& t : s.tokens) {
        if (!is_significant(t.kind))
            continue;
        if (at == kForms)
            return false;
        const std::string_view form = kForm[at++];
        if (form == ":" ? t.kind != Token::Bind
                        : (t.kind != Token::Word && t.kind != Token::Op) || t.len != form.size() ||
                              !std::equal(form.begin(), form.end(), s.text.begin() + t.pos,
                                          [](char f, char c) {
                                              return f == (c >= 'a' && c <= 'z' ? c - 'a' + 'A'
                                                                                : c);
                                          }))
            return false;
    }
    if (at != kForms)
        return false;
    line = s.info.bind_names[0];
    status = s.info.bind_names[1];
    return true;
}

} // namespace

std::optional<sword> stmt_answer_output_probe(OCIStmt& s, ErrorRecord& err)
{
    using namespace plsql;
    std::string line, status;
    if (!output_probe_binds(s, line, status))
        return std::nullopt;
    Session& ss = session_of(*s.conn);
    if (!ss.output.lines.empty() || ss.depth != 0)
        return std::nullopt;
    OciBinds binds(s, ss.bind_conversion);
    Interp in(ss, &binds);
    try {
        // A package of the running schema's own by that name is called instead.
        if (in.own_package("DBMS_OUTPUT"))
            return std::nullopt;
        // A bind that cannot take its value fails in the block, with the block's error.
        if (!binds.set(line, Value()) || !binds.set(status, Value::number(1LL)))
            return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
    s.row_count = 0;
    s.rows_fetched = 0;
    s.parse_error_offset = 0;
    if (int code = knob_fault("execute")) {
        err = ora_error(code);
        return OCI_ERROR;
    }
    start_client_call(ss);
    restart_serially_reusable(ss);
    s.row_count = 1;
    return OCI_SUCCESS;
}

sword stmt_run_block(OCIStmt& s, ErrorRecord& err)
{
    using namespace plsql;
    Conn& c = *s.conn;
    std::string text = s.text;
    if (s.info.stmt_type == OCI_STMT_CALL || ascii_upper(text.substr(0, 4)) == "CALL") {
        text = call_as_block(text, err);
        if (text.empty())
            return OCI_ERROR;
    }
    Session& ss = session_of(c);
    // The block is no one statement: its statements read the clock for themselves.
    StatementClockScope clock(c.clock, nullptr);
    start_client_call(ss);
    std::vector<CompileError> errors;
    std::shared_ptr<Unit> u;
    try {
        BreakWatch watch(c, "plsql_parse");
        // The bounded check that let the block run in line checked it just now.
        u = ss.checked_run.block == text ? ss.checked_run.unit : checked_block(ss, text, errors);
    } catch (const TranslationBroken&) {
        err = ora_error(1013);
        return OCI_ERROR;
    }
    // A break that ended the translation of one of its statements reads as a compile error.
    if (!errors.empty() && c.breaking()) {
        err = ora_error(1013);
        return OCI_ERROR;
    }
    if (!errors.empty()) {
        err = compile_failure(errors);
        return OCI_ERROR;
    }
    // The savepoint that undoes a failed call is taken before its first change.
    std::string savepoint = "ocilite_call_" + std::to_string(ss.depth);
    bool saved = false;
    restart_serially_reusable(ss);
    OciBinds binds(s, ss.bind_conversion);
    Interp in(ss, &binds);
    in.run_shape(*u, text);
    in.before_write = [&] {
        ErrorRecord e;
        if (!c.begin_if_needed(e) || !c.exec(("SAVEPOINT " + savepoint).c_str(), e))
            throw error_from_record(e);
        saved = true;
    };
    auto undo = [&] {
        ErrorRecord ignored;
        if (saved && c.in_transaction()) {
            c.exec(("ROLLBACK TO " + savepoint).c_str(), ignored);
            c.exec(("RELEASE " + savepoint).c_str(), ignored);
        }
    };
    try {
        in.run_anonymous(*u);
    } catch (const RuntimeError& e) {
        undo();
        err = ErrorRecord{e.code == 1 && e.exception ? 6510 : e.code, e.full()};
        return OCI_ERROR;
    } catch (const std::exception&) {
        undo();
        err = ErrorRecord{6500, "ORA-06500: PL/SQL: storage error\n"};
        return OCI_ERROR;
    }
    ErrorRecord ignored;
    if (saved && c.in_transaction())
        c.exec(("RELEASE " + savepoint).c_str(), ignored);
    s.row_count = 1;
    return OCI_SUCCESS;
}

namespace {

// The statement checks of rights ask whether a name is the schema's own stored function.
[[maybe_unused]] const bool own_function_check_registered = [] {
    g_registered_calls.own_function_exists = &plsql::own_function_exists;
    return true;
}();

} // namespace

} // namespace ocilite
