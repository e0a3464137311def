// The built-in packages a PL/SQL caller reaches: DBMS_OUTPUT (the session's line buffer with
// its byte limit), DBMS_LOCK.SLEEP (cut short by a break), DBMS_APPLICATION_INFO,
// DBMS_TRANSACTION, DBMS_UTILITY's error texts, DBMS_METADATA.GET_DDL, DBMS_MVIEW.REFRESH,
// DBMS_RANDOM, DBMS_LOB and RAISE_APPLICATION_ERROR.
#include <chrono>

#include "conn.h"
#include "plsql/multiset.h"
#include "plsql/runtime.h"
#include "registered_calls.h"

namespace ocilite::plsql {
namespace {

// Runs calls to the built-in packages for the interpreter. builtin_call() picks a handler by
// package name, and the handler compares the member with upper-case names, returning true when it
// ran the call and false when it does not know the member. actuals() first puts the arguments in
// the order of the formals; values are then evaluated in the caller's scope, and OUT parameters
// are written back through assign_out(). The output buffer and the application info live in the
// session, while LOB, random and metadata work goes to the SQL functions of the same name.
// Failures leave as raised errors, not as a false result.
constexpr long long kLineLimit = 32767;
// The range ENABLE holds a given size to: 500 becomes 2000 and 5000000 becomes 1000000. A NULL
// size skips it and means no limit.
constexpr long long kMinBuffer = 2000;
constexpr long long kMaxBuffer = 1000000;

// The actual of each formal, by position or by name (p => v); null when not given.
std::vector<const Expr*> actuals(const std::vector<Arg>* args,
                                 std::initializer_list<const char*> formals)
{
    // The result has one slot per formal whatever the call passed, so callers index it without a
    // size check. The pointers belong to the call's argument list and must not outlive it.
    std::vector<const Expr*> out(formals.size(), nullptr);
    if (!args)
        return out;
    size_t pos = 0;
    for (const Arg& a : *args) {
        if (a.name.empty()) {
            if (pos < out.size())
                out[pos] = a.value.get();
            // Only positional arguments move pos. For SUBSTR(x, OFFSET => 5), x fills slot 0, the
            // named one slot 2, and slot 1 stays null for the amount's default.
            ++pos;
            continue;
        }
        size_t i = 0;
        for (const char* f : formals) {
            if (a.name == f)
                out[i] = a.value.get();
            ++i;
        }
    }
    return out;
}

void overflow(const OutputBuffer& o)
{
    raise(20000, "ORU-10027: buffer overflow, limit of " + std::to_string(o.limit) + " bytes");
}

// Adds text to the unfinished line. Both limits are tested before the text is added, so a refused
// write leaves the unfinished line and its byte count as they were. While output is disabled the
// text is dropped without an error.
void output_put(OutputBuffer& o, const std::string& text)
{
    if (!o.enabled)
        return;
    if (o.read_since_write) {
        // What was not read before the next write is discarded, as the server does.
        o.lines.clear();
        // The unfinished line survives the discard, so the count restarts at its size and not at
        // zero: with "ab" pending it becomes 2.
        o.bytes = static_cast<long long>(o.partial.size());
        o.read_since_write = false;
    }
    // The limit covers the whole line, not one call: after 32000 pending bytes, 767 more are
    // accepted and 768 raise.
    if (static_cast<long long>(o.partial.size() + text.size()) > kLineLimit)
        raise(20000, "ORU-10028: line length overflow, limit of 32767 bytes per line");
    // A negative limit is the unlimited buffer. Line ends are not counted, so PUT_LINE('abc') uses
    // three bytes.
    if (o.limit >= 0 && o.bytes + static_cast<long long>(text.size()) > o.limit)
        overflow(o);
    o.partial += text;
    o.bytes += static_cast<long long>(text.size());
}

void output_new_line(OutputBuffer& o)
{
    if (!o.enabled)
        return;
    // The empty put adds no bytes but applies the discard after a read, so a NEW_LINE by itself
    // also starts from a fresh buffer.
    output_put(o, std::string());
    o.lines.push_back(std::move(o.partial));
    // A moved-from string has no specified content, so it is cleared before the next line is built
    // in it.
    o.partial.clear();
}

} // namespace

// Writes an OUT parameter back to the caller's actual. A missing actual is reported at the call's
// own position, and raise_at() must not return, since the next statement dereferences e.
void Interp::assign_out(const Expr* e, const Value& v, Scope& sc, const Expr& where,
                        const std::string& member)
{
    if (!e)
        raise_at(where.line, where.col,
                 "PLS-00306: wrong number or types of arguments in call to '" + member + "'");
    assign(*e, v, sc);
}

bool Interp::dbms_output_call(const std::string& member, const std::vector<Arg>* args, Scope& sc,
                              const Expr& where)
{
    OutputBuffer& o = s_.output;
    auto value_of = [&](const Expr* e) { return e ? eval(*e, sc) : Value(); };
    auto out_to = [&](const Expr* e, const Value& v) { assign_out(e, v, sc, where, member); };
    if (member == "ENABLE") {
        auto a = actuals(args, {"BUFFER_SIZE"});
        // An omitted size and a NULL one differ: the first gives 20000 bytes, the second no limit
        // at all.
        Value size = a[0] ? eval(*a[0], sc) : Value::number(20000LL);
        if (size.is_null()) {
            o.limit = -1;
        } else {
            long long n = to_whole(size);
            o.limit = std::clamp(n, kMinBuffer, kMaxBuffer);
        }
        // Lines already buffered stay; ENABLE changes only the limit and the flag, so a second
        // call loses no output.
        o.enabled = true;
        return true;
    }
    if (member == "DISABLE") {
        // Finished lines and the unfinished one are dropped together, and the limit and flags
        // return to OutputBuffer's own defaults.
        o = OutputBuffer();
        return true;
    }
    if (member == "PUT" || member == "PUT_LINE") {
        auto a = actuals(args, {"A"});
        output_put(o, to_text(value_of(a[0]), nls()));
        if (member == "PUT_LINE")
            output_new_line(o);
        return true;
    }
    if (member == "NEW_LINE") {
        output_new_line(o);
        return true;
    }
    if (member == "GET_LINE") {
        auto a = actuals(args, {"LINE", "STATUS"});
        // Only finished lines can be read; text from PUT that no NEW_LINE has ended does not
        // count. With none left, the line is NULL and the status 1.
        if (o.lines.empty()) {
            out_to(a[0], Value());
            out_to(a[1], Value::number(1LL));
        } else {
            std::string line = std::move(o.lines.front());
            o.lines.pop_front();
            o.bytes -= static_cast<long long>(line.size());
            // From here the next write throws away whatever lines are still unread.
            o.read_since_write = true;
            out_to(a[0], Value::text(line));
            out_to(a[1], Value::number(0LL));
        }
        return true;
    }
    if (member == "GET_LINES") {
        auto a = actuals(args, {"LINES", "NUMLINES"});
        // NUMLINES is read as the number wanted and later overwritten with the number delivered:
        // 10 wanted with 3 lines buffered returns 3.
        long long want = to_whole(value_of(a[1]));
        Var* v = a[0] && a[0]->kind == Expr::Name ? lookup_var(sc, a[0]->parts[0].name) : nullptr;
        // The collection is filled in place, so the actual has to be a variable that already holds
        // one. Passing a null actual to out_to() raises the wrong-arguments error, so the
        // dereference below is reached only with a collection.
        if (!v || v->value.kind != Value::Coll || !v->value.coll)
            out_to(nullptr, Value());
        Collection& c = *v->value.coll;
        c.erase_all();
        long long n = 0;
        for (; n < want && !o.lines.empty(); ++n) {
            // The size is taken off before the line is moved out, as the moved string no longer
            // tells its length.
            o.bytes -= static_cast<long long>(o.lines.front().size());
            c.append(Value::text(std::move(o.lines.front())));
            o.lines.pop_front();
        }
        o.read_since_write = true;
        out_to(a[1], Value::number(n));
        return true;
    }
    return false;
}

// DBMS_LOB on the LOB values a block holds: the reads are the SQL functions'; the writes build
// the new value and assign it (a locator into a stored row is not kept).
bool Interp::dbms_lob_call(const std::string& member, const std::vector<Arg>* args, Scope& sc,
                           const Expr& where, Value& result)
{
    auto value_of = [&](const Expr* e) { return e ? eval(*e, sc) : Value(); };
    auto text_of = [&](const Expr* e) { return to_text(value_of(e), nls()); };
    auto out_to = [&](const Expr* e, const Value& v) { assign_out(e, v, sc, where, member); };
    auto length_of = [&](const Value& v) {
        // GETLENGTH of a NULL LOB is NULL; counting it as 0 lets the range checks below compare
        // plain numbers.
        std::vector<Value> lob{v};
        Value n = sql_function("DBMS_LOB.GETLENGTH", lob);
        return n.is_null() ? 0LL : to_whole(n);
    };
    // The SQL functions take their arguments by position: an optional one left out before one
    // given by name is passed as its default (defaults: those of the trailing formals).
    auto read = [&](const std::string& fn, std::initializer_list<const char*> names,
                    std::initializer_list<long long> defaults) {
        // Trailing arguments that were not given are cut off, which leaves them to the SQL
        // function's own defaults.
        auto a = actuals(args, names);
        size_t given = a.size();
        while (given > 0 && !a[given - 1])
            --given;
        // INSTR has four formals and two defaults, so optional ones start at index 2. INSTR(lob,
        // 'x', NTH => 2) leaves slot 2 empty, which takes default 0, and the function gets (lob,
        // 'x', 1, 2). A required argument left out is passed as NULL.
        const size_t first_optional = a.size() - defaults.size();
        std::vector<Value> values;
        for (size_t i = 0; i < given; ++i)
            values.push_back(a[i] || i < first_optional
                                 ? value_of(a[i])
                                 : Value::number(*(defaults.begin() + (i - first_optional))));
        result = sql_function("DBMS_LOB." + fn, values);
        return true;
    };
    if (member == "GETLENGTH")
        return read(member, {"LOB_LOC"}, {});
    if (member == "SUBSTR")
        return read(member, {"LOB_LOC", "AMOUNT", "OFFSET"}, {32767, 1});
    if (member == "INSTR")
        return read(member, {"LOB_LOC", "PATTERN", "OFFSET", "NTH"}, {1, 1});
    if (member == "COMPARE")
        return read(member, {"LOB_1", "LOB_2", "AMOUNT", "OFFSET_1", "OFFSET_2"},
                    {4294967295LL, 1, 1});
    // A new temporary LOB is empty, not NULL; the variable's type makes it a CLOB or a BLOB.
    if (member == "CREATETEMPORARY") {
        out_to(actuals(args, {"LOB_LOC"})[0], Value::lob_of({}, false));
        return true;
    }
    if (member == "FREETEMPORARY") {
        // Freeing is just setting the variable to NULL; there is no separate temporary storage to
        // release here.
        out_to(actuals(args, {"LOB_LOC"})[0], Value());
        return true;
    }
    if (member == "APPEND") {
        auto a = actuals(args, {"DEST_LOB", "SRC_LOB"});
        Value dest = value_of(a[0]), src = value_of(a[1]);
        // One binary side is enough to make the result binary; otherwise both sides are joined as
        // text.
        if (dest.bytes || src.bytes)
            out_to(a[0], Value::raw(dest.s + src.s));
        else
            out_to(a[0], Value::text(text_of(a[0]) + text_of(a[1])));
        return true;
    }
    if (member == "WRITEAPPEND") {
        auto a = actuals(args, {"LOB_LOC", "AMOUNT", "BUFFER"});
        long long amount = to_whole(value_of(a[1]));
        Value buffer = value_of(a[2]);
        // A BLOB's amount counts bytes.
        if (buffer.bytes) {
            if (amount < 1 || amount > static_cast<long long>(buffer.s.size()))
                raise(21560, "argument 2 is null, invalid, or out of range");
            out_to(a[0], Value::raw(value_of(a[0]).s + buffer.s.substr(0, static_cast<size_t>(amount))));
            return true;
        }
        // A CLOB's amount counts characters of text, as the SQL functions do, never bytes.
        if (amount < 1 || amount > length_of(buffer))
            raise(21560, "argument 2 is null, invalid, or out of range");
        // SUBSTR cuts by characters, so an amount of 3 from 'héllo' appends 'hél', which is four
        // bytes in UTF-8.
        std::vector<Value> part{buffer, Value::number(amount), Value::number(1LL)};
        out_to(a[0],
               Value::text(text_of(a[0]) + to_text(sql_function("DBMS_LOB.SUBSTR", part), nls())));
        return true;
    }
    if (member == "TRIM") {
        auto a = actuals(args, {"LOB_LOC", "NEWLEN"});
        long long length = to_whole(value_of(a[1]));
        Value lob = value_of(a[0]);
        if (length < 0)
            raise(21560, "argument 2 is null, invalid, or out of range");
        // The length is compared in the LOB's own unit, as GETLENGTH reports it. Trimming to the
        // current length is allowed; one more raises.
        if (length > length_of(lob))
            raise(22926, "specified trim length is greater than current LOB value's length");
        std::vector<Value> values{lob, Value::number(length), Value::number(1LL)};
        // A trim to zero leaves an empty LOB of the same kind, CLOB or BLOB, without asking SUBSTR
        // for nothing.
        out_to(a[0], length == 0 ? Value::lob_of({}, lob.bytes)
                                 : sql_function("DBMS_LOB.SUBSTR", values));
        return true;
    }
    if (member == "READ") {
        auto a = actuals(args, {"LOB_LOC", "AMOUNT", "OFFSET", "BUFFER"});
        std::vector<Value> values{value_of(a[0]), value_of(a[1]), value_of(a[2])};
        Value part = sql_function("DBMS_LOB.SUBSTR", values);
        // A NULL piece means there was nothing to read, which is how a loop of READ calls learns
        // that it has reached the end.
        if (part.is_null())
            raise(1403, "no data found");
        std::vector<Value> length{part};
        // AMOUNT returns what was really read: 100 asked for at offset 8 of a ten-character CLOB
        // gives back 3.
        out_to(a[1], sql_function("DBMS_LOB.GETLENGTH", length));
        out_to(a[3], part);
        return true;
    }
    return false;
}

// STANDARD's RAISE_APPLICATION_ERROR, CARDINALITY and SET.
bool Interp::standard_call(const std::string& member, const std::vector<Arg>* args, Scope& sc,
                           Value& result)
{
    auto value_of = [&](const Expr* e) { return e ? eval(*e, sc) : Value(); };
    if (member == "RAISE_APPLICATION_ERROR") {
        auto a = actuals(args, {"NUM", "MSG", "KEEPERRORSTACK"});
        Value num = value_of(a[0]);
        // A NULL number is taken as 0, which lies outside the range and so raises ORA-21000 below.
        long long n = num.is_null() ? 0 : to_whole(num);
        // Both ends, -20000 and -20999, are allowed.
        if (n > -20000 || n < -20999)
            raise(21000, "error number argument to raise_application_error of " +
                             (num.is_null() ? "0" : to_text(num, nls())) + " is out of range");
        std::string msg = to_text(value_of(a[1]), nls());
        if (msg.size() > 2048)
            msg.resize(2048);
        RuntimeError e;
        // The record keeps codes positive: -20001 is stored as 20001.
        e.code = static_cast<int>(-n);
        e.message = msg;
        const Value keep = value_of(a[2]);
        // Only a Boolean TRUE keeps the earlier errors; an omitted or NULL argument replaces the
        // stack, as FALSE does.
        e.replaces_stack = keep.kind != Value::Bool || !keep.b;
        throw e;
    }
    // With any other number of arguments these names are not taken as the built-ins, and the call
    // is left unrecognized.
    if ((member == "CARDINALITY" || member == "SET") && args && args->size() == 1) {
        Value table = value_of((*args)[0].value.get());
        result = member == "SET" ? distinct_set(table) : cardinality(table);
        return true;
    }
    return false;
}

// The module, action and client info are fields of the session, not of the run, so a later block
// can read what an earlier one set.
bool Interp::application_info_call(const std::string& member, const std::vector<Arg>* args,
                                   Scope& sc, const Expr& where)
{
    auto value_of = [&](const Expr* e) { return e ? eval(*e, sc) : Value(); };
    auto out_to = [&](const Expr* e, const Value& v) { assign_out(e, v, sc, where, member); };
    if (member == "SET_MODULE") {
        auto a = actuals(args, {"MODULE_NAME", "ACTION_NAME"});
        s_.module = to_text(value_of(a[0]), nls());
        s_.action = to_text(value_of(a[1]), nls());
    } else if (member == "SET_ACTION") {
        s_.action = to_text(value_of(actuals(args, {"ACTION_NAME"})[0]), nls());
    } else if (member == "SET_CLIENT_INFO") {
        s_.client_info = to_text(value_of(actuals(args, {"CLIENT_INFO"})[0]), nls());
    } else if (member == "READ_MODULE") {
        auto a = actuals(args, {"MODULE_NAME", "ACTION_NAME"});
        out_to(a[0], Value::text(s_.module));
        out_to(a[1], Value::text(s_.action));
    } else if (member == "READ_CLIENT_INFO") {
        out_to(actuals(args, {"CLIENT_INFO"})[0], Value::text(s_.client_info));
    } else {
        return false;
    }
    return true;
}

// DBMS_MVIEW.REFRESH: every method gives the rows of a complete refresh; the list names views by
// commas.
void Interp::refresh_views(const std::vector<Arg>* args, Scope& sc)
{
    auto a = actuals(args, {"LIST", "METHOD"});
    // The added comma ends the last name too, so the loop needs no case for it: "A,B" is read as
    // "A,B,".
    std::string list = to_text(a[0] ? eval(*a[0], sc) : Value(), nls()) + ",";
    writing();
    for (size_t start = 0, comma; (comma = list.find(',', start)) != std::string::npos;
         start = comma + 1) {
        std::string name = list.substr(start, comma - start);
        // Blank entries, as in "A, ,B", are skipped; other names are passed on with their spaces.
        if (name.find_first_not_of(' ') == std::string::npos)
            continue;
        ErrorRecord err;
        // The first view that fails ends the call with its error, and the names after it are not
        // tried.
        if (!g_registered_calls.refresh_materialized_view(s_.conn, name, err))
            raise_record(err);
    }
}

// The session's generator lives with its SQL functions, shared by both.
bool Interp::random_call(const std::string& member, const std::vector<Arg>* args, Scope& sc,
                         Value& result)
{
    auto value_of = [&](const Expr* e) { return e ? eval(*e, sc) : Value(); };
    // There is nothing to shut down, so the generator keeps its state and later calls go on from
    // it.
    if (member == "TERMINATE")
        return true;
    std::vector<Value> values;
    if (member == "SEED" || member == "INITIALIZE") {
        values.push_back(value_of(actuals(args, {"VAL"})[0]));
        sql_function("DBMS_RANDOM.SEED", values);
        return true;
    }
    // VALUE has two forms. With arguments it passes the low and high bounds; without any it falls
    // through to the checks below and is called with an empty list.
    if (member == "VALUE" && args && !args->empty()) {
        auto a = actuals(args, {"LOW", "HIGH"});
        values = {value_of(a[0]), value_of(a[1])};
    } else if (member == "STRING") {
        auto a = actuals(args, {"OPT", "LEN"});
        values = {value_of(a[0]), value_of(a[1])};
    } else if (member != "VALUE" && member != "NORMAL" && member != "RANDOM") {
        return false;
    }
    result = sql_function("DBMS_RANDOM." + member, values);
    return true;
}

bool Interp::utility_call(const std::string& member, Value& result)
{
    if (member == "FORMAT_ERROR_STACK") {
        // The last entry of handling is the innermost error being handled. Outside a handler the
        // result is NULL.
        result = handling.empty() ? Value() : Value::text(handling.back().head() + "\n");
        return true;
    }
    if (member == "FORMAT_ERROR_BACKTRACE") {
        std::string text;
        if (!handling.empty())
            for (const auto& line : handling.back().stack)
                text += line + "\n";
        result = Value::text(text);
        return true;
    }
    if (member == "GET_TIME") {
        // A steady clock is not moved by changes to the system time. Its start is arbitrary, so
        // only the difference between two calls has a meaning.
        auto now = std::chrono::steady_clock::now().time_since_epoch();
        long long cs = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() / 10;
        // Milliseconds divided by 10 are hundredths of a second: 12345 ms gives 1234. The
        // remainder keeps the result below 2147483647, after which it starts again from 0.
        result = Value::number(static_cast<long long>(cs % 2147483647));
        return true;
    }
    return false;
}

// Sends a call to its package's handler. An empty pkg is an unqualified name, looked for among
// STANDARD's members. Functions leave their value in result; procedures do not set it.
bool Interp::builtin_call(const std::string& pkg, const std::string& member,
                          const std::vector<Arg>* args, Scope& sc, const Expr& where, Value& result)
{
    auto value_of = [&](const Expr* e) { return e ? eval(*e, sc) : Value(); };
    if (pkg.empty() || pkg == "STANDARD" || pkg == "DBMS_STANDARD")
        return standard_call(member, args, sc, result);
    if (pkg == "DBMS_OUTPUT")
        return dbms_output_call(member, args, sc, where);
    if (pkg == "DBMS_LOCK" || pkg == "DBMS_SESSION") {
        if (member != "SLEEP")
            return false;
        auto a = actuals(args, {"SECONDS"});
        double secs = to_double(value_of(a[0]));
        if (secs < 0 || secs > 3600000)
            raise(38148, "invalid time limit specified");
        // The sleep reports false when it was cut short, and the block then ends with ORA-01013
        // instead of going on early.
        if (!s_.conn.sleep_interruptible(secs))
            raise(1013, "user requested cancel of current operation");
        return true;
    }
    if (pkg == "DBMS_APPLICATION_INFO")
        return application_info_call(member, args, sc, where);
    if (pkg == "DBMS_TRANSACTION" && member == "LOCAL_TRANSACTION_ID") {
        auto a = actuals(args, {"CREATE_TRANSACTION"});
        // Only TRUE starts a transaction, and it does so before the identifier is asked for, so
        // that there is one to report. FALSE, NULL or no argument just reports the present state.
        if (a[0] && truth(eval(*a[0], sc)) == 1) {
            writing();
            ErrorRecord err;
            if (!s_.conn.begin_if_needed(err))
                raise_record(err);
        }
        result = sql_function("DBMS_TRANSACTION.LOCAL_TRANSACTION_ID", {});
        return true;
    }
    if (pkg == "DBMS_METADATA" && member == "GET_DDL") {
        auto a = actuals(args, {"OBJECT_TYPE", "NAME", "SCHEMA"});
        result =
            sql_function("DBMS_METADATA.GET_DDL", {value_of(a[0]), value_of(a[1]), value_of(a[2])});
        return true;
    }
    if ((pkg == "DBMS_MVIEW" || pkg == "DBMS_SNAPSHOT") && member == "REFRESH") {
        refresh_views(args, sc);
        return true;
    }
    if (pkg == "DBMS_RANDOM")
        return random_call(member, args, sc, result);
    if (pkg == "DBMS_LOB")
        return dbms_lob_call(member, args, sc, where, result);
    if (pkg == "DBMS_UTILITY")
        return utility_call(member, result);
    return false;
}

// The names here are those builtin_call() tests for, and the two lists must change together. A
// true result says only that the package is known; the member may still be refused.
bool is_builtin_package(const std::string& name)
{
    return name == "DBMS_OUTPUT" || name == "DBMS_LOCK" || name == "DBMS_SESSION" ||
           name == "DBMS_APPLICATION_INFO" || name == "DBMS_TRANSACTION" ||
           name == "DBMS_UTILITY" || name == "DBMS_METADATA" || name == "DBMS_MVIEW" ||
           name == "DBMS_SNAPSHOT" || name == "DBMS_RANDOM" || name == "DBMS_LOB" ||
           name == "STANDARD" || name == "DBMS_STANDARD";
}

} // namespace ocilite::plsql
