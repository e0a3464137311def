// Expressions of the interpreter: operators with Oracle's NULL rules, names (variables,
// record fields, collection elements and methods, package members, functions), cursor
// attributes, assignment targets and the resolution of declared types.
#include <cmath>
#include <cstdint>

#include "ascii.h"
#include "conn.h"
#include "datetime.h"
#include "object_types.h"
#include "plsql/multiset.h"
#include "plsql/runtime.h"

namespace ocilite::plsql {
namespace {

// Held as a whole number so that date_difference can count seconds in long long and leave the
// single division to number_divided, with no floating-point step between.
constexpr long long kSecondsPerDay = 86400;

// Matches the text from byte i against the pattern from byte j. Ordinary characters advance both
// positions in the loop; recursion happens at a % alone, since that is where several continuations
// have to be tried. An escape of -1 means the condition named no escape character.
bool like_match(const std::string& s, size_t i, const std::string& p, size_t j, int escape)
{
    while (j < p.size()) {
        char c = p[j];
        // An escaped character stands for itself, so with '!' as the escape, "10!%" matches "10%"
        // and not "100". An escape character that ends the pattern fails the length test here and
        // is then compared like any other character.
        if (escape >= 0 && c == static_cast<char>(escape) && j + 1 < p.size()) {
            if (i >= s.size() || s[i] != p[j + 1])
                return false;
            ++i;
            j += 2;
            continue;
        }
        if (c == '%') {
            // Tries the rest of the pattern at every remaining position. For "abc" against "%c"
            // the tails at 0 and 1 fail and the one at 2 matches. The bound includes s.size() so
            // that % can also stand for nothing, as in "abc" against "abc%".
            for (size_t k = i; k <= s.size(); ++k)
                if (like_match(s, k, p, j + 1, escape))
                    return true;
            return false;
        }
        // The text has run out while the pattern still wants a character. A trailing % was handled
        // above and does not get here.
        if (i >= s.size())
            return false;
        if (c == '_') {
            // One character, not one byte.
            ++i;
            // Bytes of the form 10xxxxxx continue a UTF-8 character. Skipping them lets a single _
            // cover a two-byte letter; without this loop the next pattern character would be
            // compared with the middle of that letter.
            while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
                ++i;
            ++j;
            continue;
        }
        if (s[i] != c)
            return false;
        ++i;
        ++j;
    }
    // The pattern is used up, so the match holds just when the text is too: "abcd" does not match
    // "abc".
    return i == s.size();
}

// Adds a possibly fractional or negative number of days. Everything below the day is turned into
// seconds, the whole days are carried into the day number, and the rest is split back into hours,
// minutes and seconds. Text that does not parse as a date raises a value error.
Value date_plus(const Value& d, double days)
{
    DateTime dt;
    if (!parse_iso(d.s, dt))
        value_error();
    double secs = dt.hour * 3600.0 + dt.minute * 60.0 + dt.second + days * 86400.0;
    // floor, not truncation, so that going back past midnight borrows a day. For 06:00 less 0.5
    // day, secs is 21600 - 43200 = -21600, floor gives -1, and the rest is -21600 + 86400 = 64800,
    // which is 18:00 on the day before.
    long day = day_number(dt) + static_cast<long>(std::floor(secs / 86400.0));
    double rest = secs - std::floor(secs / 86400.0) * 86400.0;
    DateTime out = from_day_number(day);
    // Rounding to the nearest second absorbs the binary error of fractions such as 1/3 day, which
    // should come to 28800 seconds and may fall a hair short.
    long r = std::lround(rest);
    // Rounding can fill up the day: a rest of 86399.7 becomes 86400, which would print as hour 24.
    // It is carried to midnight of the next day instead.
    if (r >= 86400) {
        out = from_day_number(day + 1);
        r -= 86400;
    }
    out.hour = static_cast<int>(r / 3600);
    out.minute = static_cast<int>(r / 60 % 60);
    out.second = static_cast<int>(r % 60);
    return Value::date(to_iso(out, false));
}

// a - b of two dates in days, exactly: whole days and a fraction of 86,400 seconds.
Value date_difference(const Value& a, const Value& b)
{
    DateTime x, y;
    if (!parse_iso(a.s, x) || !parse_iso(b.s, y))
        value_error();
    // Two values with a zone are apart by their instants.
    if (x.zoned && y.zoned) {
        // Both are moved to UTC before the subtraction, so 12:00 at +02:00 and 10:00 at +00:00 are
        // zero days apart. When one side has no zone, the clock readings are subtracted as they
        // stand.
        x = utc_of(x);
        y = utc_of(y);
    }
    auto seconds = [](const DateTime& dt) {
        return static_cast<long long>(day_number(dt)) * kSecondsPerDay + dt.hour * 3600LL +
               dt.minute * 60LL + dt.second;
    };
    // The difference stays a whole number of seconds until this division: noon less midnight is
    // 43200 / 86400 = 0.5. The result is negative when a is the earlier date.
    return number_divided(Value::number(seconds(x) - seconds(y)), Value::number(kSecondsPerDay));
}

// NOT of a condition's answer when the condition was written negated; NULL stays NULL.
Value negated_if(bool negated, const Value& answer)
{
    // The NULL test has to come before truth(), whose answer for NULL is neither 0 nor 1 and would
    // come out of the comparison below as FALSE.
    if (!negated || answer.is_null())
        return answer;
    return Value::boolean(truth(answer) == 0);
}

// The comparison operators, with a text compared to a date read as a date first.
Value compared(const std::string& o, Value a, Value b, const NlsForms& nls)
{
    // Collections can be tested for equality alone; an ordering operator on them is an error, not
    // NULL. This branch returns before the scalar conversions below, which do not apply to
    // collections.
    if (a.kind == Value::Coll || b.kind == Value::Coll) {
        if (o != "=" && o != "<>")
            wrong_collection_method(o);
        int same = nested_tables_equal(a, b);
        // A negative answer from nested_tables_equal means unknown and gives NULL. Otherwise the
        // two tests are compared with each other: for unequal tables and "<>", same == 1 is false
        // and o == "=" is false, so the result is TRUE.
        return same < 0 ? Value() : Value::boolean((same == 1) == (o == "="));
    }
    // A time without a zone meets one with a zone in the session's zone.
    static const TypeP kZoned = scalar_type(Type::Timestamp, "TIMESTAMP WITH TIME ZONE");
    auto like = [&](const Value& v) { return v.zoned ? kZoned : scalar_type(Type::Date); };
    // At most one of these two conversions takes effect. Once b has been read as a date of a's
    // kind, b is no longer text and does not differ from a in having a zone, so the mirrored test
    // below finds nothing to do.
    if (a.kind == Value::Date && (b.kind == Value::Text || (a.zoned && !b.zoned)))
        b = coerce(b, *like(a), nls);
    if (b.kind == Value::Date && (a.kind == Value::Text || (b.zoned && !a.zoned)))
        a = coerce(a, *like(b), nls);
    int c = compare(a, b);
    // compare answers -2 when the order is unknown, as with a NULL operand, and the comparison is
    // then NULL. The value must be caught before the tests below, where it would count as "less
    // than".
    if (c == -2)
        return {};
    // The last arm takes ">=" without testing for it, which holds because eval_binary passes just
    // the six comparison operators. A new operator needs an arm of its own before it.
    bool r = o == "="    ? c == 0
             : o == "<>" ? c != 0
             : o == "<"  ? c < 0
             : o == ">"  ? c > 0
             : o == "<=" ? c <= 0
                         : c >= 0;
    return Value::boolean(r);
}

// The arithmetic operators on numbers, and a date plus or minus days or minus a date.
Value arithmetic(const std::string& o, const Value& a, const Value& b)
{
    // NULL is settled first, so the branches below can rely on having two values.
    if (a.is_null() || b.is_null())
        return {};
    // The date cases come before the numeric ones because the operators are the same: a date on
    // either side of "+" takes the other side as days. For "-" the left side must be the date, and
    // what is on the right decides between a number of days and a new date.
    if (o == "+" && a.kind == Value::Date)
        return date_plus(a, to_double(b));
    if (o == "+" && b.kind == Value::Date)
        return date_plus(b, to_double(a));
    if (o == "-" && a.kind == Value::Date) {
        if (b.kind == Value::Date)
            return date_difference(a, b);
        return date_plus(a, -to_double(b));
    }
    if (o == "+")
        return number_plus(a, b);
    if (o == "-")
        return number_minus(a, b);
    if (o == "*")
        return number_times(a, b);
    if (o == "/")
        return number_divided(a, b);
    if (o == "**")
        return number_power(a, b);
    if (o == "MOD")
        return number_mod(a, b);
    value_error();
}

// SQL%BULK_EXCEPTIONS: records of ERROR_INDEX and ERROR_CODE, indexed from 1.
Value bulk_exceptions_collection(const std::vector<std::pair<long long, int>>& failed)
{
    // The record type is built by hand because no declaration in the user's code provides it. The
    // collection type and every record in it share this one object.
    auto record = std::make_shared<Type>();
    record->base = Type::Record;
    for (const char* field : {"ERROR_INDEX", "ERROR_CODE"})
        record->fields.emplace_back(field, scalar_type(Type::Integer, "PLS_INTEGER"));
    Value out = empty_collection(collection_type(record, CollectionKind::Associative));
    for (const auto& [iteration, code] : failed) {
        Value r;
        r.kind = Value::Rec;
        // Each failure gets a Record of its own. A Value holds its record by pointer, so one
        // Record reused across the loop would leave all elements showing the last failure.
        r.rec = std::make_shared<Record>();
        r.rec->type = record;
        r.rec->names = {"ERROR_INDEX", "ERROR_CODE"};
        r.rec->values = {Value::number(iteration), Value::number(static_cast<long long>(code))};
        // Entries are appended in the order of the list, so element 1 is the first failure,
        // whatever its iteration number is. ERROR_INDEX carries that number.
        out.coll->append(r);
    }
    return out;
}

} // namespace

// Entry point for evaluating an expression. evaluate() does the work and calls back here for its
// operands, so an error passes the handler of the innermost expression first and can be given that
// expression's line and column rather than those of the whole statement.
Value Interp::eval(const Expr& e, Scope& sc)
{
    try {
        return evaluate(e, sc);
    } catch (RuntimeError& err) {
        // The error is caught by reference and rethrown with a bare throw, so what place_error
        // writes into it travels on. With no frame running there is no unit to place the line in,
        // hence the null.
        place_error(err, unit_line(frames.empty() ? nullptr : frames.back().unit, e.line), e.col);
        throw;
    }
}

Value Interp::evaluate(const Expr& e, Scope& sc)
{
    switch (e.kind) {
    case Expr::Null:
        return {};
    case Expr::Num:
        // On a number literal the flag marks one too large to hold. The error is raised here, when
        // the literal is evaluated, so it reaches the program as a run-time error.
        if (e.flag)
            raise(1426, "numeric overflow");
        return e.number;
    case Expr::Str:
        // On a string literal the flag marks a date or timestamp literal, and the cast's name
        // tells which. A timestamp with a zone in its text goes to zoned_literal, because the
        // plain path below would not keep the zone.
        if (e.flag) {
            if (e.cast && e.cast->name == "TIMESTAMP" &&
                literal_zone_start(e.str) != std::string_view::npos)
                return zoned_literal(e.str);
            DateTime dt;
            if (!parse_iso(e.str, dt))
                raise(1861, "literal does not match format string");
            // Fractions of a second are written out just for a TIMESTAMP that has some, and
            // v.timestamp records the difference between the two types, which share the Date kind.
            const bool timestamp = e.cast && e.cast->name == "TIMESTAMP";
            Value v = Value::date(to_iso(dt, timestamp && dt.nanos != 0));
            v.timestamp = timestamp;
            return v;
        }
        return Value::text(e.str);
    case Expr::Bool:
        return Value::boolean(e.flag);
    case Expr::Bind:
        return eval_bind(e, sc);
    case Expr::Unary: {
        Value a = eval(*e.a, sc);
        if (e.str == "IS EMPTY" || e.str == "IS A SET")
            return negated_if(e.flag, multiset_test(e.str, a));
        if (e.str == "NOT") {
            // truth() gives 1, 0 or a negative number for TRUE, FALSE and NULL, and NOT leaves the
            // last of these NULL.
            int t = truth(a);
            return t < 0 ? Value() : Value::boolean(t == 0);
        }
        if (a.is_null())
            return {};
        // What is left besides "-" is the sign "+", which changes no value but still requires a
        // number.
        if (e.str != "-")
            return to_number(a);
        Value r = number_negated(a);
        // The 32-bit range has one more negative value than positive ones. Negating -2147483648
        // gives 2147483648, which is outside it, so the overflow rule of the operand's type has to
        // decide.
        if (in_pls_integer_range(a) && !in_pls_integer_range(r))
            return integer_overflow(e, r, sc);
        return r;
    }
    case Expr::Binary:
        return eval_binary(e, sc);
    case Expr::Case: {
        Value subject;
        if (e.a)
            subject = eval(*e.a, sc);
        // With a subject, the branch whose value compares equal is taken; without one, the first
        // condition that is TRUE. NULL meets neither test, so a NULL subject does not match even
        // WHEN NULL. Evaluation stops at the first hit, and later branches are not run.
        for (const auto& [cond, result] : e.whens) {
            bool hit = e.a ? compare(subject, eval(*cond, sc)) == 0 : truth(eval(*cond, sc)) == 1;
            if (hit)
                return eval(*result, sc);
        }
        return e.c ? eval(*e.c, sc) : Value();
    }
    case Expr::Attr:
        return cursor_attribute(e, sc);
    case Expr::IsNull: {
        bool null = eval(*e.a, sc).is_null();
        return Value::boolean(e.flag ? !null : null);
    }
    case Expr::Like: {
        Value a = eval(*e.a, sc), p = eval(*e.b, sc);
        int escape = -1;
        if (e.c) {
            Value x = eval(*e.c, sc);
            // A NULL escape character makes the whole condition NULL. Returning here also keeps
            // the [0] below away from a NULL value.
            if (x.is_null())
                return {};
            escape = static_cast<unsigned char>(to_text(x, nls())[0]);
        }
        if (a.is_null() || p.is_null())
            return {};
        bool m = like_match(to_text(a, nls()), 0, to_text(p, nls()), 0, escape);
        return Value::boolean(e.flag ? !m : m);
    }
    case Expr::Between: {
        Value a = eval(*e.a, sc);
        int lo = compare(a, eval(*e.b, sc)), hi = compare(a, eval(*e.c, sc));
        // One unknown bound need not make the answer unknown. For 5 BETWEEN 10 AND NULL the lower
        // test has already failed, so the answer is FALSE, or TRUE under NOT, where e.flag is set.
        // For 15 BETWEEN 10 AND NULL it is NULL.
        if (lo == -2 || hi == -2) {
            if ((lo != -2 && lo < 0) || (hi != -2 && hi > 0))
                return Value::boolean(e.flag);
            return {};
        }
        bool in = lo >= 0 && hi <= 0;
        return Value::boolean(e.flag ? !in : in);
    }
    case Expr::In: {
        Value a = eval(*e.a, sc);
        // An unknown comparison is remembered rather than returned, because a later item may still
        // match: 1 IN (NULL, 1) is TRUE, while 1 IN (NULL, 2) is NULL. For the same reason 1 NOT
        // IN (NULL, 2) is NULL and not TRUE.
        bool unknown = a.is_null();
        for (const auto& item : e.list) {
            int c = compare(a, eval(*item, sc));
            if (c == 0)
                return Value::boolean(!e.flag);
            if (c == -2)
                unknown = true;
        }
        return unknown ? Value() : Value::boolean(e.flag);
    }
    case Expr::Name:
        return eval_name(e, sc);
    case Expr::Cast:
        return coerce(eval(*e.a, sc), *resolve_type(*e.cast, sc), nls());
    }
    return {};
}

// Inside a trigger the names of the new and old rows are looked at before the ordinary binds, so a
// bind with the same name is not reached there. Field selection such as :NEW.SAL is then left to
// apply_parts, starting at part 0 because the bind's name is not among the parts.
Value Interp::eval_bind(const Expr& e, Scope& sc)
{
    Value v;
    if (trigger && (e.str == trigger->new_name || e.str == trigger->old_name)) {
        auto& row = e.str == trigger->new_name ? trigger->new_row : trigger->old_row;
        v.kind = row ? Value::Rec : Value::Null;
        v.rec = row;
        if (!row) {
            // :OLD of an INSERT and :NEW of a DELETE hold NULLs.
            return {};
        }
        return apply_parts(v, e.parts, 0, e, sc);
    }
    // A failed lookup and having no binds at all are reported alike.
    if (!binds || !binds->get(e.str, v))
        raise(1008, "not all variables bound");
    return apply_parts(v, e.parts, 0, e, sc);
}

Value Interp::eval_binary(const Expr& e, Scope& sc)
{
    const std::string& o = e.str;
    // AND and OR are handled before the operands are evaluated together, because the right side
    // must not run once the left decides: in x <> 0 AND 1 / x > 2 the division is skipped for a
    // zero x. A NULL left side does not decide, since NULL AND FALSE is FALSE and NULL OR TRUE is
    // TRUE.
    if (o == "AND" || o == "OR") {
        int x = truth(eval(*e.a, sc));
        if (o == "AND" && x == 0)
            return Value::boolean(false);
        if (o == "OR" && x == 1)
            return Value::boolean(true);
        int y = truth(eval(*e.b, sc));
        if (o == "AND") {
            if (y == 0)
                return Value::boolean(false);
            return x == 1 && y == 1 ? Value::boolean(true) : Value();
        }
        if (y == 1)
            return Value::boolean(true);
        return x == 0 && y == 0 ? Value::boolean(false) : Value();
    }
    Value a = eval(*e.a, sc);
    Value b = eval(*e.b, sc);
    if (o == "MEMBER" || o == "SUBMULTISET")
        return negated_if(e.flag, multiset_condition(o, a, b));
    // The text after the nine characters of "MULTISET " names the operation, and the flag goes
    // along to multiset_operation.
    if (o.rfind("MULTISET ", 0) == 0)
        return multiset_operation(o.substr(9), e.flag, a, b);
    // Concatenation has to come before the conversion to numbers further down, which would turn
    // text operands into numbers. The limit of 32767 counts bytes, not characters.
    if (o == "||") {
        std::string s = to_text(a, nls()) + to_text(b, nls());
        // A CLOB operand makes the result a CLOB, which has no such bound.
        if (a.lob || b.lob)
            return Value::lob_of(std::move(s), false);
        if (s.size() > 32767)
            value_error("character string buffer too small");
        return Value::text(std::move(s));
    }
    if (o == "=" || o == "<>" || o == "<" || o == ">" || o == "<=" || o == ">=")
        return compared(o, std::move(a), std::move(b), nls());
    // Adding days to the result of a timestamp call is done on its DATE form, which is why the
    // operand is converted before the arithmetic. For "-" just the left side is eligible, as a
    // number less a datetime has no meaning.
    if (o == "+" || o == "-") {
        if (timestamp_call(*e.a) && b.kind == Value::Num)
            a = datetime_as_date(a);
        if (timestamp_call(*e.b) && a.kind == Value::Num && o == "+")
            b = datetime_as_date(b);
    }
    // Text meets an arithmetic operator as the number it reads as by the session's settings.
    a = number_of_text(a, nls());
    b = number_of_text(b, nls());
    Value r = arithmetic(o, a, b);
    // The operand types are looked at only when the result has left the 32-bit range.
    if (in_pls_integer_range(a) && in_pls_integer_range(b) && !in_pls_integer_range(r))
        return integer_overflow(e, r, sc);
    return r;
}

// Decides what becomes of a result outside the 32-bit range: an error for PLS_INTEGER arithmetic,
// a wrapped value for SIMPLE_INTEGER, and the unchanged NUMBER for everything else. 2147483647 + 1
// therefore raises, gives -2147483648 or gives 2147483648, depending on the declared types of the
// operands.
Value Interp::integer_overflow(const Expr& e, const Value& r, Scope& sc)
{
    switch (integer_arithmetic(e, sc)) {
    case IntegerArithmetic::Checked:
        raise(1426, "numeric overflow");
    case IntegerArithmetic::Wrapping:
        // Modulo 2^32, as C++20 converts.
        return Value::number(static_cast<long long>(static_cast<int32_t>(r.whole)));
    case IntegerArithmetic::Number:
    case IntegerArithmetic::Literal:
        break;
    }
    return r;
}

// Works out the arithmetic from the expression's form and the declared types of its variables; no
// operand is evaluated again, so function calls in it do not run twice. Anything it does not
// recognise, such as a field, a call or a division, counts as Number, which is the choice without
// an overflow error.
Interp::IntegerArithmetic Interp::integer_arithmetic(const Expr& e, Scope& sc)
{
    using A = IntegerArithmetic;
    if (e.kind == Expr::Name && e.parts.size() == 1) {
        const Var* v = lookup_var(sc, e.parts[0].name);
        // A variable without a known type is treated as NUMBER too. The type's name is compared
        // because the integer types share one base type and SIMPLE_INTEGER is the one that wraps.
        if (!v || !v->type || !is_pls_integer_type(*v->type))
            return A::Number;
        return v->type->name == "SIMPLE_INTEGER" ? A::Wrapping : A::Checked;
    }
    if (e.kind == Expr::Num)
        return in_pls_integer_range(e.number) ? A::Literal : A::Number;
    if (e.kind == Expr::Unary && e.str == "-")
        return integer_arithmetic(*e.a, sc);
    if (e.kind != Expr::Binary || (e.str != "+" && e.str != "-" && e.str != "*"))
        return A::Number;
    // The rule is applied from the bottom up, so in (a + b) * c a single NUMBER variable anywhere
    // makes the whole expression NUMBER.
    A x = integer_arithmetic(*e.a, sc), y = integer_arithmetic(*e.b, sc);
    if (x == A::Number || y == A::Number)
        return A::Number;
    // Two literals stay Literal, which integer_overflow treats as NUMBER: 2147483647 + 1 written
    // out does not raise. Two operands of the same integer type keep that type's rule.
    if (x == y)
        return x;
    // SIMPLE_INTEGER takes whole literals along; PLS_INTEGER's check needs both sides typed.
    if (x == A::Literal || y == A::Literal)
        return x == A::Wrapping || y == A::Wrapping ? A::Wrapping : A::Number;
    // What remains is PLS_INTEGER with SIMPLE_INTEGER, where the checked rule wins.
    return A::Checked;
}

// Answers the attributes of the implicit cursor SQL and of cursor variables. Both branches reduce
// their cursor to the same four values, and the common end turns these into the answer. A variable
// that the program itself named SQL is taken as a cursor variable.
Value Interp::cursor_attribute(const Expr& e, Scope& sc)
{
    const std::string& a = e.str;
    bool implicit = e.a->kind == Expr::Name && e.a->parts.size() == 1 &&
                    e.a->parts[0].name == "SQL" && !lookup_var(sc, "SQL");
    bool fetched, found, open;
    long long count;
    if (implicit) {
        if (a == "BULK_ROWCOUNT") {
            // The index is the iteration number of the bulk statement. One without a recorded
            // count raises "no data found" instead of answering zero.
            auto it = bulk_rowcount.find(to_whole(eval(*e.list.at(0), sc)));
            if (it == bulk_rowcount.end())
                raise(1403, "no data found");
            return Value::number(it->second);
        }
        if (a == "BULK_EXCEPTIONS")
            return apply_parts(bulk_exceptions_collection(bulk_exceptions), e.parts, 0, e, sc);
        fetched = sql_fetched;
        found = sql_found;
        // The implicit cursor is closed again by the time the program can ask, so ISOPEN is FALSE
        // for it.
        open = false;
        count = sql_rowcount;
    } else {
        const std::vector<Arg>* args = nullptr;
        Var* v = cursor_variable(*e.a, sc, args);
        if (!v)
            raise_undeclared(*e.a, e.a->kind == Expr::Name ? e.a->parts[0].name : "");
        // A cursor variable that refers to no cursor can still be asked ISOPEN, which is FALSE.
        // The same holds for a closed cursor below; the other attributes raise "invalid cursor" in
        // both cases.
        if (v->value.kind != Value::Cur || !v->value.cur) {
            if (a == "ISOPEN")
                return Value::boolean(false);
            raise(1001, "invalid cursor");
        }
        CursorState& c = *v->value.cur;
        if (!c.open && a != "ISOPEN")
            raise(1001, "invalid cursor");
        fetched = c.fetched;
        found = c.found;
        open = c.open;
        count = c.rowcount;
    }
    if (a == "ISOPEN")
        return Value::boolean(open);
    // An open cursor that has not been fetched from has a row count of 0, but SQL%ROWCOUNT is NULL
    // until a statement has run. FOUND and NOTFOUND are NULL before the first fetch in both cases.
    if (a == "ROWCOUNT")
        return implicit && !fetched ? Value() : Value::number(count);
    if (!fetched)
        return {};
    return Value::boolean(a == "FOUND" ? found : !found);
}

// Follows what comes after a name, one part at a time: fields, subscripts, collection methods and
// object methods. An argument list is a part of its own, so R.LIST(3).NAME has the parts R, LIST,
// (3) and NAME. The parameter from is the first part not yet consumed, and v holds the value
// reached so far.
Value Interp::apply_parts(Value v, const std::vector<Part>& parts, size_t from, const Expr& e,
                          Scope& sc)
{
    for (size_t i = from; i < parts.size(); ++i) {
        const Part& p = parts[i];
        if (v.kind == Value::Coll) {
            // collection_step returns the last part it used, and the loop's own increment moves on
            // from there.
            i = collection_step(v, parts, i, e, sc);
            continue;
        }
        if (v.kind == Value::Rec && v.rec && !p.call) {
            Value* f = v.rec->field(p.name);
            // Methods are looked for after the fields, so an attribute hides a method of the same
            // name. The argument list is optional, and i skips it when it was there.
            if (!f && v.rec->type && !v.rec->type->object_name.empty()) {
                std::vector<Callee> members = type_methods(*v.rec->type, p.name, true);
                if (!members.empty()) {
                    if (v.is_null())
                        raise(30625, "method dispatch on NULL SELF argument is disallowed");
                    const bool called = i + 1 < parts.size() && parts[i + 1].call;
                    Value self = v;
                    v = invoke(members, called ? &parts[i + 1].args : nullptr, sc, e, true, &self);
                    i += called ? 1 : 0;
                    continue;
                }
            }
            if (!f)
                raise_at(e.line, e.col, "PLS-00302: component '" + p.name + "' must be declared");
            // Copied in two steps because f points into the record that v refers to. Assigning *f
            // to v directly could release that record while the field is still being read.
            Value copy = *f;
            v = copy;
            continue;
        }
        // In a trigger, selecting from a NULL value gives NULL. Elsewhere the same selection is
        // reported as an unknown component.
        if (v.is_null() && !p.call && trigger)
            return {};
        raise_at(e.line, e.col, "PLS-00302: component '" + p.name + "' must be declared");
    }
    return v;
}

// Performs one subscript or method call on the collection in v and replaces v with the result. The
// return value is the index of the last part consumed: i itself, or i + 1 when the method's
// argument list was used as well.
size_t Interp::collection_step(Value& v, const std::vector<Part>& parts, size_t i, const Expr& e,
                               Scope& sc)
{
    const Part& p = parts[i];
    const std::string method = p.call ? std::string() : p.name;
    const Part* arg = i + 1 < parts.size() && parts[i + 1].call ? &parts[i + 1] : nullptr;
    if (!v.coll) {
        // EXISTS is the one method a NULL collection answers.
        if (method != "EXISTS")
            raise(6531, "Reference to uninitialized collection");
        // The argument is passed over without being evaluated, because the answer does not depend
        // on it.
        v = Value::boolean(false);
        return arg ? i + 1 : i;
    }
    const Collection& c = *v.coll;
    // Evaluates the one argument a subscript or method takes and rejects any other count. An empty
    // method name marks a subscript, which the message calls 'element'.
    auto key = [&](const Part& q) {
        if (q.args.size() != 1)
            raise_at(e.line, e.col,
                     "PLS-00306: wrong number or types of arguments in call to '" +
                         (method.empty() ? std::string("element") : method) + "'");
        return eval(*q.args[0].value, sc);
    };
    if (p.call) {
        // Copied out first: v may hold the only reference to the collection.
        v = Value(c.at(key_of(c, key(p), nls())));
        return i;
    }
    const bool no_argument =
        method == "COUNT" || method == "FIRST" || method == "LAST" || method == "LIMIT";
    // Empty parentheses after a method without arguments are allowed.
    if (no_argument && arg && arg->args.empty())
        ++i;
    if (method == "COUNT") {
        v = Value::number(static_cast<long long>(c.count()));
    } else if (method == "FIRST") {
        v = c.first();
    } else if (method == "LAST") {
        v = c.last();
    } else if (method == "LIMIT") {
        v = c.limit();
    } else if (arg && (method == "EXISTS" || method == "NEXT" || method == "PRIOR")) {
        // A NULL key cannot be looked up, so it is answered before key_of is called: FALSE for
        // EXISTS, NULL for NEXT and PRIOR.
        Value k = key(*arg);
        ++i;
        if (k.is_null())
            v = method == "EXISTS" ? Value::boolean(false) : Value();
        else if (method == "EXISTS")
            v = Value::boolean(c.exists(key_of(c, k, nls())));
        else if (method == "NEXT")
            v = c.next(key_of(c, k, nls()));
        else
            v = c.prior(key_of(c, k, nls()));
    } else {
        // Reached by unknown names and also by methods such as EXTEND or DELETE, which are
        // statements and have no value inside an expression.
        raise_at(e.line, e.col, "PLS-00302: component '" + method + "' must be declared");
    }
    return i;
}

TypeP Interp::record_type(const std::string& name, Scope& sc)
{
    // The innermost scope that declares the name decides. If it declares something other than a
    // record there, the search ends with null, so an outer record type of the same name stays
    // hidden.
    for (Scope* s = &sc; s; s = s->parent)
        if (auto it = s->types.find(name); it != s->types.end())
            return it->second && it->second->base == Type::Record ? it->second : nullptr;
    return nullptr;
}

TypeP Interp::constructed_collection(const std::string& name, Scope& sc)
{
    for (Scope* s = &sc; s; s = s->parent) {
        auto it = s->types.find(name);
        if (it == s->types.end())
            continue;
        const TypeP& t = it->second;
        return t && t->base == Type::Table ? t : nullptr;
    }
    return nullptr;
}

// Builds the collection of a constructor call, converting every argument to the element type. No
// arguments give an empty collection, which is not the same as a NULL one: COUNT is 0 and does not
// raise.
Value Interp::construct_collection(const TypeP& t, const std::vector<Arg>& args, Scope& sc)
{
    Value v = empty_collection(t);
    TypeP elem = t->elem ? t->elem : scalar_type(Type::Any);
    // An associative array is built by index keys alone, the other kinds by position alone.
    const bool associative = t->collection == CollectionKind::Associative;
    for (const Arg& a : args) {
        // The two negations reduce both sides to yes or no, and the error is raised when they
        // differ: a key given for a nested table, or an element without a key for an associative
        // array.
        if (!a.key != !associative)
            raise_unplaced("PLS-00306: wrong number or types of arguments in call to '" + t->name +
                           "'");
        Value value = coerce(eval(*a.value, sc), *elem, nls());
        if (associative)
            v.coll->slot(key_of(*v.coll, eval(*a.key, sc), nls()), {}) = std::move(value);
        else
            v.coll->append(std::move(value));
    }
    return v;
}

// Looks up a type of the running schema for a plain name and of the named owner for OWNER.TYPE.
// Names with more dots cannot be schema types and give null, so callers can go on trying other
// meanings.
TypeP Interp::schema_object_type(const std::string& name)
{
    const auto dot = name.find('.');
    if (dot == std::string::npos)
        return schema_type(s_.conn, running_schema(), name, schema_types_);
    if (name.find('.', dot + 1) != std::string::npos)
        return nullptr;
    const std::string owner = name.substr(0, dot), type = name.substr(dot + 1);
    TypeP t = schema_type(s_.conn, owner, type, schema_types_);
    // Another schema's type is known only to those it granted EXECUTE on it.
    if (t && !may_execute(owner, type))
        raise_unplaced("PLS-00201: identifier '" + name + "' must be declared");
    return t;
}

// An object constructor needs a value for every attribute, unlike construct_record, which lets
// fields keep their initial value. The count check here and the duplicate check there together
// make sure that each attribute is given exactly once.
Value Interp::construct_object(const TypeP& t, const std::vector<Arg>& args, Scope& sc)
{
    if (args.size() != t->fields.size())
        raise_unplaced("PLS-00306: wrong number or types of arguments in call to '" + t->name +
                       "'");
    Value v = construct_record(t, args, sc);
    // Clearing the mark makes the object a value even if all its attributes are NULL; while it is
    // set, assignable refuses to write to an attribute.
    v.rec->atomic_null = false;
    return v;
}

Value Interp::construct_record(const TypeP& t, const std::vector<Arg>& args, Scope& sc)
{
    Value v = initial_value(t);
    std::vector<bool> given(t->fields.size(), false);
    for (size_t i = 0; i < args.size(); ++i) {
        size_t field = i;
        if (!args[i].name.empty()) {
            // A named argument starts from an impossible index, which remains when no field has
            // that name. The check below then rejects unknown names, surplus positional arguments
            // and fields given twice: for T(1, A => 2) with A as the first field, both arguments
            // land on field 0.
            field = t->fields.size();
            for (size_t f = 0; f < t->fields.size(); ++f)
                if (t->fields[f].first == args[i].name)
                    field = f;
        }
        if (field >= t->fields.size() || given[field])
            raise_unplaced("PLS-00306: wrong number or types of arguments in call to '" + t->name +
                           "'");
        given[field] = true;
        v.rec->values[field] = coerce(eval(*args[i].value, sc), *t->fields[field].second, nls());
    }
    return v;
}

// INSERTING, UPDATING, DELETING and UPDATING(column), and the :NEW or :OLD row, in a trigger.
bool Interp::trigger_name(const Expr& e, Scope& sc, Value& result)
{
    const auto& parts = e.parts;
    const std::string& head = parts[0].name;
    // Outside a trigger these names have no special meaning, and eval_name goes on to its other
    // readings.
    if (!trigger)
        return false;
    if (parts.size() == 1) {
        if (head == "INSERTING" || head == "UPDATING" || head == "DELETING") {
            // Each predicate shares its first five letters with its event alone.
            result = Value::boolean(trigger->event.compare(0, 5, head, 0, 5) == 0);
            return true;
        }
    }
    if (parts.size() == 2 && parts[1].call && head == "UPDATING") {
        // The column arrives as text and may be in lower case, so it is raised to upper case to be
        // compared with the changed columns. The event is tested too, so the answer is FALSE for
        // an INSERT or DELETE.
        std::string col = to_text(eval(*parts[1].args.at(0).value, sc), nls());
        bool hit = false;
        for (const auto& c : trigger->changed_columns)
            hit = hit || c == ascii_upper(col);
        result = Value::boolean(trigger->event == "UPDATE" && hit);
        return true;
    }
    // This is the row written without a colon, as in a trigger's WHEN condition; eval_bind deals
    // with the form that has one. A missing row gives NULL for any of its fields.
    if (parts.size() >= 2 && !parts[1].call &&
        (head == trigger->new_name || head == trigger->old_name)) {
        auto& row = head == trigger->new_name ? trigger->new_row : trigger->old_row;
        result = {};
        if (!row)
            return true;
        Value v;
        v.kind = Value::Rec;
        v.rec = row;
        result = apply_parts(v, parts, 1, e, sc);
        return true;
    }
    return false;
}

// SQLCODE, and SQLERRM of the error being handled or of a code.
bool Interp::error_function(const Expr& e, Scope& sc, Value& result)
{
    const auto& parts = e.parts;
    const std::string& head = parts[0].name;
    if (parts.size() == 1 && head == "SQLCODE") {
        // handling is a stack of the errors whose handlers are running, with the innermost at the
        // back. Outside every handler SQLCODE is 0.
        if (handling.empty()) {
            result = Value::number(0LL);
            return true;
        }
        const RuntimeError& h = handling.back();
        // Code 1 is shared by user-defined exceptions and ORA-00001, and h.exception tells them
        // apart: the first gives 1, the second -1. "No data found" gives 100 instead of -1403, and
        // other errors give their negated code.
        result = h.code == 1 && h.exception
                     ? Value::number(1LL)
                     : Value::number(h.code == 1403 ? 100LL : -static_cast<long long>(h.code));
        return true;
    }
    if (head != "SQLERRM" || !(parts.size() == 1 || (parts.size() == 2 && parts[1].call)))
        return false;
    if (parts.size() == 2) {
        // With an argument the message comes from the number passed, not from the error being
        // handled.
        result = Value::text(error_message(to_whole(eval(*parts[1].args.at(0).value, sc))));
        return true;
    }
    result = Value::text(handling.empty() ? "ORA-0000: normal, successful completion"
                                          : handling.back().head());
    return true;
}

// SQLERRM(n): the message of the error with code -n.
std::string Interp::error_message(long long n) const
{
    // The special values are tested in this order because 100 and 1 would otherwise fall under the
    // rule for positive numbers. From the loop on, n is negative.
    if (n == 0)
        return "ORA-0000: normal, successful completion";
    if (n == 100)
        return "ORA-01403: no data found";
    if (n == 1)
        return "User-Defined Exception";
    if (n > 0)
        return "-" + std::to_string(n) + ": non-ORACLE exception ";
    // An application error being handled has its own message, the one it was raised with.
    constexpr long long kFirstApplicationError = -20999, kLastApplicationError = -20000;
    // Searched from the back, so that the innermost of several handled errors with this code
    // supplies the text.
    for (auto h = handling.rbegin(); h != handling.rend(); ++h)
        if (h->code == -n && n >= kFirstApplicationError && n <= kLastApplicationError)
            return h->head();
    // A temporary error is filled in so that head() formats the code and message in the same way
    // as for an error that was really raised. The message is the general one, without the names an
    // actual error would carry.
    RuntimeError x;
    x.code = static_cast<int>(-n);
    x.message = message_without_arguments(x.code);
    return x.head();
}

// A type's static function, or a constructor (of a local, package or schema type), maybe
// followed by what its value is indexed or selected by or by a method.
bool Interp::type_call(const Expr& e, Scope& sc, Value& result)
{
    const auto& parts = e.parts;
    const std::string& head = parts[0].name;
    // TYPE_T.STATIC_FUNCTION[(args)]
    if (parts.size() >= 2 && !parts[1].call)
        if (TypeP t = schema_object_type(head)) {
            // When the type has no static function of that name, nothing is returned yet, and the
            // other readings below are still tried.
            std::vector<Callee> statics = type_methods(*t, parts[1].name, false);
            if (!statics.empty()) {
                const bool called = parts.size() > 2 && parts[2].call;
                result =
                    apply_parts(invoke(statics, called ? &parts[2].args : nullptr, sc, e, true),
                                parts, called ? 3 : 2, e, sc);
                return true;
            }
        }
    if (parts.size() >= 2 && parts[1].call) {
        // Types declared in the program are tried before those of the schema, so a local type
        // hides a schema type of the same name.
        if (TypeP t = constructed_collection(head, sc)) {
            result = apply_parts(construct_collection(t, parts[1].args, sc), parts, 2, e, sc);
            return true;
        }
        if (TypeP t = record_type(head, sc)) {
            result = apply_parts(construct_record(t, parts[1].args, sc), parts, 2, e, sc);
            return true;
        }
        if (TypeP t = schema_object_type(head)) {
            // A schema type is either a collection or an object, and its base type decides which
            // constructor runs and so which rule applies to the arguments.
            Value made = t->base == Type::Table ? construct_collection(t, parts[1].args, sc)
                                                : construct_object(t, parts[1].args, sc);
            result = apply_parts(made, parts, 2, e, sc);
            return true;
        }
    }
    // PKG.TYPE(...) or OWNER.PKG.TYPE(...): a package's collection type constructed.
    if ((parts.size() == 3 || parts.size() == 4) && parts.back().call) {
        std::string name = head;
        bool plain = true;
        // Joins all parts but the last, which is the argument list: OWNER.PKG.T(1) gives
        // "OWNER.PKG.T". A call in the middle, as in F(1).X(2), is no type name and clears plain.
        for (size_t i = 1; i + 1 < parts.size(); ++i) {
            plain = plain && !parts[i].call;
            name += "." + parts[i].name;
        }
        TypeP t = plain ? package_type(name) : nullptr;
        if (t && t->base == Type::Table) {
            result = construct_collection(t, parts.back().args, sc);
            return true;
        }
        // Package records are told apart from object types by the empty object_name. The looser
        // argument rule of construct_record is meant for records alone.
        if (t && t->base == Type::Record && t->object_name.empty()) {
            result = construct_record(t, parts.back().args, sc);
            return true;
        }
        // OWNER.TYPE(...): another schema's object or collection constructed.
        if (plain && !t && parts.size() == 3)
            if (TypeP own = schema_object_type(name)) {
                result = own->base == Type::Table ? construct_collection(own, parts.back().args, sc)
                                                  : construct_object(own, parts.back().args, sc);
                return true;
            }
    }
    return false;
}

// A name alone or called with arguments: a built-in function, else one of SQL's.
Value Interp::function_call(const Expr& e, Scope& sc)
{
    const auto& parts = e.parts;
    const std::string& head = parts[0].name;
    Value result;
    if (builtin_call("", head, parts.size() == 2 ? &parts[1].args : nullptr, sc, e, result))
        return result;
    std::vector<Value> args;
    if (parts.size() == 2)
        for (const Arg& a : parts[1].args)
            args.push_back(eval(*a.value, sc));
    // A bare name reaches SQL just when it is one of the constants written without parentheses.
    // Any other is reported as undeclared here, so that a misspelt variable gets PL/SQL's error
    // and not one from the engine.
    if (parts.size() == 1 && !is_sql_constant(head))
        raise_undeclared(e, head);
    // A datetime's own text: the session's format of its type; one with a zone is written
    // here, where its zone is known, by a model too.
    if (head == "TO_CHAR" && args.size() == 1 && args[0].kind == Value::Date)
        return Value::text(to_text(args[0], nls()));
    if (head == "TO_CHAR" && args.size() == 2 && args[0].zoned && args[1].kind == Value::Text)
        return zoned_text(args[0], args[1].s, nls());
    return sql_function_result(head, args, sql_function(head, args));
}

// Tries the meanings of a name in a fixed order, and the first that fits wins: variables,
// attributes of SELF, labelled blocks, trigger and error names, built-in packages, subprograms,
// package variables, sequences, types, members of SELF's type, and last functions. Moving a step
// changes which declaration hides which.
Value Interp::eval_name(const Expr& e, Scope& sc)
{
    const auto& parts = e.parts;
    const std::string& head = parts[0].name;
    if (Var* v = lookup_var(sc, head))
        return apply_parts(v->value, parts, 1, e, sc);
    // Counting starts at part 0 here, because the head is itself an attribute to be selected from
    // SELF. For a variable it starts at 1, and after a block label at 2.
    if (Var* self = self_holding(sc, head))
        return apply_parts(self->value, parts, 0, e, sc);
    if (parts.size() > 1 && !parts[1].call)
        for (Scope* s = &sc; s; s = s->parent)
            if (!s->label.empty() && s->label == head)
                if (Var* v = s->find_var(parts[1].name))
                    return apply_parts(v->value, parts, 2, e, sc);
    Value result;
    if (trigger_name(e, sc, result) || error_function(e, sc, result) ||
        builtin_member(e, sc, result))
        return result;
    // find_callees and package_variable report through used how many parts belong to the name, so
    // PKG.F(1).X continues at the argument list after two parts.
    size_t used = 0;
    std::vector<Callee> callees;
    if (find_callees(e, used, sc, callees)) {
        const std::vector<Arg>* args =
            used < parts.size() && parts[used].call ? &parts[used].args : nullptr;
        result = invoke(callees, args, sc, e, true);
        return apply_parts(result, parts, used + (args ? 1 : 0), e, sc);
    }
    if (Value pv; package_variable(e, sc, pv, used))
        return apply_parts(pv, parts, used, e, sc);
    // The parts are joined again with dots, so OWNER.SEQ.NEXTVAL reaches SQL as it was written.
    if (parts.size() >= 2 && (parts.back().name == "NEXTVAL" || parts.back().name == "CURRVAL")) {
        std::string text;
        for (const Part& p : parts)
            text += (text.empty() ? "" : ".") + p.name;
        return sql_function(text, {}, false);
    }
    if (type_call(e, sc, result))
        return result;
    // Inside a MEMBER subprogram, another member of its type called without SELF.
    if (Var* self = self_object(sc)) {
        // The call receives a copy of the Value that holds SELF, and the argument list is optional
        // as for other methods.
        std::vector<Callee> members = type_methods(*self->value.rec->type, head, true);
        if (!members.empty()) {
            const bool called = parts.size() > 1 && parts[1].call;
            Value copy = self->value;
            result = invoke(members, called ? &parts[1].args : nullptr, sc, e, true, &copy);
            return apply_parts(result, parts, called ? 2 : 1, e, sc);
        }
    }
    if (parts.size() == 1 || (parts.size() == 2 && parts[1].call))
        return function_call(e, sc);
    raise_undeclared(e, head);
}

// Recognises members of built-in packages, with or without the prefix SYS. False means the name is
// none of these or builtin_call did not take it, and eval_name then carries on.
bool Interp::builtin_member(const Expr& e, Scope& sc, Value& result)
{
    const auto& parts = e.parts;
    if (parts.size() >= 3 && parts[0].name == "SYS" && !parts[1].call && !parts[2].call &&
        is_builtin_package(parts[1].name))
        return builtin_call(parts[1].name, parts[2].name,
                            parts.size() > 3 && parts[3].call ? &parts[3].args : nullptr, sc, e,
                            result);
    // A name of the running schema's own comes before the public one.
    if (parts.size() >= 2 && !parts[1].call && is_builtin_package(parts[0].name) &&
        !lookup_var(sc, parts[0].name) && !own_package(parts[0].name))
        return builtin_call(parts[0].name, parts[1].name,
                            parts.size() > 2 && parts[2].call ? &parts[2].args : nullptr, sc, e,
                            result);
    return false;
}

// Stores a value in a bind, a field of the trigger's new row, or a variable with any selection
// after it. The value has been computed by the caller, so subscripts in the target are evaluated
// after the right-hand side.
void Interp::assign(const Expr& target, const Value& v, Scope& sc)
{
    const auto& parts = target.parts;
    if (target.kind == Expr::Bind) {
        if (trigger && (target.str == trigger->new_name || target.str == trigger->old_name) &&
            !parts.empty()) {
            // The old row cannot be written, nor can the new row of an event that has none, such
            // as DELETE.
            if (target.str == trigger->old_name || !trigger->new_row)
                raise(4085, "cannot change the value of an OLD reference variable");
            // The field is written in the row that trigger->new_row points to, so the change is
            // seen by whoever else holds that row. Records and collections go through copy_value
            // because a Value refers to them by pointer, and the row must not share them with the
            // source.
            Value* f = trigger->new_row->field(parts[0].name);
            if (!f)
                raise_at(target.line, target.col,
                         "PLS-00049: bad bind variable '" + target.str + "." + parts[0].name + "'");
            *f = v.kind == Value::Rec || v.kind == Value::Coll ? copy_value(v) : v;
            return;
        }
        if (!binds || !binds->set(target.str, v))
            raise(1008, "not all variables bound");
        return;
    }
    TypeP type;
    // assignable also delivers the declared type of the place it found, and the value is converted
    // to that before it is stored, so length and precision limits are those of the target.
    Value* slot = assignable(target, parts.size(), sc, type);
    if (!slot)
        raise_undeclared(target, parts[0].name);
    *slot = coerce(v, *type, nls());
}

// Finds the storage behind a target, following its parts up to end, and sets type to the declared
// type there. It returns null when no variable is found and raises for any later failure. The
// pointer leads into the live variable, so use it before anything else can change that variable or
// a collection on the way.
Value* Interp::assignable(const Expr& target, size_t end, Scope& sc, TypeP& type)
{
    const auto& parts = target.parts;
    Var* var = lookup_var(sc, parts[0].name);
    size_t from = 1;
    if (!var && parts.size() > 1 && !parts[1].call) {
        for (Scope* s = &sc; s && !var; s = s->parent)
            if (!s->label.empty() && s->label == parts[0].name) {
                var = s->find_var(parts[1].name);
                from = 2;
            }
    }
    if (!var && (var = self_holding(sc, parts[0].name)))
        from = 0;
    if (!var) {
        size_t used = 0;
        var = package_var_slot(target, sc, used);
        from = used;
    }
    if (!var)
        return nullptr;
    // The constant check stands before the walk, so it protects the fields and elements of a
    // constant as well.
    if (var->constant)
        raise_at(target.line, target.col,
                 "PLS-00363: expression '" + var->name +
                     "' cannot be used as an assignment target");
    Value* slot = &var->value;
    type = var->type;
    for (size_t i = from; i < end; ++i) {
        const Part& p = parts[i];
        if (p.call) {
            if (slot->kind != Value::Coll || !slot->coll)
                raise(6531, "Reference to uninitialized collection");
            Collection& c = *slot->coll;
            Value k = key_of(c, eval(*p.args.at(0).value, sc), nls());
            TypeP elem = c.type->elem ? c.type->elem : scalar_type(Type::Any);
            // A new element is given its initial value first, so that an assignment to
            // LIST(5).NAME finds a record whose field can be selected in the next step.
            slot = &c.slot(k, initial_value(elem));
            type = elem;
            continue;
        }
        if (slot->kind != Value::Rec || !slot->rec)
            raise_at(target.line, target.col,
                     "PLS-00302: component '" + p.name + "' must be declared");
        Record& r = *slot->rec;
        // The attributes of a NULL object cannot be set one by one; the whole object has to be
        // assigned first, for instance from its constructor.
        if (r.atomic_null)
            raise(6530, "Reference to uninitialized composite");
        // A field without a declared type falls back to Any, so type is never left null for the
        // conversion in assign.
        TypeP ft = scalar_type(Type::Any);
        if (r.type)
            for (const auto& [n, t] : r.type->fields)
                if (n == p.name)
                    ft = t;
        slot = r.field(p.name);
        if (!slot)
            raise_at(target.line, target.col,
                     "PLS-00302: component '" + p.name + "' must be declared");
        type = ft;
    }
    return slot;
}

// Turns a written type into a Type. %TYPE and %ROWTYPE are settled against variables first and
// tables second; other names are tried as SQL types, then in the scopes from the inside out, then
// in packages and in the schema. A name that fits nowhere raises.
TypeP Interp::resolve_type(const TypeSpec& ts, Scope& sc)
{
    const std::string& n = ts.name;
    if (ts.pct_type || ts.pct_rowtype) {
        std::vector<std::string> path;
        size_t start = 0;
        for (size_t dot; (dot = n.find('.', start)) != std::string::npos; start = dot + 1)
            path.push_back(n.substr(start, dot - start));
        path.push_back(n.substr(start));
        if (Var* v = lookup_var(sc, path[0])) {
            // The row type of a cursor is made from the columns of its query, since no table need
            // have that shape.
            if (ts.pct_rowtype && v->value.kind == Value::Cur && v->value.cur &&
                v->value.cur->decl) {
                auto t = std::make_shared<Type>();
                t->base = Type::Record;
                t->name = path[0] + "%ROWTYPE";
                // The parameters must be in scope, or the query's plan would read them as columns.
                Scope params = cursor_parameters(*v->value.cur);
                t->fields = query_columns(*v->value.cur->decl->query, params);
                return t;
            }
            TypeP t = v->type;
            // Follows REC.FIELD%TYPE through the declared field types. An unknown field ends the
            // walk with null, and the name is then tried as a table's column.
            for (size_t i = 1; i < path.size() && t; ++i) {
                TypeP next;
                for (const auto& [fname, ft] : t->fields)
                    if (fname == path[i])
                        next = ft;
                t = next;
            }
            if (t)
                return t;
        }
        // Unqualified tables are the running code's owner's.
        std::string running = running_schema() == s_.conn.schema ? "" : running_schema();
        if (ts.pct_rowtype) {
            std::string owner = path.size() > 1 ? path[0] : running;
            auto cols = table_columns(owner, path.back(), true);
            if (!cols.empty()) {
                auto t = std::make_shared<Type>();
                t->base = Type::Record;
                t->name = n + "%ROWTYPE";
                t->fields = cols;
                return t;
            }
        } else if (path.size() >= 2) {
            // The last two names are table and column, and a third before them is the owner:
            // EMP.SAL uses the running schema, HR.EMP.SAL uses HR.
            std::string owner = path.size() > 2 ? path[path.size() - 3] : running;
            for (const auto& [col, t] : table_columns(owner, path[path.size() - 2], true))
                if (col == path.back())
                    return t;
        }
        raise_at(ts.line, ts.col, "PLS-00201: identifier '" + n + "' must be declared");
    }
    if (TypeP t = sql_type(ts))
        return t;
    for (Scope* s = &sc; s; s = s->parent) {
        auto it = s->types.find(n);
        if (it != s->types.end())
            return it->second;
    }
    if (TypeP t = package_type(n))
        return t;
    if (TypeP t = schema_object_type(n))
        return t;
    raise_at(ts.line, ts.col, plsql_unknown_type_error(s_.conn, n));
}

// Finds PKG.TYPE or OWNER.PKG.TYPE and returns null for a name without a dot or an unknown package
// or type. Splitting at the last dot leaves "OWNER.PKG", which is split once more at its first
// dot.
TypeP Interp::package_type(const std::string& n)
{
    size_t dot = n.rfind('.');
    if (dot == std::string::npos)
        return nullptr;
    std::string pkg = n.substr(0, dot), owner = s_.conn.schema;
    if (size_t d2 = pkg.find('.'); d2 != std::string::npos) {
        owner = pkg.substr(0, d2);
        pkg = pkg.substr(d2 + 1);
    }
    // Built-in packages belong to SYS, whichever owner was worked out from the name.
    if (is_builtin_package(pkg))
        owner = "SYS";
    if (PackageState* p = package(owner, pkg, false)) {
        auto it = p->scope->types.find(n.substr(dot + 1));
        if (it != p->scope->types.end())
            return it->second;
    }
    return nullptr;
}

// Maps SQL and PL/SQL type names to the few base types the interpreter works with, and returns
// null for other names so that resolve_type can go on searching. Names are compared exactly and
// must arrive in upper case.
TypeP sql_type(const TypeSpec& ts)
{
    const std::string& n = ts.name;
    // The written name is kept next to the base type because code elsewhere depends on it:
    // integer_arithmetic tells SIMPLE_INTEGER from the other integer types by it.
    auto make = [&](Type::Base b) {
        auto t = std::make_shared<Type>();
        t->base = b;
        t->name = n;
        t->length = ts.length;
        t->precision = ts.precision;
        t->scale = ts.scale;
        return t;
    };
    if (n == "NUMBER" || n == "NUMERIC" || n == "DECIMAL" || n == "DEC" || n == "FLOAT" ||
        n == "REAL" || n == "DOUBLE PRECISION" || n == "BINARY_DOUBLE" || n == "BINARY_FLOAT")
        return make(Type::Number);
    if (n == "INTEGER" || n == "INT" || n == "SMALLINT" || n == "PLS_INTEGER" ||
        n == "BINARY_INTEGER" || n == "NATURAL" || n == "NATURALN" || n == "POSITIVE" ||
        n == "POSITIVEN" || n == "SIGNTYPE" || n == "SIMPLE_INTEGER")
        return make(Type::Integer);
    if (n == "VARCHAR2" || n == "VARCHAR" || n == "STRING" || n == "NVARCHAR2" || n == "LONG" ||
        n == "ROWID" || n == "UROWID" || n == "RAW" || n == "LONG RAW")
        return make(Type::Varchar);
    if (n == "CHAR" || n == "NCHAR" || n == "CHARACTER") {
        auto t = make(Type::Char);
        // A negative length means that none was written. CHAR without a length holds one
        // character, while the other types keep the negative value.
        if (t->length < 0)
            t->length = 1;
        return t;
    }
    if (n == "BOOLEAN")
        return make(Type::Boolean);
    if (n == "DATE")
        return make(Type::Date);
    if (n == "TIMESTAMP" || n == "TIMESTAMP WITH TIME ZONE" ||
        n == "TIMESTAMP WITH LOCAL TIME ZONE")
        return make(Type::Timestamp);
    if (n == "CLOB" || n == "NCLOB" || n == "BLOB")
        return make(Type::Clob);
    if (n == "SYS_REFCURSOR")
        return make(Type::RefCursor);
    return nullptr;
}

// Lists the SQL functions that are written without parentheses. function_call uses it to decide
// whether a bare name may go to SQL, so a name missing here is reported as undeclared.
bool is_sql_constant(const std::string& name)
{
    static const char* kNames[] = {
        "SYSDATE",        "SYSTIMESTAMP",      "USER",           "UID",
        "CURRENT_DATE",   "CURRENT_TIMESTAMP", "LOCALTIMESTAMP", "DBTIMEZONE",
        "SESSIONTIMEZONE"};
    for (const char* n : kNames)
        if (name == n)
            return true;
    return false;
}

} // namespace ocilite::plsql
