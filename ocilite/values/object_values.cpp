// The stored form of object, collection and REF values and the SQL functions that make them:
// a type's constructor, registered under the type's name when a statement first calls it, and
// OCILITE_REF, which a REF(alias) of an object table's row becomes.
#include "object_values.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "ascii.h"
#include "conn.h"
#include "decimal.h"
#include "exact_numbers.h"
#include "object_types.h"
#include "sql_function_values.h"
#include "sqlite_query.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

// The four bytes 7F 'O' 'V' '1' open each encoded value. The array also holds the literal's
// closing zero, which kMagicSize leaves out. Values already stored carry this tag, so changing it
// would make them unreadable.
constexpr char kMagic[] = "\x7fOV1";
constexpr size_t kMagicSize = 4;
// A collection may hold at most this many elements here, whatever its type allows.
constexpr size_t kMaxStoredElements = 1u << 24;

// Writes n as four bytes, lowest first, the order Reader::u32 takes them in: 300 becomes 2C 01 00
// 00. n must fit 32 bits.
void put_u32(std::string& out, size_t n)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
}

// Writes a node as its kind byte and then its content, parents before children. A scalar "12"
// takes seven bytes: 'S', the length 02 00 00 00, '1', '2'. Reader::node reads the same layout, so
// the two must change together.
void put_node(std::string& out, const ObjValue& v)
{
    out.push_back(static_cast<char>(v.kind));
    switch (v.kind) {
    // A null is its kind byte alone, whatever text or items the node still holds. value_of relies
    // on this when it turns an existing attribute into NULL by changing just its kind.
    case ObjValue::Null:
        return;
    case ObjValue::Scalar:
    case ObjValue::Ref:
        put_u32(out, v.text.size());
        out += v.text;
        return;
    case ObjValue::Object:
    case ObjValue::Collection:
        put_u32(out, v.type.size());
        out += v.type;
        put_u32(out, v.items.size());
        for (const ObjValue& item : v.items)
            put_node(out, item);
        return;
    }
}

// A cursor over encoded bytes: p is the next byte and n the number left, and the two move
// together. Each method checks n before it reads and returns false on damage; the position is then
// of no use and the whole decoding is given up.
struct Reader {
    const unsigned char* p;
    size_t n;
    bool u32(size_t& out)
    {
        if (n < 4)
            return false;
        // The casts widen each byte before the shift. Without them a top byte of 80 or more,
        // shifted by 24, would overflow a signed int.
        out = p[0] | (size_t(p[1]) << 8) | (size_t(p[2]) << 16) | (size_t(p[3]) << 24);
        p += 4;
        n -= 4;
        return true;
    }
    bool bytes(std::string& out)
    {
        size_t len;
        // len is held against what is left after its own four bytes, so a damaged length cannot
        // carry the copy past the end.
        if (!u32(len) || len > n)
            return false;
        out.assign(reinterpret_cast<const char*>(p), len);
        p += len;
        n -= len;
        return true;
    }
    // Reads one node and, by recursion, the nodes inside it. The root comes in at depth 0, so
    // depth 64 is still read and 65 is refused, which bounds the stack that damaged or hostile
    // nesting could use.
    bool node(ObjValue& v, int depth)
    {
        if (n < 1 || depth > kMaxObjectDepth)
            return false;
        char kind = static_cast<char>(*p++);
        --n;
        switch (kind) {
        case ObjValue::Null:
            v.kind = ObjValue::Null;
            return true;
        case ObjValue::Scalar:
        case ObjValue::Ref:
            v.kind = static_cast<ObjValue::Kind>(kind);
            return bytes(v.text);
        case ObjValue::Object:
        case ObjValue::Collection: {
            v.kind = static_cast<ObjValue::Kind>(kind);
            size_t count;
            // Every item takes at least one byte: a count beyond the rest is damage.
            if (!bytes(v.type) || !u32(count) || count > n)
                return false;
            v.items.resize(count);
            for (ObjValue& item : v.items)
                if (!node(item, depth + 1))
                    return false;
            return true;
        }
        default:
            return false;
        }
    }
};

} // namespace

// The encoded bytes live in a local string, so SQLITE_TRANSIENT is needed: it makes SQLite take
// its own copy before the string goes away.
void result_value(sqlite3_context* ctx, const ObjValue& v)
{
    std::string bytes = encode_object(v);
    sqlite3_result_blob64(ctx, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

namespace {

// What a registered constructor carries as its user data. It holds the type's names and not its
// definition, which construct loads afresh on each call. SQLite owns this object and deletes it
// through the callback given at registration; conn is only borrowed.
struct Constructor {
    Conn* conn;
    std::string owner, name;
};

// The binary types count as numbers here too, so a caller that treats them differently must also
// ask is_binary_type.
bool is_number_type(const TypeRef& t)
{
    return !t.user_type() && (t.name == "NUMBER" || t.name == "FLOAT" || t.name == "REAL" ||
                              t.name == "BINARY_FLOAT" || t.name == "BINARY_DOUBLE");
}

bool is_binary_type(const TypeRef& t)
{
    return !t.user_type() && (t.name == "BINARY_FLOAT" || t.name == "BINARY_DOUBLE");
}

// Counts bytes, or UTF-8 characters by skipping continuation bytes (those of the form 10xxxxxx).
// The two bytes C3 A9 of an accented e count as 2 in bytes and as 1 in characters.
size_t stored_length(const std::string& text, bool in_chars)
{
    if (!in_chars)
        return text.size();
    size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

// A character or RAW attribute holds at most its declared length (ORA-22814).
bool fits_length(const std::string& text, const TypeRef& type, bool in_chars, ErrorRecord& err)
{
    static const char* const kSized[] = {"VARCHAR2", "VARCHAR", "NVARCHAR2", "CHAR", "NCHAR",
                                         "RAW"};
    bool sized = false;
    for (const char* name : kSized)
        sized = sized || type.name == name;
    // A type outside the list, or one with no positive length, is not limited. The test for length
    // <= 0 has to come before the cast, which would turn a negative length into a huge one.
    if (!sized || type.length <= 0 ||
        stored_length(text, in_chars) <= static_cast<size_t>(type.length))
        return true;
    err = ora_error(22814);
    return false;
}

} // namespace

// One attribute or element from a constructor's argument, checked against its declared type.
bool value_of(sqlite3_value* arg, const TypeRef& type, ObjValue& out, ErrorRecord& err)
{
    // The type is read once, before any other call on arg, because SQLite leaves it undefined
    // after a conversion such as sqlite3_value_text.
    const int t = sqlite3_value_type(arg);
    if (t == SQLITE_NULL) {
        out.kind = ObjValue::Null;
        return true;
    }
    if (type.user_type()) {
        // p stays null for anything but a BLOB, and SQLite also gives null for an empty one; both
        // end up as a value that does not fit.
        const void* p = t == SQLITE_BLOB ? sqlite3_value_blob(arg) : nullptr;
        std::optional<ObjValue> v =
            p ? decode_object(p, static_cast<size_t>(sqlite3_value_bytes(arg))) : std::nullopt;
        // The kind decides here: a REF attribute takes only a REF, and any other user type takes
        // an object, a collection or an encoded null.
        bool fits = v && (type.is_ref ? v->kind == ObjValue::Ref
                                      : v->kind != ObjValue::Ref && v->kind != ObjValue::Scalar);
        if (!fits) {
            err = ora_error(932, ": expected " + type.owner + "." + type.name + " got " +
                                     (t == SQLITE_BLOB ? "BINARY" : t == SQLITE_TEXT ? "CHAR"
                                                                                      : "NUMBER"));
            return false;
        }
        out = std::move(*v);
        return true;
    }
    // From here on the declared type is a built-in one. An encoded object must be stopped now, or
    // its bytes would pass further down as a RAW or as text.
    if (t == SQLITE_BLOB && is_encoded_object(sqlite3_value_blob(arg),
                                              static_cast<size_t>(sqlite3_value_bytes(arg)))) {
        err = ora_error(932, ": expected " + type.name + " got an object");
        return false;
    }
    out.kind = ObjValue::Scalar;
    // Only a value that is already a number takes this way. Text given for a binary type goes on
    // to the decimal branch below, since is_number_type covers the binary types as well.
    if (is_binary_type(type) && (t == SQLITE_FLOAT || t == SQLITE_INTEGER)) {
        // Seventeen digits keep every double.
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", sqlite3_value_double(arg));
        out.text = text;
        return true;
    }
    if (is_number_type(type)) {
        // Every digit of a wide number too, not its text.
        std::optional<Decimal> d = decimal_of(arg);
        if (!d) {
            err = ora_error(1722);
            return false;
        }
        // NUMBER(p, s) keeps its scale and its precision, as a column of it does.
        if (type.name == "NUMBER" && type.precision > 0) {
            const long scale = type.scale < 0 ? 0 : type.scale;
            d = d->rounded(scale);
            // The range is checked on the rounded value, because rounding can add a whole digit:
            // for NUMBER(5,2), 999.996 becomes 1000, four whole digits where 5 - 2 = 3 fit. Zero
            // skips the check.
            if (!d->is_zero() && d->magnitude() >= type.precision - scale) {
                err = ora_error(1438);
                return false;
            }
        }
        out.text = d->text();
        return true;
    }
    if (type.name == "RAW") {
        // The bytes, zeros among them; a text is read as the hex digits it spells.
        if (t == SQLITE_BLOB) {
            const auto* bytes = static_cast<const char*>(sqlite3_value_blob(arg));
            // SQLite returns a null pointer for an empty BLOB, so "" with a length of 0 stands in
            // for it.
            out.text.assign(bytes ? bytes : "", static_cast<size_t>(sqlite3_value_bytes(arg)));
            return true;
        }
        std::optional<std::string> bytes =
            raw_of_hex(reinterpret_cast<const char*>(sqlite3_value_text(arg)));
        if (!bytes) {
            err = ora_error(1465);
            return false;
        }
        out.text = std::move(*bytes);
        // The limit counts decoded bytes, not hex digits: 'A1B2' is two bytes and fits a RAW(2).
        return fits_length(out.text, type, false, err);
    }
    const unsigned char* text = sqlite3_value_text(arg);
    out.text = text ? reinterpret_cast<const char*>(text) : "";
    // National types measure their length in characters, the others in bytes. The check and the
    // padding below must use the same measure.
    const bool national = type.name == "NVARCHAR2" || type.name == "NCHAR";
    // This check must stay ahead of the padding: once the text is known to be no longer than
    // type.length, the subtraction there cannot wrap around. 'ab' in a CHAR(5) gets 5 - 2 = 3
    // blanks.
    if (!fits_length(out.text, type, national, err))
        return false;
    // CHAR is fixed-length: padded with blanks to its length.
    if ((type.name == "CHAR" || type.name == "NCHAR") && type.length > 0)
        out.text.append(static_cast<size_t>(type.length) - stored_length(out.text, national),
                        ' ');
    return true;
}

namespace {

// The body shared by all type constructors; the user data tells which type is meant. It loads the
// definition, checks the number of arguments, then passes each one through value_of. The first
// error becomes the result and the half-built value is dropped.
void construct(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* k = static_cast<Constructor*>(sqlite3_user_data(ctx));
    ErrorRecord err;
    sqlite3* cat = catalog_connection(*k->conn, err);
    std::optional<TypeDef> type = cat ? load_type(cat, k->owner, k->name) : std::nullopt;
    if (!type) {
        // err is filled when the catalog could not be opened; if it is empty, the type itself was
        // not found, which is ORA-04043.
        result_ora(ctx, err.empty() ? ora_error(4043, k->owner + "." + k->name) : err);
        return;
    }
    ObjValue v;
    v.type = type->full_name();
    const size_t count = static_cast<size_t>(argc);
    if (type->collection) {
        v.kind = ObjValue::Collection;
        // A VARRAY is held to its declared bound, while other collections meet only the general
        // limit. No arguments at all give an empty collection, which is not the same as NULL.
        if ((type->varray && count > static_cast<size_t>(type->upper_bound)) ||
            count > kMaxStoredElements) {
            result_ora(ctx, ora_error(22909));
            return;
        }
    } else {
        v.kind = ObjValue::Object;
        // An object needs one argument for each attribute, in declared order, with NULLs written
        // out. The loop below relies on this when it indexes attrs by argument.
        if (count != type->attrs.size()) {
            result_ora(ctx, ora_error(2315));
            return;
        }
    }
    v.items.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const TypeRef& t = type->collection ? type->element : type->attrs[i].type;
        if (!value_of(argv[i], t, v.items[i], err)) {
            result_ora(ctx, err);
            return;
        }
    }
    result_value(ctx, v);
}

// OCILITE_REF(owner, table, rowid)
void make_ref(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[2]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto text = [&](int i) {
        const unsigned char* t = sqlite3_value_text(argv[i]);
        return std::string(t ? reinterpret_cast<const char*>(t) : "");
    };
    ObjValue v;
    v.kind = ObjValue::Ref;
    // The row's address, then the table it lives in: what a DEREF needs to find it again.
    long long row = sqlite3_value_int64(argv[2]);
    // The rowid takes eight bytes, highest first: 258 ends in 01 02. The fixed width lets
    // dereference find the owner's name without a separator, and the bytes themselves may take any
    // value, that of a dot included.
    for (int i = 7; i >= 0; --i)
        v.text.push_back(static_cast<char>((row >> (8 * i)) & 0xFF));
    v.text += text(0) + "." + text(1);
    result_value(ctx, v);
}

// OCILITE_ATTR(object, 'ATTR'[, 'ATTR' ...]): an attribute, through embedded objects.
void attribute_of(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* c = static_cast<Conn*>(sqlite3_user_data(ctx));
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    std::optional<ObjValue> v = decode_object(argv[0]);
    sqlite3* cat = function_catalog(ctx, *c);
    if (!cat)
        return;
    TypeRef type;
    // Each name goes one level down: with 'ADDRESS', 'CITY' the first round replaces v by the
    // embedded address and the second by its city. type ends as the last attribute's declared
    // type, which result_part needs to choose the SQL type.
    for (int k = 1; k < argc; ++k) {
        const unsigned char* name = sqlite3_value_text(argv[k]);
        const std::string wanted = name ? reinterpret_cast<const char*>(name) : "";
        if (!v || v->kind != ObjValue::Object) {
            result_ora(ctx, ora_error(904, "\"" + wanted + "\""));
            return;
        }
        const auto dot = v->type.find('.');
        std::optional<TypeDef> def =
            load_type(cat, v->type.substr(0, dot),
                      dot == std::string::npos ? std::string() : v->type.substr(dot + 1));
        size_t i = 0;
        while (def && i < def->attrs.size() && def->attrs[i].name != wanted)
            ++i;
        // The last test covers a stored value that holds fewer items than the type now has
        // attributes.
        if (!def || i >= def->attrs.size() || i >= v->items.size()) {
            result_ora(ctx, ora_error(904, "\"" + wanted + "\""));
            return;
        }
        type = def->attrs[i].type;
        // The item is moved out to a local first, because it lives inside v: assigning it straight
        // to v would overwrite the vector that owns it.
        ObjValue item = std::move(v->items[i]);
        v = std::move(item);
        // A null at any level ends the walk with NULL, so reading through a null embedded object
        // is no error, unlike setting an attribute there.
        if (v->kind == ObjValue::Null) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    result_part(ctx, *v, type);
}

// Splits "OWNER.NAME" at the first dot; a value that has no dotted type name, such as a scalar or
// a null, gives nothing.
std::optional<TypeDef> type_of_value(sqlite3* cat, const ObjValue& v)
{
    const auto dot = v.type.find('.');
    if (dot == std::string::npos)
        return std::nullopt;
    return load_type(cat, v.type.substr(0, dot), v.type.substr(dot + 1));
}

std::string object_text_arg(sqlite3_value* v)
{
    const unsigned char* t = sqlite3_value_text(v);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// OCILITE_SET_ATTR(value, object, 'ATTR'[, 'ATTR' ...]): the object with one attribute, reached
// through embedded objects, replaced by value (checked against the attribute's type).
void attribute_set(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* c = static_cast<Conn*>(sqlite3_user_data(ctx));
    sqlite3* cat = function_catalog(ctx, *c);
    if (!cat)
        return;
    std::optional<ObjValue> root;
    if (sqlite3_value_type(argv[1]) != SQLITE_NULL)
        root = decode_object(argv[1]);
    // v walks down inside root, so the final write changes root in place and the whole object is
    // then encoded again. The pointer stays good because no items vector above it is resized on
    // the way.
    ObjValue* v = root ? &*root : nullptr;
    for (int k = 2; k < argc; ++k) {
        const std::string wanted = object_text_arg(argv[k]);
        // An attribute of an atomically null object has no place to go.
        if (!v || v->kind == ObjValue::Null) {
            result_ora(ctx, ora_error(3001, "an attribute of an atomically null object"));
            return;
        }
        std::optional<TypeDef> def = v->kind == ObjValue::Object ? type_of_value(cat, *v)
                                                                 : std::nullopt;
        size_t i = 0;
        while (def && i < def->attrs.size() && def->attrs[i].name != wanted)
            ++i;
        if (!def || i >= def->attrs.size() || i >= v->items.size()) {
            result_ora(ctx, ora_error(904, "\"" + wanted + "\""));
            return;
        }
        v = &v->items[i];
        ErrorRecord err;
        // Only the last name is written to. With (value, object, 'A', 'B') argc is 4, so k = 2
        // merely steps into A and k = 3 puts the value into B. B itself may be null before this;
        // its parent may not.
        if (k + 1 == argc && !value_of(argv[0], def->attrs[i].type, *v, err)) {
            result_ora(ctx, err);
            return;
        }
    }
    result_value(ctx, *root);
}

// OCILITE_OF_TYPE(value, 'OWNER.NAME'): the value when it is an object of exactly that type;
// a subtype's own attributes would have nowhere to go in the type's table.
void of_exact_type(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::string wanted = object_text_arg(argv[1]);
    // Only a BLOB can hold an encoded object, so other values are not decoded and are reported as
    // a scalar.
    std::optional<ObjValue> v =
        sqlite3_value_type(argv[0]) == SQLITE_BLOB ? decode_object(argv[0]) : std::nullopt;
    if (!v || v->kind != ObjValue::Object) {
        result_ora(ctx, ora_error(932, ": expected " + wanted + " got " +
                                           (v ? "a collection" : "a scalar")));
        return;
    }
    if (v->type != wanted) {
        result_ora(ctx, ora_error(932, ": expected " + wanted + " got " + v->type));
        return;
    }
    // The argument is handed back as it came, with no second encoding.
    sqlite3_result_value(ctx, argv[0]);
}

// OCILITE_DEREF(ref): the object a REF points at, read from its object table's row; NULL when
// the row is gone.
void dereference(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* c = static_cast<Conn*>(sqlite3_user_data(ctx));
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    std::optional<ObjValue> ref = decode_object(argv[0]);
    constexpr size_t kRowBytes = 8;
    // The search starts after the eight rowid bytes, since one of them may equal a dot (a rowid of
    // 46 does). A text shorter than eight bytes finds no dot either, so the loop below cannot read
    // past its end.
    const size_t dot = ref ? ref->text.find('.', kRowBytes) : std::string::npos;
    if (!ref || ref->kind != ObjValue::Ref || dot == std::string::npos) {
        result_ora(ctx, ora_error(932, ": expected REF got BINARY"));
        return;
    }
    long long row = 0;
    // Undoes make_ref's byte order. The cast to unsigned char keeps a byte of 80 or more from
    // being extended with ones over the bits already gathered.
    for (size_t i = 0; i < kRowBytes; ++i)
        row = (row << 8) | static_cast<unsigned char>(ref->text[i]);
    const std::string owner = ref->text.substr(kRowBytes, dot - kRowBytes);
    const std::string table = ref->text.substr(dot + 1);
    ErrorRecord err;
    sqlite3* cat = catalog_connection(*c, err);
    auto kind = cat ? object_table_type(*c, owner, table) : std::nullopt;
    std::optional<TypeDef> def = kind ? load_type(cat, kind->first, kind->second) : std::nullopt;
    // When no type is found for the table, the REF gives NULL, just as for a missing row.
    if (!def) {
        sqlite3_result_null(ctx);
        return;
    }
    // The columns are named in attribute order, so that column i of the row answers to attrs[i] in
    // the loop below.
    std::string sql = "SELECT ";
    for (size_t i = 0; i < def->attrs.size(); ++i)
        sql += (i ? ", \"" : "\"") + def->attrs[i].name + "\"";
    sql += " FROM \"" + owner_database(*c, owner) + "\".\"" + table + "\" WHERE rowid = ?1";
    // The row is read on the session's own connection, which sees its uncommitted changes; the
    // type came from the catalog connection.
    SqliteQuery q(c->db, sql);
    q.bind(1, row);
    if (!q.row()) {
        sqlite3_result_null(ctx);
        return;
    }
    ObjValue v;
    v.kind = ObjValue::Object;
    v.type = def->full_name();
    v.items.resize(def->attrs.size());
    for (size_t i = 0; i < def->attrs.size(); ++i)
        if (!value_of(sqlite3_column_value(q.st, static_cast<int>(i)), def->attrs[i].type,
                      v.items[i], err)) {
            result_ora(ctx, err);
            return;
        }
    result_value(ctx, v);
}

} // namespace

sqlite3* function_catalog(sqlite3_context* ctx, Conn& c)
{
    ErrorRecord err;
    sqlite3* cat = catalog_connection(c, err);
    if (!cat)
        result_ora(ctx, err);
    return cat;
}

void result_part(sqlite3_context* ctx, const ObjValue& v, const TypeRef& type)
{
    if (v.kind == ObjValue::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    if (v.kind != ObjValue::Scalar) {
        result_value(ctx, v);
        return;
    }
    // Binary types are left out here because they must come back as doubles, in the next branch; a
    // NUMBER goes out as a decimal. A text that does not parse falls through and is returned as
    // text.
    if (is_number_type(type) && !is_binary_type(type)) {
        if (std::optional<Decimal> d = Decimal::parse(v.text)) {
            result_decimal(ctx, *d);
            return;
        }
    }
    if (is_binary_type(type)) {
        if (std::optional<Decimal> d = Decimal::parse(v.text)) {
            sqlite3_result_double(ctx, d->as_double());
            return;
        }
    }
    // A RAW goes out as a BLOB, which keeps its zero bytes and its type.
    if (!type.user_type() && type.name == "RAW") {
        sqlite3_result_blob64(ctx, v.text.data(), v.text.size(), SQLITE_TRANSIENT);
        return;
    }
    sqlite3_result_text64(ctx, v.text.data(), v.text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string encode_object(const ObjValue& v)
{
    std::string out(kMagic, kMagicSize);
    put_node(out, v);
    return out;
}

// The size must exceed the tag's, as at least a kind byte follows it. The null test comes first
// because SQLite gives a null pointer for an empty BLOB.
bool is_encoded_object(const void* bytes, size_t n)
{
    return bytes && n > kMagicSize && std::memcmp(bytes, kMagic, kMagicSize) == 0;
}

std::optional<ObjValue> decode_object(const void* bytes, size_t n)
{
    if (!is_encoded_object(bytes, n))
        return std::nullopt;
    Reader r{static_cast<const unsigned char*>(bytes) + kMagicSize, n - kMagicSize};
    ObjValue v;
    // Bytes left over after the root node count as damage too, so only an exact encoding is
    // accepted.
    if (!r.node(v, 0) || r.n != 0)
        return std::nullopt;
    return v;
}

std::optional<ObjValue> decode_object(sqlite3_value* v)
{
    return decode_object(sqlite3_value_blob(v), static_cast<size_t>(sqlite3_value_bytes(v)));
}

bool register_type_constructor(Conn& c, const std::string& name)
{
    std::string upper = ascii_upper(name);
    // The session's own schema may name its type: the engine asks for it as main.NAME.
    std::string type = upper;
    if (const size_t dot = upper.find('.'); dot != std::string::npos) {
        // With the schema HR, "hr.addr" gives the owner HR and the type ADDR. The function is
        // still registered under the full "HR.ADDR", while the catalog is asked for ADDR alone.
        const std::string owner = upper.substr(0, dot);
        if (owner != "MAIN" && owner != c.schema)
            return false;
        type = upper.substr(dot + 1);
    }
    if (type.find('.') != std::string::npos || type.find('"') != std::string::npos)
        return false;
    ErrorRecord err;
    // The type must exist before anything is registered, so a mistyped name does not become a
    // function.
    sqlite3* cat = catalog_connection(c, err);
    if (!cat || !load_type(cat, c.schema, type))
        return false;
    auto k = std::make_unique<Constructor>(Constructor{&c, c.schema, type});
    // SQLite takes over the released Constructor and calls the deleter even when registration
    // fails, so it must not be deleted here as well. The -1 accepts any number of arguments;
    // construct checks the count against the type.
    if (sqlite3_create_function_v2(c.db, upper.c_str(), -1, SQLITE_UTF8, k.release(),
                                   walled<construct>, nullptr, nullptr,
                                   [](void* p) { delete static_cast<Constructor*>(p); }) !=
        SQLITE_OK)
        return false;
    c.callable_functions.insert(upper);
    return true;
}

void register_object_functions(Conn& c)
{
    register_multiset_functions(c);
    register_type_hierarchy_functions(c);
    // The address of c is kept as user data, so c must outlive these registrations.
    sqlite3_create_function_v2(c.db, "OCILITE_ATTR", -1, SQLITE_UTF8, &c, walled<attribute_of>,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(c.db, "OCILITE_SET_ATTR", -1, SQLITE_UTF8, &c,
                               walled<attribute_set>, nullptr, nullptr, nullptr);
    // This function and OCILITE_REF work from their arguments alone, which is why they need no
    // user data and can be marked deterministic. The others read types or rows that may change
    // between calls.
    sqlite3_create_function_v2(c.db, "OCILITE_OF_TYPE", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               nullptr, walled<of_exact_type>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(c.db, "OCILITE_DEREF", 1, SQLITE_UTF8, &c, walled<dereference>,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(c.db, "OCILITE_REF", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               nullptr, walled<make_ref>, nullptr, nullptr, nullptr);
}

} // namespace ocilite
