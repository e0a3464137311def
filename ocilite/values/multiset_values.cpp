// CAST(MULTISET(subquery) AS collection type): the subquery's rows gathered into one collection
// by the aggregate OCILITE_COLLECT('OWNER.TYPE', column ...), each row an element (its columns
// the attributes of an object element); OCILITE_EMPTY('OWNER.TYPE') is the empty collection a
// subquery without rows gives.
#include <memory>

#include "conn.h"
#include "object_types.h"
#include "object_values.h"
#include "sql_function_wall.h"

namespace ocilite {
namespace {

// A collection may gather at most this many elements here, whatever its type allows.
constexpr size_t kMaxGathered = 1u << 24;

// One group's running state. SQLite's aggregate context holds just a pointer to it: collect_step
// allocates it on the group's first row and collect_final frees it. The element type stays empty
// until element_of needs it.
struct Gathered {
    std::optional<TypeDef> type, element;
    ObjValue value;
};

std::string type_arg(sqlite3_value* v)
{
    // SQL NULL gives a null text pointer, from which a std::string must not be built, so it reads
    // as an empty name.
    const unsigned char* t = sqlite3_value_text(v);
    return t ? reinterpret_cast<const char*>(t) : "";
}

bool element_of(Conn& c, Gathered& g, int argc, sqlite3_value** argv, ObjValue& out,
                ErrorRecord& err)
{
    const TypeRef& e = g.type->element;
    const size_t columns = static_cast<size_t>(argc - 1);
    // A lone column is the element itself, even when the element type is an object with one
    // attribute; two or more columns become an object's attributes in order.
    if (columns == 1)
        return value_of(argv[1], e, out, err);
    // Looked up on the first row that needs it and kept for the rest of the group. A REF or
    // built-in element type leaves it empty, so several columns then end in the 932 below.
    if (!g.element && e.user_type() && !e.is_ref)
        g.element = column_type(c, e.owner, e.owner + "." + e.name);
    if (!g.element || g.element->collection || g.element->attrs.size() != columns) {
        err = ora_error(932, ": expected " + e.name + " got " + std::to_string(columns) +
                                 " columns");
        return false;
    }
    out.kind = ObjValue::Object;
    out.type = g.element->full_name();
    out.items.resize(columns);
    for (size_t i = 0; i < columns; ++i)
        if (!value_of(argv[i + 1], g.element->attrs[i].type, out.items[i], err))
            return false;
    return true;
}

void collect_step(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* c = static_cast<Conn*>(sqlite3_user_data(ctx));
    // SQLite zeroes these bytes when it first allocates them and returns the same ones for later
    // rows, so a null pointer inside marks the group's first row.
    auto** slot = static_cast<Gathered**>(sqlite3_aggregate_context(ctx, sizeof(Gathered*)));
    if (!slot) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    ErrorRecord err;
    if (!*slot) {
        auto g = std::make_unique<Gathered>();
        const std::string name = type_arg(argv[0]);
        g->type = column_type(*c, name.substr(0, name.find('.')), name);
        if (!g->type || !g->type->collection) {
            result_ora(ctx, ora_error(932, ": expected a collection type got " + name));
            return;
        }
        g->value.kind = ObjValue::Collection;
        g->value.type = name;
        *slot = g.release();
    }
    Gathered& g = **slot;
    // Tested before the row is added: a VARRAY of 3 takes three rows and the fourth raises 22909.
    if ((g.type->varray && g.value.items.size() >= static_cast<size_t>(g.type->upper_bound)) ||
        g.value.items.size() >= kMaxGathered) {
        result_ora(ctx, ora_error(22909));
        return;
    }
    ObjValue item;
    if (!element_of(*c, g, argc, argv, item, err)) {
        result_ora(ctx, err);
        return;
    }
    g.value.items.push_back(std::move(item));
}

void collect_final(sqlite3_context* ctx)
{
    // Size 0 allocates nothing, so the slot is null when no row was stepped.
    auto** slot = static_cast<Gathered**>(sqlite3_aggregate_context(ctx, 0));
    std::unique_ptr<Gathered> g(slot ? *slot : nullptr);
    if (g)
        result_value(ctx, g->value);
    else
        sqlite3_result_null(ctx);
}

void empty_collection(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    ObjValue v;
    v.kind = ObjValue::Collection;
    // The name is taken as given, without a type lookup, which is why this function is registered
    // with no Conn.
    v.type = type_arg(argv[0]);
    result_value(ctx, v);
}

} // namespace

void register_multiset_functions(Conn& c)
{
    // The -1 admits any number of columns after the type name; collect_step gets the Conn back
    // through sqlite3_user_data.
    sqlite3_create_function_v2(c.db, "OCILITE_COLLECT", -1, SQLITE_UTF8, &c, nullptr,
                               walled<collect_step>, walled_final<collect_final>, nullptr);
    sqlite3_create_function_v2(c.db, "OCILITE_EMPTY", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               nullptr, walled<empty_collection>, nullptr, nullptr, nullptr);
}

} // namespace ocilite
