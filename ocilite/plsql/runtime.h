// The PL/SQL interpreter: runs a unit's tree on a session. Scopes hold variables, types,
// cursors, exceptions and local subprograms; exceptions travel as RuntimeError and gather
// "ORA-06512: at ..." lines as they leave units. Loops check the session's break flag and
// calls are bounded in depth. Used under the session's call lock; one Interp per top call.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "errors.h"
#include "plsql/ast.h"
#include "plsql/collection.h"
#include "plsql/schema_types.h"
#include "plsql/session.h"
#include "plsql/value.h"

struct sqlite3_stmt;

namespace ocilite {
struct Token;
struct StatementInfo;
} // namespace ocilite

namespace ocilite::plsql {

struct PlanText;

struct Var {
    std::string name;
    TypeP type;
    Value value;
    bool constant = false;
};

struct CursorState {
    ~CursorState();
    void close();
    sqlite3_stmt* st = nullptr;
    bool open = false;
    bool fetched = false; // %FOUND is NULL before the first fetch
    bool found = false;
    bool done = false; // the query has no more rows
    long long rowcount = 0;
    std::vector<std::string> columns;
    const Decl* decl = nullptr; // a declared cursor's query and parameters
    Scope* decl_scope = nullptr;
    // Opened FOR a text: its columns meet the FETCH's targets only when it runs.
    bool from_text = false;
    // A row a FETCH could not store (ROWTYPE_MISMATCH): the next FETCH gets it.
    std::optional<std::vector<Value>> held;
    // A FOR UPDATE query's: the session's count of ended transactions when it opened.
    std::optional<unsigned long long> locked_in;
};

struct Exc {
    const void* id;
    int code; // 0 until PRAGMA EXCEPTION_INIT gives one
};

struct Scope {
    Scope* parent = nullptr;
    std::string label;
    std::deque<Var> vars;
    std::map<std::string, TypeP> types;
    std::map<std::string, Exc> exceptions;
    std::vector<std::pair<SubprogramP, Scope*>> subs; // with the scope they were declared in
    PackageState* package = nullptr;                  // set on a package's own scope
    std::string package_name;                         // "OWNER.NAME" of that package
    Var* find_var(const std::string& name)
    {
        for (auto& v : vars)
            if (v.name == name)
                return &v;
        return nullptr;
    }
};

// The host's bind variables of a top-level block (OCI binds, or USING of dynamic SQL).
struct BindSource {
    virtual ~BindSource() = default;
    virtual bool get(const std::string& name, Value& out) = 0;
    virtual bool set(const std::string& name, const Value& v) = 0;
};

// A trigger's :NEW and :OLD rows and the event being fired.
struct TriggerRow {
    std::shared_ptr<Record> new_row, old_row;
    std::string new_name = "NEW", old_name = "OLD";
    std::string event; // INSERT, UPDATE, DELETE
    std::vector<std::string> changed_columns;
};

class Interp {
public:
    Interp(Session& s, BindSource* binds);
    ~Interp();

    // Runs an anonymous block; errors come back as RuntimeError.
    void run_anonymous(const Unit& u);
    // The text of this run of u, a block of u's shape whose literals its statements take
    // (block_shapes.h); text must outlive the run.
    void run_shape(const Unit& u, const std::string& text)
    {
        shaped_unit_ = &u;
        shaped_text_ = &text;
    }
    // Runs a trigger body with its rows; for a compound trigger, one timing point's section
    // in the scope of its declarations, which the first section run declares.
    struct CompoundScope {
        Scope scope;
        bool declared = false;
    };
    void run_trigger(const Unit& u, TriggerRow& row, const Block* section = nullptr,
                     CompoundScope* shared = nullptr);
    // Calls a stored function for SQL with positional values.
    Value call_stored_function(const std::string& owner, const std::string& name,
                               const std::string& member, const std::vector<Value>& args);

    Session& session() { return s_; }
    // The session's settings that text of a value follows, as they stand now.
    NlsForms nls() const;

    // ---- used by the parts of the interpreter (statements, expressions, SQL, built-ins) ----
    enum class Flow { Normal, Exit, Continue, Return };
    Flow exec_list(const StmtList& list, Scope& sc);
    // Runs a statement; a compile error found while it ran gets its place.
    Flow exec(const Stmt& st, Scope& sc);
    // name: a subprogram's, which qualifies the names its body declares (as a label does).
    Flow run_block(const Block& b, Scope& parent, const std::string* name = nullptr);
    void declare(const std::vector<Decl>& decls, Scope& sc);
    void declare_one(const Decl& d, Scope& sc);
    // Evaluates an expression; a compile error found in it gets its place.
    Value eval(const Expr& e, Scope& sc);
    void assign(const Expr& target, const Value& v, Scope& sc);
    // The variable, field or element parts [0, end) of target name, made when an element is
    // missing, with its declared type; null when the first part names no variable.
    Value* assignable(const Expr& target, size_t end, Scope& sc, TypeP& type);
    TypeP resolve_type(const TypeSpec& ts, Scope& sc);
    // A type a package declares, named PKG.TYPE or OWNER.PKG.TYPE; null when none.
    TypeP package_type(const std::string& name);
    Value initial_value(const TypeP& t);
    // The nested table or VARRAY type a call by this name constructs, null when none is declared.
    TypeP constructed_collection(const std::string& name, Scope& sc);
    // The record type a name declares in scope; null when it names none.
    TypeP record_type(const std::string& name, Scope& sc);
    Value construct_collection(const TypeP& t, const std::vector<Arg>& args, Scope& sc);
    // The schema's object or collection type a name (NAME or OWNER.NAME) means to the running
    // code; null when none.
    TypeP schema_object_type(const std::string& name);
    // An object type's constructor: every attribute, by position or by name.
    Value construct_object(const TypeP& t, const std::vector<Arg>& args, Scope& sc);
    // A query column's value; an object or collection of the schema's types as PL/SQL holds it.
    Value column_of(sqlite3_stmt* st, int col);
    // The engine's encoded object or collection as PL/SQL holds it; nothing for other bytes.
    std::optional<Value> engine_object(const void* bytes, size_t n);
    // A record type's qualified expression: rec_t(v, ...) or rec_t(field => v, ...).
    Value construct_record(const TypeP& t, const std::vector<Arg>& args, Scope& sc);
    void check_break();
    [[noreturn]] void raise_undeclared(const Expr& e, const std::string& name);

    // SQL bridge
    void run_sql(const Sql& q, Scope& sc);
    // The steps of run_sql: DML that runs apart from the plan's statement (a multi-table INSERT,
    // a table with triggers), true when it ran; the plan's compiled statement st stepped, its
    // rows into the statement's targets.
    bool run_dml_apart(const Sql& q, const SqlPlan& plan, std::vector<Value>& values, Scope& sc);
    void step_sql(const Sql& q, sqlite3_stmt* st, bool query, Scope& sc);
    void open_cursor(CursorState& c, const Sql& q, Scope& sc);
    bool fetch_row(CursorState& c, std::vector<Value>& row);
    void fetch_into(CursorState& c, const std::vector<ExprP>& into, bool bulk, long long limit,
                    Scope& sc);
    void execute_immediate(const Stmt& st, Scope& sc);
    void execute_block(const Stmt& st, const std::string& text, const StatementInfo& info,
                       std::vector<Value>& args, Scope& sc);
    void execute_query(const Stmt& st, std::string text, const StatementInfo& info,
                       const std::vector<Value>& args, Scope& sc);
    void execute_other(const Stmt& st, std::string text, std::vector<Token> tokens,
                       StatementInfo info, const std::vector<Value>& args);
    void execute_dml(const Stmt& st, std::string text, const std::vector<Token>& tokens,
                     const StatementInfo& info, std::vector<Value>& args, Scope& sc);
    // OPEN c FOR 'text' USING ...
    void open_for_text(CursorState& c, const Stmt& st, Scope& sc);
    // The declared type of an assignment target; null when not known.
    TypeP target_type(const Expr& e, Scope& sc);
    // A dynamic query's row against its INTO targets (scalars, one record, or collections of
    // them): ORA-01007 for more targets than columns, ORA-00932 for fewer or for a date and a
    // number crossed; a FETCH from a cursor variable into a record of another count of fields
    // raises ROWTYPE_MISMATCH.
    void fit_dynamic_columns(const std::vector<ExprP>& into, bool bulk,
                             const std::vector<Value>& row, Scope& sc, bool fetch = false);
    void open_dynamic(CursorState& c, const std::string& text, const std::vector<Value>& args);
    std::vector<std::pair<std::string, TypeP>> query_columns(const Sql& q, Scope& sc);
    // The types the query's columns describe as; a date the engine gives as text is a DATE.
    const std::vector<TypeP>& described_columns(const Sql& q, Scope& sc);
    // A table's columns; its virtual ones too when with_virtual (a %ROWTYPE has them).
    std::vector<std::pair<std::string, TypeP>>
    table_columns(const std::string& owner, const std::string& table, bool with_virtual = false);
    // SELECT name(args) FROM DUAL; without parentheses when call is false.
    Value sql_function(const std::string& name, const std::vector<Value>& args, bool call = true);
    void store_into(const std::vector<ExprP>& into, const std::vector<Value>& row, Scope& sc);
    // A SELECT's rows into its INTO targets: all of them for BULK COLLECT, else exactly one
    // (ORA-01403, ORA-01422).
    void store_query_rows(const std::vector<ExprP>& into, bool bulk,
                          const std::vector<std::vector<Value>>& rows, Scope& sc);
    // A DML RETURNING's rows into its targets; columns: the list's length, for no row.
    void store_returned(const Sql& q, std::vector<std::vector<Value>>& rows, size_t columns,
                        Scope& sc);

    // implicit cursor
    bool sql_fetched = false, sql_found = false;
    long long sql_rowcount = 0;
    std::map<long long, long long> bulk_rowcount; // by the FORALL's index
    // The iterations (from 1) a FORALL ... SAVE EXCEPTIONS saw fail, with their error numbers.
    std::vector<std::pair<long long, int>> bulk_exceptions;
    // While a FORALL runs, the rows its RETURNING ... BULK COLLECT gathers from each iteration.
    std::vector<std::vector<Value>>* forall_returned = nullptr;

    // calls
    struct Callee {
        SubprogramP sub;
        Scope* scope = nullptr; // where it was declared (static link)
        std::string package;    // "OWNER.NAME" of its package, if any
        const Unit* unit = nullptr;
    };
    bool find_callees(const Expr& e, size_t& used_parts, Scope& sc, std::vector<Callee>& out);
    // self: the object a MEMBER subprogram is called on, its SELF (written back when SELF is
    // IN OUT); the arguments then fill the parameters after it.
    Value invoke(const std::vector<Callee>& candidates, const std::vector<Arg>* args, Scope& sc,
                 const Expr& where, bool want_value, Value* self = nullptr);
    // Whether the running schema has a package of that name.
    bool own_package(const std::string& name);
    // How far v is from an overload's formal: 0 for its very type.
    int declared_distance(const Callee& c, const TypeSpec& formal, const Value& v);
    // Of the overloads the arguments fit, the one whose formals are nearest their values.
    const Callee* closest_overload(const std::vector<const Callee*>& fit,
                                   const std::vector<Arg>* args,
                                   const std::vector<std::optional<Value>>& values, size_t first);
    // The MEMBER (or STATIC) subprograms of that name in the body of type t, or of the nearest
    // supertype that has them; none when no body declares one.
    std::vector<Callee> type_methods(const Type& t, const std::string& name, bool member);
    // SELF inside a MEMBER subprogram; null elsewhere.
    Var* self_object(Scope& sc);
    // SELF when attribute is one of its attributes, written without SELF; else null.
    Var* self_holding(Scope& sc, const std::string& attribute);
    // A call statement of a MEMBER or STATIC procedure; false when call names none.
    bool method_statement(const Expr& call, Scope& sc);
    Value invoke_values(const Callee& c, const std::vector<Value>& args);
    Value call_with(const Callee& c, const std::vector<std::optional<Value>>& in,
                    std::vector<Value>* outs);
    Value call_here(const Callee& c, const std::vector<std::optional<Value>>& in,
                    std::vector<Value>* outs);
    [[noreturn]] std::shared_ptr<Unit> invalid_unit(const std::string& owner,
                                                    const std::string& name);
    // Keeps a unit alive while frames of this call may point into it.
    void hold(const std::shared_ptr<Unit>& u);
    void collection_method(Collection& c, const std::string& method,
                           const std::vector<Value>& args);
    PackageState* package(const std::string& owner, const std::string& name, bool must_exist);
    std::shared_ptr<Unit> stored_unit(const std::string& owner, const std::string& name,
                                      const std::string& type);
    // built-in packages: true when handled
    bool builtin_call(const std::string& pkg, const std::string& member,
                      const std::vector<Arg>* args, Scope& sc, const Expr& where, Value& result);
    bool dbms_output_call(const std::string& member, const std::vector<Arg>* args, Scope& sc,
                          const Expr& where);
    bool dbms_lob_call(const std::string& member, const std::vector<Arg>* args, Scope& sc,
                       const Expr& where, Value& result);
    bool standard_call(const std::string& member, const std::vector<Arg>* args, Scope& sc,
                       Value& result);
    bool application_info_call(const std::string& member, const std::vector<Arg>* args, Scope& sc,
                               const Expr& where);
    void refresh_views(const std::vector<Arg>* args, Scope& sc);
    bool random_call(const std::string& member, const std::vector<Arg>* args, Scope& sc,
                     Value& result);
    bool utility_call(const std::string& member, Value& result);
    // Assigns an OUT argument of a built-in; PLS-00306 when the call left it out.
    void assign_out(const Expr* e, const Value& v, Scope& sc, const Expr& where,
                    const std::string& member);

    // statements (interp.cpp)
    Flow exec_case(const Stmt& st, Scope& sc);
    Flow exec_loop(const Stmt& st, Scope& sc);
    Flow exec_for_num(const Stmt& st, Scope& sc);
    Flow exec_for_cursor(const Stmt& st, Scope& sc);
    [[noreturn]] void exec_raise(const Stmt& st, Scope& sc);
    void exec_transaction(const Stmt& st);
    void exec_open(const Stmt& st, Scope& sc);
    // The open cursor a FETCH or CLOSE names; ORA-01001 for any other.
    CursorState& open_cursor_named(const Stmt& st, Scope& sc);
    // Before a FORALL over a range binds anything: each element its statement subscripts by the
    // index is there (ORA-22160 names the first missing).
    void bound_elements_exist(const Stmt& st, const std::vector<long long>& keys, Scope& sc);
    // The variable a cursor's name names: a local one, or PKG.NAME of a package; args: the
    // arguments written after it, if any.
    Var* cursor_variable(const Expr& t, Scope& sc, const std::vector<Arg>*& args);
    void exec_forall(const Stmt& st, Scope& sc);
    Flow loop_over_cursor(const Stmt& st, Scope& sc, CursorState& cur);
    Var* lookup_var(Scope& sc, const std::string& name);
    // The schema whose names and rights the running code has: the owner of the innermost
    // stored subprogram or package that runs with definer's rights, else the session's.
    const std::string& running_schema() const;
    // Whether the running code may call owner's unit `name`: its own, SYS's, or granted EXECUTE.
    bool may_execute(const std::string& owner, const std::string& name);
    // Dynamic SQL text as another schema's code means it: its unqualified tables, and the
    // objects its DDL makes or changes, are the owner's while that code runs.
    std::string with_definer_tables(const std::string& text);
    void open_declared(CursorState& cur, const std::vector<Arg>* args, Scope& sc);
    // A declared cursor's parameters, typed and still NULL, in a scope under its declaration's.
    Scope cursor_parameters(const CursorState& cur);
    [[noreturn]] void raise_record(const ErrorRecord& err);
    void call_statement(const Expr& call, Scope& sc);
    Value eval_name(const Expr& e, Scope& sc);
    // The steps of eval_name: each false when the name is not of its kind.
    bool trigger_name(const Expr& e, Scope& sc, Value& result);
    bool error_function(const Expr& e, Scope& sc, Value& result);
    std::string error_message(long long n) const;
    bool type_call(const Expr& e, Scope& sc, Value& result);
    Value function_call(const Expr& e, Scope& sc);
    Value eval_bind(const Expr& e, Scope& sc);
    Value eval_binary(const Expr& e, Scope& sc);
    // How + - * and unary minus of e's operands are done: as NUMBER; on PLS_INTEGER values,
    // 32 bits that overflow with ORA-01426 wherever the result goes; on SIMPLE_INTEGER values
    // (whole literals alongside), 32 bits that wrap. Literal: whole literals only.
    enum class IntegerArithmetic { Number, Literal, Checked, Wrapping };
    IntegerArithmetic integer_arithmetic(const Expr& e, Scope& sc);
    // The result r of e, which left the 32-bit range, as e's operand types make it.
    Value integer_overflow(const Expr& e, const Value& r, Scope& sc);
    bool builtin_member(const Expr& e, Scope& sc, Value& result);
    Value cursor_attribute(const Expr& e, Scope& sc);
    Value apply_parts(Value v, const std::vector<Part>& parts, size_t from, const Expr& e,
                      Scope& sc);
    // parts[i] applied to the collection v: an element, or a method (and its argument, the
    // next part); the index of the last part it took.
    size_t collection_step(Value& v, const std::vector<Part>& parts, size_t i, const Expr& e,
                           Scope& sc);
    // A package variable named by e (PKG.V or OWNER.PKG.V); used tells how many parts it took.
    bool package_variable(const Expr& e, Scope& sc, Value& out, size_t& used);
    Var* package_var_slot(const Expr& e, Scope& sc, size_t& used);
    SqlPlan& plan_of(const Sql& q, Scope& sc);
    // The steps of plan_of: the schema whose names the statement reads, the columns it can
    // name, where a PL/SQL value it names ends, a record spread into its fields, the text.
    std::string sql_definer(const Unit& u);
    std::set<std::string> columns_named(const Sql& q, const std::string& definer);
    bool names_labelled_var(const Sql& q, size_t k, Scope& sc);
    size_t hole_end(const Sql& q, size_t k, Scope& sc, const std::set<std::string>& columns,
                    const std::vector<bool>& no_columns);
    bool write_record_holes(const Sql& q, size_t k, size_t end, Scope& sc,
                            const std::string& definer, PlanText& out);
    std::string translated_sql(const Sql& q, Scope& sc, const std::string& definer, SqlPlan& plan);
    // The plan's text with this run's literals, when its unit is the block of run_shape().
    void take_run_literals(const Sql& q, SqlPlan& plan);
    std::vector<Value> hole_values(SqlPlan& plan, Scope& sc);
    // The fields of the record the name chain in tokens [begin, end) stands for; none when it
    // is no record.
    std::vector<std::string> record_fields(const Unit& u, size_t begin, size_t end, Scope& sc);
    bool is_record_target(const Expr& e, Scope& sc);
    void store_bulk(const std::vector<ExprP>& into, const std::vector<std::vector<Value>>& rows,
                    Scope& sc);
    std::string pending_label; // the label an EXIT or CONTINUE names, until its loop takes it
    Value return_value;

    // current error for SQLCODE / SQLERRM, innermost handler first
    std::vector<RuntimeError> handling;
    TriggerRow* trigger = nullptr;
    BindSource* binds = nullptr;
    // Called before the first change a top-level call makes, so that its work can be undone
    // as a whole without opening a transaction for calls that only read.
    std::function<void()> before_write;
    void writing();

    struct Frame {
        const Unit* unit;
        int line;
    };
    std::vector<Frame> frames;
    std::string at_line(const Frame& f) const;
    // Adds the innermost frame's line to an error leaving it, unless the stack holds it.
    void note_frame(RuntimeError& e) const;
    int unit_line(const Unit* u, int line) const;

private:
    Flow run_statement(const Stmt& st, Scope& sc);
    Value evaluate(const Expr& e, Scope& sc);

    Session& s_;
    const Unit* shaped_unit_ = nullptr;
    const std::string* shaped_text_ = nullptr;
    std::vector<std::shared_ptr<Unit>> held_; // units whose trees running frames point into
    std::vector<std::shared_ptr<PackageState>> held_packages_;
    std::map<std::string, std::vector<std::pair<std::string, TypeP>>> table_cache_;
    SchemaTypeCache schema_types_;
};

// The owner whose rights a unit runs with: a trigger's owner, a stored subprogram's or package's
// unless it says AUTHID CURRENT_USER; empty for anonymous blocks.
std::string definer_of(const Unit* u);
// The type of a scalar SQL or PL/SQL type name; null for other names.
TypeP sql_type(const TypeSpec& ts);
// SYSDATE, USER and the other names SQL answers without parentheses.
bool is_sql_constant(const std::string& name);
// A SQL function's answer as PL/SQL holds it: a DATE or TIMESTAMP where the function gives one,
// or gives its arguments' type and was given one (datetime_results.cpp).
Value sql_function_result(const std::string& name, const std::vector<Value>& args, Value v);
// Whether e calls a SQL function that gives a TIMESTAMP; adding days to one makes a DATE.
bool timestamp_call(const Expr& e);
// The engine's text of a date or timestamp as a DATE (a fraction and a zone dropped); any other
// value as it is.
Value datetime_as_date(const Value& v);
// The engine's text of a timestamp without a zone as a TIMESTAMP; any other value as it is.
Value datetime_as_timestamp(const Value& v);
// TIMESTAMP 'YYYY-MM-DD HH24:MI:SS[.FF] zone', a literal that names its zone.
Value zoned_literal(const std::string& text);
// DBMS_OUTPUT and the other packages the interpreter answers itself.
bool is_builtin_package(const std::string& name);
RuntimeError error_from_record(const ErrorRecord& err);
// The message of an Oracle error number without its "ORA-nnnnn: " head.
std::string ora_text(int code);

} // namespace ocilite::plsql
