// Values in a type hierarchy (NOT FINAL types and their UNDER subtypes): TREAT(x AS t) becomes
// OCILITE_TREAT(x, 'OWNER.T'), the value when it is a t (a subtype included), else NULL; and
// x IS [NOT] OF (t, ONLY u) becomes x MATCH 'list', since the engine reads MATCH as a call of
// the connection's function match(list, x) and Oracle has no MATCH of its own.
#include <string>
#include <string_view>

#include "conn.h"
#include "object_types.h"
#include "object_values.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

// Supertype chains are short; a damaged catalog with a cycle stops here.
constexpr int kMaxTypeChain = 64;

std::string arg_text(sqlite3_value* v)
{
    const unsigned char* t = sqlite3_value_text(v);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// The value's type ("OWNER.NAME") is wanted or one of its subtypes.
bool of_type(sqlite3* cat, std::string type, const std::string& wanted, bool only)
{
    for (int depth = 0; depth < kMaxTypeChain && !type.empty(); ++depth) {
        if (type == wanted)
            return true;
        if (only)
            return false;
        const size_t dot = type.find('.');
        std::optional<TypeDef> def =
            dot == std::string::npos ? std::nullopt
                                     : load_type(cat, type.substr(0, dot), type.substr(dot + 1));
        type = def && !def->super_name.empty() ? def->super_owner + "." + def->super_name : "";
    }
    return false;
}

// The object an argument holds; nothing for NULL, a scalar or a collection.
std::optional<ObjValue> object_arg(sqlite3_value* v)
{
    if (sqlite3_value_type(v) != SQLITE_BLOB)
        return std::nullopt;
    std::optional<ObjValue> o = decode_object(v);
    return o && o->kind == ObjValue::Object ? o : std::nullopt;
}

void treat_as(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* c = static_cast<Conn*>(sqlite3_user_data(ctx));
    sqlite3* cat = function_catalog(ctx, *c);
    if (!cat)
        return;
    std::optional<ObjValue> v = object_arg(argv[0]);
    if (v && of_type(cat, v->type, arg_text(argv[1]), false))
        sqlite3_result_value(ctx, argv[0]);
    else
        sqlite3_result_null(ctx);
}

// match(kTypeListMark + '[!]T1,ONLY T2,...', value): 1 when the value is of one of the types
// (0 with "!"). A MATCH the statement wrote itself is no operator of Oracle's.
void is_of(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* c = static_cast<Conn*>(sqlite3_user_data(ctx));
    std::string list = arg_text(argv[0]);
    if (list.rfind(kTypeListMark, 0) != 0) {
        result_ora(ctx, ora_error(920));
        return;
    }
    list.erase(0, std::string_view(kTypeListMark).size());
    std::optional<ObjValue> v = object_arg(argv[1]);
    if (!v) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3* cat = function_catalog(ctx, *c);
    if (!cat)
        return;
    const bool negated = !list.empty() && list[0] == '!';
    bool found = false;
    for (size_t at = negated ? 1 : 0; at <= list.size() && !found;) {
        size_t end = list.find(',', at);
        if (end == std::string::npos)
            end = list.size();
        std::string wanted = list.substr(at, end - at);
        const bool only = wanted.rfind("ONLY ", 0) == 0;
        found = of_type(cat, v->type, only ? wanted.substr(5) : wanted, only);
        at = end + 1;
    }
    sqlite3_result_int(ctx, found != negated);
}

} // namespace

void register_type_hierarchy_functions(Conn& c)
{
    sqlite3_create_function_v2(c.db, "OCILITE_TREAT", 2, SQLITE_UTF8, &c, walled<treat_as>,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(c.db, "MATCH", 2, SQLITE_UTF8, &c, walled<is_of>, nullptr,
                               nullptr, nullptr);
}

} // namespace ocilite
