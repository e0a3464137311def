// The tree the parser builds for one PL/SQL unit: blocks, declarations, statements and
// expressions, each with the line and column it starts at. A Unit owns its whole tree and
// the source and tokens that embedded SQL is cut from; the runtime only reads it (the SQL
// nodes keep a cache of their translation, filled on first use under the session's lock).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "plsql/lexer.h"
#include "plsql/value.h"

namespace ocilite::plsql {

struct Expr;
struct Stmt;
struct TypeSpec;
struct Block;
struct Unit;
using ExprP = std::unique_ptr<Expr>;
using StmtP = std::unique_ptr<Stmt>;
using StmtList = std::vector<StmtP>;

struct SqlPlan;

struct Where {
    int line = 0, col = 0;
};

struct Arg {
    std::string name; // named notation (p => v); empty when positional
    ExprP key;        // an index key's association in an associative array's constructor
    ExprP value;
};

// One step of a name chain: ".NAME" (the first step is the bare name) or "(args)".
struct Part {
    bool call = false;
    std::string name;
    std::vector<Arg> args;
};

struct Expr : Where {
    enum Kind {
        Null,
        Num,
        Str,
        Bool,
        Name,
        Bind,
        Unary,
        Binary,
        Case,
        Attr,
        IsNull,
        Like,
        Between,
        In,
        Cast
    };
    Kind kind = Null;
    Value number;            // a number literal's value
    std::string str;         // string literal, operator, bind name, attribute name
    bool flag = false;       // boolean literal; NOT for IS NULL / LIKE / BETWEEN / IN / MEMBER /
                             // SUBMULTISET / IS EMPTY / IS A SET; DISTINCT for a MULTISET
                             // operator; a number literal beyond NUMBER's range
    std::vector<Part> parts; // Name: the chain; Bind: ".FIELD" steps after :NEW / :OLD
    ExprP a, b, c;
    std::vector<std::pair<ExprP, ExprP>> whens; // CASE: condition or value, result
    std::vector<ExprP> list;                    // IN list
    std::shared_ptr<TypeSpec> cast;             // CAST's target type; a DATE or TIMESTAMP literal's
};

struct TypeSpec : Where {
    std::string name; // NUMBER, VARCHAR2, ... or a declared type, maybe dotted
    int length = -1, precision = -1, scale = kScaleNotGiven;
    bool pct_type = false, pct_rowtype = false; // name%TYPE / name%ROWTYPE
};

struct Param : Where {
    std::string name;
    bool in = true, out = false;
    TypeSpec type;
    ExprP def;
};

// Embedded SQL: tokens [begin, end) of the unit, without the INTO clause of a SELECT INTO.
struct Sql : Where {
    const Unit* unit = nullptr;
    size_t begin = 0, end = 0;
    size_t into_begin = 0, into_end = 0; // the INTO ... targets cut out, when present
    std::string head;                    // SELECT, INSERT, UPDATE, DELETE, MERGE, ...
    std::vector<ExprP> into;
    bool bulk = false;
    mutable std::shared_ptr<SqlPlan> plan; // the bridge's translation, made on first run
};

struct Subprogram : Where {
    bool function = false;
    std::string name;
    std::vector<Param> params;
    TypeSpec ret;
    std::unique_ptr<Block> body; // null in a package spec or a forward declaration
    bool deterministic = false, pipelined = false;
    // A type's MEMBER subprogram: its first parameter is SELF. A STATIC one has none.
    bool member = false;
    const Unit* unit = nullptr;
};
using SubprogramP = std::shared_ptr<Subprogram>;

struct Field : Where {
    std::string name;
    TypeSpec type;
    ExprP def;
    bool not_null = false;
};

struct Decl : Where {
    enum Kind {
        Var,
        Exception,
        Cursor,
        RecordType,
        TableType,
        RefCursorType,
        Subprog,
        ExceptionInit,
        SubtypeDecl
    };
    Kind kind = Var;
    std::string name;
    TypeSpec type; // variable type; table element type; cursor return type
    ExprP init;
    bool constant = false, not_null = false;
    std::vector<Param> cursor_params;
    std::unique_ptr<Sql> query;
    std::vector<Field> fields; // record type
    TypeSpec index_by;         // table type: empty name for a nested table / varray
    SubprogramP sub;
    int error_code = 0;   // PRAGMA EXCEPTION_INIT
    long long limit = -1; // VARRAY(n)
};

struct Handler : Where {
    std::vector<std::string> names; // OTHERS, or exception names (maybe dotted)
    StmtList body;
};

struct Block : Where {
    std::string label;
    std::vector<Decl> decls;
    StmtList body;
    std::vector<Handler> handlers;
    Where end; // where END stands
};

struct UsingArg {
    bool in = true, out = false;
    ExprP value;
};

struct Stmt : Where {
    enum Kind {
        Null,
        Assign,
        If,
        Loop,
        While,
        ForNum,
        ForCursor,
        Exit,
        Continue,
        Return,
        Nested,
        Raise,
        SqlStmt,
        ExecImmediate,
        Open,
        Fetch,
        Close,
        Call,
        ForAll,
        Case,
        Commit,
        Rollback,
        Savepoint,
        PipeRow
    };
    Kind kind = Null;
    std::string label; // of a loop or a block; EXIT / CONTINUE target
    ExprP target;      // Assign / Call / Open / Fetch / Close / Raise name / cursor of FOR
    ExprP value;       // Assign value; Return value; EXECUTE IMMEDIATE text; CASE subject
    ExprP cond;        // EXIT WHEN; WHILE
    std::vector<std::pair<ExprP, StmtList>> branches; // IF / ELSIF; CASE WHEN
    StmtList otherwise;                               // ELSE
    bool has_else = false;
    StmtList body;
    std::string var; // loop variable
    ExprP lo, hi;
    ExprP step; // FOR ... IN lo .. hi BY step
    bool reverse = false;
    bool save_exceptions = false; // FORALL ... SAVE EXCEPTIONS
    std::unique_ptr<Sql> sql;     // DML / SELECT INTO / cursor FOR query / OPEN FOR / FORALL
    std::unique_ptr<Block> block; // nested block
    std::vector<ExprP> into;      // FETCH / EXECUTE IMMEDIATE INTO
    bool bulk = false;
    ExprP limit;
    std::vector<UsingArg> using_args;
    std::string text; // SAVEPOINT / ROLLBACK TO name
};

// A timing point of a compound trigger; it runs in the scope of the trigger's declarations.
struct TriggerSection {
    std::string timing; // BEFORE, AFTER, INSTEAD OF
    bool row_level = false;
    std::unique_ptr<Block> body;
};

struct TriggerSpec {
    std::string timing;              // BEFORE, AFTER, INSTEAD OF; empty for a compound trigger
    std::vector<std::string> events; // INSERT, UPDATE, DELETE
    std::vector<std::string> update_columns;
    std::string table_owner, table;
    bool row_level = false;
    std::string new_name = "NEW", old_name = "OLD";
    std::string when_text;
    ExprP when;
    std::string referencing_text;
    // A compound trigger: the unit's block holds the declarations, kept for one statement.
    bool compound = false;
    std::vector<TriggerSection> sections;
};

struct Unit {
    std::string owner, name;
    std::string type; // ANONYMOUS BLOCK, PROCEDURE, FUNCTION, PACKAGE, PACKAGE BODY, TRIGGER, TYPE
    std::string source;
    std::vector<Tok> toks;
    std::unique_ptr<Block> block; // anonymous block, trigger body
    SubprogramP sub;              // standalone procedure or function
    std::vector<Decl> decls;      // package spec or body
    std::unique_ptr<Block> init;  // a package body's initialisation part
    TriggerSpec trigger;
    int body_line = 1, body_col = 1; // where a trigger's block starts
    std::string authid = "DEFINER";
    // PRAGMA SERIALLY_REUSABLE: a package whose state lasts one call from the client.
    bool serially_reusable = false;
    // An anonymous block's tokens that blocks of its shape hold literals of their own in
    // (block_shapes.h); a run reads them from its own text.
    std::vector<size_t> shape_literals;
    std::string qualified() const { return owner.empty() ? name : owner + "." + name; }
};

} // namespace ocilite::plsql
