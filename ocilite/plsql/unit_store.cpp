// The catalog tables of stored units and the DDL that writes them.
#include "plsql/unit_store.h"

#include <sqlite3.h>

#include <ctime>

#include "conn.h"
#include "dictionary_tables.h"
#include "plsql/builtin_packages.h"
#include "plsql/check.h"
#include "plsql/parser.h"
#include "plsql/runtime.h"
#include "plsql/sql_bridge.h"
#include "privileges.h"
#include "roles.h"
#include "statement.h"

namespace ocilite::plsql {
namespace {

// The tables themselves are the dictionary's; the look-ups of calls and triggers need these.
const char kUnitIndexes[] =
    "CREATE INDEX IF NOT EXISTS plsql_arguments_object ON plsql_arguments(owner, package_name, "
    "object_name);"
    "CREATE INDEX IF NOT EXISTS plsql_procedures_object ON plsql_procedures(owner, object_name);"
    "CREATE INDEX IF NOT EXISTS plsql_triggers_table ON plsql_triggers(table_owner, table_name);";

// Wraps one prepared SQLite statement and finalizes it on destruction. The binding methods return
// the object, so a row's values chain into a final run(). Writes go through run(), which leaves
// the statement ready for the next row; queries call row() until it gives false and read col()
// after each true. If the SQL does not prepare, st_ stays null and row() answers false.
class CatalogStmt {
public:
    CatalogStmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st_, nullptr); }
    ~CatalogStmt() { sqlite3_finalize(st_); }
    CatalogStmt& text(int i, const std::string& v)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once. Callers bind temporaries such as
        // text + "\n" and call run() in a later statement, when the temporary is already gone.
        sqlite3_bind_text(st_, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // An empty string is stored as NULL. delete_unit_rows depends on this: it recognises a
    // standalone subprogram by package_name IS NULL.
    CatalogStmt& opt(int i, const std::string& v)
    {
        if (v.empty())
            sqlite3_bind_null(st_, i);
        else
            text(i, v);
        return *this;
    }
    CatalogStmt& num(int i, long long v)
    {
        sqlite3_bind_int64(st_, i, v);
        return *this;
    }
    CatalogStmt& null(int i)
    {
        sqlite3_bind_null(st_, i);
        return *this;
    }
    bool row() { return st_ && sqlite3_step(st_) == SQLITE_ROW; }
    bool run()
    {
        // The result is kept before the reset, because a reset statement no longer tells how its
        // step ended. Bindings are cleared so that a value of one row cannot carry over into the
        // next.
        int rc = st_ ? sqlite3_step(st_) : SQLITE_ERROR;
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        return rc == SQLITE_DONE;
    }
    // Columns count from 0 here, while bound parameters count from 1. A NULL column reads as an
    // empty string, the reverse of what opt() does.
    std::string col(int i)
    {
        const unsigned char* t = sqlite3_column_text(st_, i);
        return t ? reinterpret_cast<const char*>(t) : "";
    }

private:
    sqlite3_stmt* st_ = nullptr;
};

// Gives local time, not UTC, as text that sorts in time order. The 19 characters and the
// terminator fit well within buf.
std::string now_text()
{
    std::time_t t = std::time(nullptr);
    std::tm tm;
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// How one argument, return value or record field is described in plsql_arguments. type is kept
// next to the names so that Describer::row can walk into a record's fields.
struct ArgType {
    std::string data_type, pls_type, type_name;
    TypeP type;
};

// Resolves a declared type in the given scope and splits its name over two columns: records,
// tables and ref cursors go to type_name, other types to pls_type. For the latter the name as
// written is kept when sql_type accepts it, otherwise the name of the resolved type.
ArgType describe_type(Interp& in, Scope& sc, const TypeSpec& ts)
{
    ArgType a;
    try {
        a.type = in.resolve_type(ts, sc);
        a.data_type = a.type->sql_name();
        if (a.type->base == Type::Record || a.type->base == Type::Table ||
            a.type->base == Type::RefCursor)
            a.type_name = ts.name;
        else
            a.pls_type = sql_type(ts) ? ts.name : a.type->name;
    } catch (const RuntimeError&) {
        // A type that cannot be resolved does not stop the description. When resolve_type throws,
        // a.type stays null, so row() writes this argument without looking for fields.
        a.data_type = "UNDEFINED";
        a.type_name = ts.name;
    }
    return a;
}

// Writes the plsql_procedures and plsql_arguments rows of one unit. The two insert statements are
// prepared once and reused for every row. It opens no transaction of its own: store() creates it
// inside the one it has begun, after the old rows are deleted.
class Describer {
public:
    Describer(Session& s, sqlite3* cat, const std::string& owner)
        : in_(s, nullptr), owner_(owner),
          args_(cat,
                "INSERT INTO plsql_arguments(owner, package_name, object_name, overload, "
                "subprogram_id, argument_name, position, sequence, data_level, data_type, in_out, "
                "defaulted, data_length, data_precision, data_scale, pls_type, type_name) VALUES "
                "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)"),
          procs_(cat, "INSERT INTO plsql_procedures(owner, object_name, procedure_name, "
                      "object_type, subprogram_id, overload, pipelined, deterministic, authid) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
    {
    }

    // Chooses the rows by unit type. A standalone subprogram gets its arguments and one procedure
    // row with id 1, a trigger just a procedure row, a package a row for itself and one for each
    // subprogram it declares. Bodies and object types write nothing here, so a package is
    // described by its specification alone.
    void unit(const Unit& u)
    {
        if (u.type == "PROCEDURE" || u.type == "FUNCTION") {
            subprogram(*u.sub, "", u.name, "", 1);
            procedure_row(u.name, "", u.type, 1, "", *u.sub, u.authid);
            return;
        }
        if (u.type == "TRIGGER") {
            procs_.text(1, owner_)
                .text(2, u.name)
                .null(3)
                .text(4, "TRIGGER")
                .num(5, 1)
                .null(6)
                .text(7, "NO")
                .text(8, "NO")
                .text(9, u.authid)
                .run();
            return;
        }
        if (u.type != "PACKAGE")
            return;
        // The package's own types, so that arguments of those types are described.
        for (const Decl& d : u.decls)
            if (d.kind == Decl::RecordType || d.kind == Decl::TableType ||
                d.kind == Decl::SubtypeDecl || d.kind == Decl::RefCursorType) {
                // Types are declared in source order, so a later one can build on an earlier one.
                // One that fails is passed over and the rest of the package is still described.
                try {
                    in_.declare_one(d, scope_);
                } catch (const RuntimeError&) {
                }
            }
        // The package itself takes subprogram id 0 and a NULL procedure_name; its subprograms are
        // numbered from 1 below.
        procs_.text(1, owner_)
            .text(2, u.name)
            .null(3)
            .text(4, "PACKAGE")
            .num(5, 0)
            .null(6)
            .text(7, "NO")
            .text(8, "NO")
            .text(9, u.authid)
            .run();
        int id = 0;
        for (const Decl& d : u.decls) {
            if (d.kind != Decl::Subprog)
                continue;
            ++id;
            int count = 0, nth = 0;
            // Counts the declarations that share this name and notes which of them this one is,
            // comparing addresses because the names are equal. For P, Q, P the ids are 1, 2, 3 and
            // the overloads "1", empty and "2".
            for (const Decl& e : u.decls)
                if (e.kind == Decl::Subprog && e.name == d.name) {
                    ++count;
                    if (&e == &d)
                        nth = count;
                }
            std::string overload;
            // A name declared once keeps an empty overload, which opt() turns into NULL.
            if (count > 1)
                overload = std::to_string(nth);
            subprogram(*d.sub, u.name, d.name, overload, id);
            procedure_row(u.name, d.name, "PACKAGE", id, overload, *d.sub, u.authid);
        }
    }

private:
    // For a packaged subprogram, object is the package and proc the subprogram. For a standalone
    // one, object is its own name and proc is empty, hence NULL. Any authid other than
    // CURRENT_USER, an empty one included, is written as DEFINER.
    void procedure_row(const std::string& object, const std::string& proc, const std::string& type,
                       int id, const std::string& overload, const Subprogram& sub,
                       const std::string& authid)
    {
        procs_.text(1, owner_)
            .text(2, object)
            .opt(3, proc)
            .text(4, type)
            .num(5, id)
            .opt(6, overload)
            .text(7, sub.pipelined ? "YES" : "NO")
            .text(8, sub.deterministic ? "YES" : "NO")
            .text(9, authid == "CURRENT_USER" ? "CURRENT_USER" : "DEFINER")
            .run();
    }

    // Writes one argument row, then calls itself for the fields if the type is a record. sequence_
    // runs on through the nesting while position restarts at each level. For (x NUMBER, r of a
    // record with a and b) the rows x, r, a, b have sequence 1, 2, 3, 4, position 1, 2, 1, 2 and
    // level 0, 0, 1, 1.
    void row(const std::string& pkg, const std::string& object, const std::string& overload, int id,
             const std::string& name, int position, int level, const ArgType& t,
             const std::string& in_out, bool defaulted)
    {
        args_.text(1, owner_)
            .opt(2, pkg)
            .text(3, object)
            .opt(4, overload)
            .num(5, id)
            .opt(6, name)
            .num(7, position)
            .num(8, ++sequence_)
            .num(9, level)
            .opt(10, t.data_type)
            .text(11, in_out)
            .text(12, defaulted ? "Y" : "N")
            .null(13)
            .null(14)
            .null(15)
            .opt(16, t.pls_type)
            .opt(17, t.type_name);
        args_.run();
        // A record argument is followed by its fields one level down.
        if (t.type && t.type->base == Type::Record) {
            int pos = 0;
            for (const auto& [fname, ft] : t.type->fields) {
                ArgType f;
                f.type = ft;
                f.data_type = ft->sql_name();
                // A field that is itself a record or a table gets no pls_type; its data_type
                // already says what it is. Fields take over the mode of the whole argument and are
                // never marked as defaulted.
                if (ft->base != Type::Record && ft->base != Type::Table)
                    f.pls_type = ft->name;
                row(pkg, object, overload, id, fname, ++pos, level + 1, f, in_out, false);
            }
        }
    }

    // Writes the argument rows of one subprogram: a function's return value first, then the
    // parameters in order. pkg is empty for a standalone subprogram and object is the subprogram's
    // own name.
    void subprogram(const Subprogram& sub, const std::string& pkg, const std::string& object,
                    const std::string& overload, int id)
    {
        // Restarting here makes each subprogram, and so each overload, count its rows from 1.
        sequence_ = 0;
        // The return value is told from a parameter by its NULL name and position 0. The
        // parameters start at position 1 in functions and procedures alike.
        if (sub.function)
            row(pkg, object, overload, id, "", 0, 0, describe_type(in_, scope_, sub.ret), "OUT",
                false);
        // Sequence 0 and a NULL data type tell this row from a real argument, whose sequence
        // starts at 1. A function without parameters needs no such row because its return value
        // already gives it one.
        if (sub.params.empty() && !sub.function) {
            // A procedure without arguments is described by one empty row.
            args_.text(1, owner_)
                .opt(2, pkg)
                .text(3, object)
                .opt(4, overload)
                .num(5, id)
                .null(6)
                .num(7, 1)
                .num(8, 0)
                .num(9, 0)
                .null(10)
                .text(11, "IN")
                .text(12, "N")
                .null(13)
                .null(14)
                .null(15)
                .null(16)
                .null(17);
            args_.run();
            return;
        }
        int position = 0;
        for (const Param& p : sub.params) {
            // A parameter with neither flag set counts as IN, the PL/SQL default.
            std::string in_out = p.in && p.out ? "IN/OUT" : (p.out ? "OUT" : "IN");
            row(pkg, object, overload, id, p.name, ++position, 0,
                describe_type(in_, scope_, p.type), in_out, p.def != nullptr);
        }
    }

    Interp in_;
    // Collects the package's types in unit(); describe_type then resolves the arguments against
    // it.
    Scope scope_;
    std::string owner_;
    CatalogStmt args_, procs_;
    // Last sequence number used in the current subprogram. It is a member because the nested calls
    // of row() have to share it.
    int sequence_ = 0;
};

// Removes a unit's rows from the catalog tables that store() fills. It neither begins nor commits,
// so callers open the transaction first and can combine several calls in it. Results of the single
// deletes are not reported; callers learn of failure from COMMIT.
void delete_unit_rows(sqlite3* cat, const std::string& owner, const std::string& name,
                      const std::string& type, bool keep_unit)
{
    const char* tables[] = {"plsql_source", "plsql_errors"};
    // A table name cannot be a bound parameter, so it is joined into the SQL from the fixed list
    // above; the values are bound as usual.
    for (const char* t : tables)
        CatalogStmt(
            cat, (std::string("DELETE FROM ") + t + " WHERE owner = ?1 AND name = ?2 AND type = ?3")
                     .c_str())
            .text(1, owner)
            .text(2, name)
            .text(3, type)
            .run();
    if (!keep_unit)
        CatalogStmt(cat, "DELETE FROM plsql_units WHERE owner = ?1 AND name = ?2 AND type = ?3")
            .text(1, owner)
            .text(2, name)
            .text(3, type)
            .run();
    // Limited to the types Describer writes rows for. Deleting a PACKAGE BODY therefore leaves the
    // description that came from the specification.
    if (type == "PROCEDURE" || type == "FUNCTION" || type == "PACKAGE" || type == "TRIGGER") {
        // A standalone subprogram is found by object_name with a NULL package, a package by
        // package_name. Deleting procedure P thus leaves the arguments of a packaged PKG.P alone,
        // and deleting PKG takes those of all its subprograms.
        CatalogStmt(cat,
                    "DELETE FROM plsql_arguments WHERE owner = ?1 AND ((package_name IS NULL AND "
                    "object_name = ?2 AND ?3 <> 'PACKAGE') OR (package_name = ?2 AND ?3 = "
                    "'PACKAGE'))")
            .text(1, owner)
            .text(2, name)
            .text(3, type)
            .run();
        // Packaged subprograms are stored with the package as object_name and PACKAGE as
        // object_type, so this one delete takes the package's own row and theirs.
        CatalogStmt(cat, "DELETE FROM plsql_procedures WHERE owner = ?1 AND object_name = ?2 AND "
                         "(object_type = ?3 OR (?3 = 'PACKAGE' AND object_type = 'PACKAGE'))")
            .text(1, owner)
            .text(2, name)
            .text(3, type)
            .run();
    }
    if (type == "TRIGGER")
        CatalogStmt(cat, "DELETE FROM plsql_triggers WHERE owner = ?1 AND trigger_name = ?2")
            .text(1, owner)
            .text(2, name)
            .run();
}

std::string trimmed_right(std::string s)
{
    // The cast matters for bytes above 127: std::isspace is undefined for a negative char.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    return s;
}

// Writes the plsql_triggers row. The timing, events and table come from the parsed TriggerSpec;
// the description and body are cut from the source text by token offsets, so they keep the user's
// spelling and layout.
void trigger_row(sqlite3* cat, Conn& c, const Unit& u)
{
    const TriggerSpec& tr = u.trigger;
    std::string events;
    // Joins the events with OR, so INSERT and UPDATE become "INSERT OR UPDATE".
    for (const auto& e : tr.events)
        events += (events.empty() ? "" : " OR ") + e;
    // Compound is tested first and, like INSTEAD OF, takes no level suffix. Otherwise timing and
    // level are joined, as in "BEFORE EACH ROW" or "AFTER STATEMENT".
    std::string type = tr.compound ? "COMPOUND"
                       : tr.timing == "INSTEAD OF"
                           ? "INSTEAD OF"
                           : tr.timing + (tr.row_level ? " EACH ROW" : " STATEMENT");
    // A table named without a schema is taken from the trigger's own schema, not from that of the
    // session.
    std::string table_owner = tr.table_owner.empty() ? u.owner : tr.table_owner;
    bool exists = false;
    bool view = object_is_view(c, table_owner, tr.table, exists);
    size_t name_pos = 0;
    // The description starts right behind the word TRIGGER, that is, with the trigger's name.
    for (const Tok& t : u.toks)
        if (t.kind == Tok::Ident && t.text == "TRIGGER") {
            name_pos = t.pos + t.len;
            break;
        }
    size_t body_pos = 0;
    // The parser reports the start of the body as line and column. The token at that place
    // supplies the offset needed to cut the source.
    for (const Tok& t : u.toks)
        if (t.line == u.body_line && t.col == u.body_col) {
            body_pos = t.pos;
            break;
        }
    // The server keeps the WHEN clause apart: the description ends before it.
    size_t head_end = body_pos;
    // The search stops at the body, since a WHEN inside it may belong to a CASE, an EXIT or an
    // exception handler.
    if (!tr.when_text.empty())
        for (const Tok& t : u.toks)
            if (t.pos >= name_pos && t.pos < body_pos && t.kind == Tok::Ident && t.text == "WHEN") {
                head_end = t.pos;
                break;
            }
    // For "TRIGGER t BEFORE INSERT ON a FOR EACH ROW WHEN (NEW.x > 0) BEGIN ..." the result is "t
    // BEFORE INSERT ON a FOR EACH ROW" and a newline.
    std::string description = u.source.substr(name_pos, head_end - name_pos);
    size_t lead = description.find_first_not_of(" \t\r\n");
    description = lead == std::string::npos ? "" : trimmed_right(description.substr(lead)) + "\n";
    // The status is always written as ENABLED, so replacing a disabled trigger enables it.
    CatalogStmt(
        cat, "INSERT INTO plsql_triggers(owner, trigger_name, trigger_type, triggering_event, "
             "table_owner, base_object_type, table_name, column_name, referencing_names, "
             "when_clause, status, description, action_type, trigger_body) VALUES (?1, ?2, ?3, ?4, "
             "?5, ?6, ?7, NULL, ?8, ?9, 'ENABLED', ?10, 'PL/SQL', ?11)")
        .text(1, u.owner)
        .text(2, u.name)
        .text(3, type)
        .text(4, events)
        .text(5, table_owner)
        .text(6, view ? "VIEW" : "TABLE")
        .text(7, tr.table)
        .text(8, "REFERENCING NEW AS " + tr.new_name + " OLD AS " + tr.old_name)
        .opt(9, tr.when_text)
        .text(10, description)
        .text(11, u.source.substr(body_pos) + "\n")
        .run();
}

// Writes one unit: source lines, status, errors and its description. In one catalog
// transaction, so that readers see the old unit or the new one, never a mixture.
bool store(Session& s, sqlite3* cat, const Unit& u, const std::vector<CompileError>& errors,
           bool describe)
{
    // IMMEDIATE takes the write lock at the start, before anything is read or deleted. If another
    // writer holds it past the busy timeout set in catalog_of, nothing has changed yet and false
    // is returned.
    if (sqlite3_exec(cat, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    std::string now = now_text();
    std::string created = now;
    {
        // A replaced unit keeps its creation time; just last_ddl_time moves on. This has to be
        // read before the delete below, and the block finalizes the query before that row goes.
        CatalogStmt q(
            cat, "SELECT created FROM plsql_units WHERE owner = ?1 AND name = ?2 AND type = ?3");
        q.text(1, u.owner).text(2, u.name).text(3, u.type);
        if (q.row())
            created = q.col(0);
    }
    delete_unit_rows(cat, u.owner, u.name, u.type, false);
    CatalogStmt(cat,
                "INSERT INTO plsql_units(owner, name, type, status, created, last_ddl_time) VALUES "
                "(?1, ?2, ?3, ?4, ?5, ?6)")
        .text(1, u.owner)
        .text(2, u.name)
        .text(3, u.type)
        .text(4, errors.empty() ? "VALID" : "INVALID")
        .text(5, created)
        .text(6, now)
        .run();
    CatalogStmt src(
        cat, "INSERT INTO plsql_source(owner, name, type, line, text) VALUES (?1, ?2, ?3, ?4, "
             "?5)");
    size_t start = 0;
    int line = 0;
    while (start <= u.source.size()) {
        size_t nl = u.source.find('\n', start);
        std::string text =
            u.source.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        src.text(1, u.owner).text(2, u.name).text(3, u.type).num(4, ++line).text(5, text + "\n");
        src.run();
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    CatalogStmt err(cat,
                    "INSERT INTO plsql_errors(owner, name, type, sequence, line, position, text, "
                    "attribute, message_number) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    int seq = 0;
    for (const auto& e : errors) {
        std::string text = trimmed_right(e.text);
        int number = 0;
        // "PLS-00304: ..." gives 304, read from the fifth character on. Messages with another
        // prefix keep 0.
        if (text.rfind("PLS-", 0) == 0)
            number = std::atoi(text.c_str() + 4);
        err.text(1, u.owner)
            .text(2, u.name)
            .text(3, u.type)
            .num(4, ++seq)
            .num(5, e.line)
            .num(6, e.col)
            .text(7, text)
            .text(8, e.warning ? "WARNING" : "ERROR")
            .num(9, number);
        err.run();
    }
    // A unit with errors is stored without a description. Its earlier one went with
    // delete_unit_rows, so nothing outdated remains.
    if (describe && errors.empty())
        Describer(s, cat, u.owner).unit(u);
    // Unlike the description, this row is written for a trigger with errors too, provided the
    // parser got as far as its table.
    if (u.type == "TRIGGER" && !u.trigger.table.empty())
        trigger_row(cat, s.conn, u);
    // After a failed COMMIT the transaction may still be open, and the next BEGIN on this
    // connection would fail. The comma expression rolls back and then yields false.
    return sqlite3_exec(cat, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ||
           (sqlite3_exec(cat, "ROLLBACK", nullptr, nullptr, nullptr), false);
}

// Each built-in package is stored once, so a package added later reaches older databases too.
void seed_builtins(Session& s, sqlite3* cat)
{
    for (int i = 0; i < kBuiltinPackageCount; ++i) {
        std::string source = kBuiltinPackageSources[i];
        // "PACKAGE " is 8 characters long. In "PACKAGE FOO AS" the text " AS" is found at 11, so
        // 11 - 8 = 3 characters are taken: FOO.
        std::string name = source.substr(8, source.find(" AS") - 8); // "PACKAGE name AS"
        if (unit_exists(s, "SYS", name, "PACKAGE"))
            continue;
        std::vector<CompileError> errors;
        std::unique_ptr<Unit> u = parse_stored(kBuiltinPackageSources[i], "SYS", errors);
        u->owner = "SYS";
        // The result is not checked. A package that could not be written is still absent from
        // plsql_units, so the next session to open the catalog tries again.
        store(s, cat, *u, errors, true);
    }
}

// Gives an empty string past the end and for tokens that are not plain identifiers. Callers can
// thus compare keywords at any index without a bounds check, and a quoted name is never taken for
// a keyword.
std::string word_at(const std::vector<Tok>& t, size_t i)
{
    return i < t.size() && t[i].kind == Tok::Ident ? t[i].text : std::string();
}

// Errors of a trigger count from the start of its block, the way the server reports them.
void rebase_trigger_errors(const Unit& u, std::vector<CompileError>& errors)
{
    for (auto& e : errors) {
        if (e.line < u.body_line)
            continue;
        if (e.line == u.body_line)
            e.col = e.col - u.body_col + 1;
        e.line = e.line - u.body_line + 1;
    }
}

// Drops what the session has cached under this name, whatever the unit type. The dot that ends the
// prefix keeps A.PKG from matching A.PKG2. The package's entry is moved to s.retired instead of
// being discarded with the map entry.
void forget_cached(Session& s, const std::string& owner, const std::string& name)
{
    for (auto it = s.units.begin(); it != s.units.end();)
        if (it->first.rfind(owner + "." + name + ".", 0) == 0)
            it = s.units.erase(it);
        else
            ++it;
    auto p = s.packages.find(owner + "." + name);
    if (p != s.packages.end()) {
        s.retired.push_back(p->second);
        s.packages.erase(p);
    }
}

// Handles CREATE for every unit kind. kind_at is the index of the word PROCEDURE, PACKAGE and so
// on, and found holds errors the caller already knows of. Refusals such as a missing right or a
// taken name return OCI_ERROR and store nothing. Compile errors do not: the unit is stored as
// INVALID and the call returns success with info and ORA-24344.
sword create_unit(OCIStmt& s, const std::vector<Tok>& t, size_t kind_at, ErrorRecord& err,
                  const std::vector<CompileError>& found = {})
{
    Conn& c = *s.conn;
    Session& ss = session_of(c);
    bool replace = false;
    for (size_t i = 0; i < kind_at; ++i)
        replace = replace || word_at(t, i) == "REPLACE";
    // DDL commits the session's open transaction first, so that work stays committed even if the
    // unit is refused further down.
    if (!c.commit(err))
        return OCI_ERROR;
    sqlite3* cat = catalog_of(ss);
    if (!cat) {
        err = ora_error(3113, "");
        return OCI_ERROR;
    }
    // The stored source starts at the kind keyword, without CREATE OR REPLACE, so the line and
    // column of an error count from there. alter_unit puts the prefix back when it recompiles.
    std::string source = trimmed_right(s.text.substr(t[kind_at].pos));
    std::vector<CompileError> errors;
    std::unique_ptr<Unit> u = parse_stored(source, c.schema, errors);
    errors.insert(errors.end(), found.begin(), found.end());
    // If the parser gave up before setting a type, it is taken from the tokens, since the lookups
    // and the catalog rows below are keyed by it.
    if (u->type.empty()) {
        std::string kind = word_at(t, kind_at);
        u->type = word_at(t, kind_at + 1) == "BODY" ? kind + " BODY" : kind;
    }
    // Without a name there is no key to store the unit under, so the first error goes straight to
    // the caller as ORA-06550.
    if (u->name.empty()) {
        err = errors.empty()
                  ? ora_error(900)
                  : ErrorRecord{6550, "ORA-06550: line " + std::to_string(errors[0].line) +
                                          ", column " + std::to_string(errors[0].col) + ":\n" +
                                          errors[0].text};
        if (err.text.back() != '\n')
            err.text += "\n";
        return OCI_ERROR;
    }
    if (u->owner != c.schema && c.schema != "SYS") {
        err = ora_error(1031);
        return OCI_ERROR;
    }
    if (unit_exists(ss, u->owner, u->name, u->type) && !replace) {
        err = ora_error(955);
        return OCI_ERROR;
    }
    if (u->type == "PROCEDURE" || u->type == "FUNCTION" || u->type == "PACKAGE") {
        bool exists = false;
        object_is_view(c, u->owner, u->name, exists);
        // Procedures, functions and packages share one namespace with tables and views, so REPLACE
        // does not let one kind take over the name of another. The unit's own type is left out
        // because the check above has dealt with it.
        for (const char* other : {"PROCEDURE", "FUNCTION", "PACKAGE"})
            exists = exists || (other != u->type && unit_exists(ss, u->owner, u->name, other));
        if (exists) {
            err = ora_error(955);
            return OCI_ERROR;
        }
    }
    if (u->type == "TRIGGER" && errors.empty()) {
        bool exists = false;
        std::string table_owner =
            u->trigger.table_owner.empty() ? u->owner : u->trigger.table_owner;
        // A trigger on another schema's table takes a right no grant gives: the server tells a
        // session that may see the table that it lacks it.
        if (table_owner != u->owner && !c.dba) {
            refresh_session_names(c);
            err = ora_error(refusal_of(c, table_owner, u->trigger.table));
            return OCI_ERROR;
        }
        // Called for its exists output; whether the object is a table or a view makes no
        // difference here.
        object_is_view(c, table_owner, u->trigger.table, exists);
        if (!exists) {
            err = ora_error(942);
            return OCI_ERROR;
        }
    }
    // A body compiles against its specification, which has to be there first.
    if ((u->type == "PACKAGE BODY" || u->type == "TYPE BODY") &&
        !unit_exists(ss, u->owner, u->name, u->type == "TYPE BODY" ? "TYPE" : "PACKAGE")) {
        errors.push_back({0, 0, "PL/SQL: Compilation unit analysis terminated"});
        // The column points at the unit name: "TYPE BODY " has 10 characters and "PACKAGE BODY "
        // has 13, so the name starts at 11 or 14. These errors do not end the call; the body is
        // stored as INVALID with them.
        errors.push_back({1, u->type == "TYPE BODY" ? 11 : 14,
                          "PLS-00304: cannot compile body of '" + u->name +
                              "' without its specification"});
    }
    // Cached copies must go before the check, which could otherwise work with the unit being
    // replaced. The second call, after store(), drops whatever the check itself has cached.
    forget_cached(ss, u->owner, u->name);
    // The semantic check needs a complete parse, so it is skipped once there are errors. It also
    // does not cover object types and their bodies.
    if (errors.empty() && u->type != "TYPE" && u->type != "TYPE BODY") {
        ++ss.generation;
        Interp in(ss, nullptr);
        check_unit(in, *u, errors);
    }
    // Has to come after the check, which can still add errors, and before store(), which writes
    // the positions to plsql_errors.
    if (u->type == "TRIGGER")
        rebase_trigger_errors(*u, errors);
    // store() fails when the catalog's write lock cannot be had or the commit does not go through;
    // both are reported as ORA-00054, resource busy.
    if (!store(ss, cat, *u, errors, true)) {
        err = ora_error(54);
        return OCI_ERROR;
    }
    forget_cached(ss, u->owner, u->name);
    if (!errors.empty()) {
        err = ora_error(24344);
        return OCI_SUCCESS_WITH_INFO;
    }
    return OCI_SUCCESS;
}

// Handles DROP for the unit kinds, with an optional schema before the name. Like create_unit it
// commits the session's work first, then checks ownership and existence, and clears the cache once
// the catalog change is committed.
sword drop_unit(OCIStmt& s, const std::vector<Tok>& t, ErrorRecord& err)
{
    Conn& c = *s.conn;
    Session& ss = session_of(c);
    std::string kind = word_at(t, 1);
    size_t i = 2;
    if (kind == "PACKAGE" && word_at(t, 2) == "BODY") {
        kind = "PACKAGE BODY";
        i = 3;
    }
    if (kind == "TYPE" && word_at(t, 2) == "BODY") {
        kind = "TYPE BODY";
        i = 3;
    }
    if (i >= t.size() || (t[i].kind != Tok::Ident && t[i].kind != Tok::Quoted)) {
        err = ora_error(900);
        return OCI_ERROR;
    }
    std::string owner = c.schema, name = t[i].text;
    // In owner.name the first identifier was the schema, so it moves to owner and the name is read
    // two tokens on.
    if (t[i + 1].kind == Tok::Op && t[i + 1].text == "." && i + 2 < t.size()) {
        owner = name;
        name = t[i + 2].text;
    }
    if (!c.commit(err))
        return OCI_ERROR;
    if (owner != c.schema && c.schema != "SYS") {
        err = ora_error(1031);
        return OCI_ERROR;
    }
    sqlite3* cat = catalog_of(ss);
    if (!cat || !unit_exists(ss, owner, name, kind)) {
        err = kind == "TRIGGER" ? ora_error(4080, name) : ora_error(4043, name);
        return OCI_ERROR;
    }
    sqlite3_exec(cat, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    delete_unit_rows(cat, owner, name, kind, false);
    // Dropping a specification takes its body along in the same transaction. Dropping just the
    // body leaves the specification in place.
    if (kind == "PACKAGE")
        delete_unit_rows(cat, owner, name, "PACKAGE BODY", false);
    if (kind == "TYPE")
        delete_unit_rows(cat, owner, name, "TYPE BODY", false);
    if (sqlite3_exec(cat, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(cat, "ROLLBACK", nullptr, nullptr, nullptr);
        err = ora_error(54);
        return OCI_ERROR;
    }
    forget_cached(ss, owner, name);
    return OCI_SUCCESS;
}

} // namespace

// Removes the triggers on a table, including those owned by other schemas. Having no catalog or no
// triggers counts as success; false comes with err set when the change could not be committed.
bool drop_table_triggers(Session& ss, const std::string& owner, const std::string& table,
                         ErrorRecord& err)
{
    sqlite3* cat = catalog_of(ss);
    if (!cat)
        return true;
    // The names are collected before anything is deleted, because the deletes change the table
    // being read and the names are needed again for the cache afterwards.
    std::vector<std::pair<std::string, std::string>> triggers;
    {
        CatalogStmt q(cat, "SELECT owner, trigger_name FROM plsql_triggers WHERE table_owner = "
                           "?1 AND table_name = ?2");
        q.text(1, owner).text(2, table);
        while (q.row())
            triggers.emplace_back(q.col(0), q.col(1));
    }
    if (triggers.empty())
        return true;
    sqlite3_exec(cat, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const auto& [trigger_owner, name] : triggers)
        delete_unit_rows(cat, trigger_owner, name, "TRIGGER", false);
    if (sqlite3_exec(cat, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(cat, "ROLLBACK", nullptr, nullptr, nullptr);
        err = ora_error(54);
        return false;
    }
    // Done after the commit, so a drop that was rolled back leaves the session's cached units as
    // they were.
    for (const auto& [trigger_owner, name] : triggers)
        forget_cached(ss, trigger_owner, name);
    return true;
}

namespace {

// Handles ALTER ... COMPILE and, for triggers, ENABLE and DISABLE; other actions give ORA-00922. A
// trigger's switch just changes its status column, while COMPILE rebuilds the unit from its stored
// source.
sword alter_unit(OCIStmt& s, const std::vector<Tok>& t, ErrorRecord& err)
{
    Conn& c = *s.conn;
    Session& ss = session_of(c);
    std::string kind = word_at(t, 1);
    size_t i = 2;
    std::string owner = c.schema, name = i < t.size() ? t[i].text : std::string();
    if (t[i + 1].kind == Tok::Op && t[i + 1].text == ".") {
        owner = name;
        name = t[i + 2].text;
        // Leaves i on the unit's name in both forms, so the action is at i + 1: token 3 in ALTER
        // TRIGGER T ENABLE, token 5 in ALTER TRIGGER S.T ENABLE.
        i += 2;
    }
    std::string action = word_at(t, i + 1);
    sqlite3* cat = catalog_of(ss);
    if (!c.commit(err))
        return OCI_ERROR;
    if (kind == "TRIGGER" && (action == "ENABLE" || action == "DISABLE")) {
        if (!cat || !unit_exists(ss, owner, name, "TRIGGER")) {
            err = ora_error(4080, owner + "." + name);
            return OCI_ERROR;
        }
        CatalogStmt(cat,
                    "UPDATE plsql_triggers SET status = ?3 WHERE owner = ?1 AND trigger_name = ?2")
            .text(1, owner)
            .text(2, name)
            .text(3, action == "ENABLE" ? "ENABLED" : "DISABLED")
            .run();
        return OCI_SUCCESS;
    }
    if (action != "COMPILE") {
        err = ora_error(922, "");
        return OCI_ERROR;
    }
    // COMPILE BODY selects the body of a package; a plain COMPILE takes the specification alone.
    std::string type = kind == "PACKAGE" && word_at(t, i + 2) == "BODY" ? "PACKAGE BODY" : kind;
    if (!cat || !unit_exists(ss, owner, name, type)) {
        err = ora_error(4043, name);
        return OCI_ERROR;
    }
    // Another schema's unit compiles only with the right to alter any (SYS's supplied packages
    // among them).
    const char* any = kind == "TRIGGER" ? "ALTER ANY TRIGGER"
                      : kind == "TYPE"  ? "ALTER ANY TYPE"
                                        : "ALTER ANY PROCEDURE";
    if (owner != c.schema && !has_system_privilege(c, any)) {
        err = ora_error(1031);
        return OCI_ERROR;
    }
    std::string source;
    {
        // The order is essential: the rows are joined as they come, and each already ends in its
        // newline.
        CatalogStmt q(cat,
                      "SELECT text FROM plsql_source WHERE owner = ?1 AND name = ?2 AND type = ?3 "
                      "ORDER BY line");
        q.text(1, owner).text(2, name).text(3, type);
        while (q.row())
            source += q.col(0);
    }
    std::string text = "CREATE OR REPLACE " + trimmed_right(source);
    // Recompiling means running the stored text as a new CREATE OR REPLACE statement on the same
    // connection. create_unit then does the parsing, checking, storing and cache clearing, and its
    // result, ORA-24344 included, becomes the result of the ALTER.
    OCIStmt sub(nullptr);
    sub.text = sub.client_text = text;
    sub.tokens = tokenize(text);
    sub.info = classify(text, sub.tokens);
    sub.conn = s.conn;
    sub.prepared = true;
    std::vector<Tok> st = lex(text);
    // Skips CREATE, OR and REPLACE, so kind_at ends at 3, the unit's kind keyword.
    size_t kind_at = 1;
    while (kind_at < st.size() &&
           (word_at(st, kind_at) == "OR" || word_at(st, kind_at) == "REPLACE"))
        ++kind_at;
    return create_unit(sub, st, kind_at, err);
}

} // namespace

// Opens the session's connection to the catalog on first use and returns the same one afterwards.
// Null means that it could not be opened or its tables not be set up; since nothing is remembered
// then, the next call tries again.
sqlite3* catalog_of(Session& s)
{
    if (s.catalog)
        return s.catalog;
    std::string path = s.conn.database->folder() + "/catalog.db";
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing catalog.db is an error instead of a new, empty file.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it still has to be closed.
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Waits up to 10 seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db, 10000);
    if (sqlite3_exec(db, kPlsqlTables, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, kUnitIndexes, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Must be set before seeding: seed_builtins calls unit_exists, which calls catalog_of again
    // and would otherwise open the file and seed without end.
    s.catalog = db;
    seed_builtins(s, db);
    return db;
}

// Gives VALID or INVALID as store() wrote it, and an empty string when the unit or the catalog is
// not there.
std::string unit_status(Session& s, const std::string& owner, const std::string& name,
                        const std::string& type)
{
    sqlite3* cat = catalog_of(s);
    if (!cat)
        return {};
    CatalogStmt q(cat,
                  "SELECT status FROM plsql_units WHERE owner = ?1 AND name = ?2 AND type = ?3");
    q.text(1, owner).text(2, name).text(3, type);
    return q.row() ? q.col(0) : std::string();
}

bool schema_exists(Session& s, const std::string& name)
{
    sqlite3* cat = catalog_of(s);
    if (!cat)
        return false;
    CatalogStmt q(cat, "SELECT 1 FROM accounts WHERE name = ?1");
    q.text(1, name);
    return q.row();
}

// Owner, name and type must match exactly. An INVALID unit exists as well; callers that care about
// its state use unit_status.
bool unit_exists(Session& s, const std::string& owner, const std::string& name,
                 const std::string& type)
{
    sqlite3* cat = catalog_of(s);
    if (!cat)
        return false;
    CatalogStmt q(cat, "SELECT 1 FROM plsql_units WHERE owner = ?1 AND name = ?2 AND type = ?3");
    q.text(1, owner).text(2, name).text(3, type);
    return q.row();
}

// Recognises the DDL of stored units and passes it on. The return value says whether the statement
// was one of these; how it went is in rc, which is left untouched on false.
bool run_unit_ddl(OCIStmt& s, ErrorRecord& err, sword& rc, const std::vector<CompileError>& found)
{
    std::vector<Tok> t = lex(s.text);
    std::string head = word_at(t, 0);
    if (head == "CREATE") {
        size_t k = 1;
        // Steps over the words allowed between CREATE and the kind. word_at gives an empty string
        // past the last token, so the loop ends on a truncated statement too.
        while (word_at(t, k) == "OR" || word_at(t, k) == "REPLACE" ||
               word_at(t, k) == "EDITIONABLE" || word_at(t, k) == "NONEDITIONABLE")
            ++k;
        std::string kind = word_at(t, k);
        if (kind != "PROCEDURE" && kind != "FUNCTION" && kind != "PACKAGE" && kind != "TRIGGER" &&
            kind != "TYPE")
            return false;
        rc = create_unit(s, t, k, err, found);
        return true;
    }
    std::string kind = word_at(t, 1);
    bool unit_kind = kind == "PROCEDURE" || kind == "FUNCTION" || kind == "PACKAGE" ||
                     kind == "TRIGGER" || kind == "TYPE";
    if (head == "DROP" && unit_kind) {
        rc = drop_unit(s, t, err);
        return true;
    }
    // ALTER TYPE is not taken here: it falls through to false and is left to the caller.
    if (head == "ALTER" && unit_kind && kind != "TYPE") {
        rc = alter_unit(s, t, err);
        return true;
    }
    return false;
}

} // namespace ocilite::plsql
