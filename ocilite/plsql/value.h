// PL/SQL values and types at run time: NULL, numbers, text, booleans, dates, records,
// collections (collection.h) and cursor references, with the conversions and the checks an
// assignment makes (VARCHAR2 length, NUMBER precision), raising Oracle's errors.
// Values are copied on assignment (records and collections deeply), as PL/SQL does.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "decimal.h"

namespace ocilite {
struct DateLanguage;
struct TimeZone;
} // namespace ocilite

namespace ocilite::plsql {

// The session settings that a value turned into text (or text into a date) follows where no
// model is given: NLS_DATE_FORMAT, NLS_TIMESTAMP_FORMAT, NLS_TIMESTAMP_TZ_FORMAT,
// NLS_DATE_LANGUAGE and the decimal character of NLS_NUMERIC_CHARACTERS; and TIME_ZONE, in which
// a time without a zone is read where one with a zone is wanted. Read at each use, as a block
// may change them.
struct NlsForms {
    const std::string& date;
    const std::string& timestamp;
    const std::string& timestamp_tz;
    const DateLanguage& language;
    char decimal_mark;
    const TimeZone& zone;
};

struct Type;
using TypeP = std::shared_ptr<const Type>;
struct CursorState;
struct Value;

// What a Type::Table is: an associative array (INDEX BY), a nested table or a VARRAY.
enum class CollectionKind : unsigned char { Associative, Nested, Varray };

// The scale of a type declared without one: NUMBER(5,-1) needs every small negative number.
constexpr int kScaleNotGiven = -1000;

struct Type {
    enum Base {
        Number,
        Integer,
        Varchar,
        Char,
        Boolean,
        Date,
        Timestamp,
        Clob,
        Record,
        Table,
        RefCursor,
        Any
    };
    Base base = Any;
    std::string name; // the declared name: NUMBER, VARCHAR2, PLS_INTEGER, or a user type
    int length = -1, precision = -1, scale = kScaleNotGiven;
    std::vector<std::pair<std::string, TypeP>> fields; // record
    TypeP elem;                                        // table
    CollectionKind collection = CollectionKind::Associative;
    long long limit = -1; // a VARRAY's
    bool index_by_string = false;
    bool not_null = false;
    // A type of the schema (CREATE TYPE): its "OWNER.NAME", and an object's supertypes'.
    std::string object_name;
    std::vector<std::string> supertypes;
    bool ref = false; // a REF attribute: the reference's bytes as text
    // The declaration a RECORD or collection type comes from: two types are one only when it
    // is the same, however alike they are written. Null for types no declaration names.
    const void* origin = nullptr;
    // A RECORD's field defaults, evaluated where the type is declared; NULL where none.
    std::vector<Value> defaults;
    // The SQL data type ALL_ARGUMENTS reports.
    std::string sql_name() const;
};

TypeP scalar_type(Type::Base base, const std::string& name = {});
inline bool is_datetime(const Type& t)
{
    return t.base == Type::Date || t.base == Type::Timestamp;
}

struct Record;
struct Collection;

struct Value {
    enum Kind { Null, Num, Text, Bool, Date, Rec, Coll, Cur };
    // How a number is held: a whole number that 64 bits hold (the fast path), any other NUMBER
    // exactly, or a BINARY_DOUBLE / BINARY_FLOAT.
    enum Form : unsigned char { Whole, Exact, Binary };
    Kind kind = Null;
    Form form = Whole;
    bool single = false; // a BINARY_FLOAT's: written with a float's digits
    bool b = false;
    long long whole = 0;
    double binary = 0;
    std::shared_ptr<const Decimal> exact; // shared: values are copied often, never changed
    std::string s;                        // text; a date as "YYYY-MM-DD HH:MM:SS"
    // A RAW or BLOB value: s holds its bytes, which go back to the engine as bytes, not text.
    bool bytes = false;
    // Text a client bound as CHAR: SQL compares it blank-padded with CHAR values.
    bool fixed = false;
    // A CLOB or BLOB: text past 32,767 bytes, and one of no characters or bytes (EMPTY_CLOB, a
    // new temporary LOB) is no NULL.
    bool lob = false;
    // A date of a TIMESTAMP: s may hold a fraction ("YYYY-MM-DD HH:MM:SS.FFFFFF").
    bool timestamp = false;
    // A TIMESTAMP WITH TIME ZONE (timestamp is set too): s holds the stored form of one, its
    // instant and zone (to_stored_zoned). One WITH LOCAL TIME ZONE is such an instant shown in
    // the session's zone, without one.
    bool zoned = false;
    bool local = false;
    std::shared_ptr<Record> rec;
    std::shared_ptr<Collection> coll;
    std::shared_ptr<CursorState> cur;

    // A collection without a Collection is an uninitialised nested table or VARRAY: NULL; so is
    // an atomically NULL object.
    bool is_null() const;
    static Value number(long long v)
    {
        Value x;
        x.kind = Num;
        x.whole = v;
        return x;
    }
    // In its narrowest exact form; ORA-01426 beyond the largest NUMBER.
    static Value number(const Decimal& d);
    static Value number(double) = delete; // a NUMBER is exact: say binary_number() for a double
    static Value binary_number(double v)
    {
        Value x;
        x.kind = Num;
        x.form = Binary;
        x.binary = v;
        return x;
    }
    static Value text(std::string v)
    {
        Value x;
        // Oracle has no empty string.
        if (v.empty())
            return x;
        x.kind = Text;
        x.s = std::move(v);
        return x;
    }
    static Value raw(std::string v)
    {
        Value x = text(std::move(v));
        x.bytes = x.kind == Text;
        return x;
    }
    // A LOB holding v, which may be empty; bytes for a BLOB.
    static Value lob_of(std::string v, bool binary)
    {
        Value x;
        x.kind = Text;
        x.s = std::move(v);
        x.bytes = binary;
        x.lob = true;
        return x;
    }
    static Value boolean(bool v)
    {
        Value x;
        x.kind = Bool;
        x.b = v;
        return x;
    }
    static Value date(std::string iso)
    {
        Value x;
        x.kind = Date;
        x.s = std::move(iso);
        return x;
    }
};

// The length of a date's text without a fraction.
constexpr size_t kWholeSecondsIso = 19;

struct Record {
    TypeP type;
    std::vector<std::string> names;
    std::vector<Value> values;
    // An object of a schema type that is NULL as a whole: its attributes read as NULL and
    // cannot be set (ORA-06530).
    bool atomic_null = false;
    Value* field(const std::string& name)
    {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return &values[i];
        return nullptr;
    }
};

inline bool Value::is_null() const
{
    return kind == Null || (kind == Coll && !coll) || (kind == Rec && rec && rec->atomic_null);
}

// A raised PL/SQL exception on its way up: Oracle's number and message, the ORA-06512 lines
// gathered while it leaves units, and the declared exception it stands for (user-defined).
struct RuntimeError {
    int code = 0;        // ORA number; 1 for a user-defined exception without a number
    std::string message; // after "ORA-nnnnn: "
    std::vector<std::string> stack;
    const void* exception = nullptr;
    // A compile error found while running, still to be given the place of the expression or
    // statement it was found in (ORA-06550 "line l, column c:").
    bool unplaced = false;
    // The depth of the frame whose line the stack already holds: an error raised in a handler
    // names its line before the error it was handling.
    size_t noted_frame = 0;
    // RAISE_APPLICATION_ERROR without KEEPERRORSTACK: the errors being handled are not shown.
    bool replaces_stack = false;
    std::string full() const; // "ORA-nnnnn: message\n" plus the stack lines
    std::string stack_head() const; // the first line as the error stack shows it
    std::string head() const; // "ORA-nnnnn: message" as SQLERRM gives it
};

[[noreturn]] void raise(int code, const std::string& message);
[[noreturn]] void value_error(const char* what = nullptr);
// ORA-06550 with the place in the unit where compiling found the fault, then what it found.
[[noreturn]] void raise_at(int line, int col, const std::string& text);
// The same where the place is not known here: the evaluator puts the innermost expression's.
[[noreturn]] void raise_unplaced(const std::string& text);
// Gives an unplaced error its place.
void place_error(RuntimeError& e, int line, int col);

// The type a record or collection was made as; null for other values.
const Type* type_made_as(const Value& v);
// Whether a record or collection may go where type t is declared: a value of the same
// declaration, or of none; a record also when either side is a %ROWTYPE with as many fields.
bool fits_declared_type(const Value& v, const Type& t);
// Deep copy for records and collections; other kinds are already values.
Value copy_value(const Value& v);
// The value converted to what a variable of type t holds; raises VALUE_ERROR and friends.
Value coerce(const Value& v, const Type& t, const NlsForms& nls);

// Text of a value as TO_CHAR without a model gives it, by the session's settings.
std::string to_text(const Value& v, const NlsForms& nls);
// TO_CHAR of a value with a zone by a model (ORA-01821 and kin for a model it cannot write); one
// WITH LOCAL TIME ZONE at the session's clock.
Value zoned_text(const Value& v, const std::string& model, const NlsForms& nls);
// Text read as a number by the session's decimal character (as text the number functions
// read); raises VALUE_ERROR where the text holds the other mark. Other values as they are.
Value number_of_text(const Value& v, const NlsForms& nls);
// Three-valued comparison: -2 when either side is NULL, else -1, 0 or 1.
int compare(const Value& a, const Value& b);
// TRUE / FALSE / NULL of a condition.
int truth(const Value& v); // 1, 0, -1 (NULL)

// Numbers (number_value.cpp). Each raises VALUE_ERROR for a value that is no number and
// Oracle's errors for overflow, division by zero and arguments out of range.
// The number a value holds or its text reads as.
Value to_number(const Value& v);
Decimal exact_of(const Value& v);
double to_double(const Value& v);
// Rounded to a whole number; ORA-01426 beyond 64 bits.
long long to_whole(const Value& v);
// + - * / MOD ** and unary minus; a BINARY_DOUBLE operand makes the result a double.
Value number_plus(const Value& a, const Value& b);
Value number_minus(const Value& a, const Value& b);
Value number_times(const Value& a, const Value& b);
Value number_divided(const Value& a, const Value& b);
Value number_mod(const Value& a, const Value& b);
Value number_power(const Value& a, const Value& b);
Value number_negated(const Value& a);
int compare_numbers(const Value& a, const Value& b);
std::string number_text(const Value& v);
// PLS_INTEGER, BINARY_INTEGER and their subtypes: 32-bit whole numbers whose arithmetic
// overflows even where the result goes to a NUMBER.
bool is_pls_integer_type(const Type& t);
bool in_pls_integer_range(const Value& v);
// A number as a variable of type t holds it: rounded to its scale, checked against its
// precision or range (ORA-06502, or ORA-01426 for the PLS_INTEGER family).
Value number_for_type(const Value& v, const Type& t);

} // namespace ocilite::plsql
