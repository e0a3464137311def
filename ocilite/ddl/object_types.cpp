// Object and collection type definitions as CREATE TYPE writes them; their catalog rows are
// core's (object_type_catalog.cpp).
#include "object_types.h"

#include <algorithm>
#include <cstdlib>

#include "ascii.h"
#include "plsql/lexer.h"

namespace ocilite {
namespace {

using plsql::Tok;

// An object identifier is 16 bytes, written in hexadecimal.
constexpr size_t kOidDigits = 32;

// ORA-03001 at a type form the object values do not keep.
constexpr int kUnkeptTypeForm = 3001;

// A cursor over the lexed statement: word, op and name test a token at an absolute index, so the
// readers can look ahead freely, and k moves when a reader accepts something. The tokens are held
// by reference, so the list must outlive the reader.
struct SpecReader {
    const std::vector<Tok>& t;
    size_t k = 0;
    // A type read stopped at a form the object values do not keep (k stays at its token).
    bool refused = false;
    // An index past the end gives the last token again, so lookahead such as k + 1 needs no bounds
    // check. The list must hold at least one token.
    const Tok& at(size_t i) const { return i < t.size() ? t[i] : t.back(); }
    // Keywords match unquoted identifiers alone and by exact text: a quoted "TYPE" is a name here,
    // not the keyword.
    bool word(size_t i, const char* w) const
    {
        return at(i).kind == Tok::Ident && at(i).text == w;
    }
    bool op(size_t i, const char* o) const { return at(i).kind == Tok::Op && at(i).text == o; }
    bool name(size_t i) const { return at(i).kind == Tok::Ident || at(i).kind == Tok::Quoted; }
};

// The leading whole number of a Number token, or -1 for another kind of token; callers take -1 as
// not given or not valid.
long number_at(const SpecReader& r, size_t i)
{
    return r.at(i).kind == Tok::Number ? std::strtol(r.at(i).text.c_str(), nullptr, 10) : -1;
}

// One attribute or element type from r.k; advances past it. False when it is not a type.
bool read_type(SpecReader& r, const std::string& schema, TypeRef& out)
{
    if (r.word(r.k, "REF")) {
        out.is_ref = true;
        ++r.k;
    }
    if (!r.name(r.k))
        return false;
    std::string first = r.at(r.k).text;
    ++r.k;
    // A qualified name such as HR.ADDRESS_T is taken as a user type at once, without the scalar
    // test or a length.
    if (r.op(r.k, ".") && r.name(r.k + 1)) {
        out.owner = first;
        out.name = r.at(r.k + 1).text;
        r.k += 2;
        return true;
    }
    // An unqualified name that is not scalar belongs to the given schema. After REF even a
    // scalar's name is read as a user type, as a reference points at objects.
    if (!is_scalar_type(first) || out.is_ref) {
        out.owner = schema;
        out.name = first;
        return true;
    }
    out.name = first == "VARCHAR" ? "VARCHAR2" : first;
    // The integer names become NUMBER with scale 0; their precision stays as it was.
    if (first == "INTEGER" || first == "INT" || first == "SMALLINT") {
        out.name = "NUMBER";
        out.scale = 0;
    }
    // For NUMBER(10,2), a is 10, the comma is found at j, b is 2 and k ends after the closing
    // parenthesis. For VARCHAR2(20 CHAR), a is 20, b stays -1 and the loop passes over CHAR.
    if (r.op(r.k, "(")) {
        long a = number_at(r, r.k + 1);
        size_t j = r.k + 2;
        long b = -1;
        if (r.op(j, ",")) {
            b = number_at(r, j + 1);
            j += 2;
        }
        // The size test ends the loop when the parenthesis is not closed, since at() would go on
        // returning the last token.
        while (j < r.t.size() && !r.op(j, ")"))
            ++j; // BYTE / CHAR length semantics
        r.k = j + 1;
        // NUMBER(10) means scale 0, so a missing b becomes 0, while FLOAT(63) keeps precision 63
        // with scale -1, which marks a floating value.
        if (out.name == "NUMBER" || out.name == "DECIMAL" || out.name == "NUMERIC" ||
            out.name == "FLOAT") {
            out.precision = a;
            out.scale = out.name == "FLOAT" ? -1 : (b < 0 ? 0 : b);
        } else if (out.name == "TIMESTAMP") {
            // The number in TIMESTAMP(3) counts fractional digits of the second and is kept as the
            // scale.
            out.scale = a;
        } else {
            out.length = a;
        }
    }
    if (out.name == "DECIMAL" || out.name == "NUMERIC")
        out.name = "NUMBER";
    // An attribute's value keeps no time zone: refused rather than read as a plain TIMESTAMP.
    if (r.word(r.k, "WITH")) {
        r.refused = true;
        return false;
    }
    // A scale still negative here means no digit count was read; 6 is the default.
    if (out.name == "TIMESTAMP" && out.scale < 0)
        out.scale = 6;
    return true;
}

// Methods and the constructor functions of a body: skipped up to the next item.
bool method_item(const SpecReader& r, size_t i)
{
    for (const char* w : {"MEMBER", "STATIC", "MAP", "ORDER", "CONSTRUCTOR", "FINAL", "NOT",
                          "OVERRIDING", "INSTANTIABLE"})
        if (r.word(i, w))
            return true;
    return false;
}

// Reads a parenthesised list, adding its attributes to def in written order and dropping the
// methods. An empty list or one of methods alone succeeds, so a caller that needs an attribute
// must test for it. After a failure def may hold the attributes read so far.
bool read_attributes(SpecReader& r, const std::string& schema, TypeDef& def)
{
    if (!r.op(r.k, "("))
        return false;
    ++r.k;
    while (!r.op(r.k, ")")) {
        if (r.at(r.k).kind == Tok::End)
            return false;
        if (method_item(r, r.k)) {
            // Depth keeps the commas of a parameter list from ending the item: in MEMBER FUNCTION
            // f(a NUMBER, b NUMBER) RETURN NUMBER the inner comma is at depth 1. At depth 0 a
            // comma or the list's own closing parenthesis stops the skip.
            int depth = 0;
            while (r.at(r.k).kind != Tok::End && !(depth == 0 && (r.op(r.k, ",") || r.op(r.k, ")")))) {
                depth += r.op(r.k, "(") ? 1 : r.op(r.k, ")") ? -1 : 0;
                ++r.k;
            }
        } else {
            if (!r.name(r.k))
                return false;
            TypeAttr a;
            a.name = r.at(r.k).text;
            ++r.k;
            if (!read_type(r, schema, a.type))
                return false;
            def.attrs.push_back(std::move(a));
        }
        if (r.op(r.k, ","))
            ++r.k;
        else if (!r.op(r.k, ")"))
            return false;
    }
    ++r.k;
    return true;
}

// Takes the modifiers in either order, a repeated one overriding the earlier. NOT is consumed only
// together with the word it negates; otherwise k stays on it.
void read_modifiers(SpecReader& r, TypeDef& def)
{
    for (;;) {
        bool negated = r.word(r.k, "NOT");
        size_t w = r.k + (negated ? 1 : 0);
        if (r.word(w, "FINAL"))
            def.final = !negated;
        else if (r.word(w, "INSTANTIABLE"))
            def.instantiable = !negated;
        else
            return;
        r.k = w + 1;
    }
}

} // namespace

// Empty when the statement is not a CREATE TYPE specification, a type body included. Otherwise a
// definition comes back even on failure, possibly half filled, so the caller must test error
// before using it; error_pos is set only then.
std::optional<TypeDef> parse_type_spec(const std::string& sql, const std::string& schema,
                                       int& error, size_t& error_pos)
{
    error = 0;
    std::vector<Tok> toks = plsql::lex(sql);
    SpecReader r{toks};
    if (!r.word(0, "CREATE"))
        return std::nullopt;
    r.k = 1;
    while (r.word(r.k, "OR") || r.word(r.k, "REPLACE") || r.word(r.k, "EDITIONABLE") ||
           r.word(r.k, "NONEDITIONABLE"))
        ++r.k;
    if (!r.word(r.k, "TYPE") || r.word(r.k + 1, "BODY"))
        return std::nullopt;
    ++r.k;
    TypeDef def;
    def.owner = schema;
    // Reports the token at k, so k must still stand on the offending token. It moves def out, so
    // its result has to be returned at once.
    auto fail = [&](int code) {
        error = code;
        error_pos = r.at(r.k).pos;
        return std::optional<TypeDef>(std::move(def));
    };
    if (!r.name(r.k))
        return fail(902);
    def.name = r.at(r.k).text;
    ++r.k;
    // The written owner replaces the session's schema, and unqualified attribute, element and
    // supertype names below are then looked for under that owner.
    if (r.op(r.k, ".") && r.name(r.k + 1)) {
        def.owner = def.name;
        def.name = r.at(r.k + 1).text;
        r.k += 2;
    }
    if (r.word(r.k, "FORCE"))
        ++r.k;
    // OID 'hex' keeps the type's identifier from the database the type was made in first.
    if (r.word(r.k, "OID")) {
        ++r.k;
        const std::string& oid = r.at(r.k).text;
        const bool hex = std::all_of(oid.begin(), oid.end(), [](char ch) {
            return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
        });
        // The length test also turns away an empty string, for which all_of is true.
        if (r.at(r.k).kind != Tok::String || oid.size() != kOidDigits || !hex)
            return fail(2304);
        def.oid = ascii_upper(oid);
        ++r.k;
    }
    while (r.word(r.k, "AUTHID") || r.word(r.k, "CURRENT_USER") || r.word(r.k, "DEFINER"))
        ++r.k;
    if (r.word(r.k, "UNDER")) {
        ++r.k;
        TypeRef super;
        if (!read_type(r, def.owner, super) || !super.user_type())
            return fail(902);
        def.super_owner = super.owner;
        def.super_name = super.name;
        // A subtype may add no attributes of its own, so an empty list passes here, unlike under
        // OBJECT below.
        if (!read_attributes(r, def.owner, def))
            return fail(r.refused ? kUnkeptTypeForm : 902);
        read_modifiers(r, def);
        return def;
    }
    if (!r.word(r.k, "AS") && !r.word(r.k, "IS"))
        return fail(905);
    ++r.k;
    if (r.word(r.k, "OBJECT")) {
        ++r.k;
        if (!read_attributes(r, def.owner, def) || def.attrs.empty())
            return fail(r.refused ? kUnkeptTypeForm : 902);
        read_modifiers(r, def);
        return def;
    }
    def.collection = true;
    if (r.word(r.k, "VARRAY") || (r.word(r.k, "VARYING") && r.word(r.k + 1, "ARRAY"))) {
        r.k += r.word(r.k, "VARRAY") ? 1 : 2;
        def.varray = true;
        // The bound must be a number of at least 1 directly between parentheses. On failure k is
        // still at the token after VARRAY, where the error is placed.
        if (!r.op(r.k, "(") || number_at(r, r.k + 1) < 1 || !r.op(r.k + 2, ")"))
            return fail(902);
        def.upper_bound = number_at(r, r.k + 1);
        r.k += 3;
    } else if (!r.word(r.k, "TABLE")) {
        return fail(902);
    } else {
        ++r.k;
    }
    if (!r.word(r.k, "OF"))
        return fail(905);
    ++r.k;
    if (!read_type(r, def.owner, def.element))
        return fail(r.refused ? kUnkeptTypeForm : 902);
    return def;
}

} // namespace ocilite
