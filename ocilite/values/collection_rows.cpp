// TABLE(collection) as rows: an eponymous virtual table per collection type whose hidden last
// column takes the collection, so that the engine's table-valued function call can read a
// column of a table to its left. Scalar elements give COLUMN_VALUE, object elements their
// attributes (a NULL element a row of NULLs).
#include "collection_rows.h"

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "conn.h"
#include "object_types.h"
#include "object_values.h"

namespace ocilite {
namespace {

// A RowsShape, built once per module by collection_rows_function, fixes the columns that the
// callbacks below serve. The engine connects a table to it, plans with rows_best_index, and passes
// the collection to rows_filter, which decodes it into the cursor; rows_next, rows_eof and
// rows_column then walk those items. The module owns the shape through its client data, and tables
// only borrow it.
struct RowsShape {
    std::string declaration;    // the CREATE TABLE the module declares
    std::vector<TypeRef> parts; // COLUMN_VALUE's type, or each attribute's
    bool objects = false;
};

struct RowsTable : sqlite3_vtab {
    const RowsShape* shape = nullptr;
};

// Each cursor holds its own decoded elements, so several scans of one table don't disturb each
// other.
struct RowsCursor : sqlite3_vtab_cursor {
    std::vector<ObjValue> items;
    size_t at = 0;
};

int rows_connect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**)
{
    const auto* shape = static_cast<const RowsShape*>(aux);
    if (int rc = sqlite3_declare_vtab(db, shape->declaration.c_str()); rc != SQLITE_OK)
        return rc;
    // The braces zero the base struct, including zErrMsg, which rows_filter later frees.
    auto* t = new RowsTable{};
    t->shape = shape;
    *out = t;
    return SQLITE_OK;
}

int rows_disconnect(sqlite3_vtab* t)
{
    delete static_cast<RowsTable*>(t);
    return SQLITE_OK;
}

// Only a plan that hands the collection in can run: the hidden column is the argument.
int rows_best_index(sqlite3_vtab* t, sqlite3_index_info* info)
{
    // The hidden column is declared after the visible ones, so its index equals their number.
    const int hidden = static_cast<int>(static_cast<RowsTable*>(t)->shape->parts.size());
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& k = info->aConstraint[i];
        if (k.iColumn != hidden || k.op != SQLITE_INDEX_CONSTRAINT_EQ)
            continue;
        // The collection comes from a table not yet read in this join order; SQLITE_CONSTRAINT
        // makes the planner try another order.
        if (!k.usable)
            return SQLITE_CONSTRAINT;
        // An argvIndex of 1 delivers the collection as argv[0] of rows_filter.
        info->aConstraintUsage[i].argvIndex = 1;
        // Asks the engine not to test the equality again: rows_column gives NULL for the hidden
        // column, so a second test would reject the rows.
        info->aConstraintUsage[i].omit = 1;
        // Fixed guesses, as the collection's size is not known while planning.
        info->estimatedCost = 10;
        info->estimatedRows = 10;
        return SQLITE_OK;
    }
    return SQLITE_CONSTRAINT;
}

int rows_open(sqlite3_vtab*, sqlite3_vtab_cursor** out)
{
    *out = new RowsCursor{};
    return SQLITE_OK;
}

int rows_close(sqlite3_vtab_cursor* cur)
{
    delete static_cast<RowsCursor*>(cur);
    return SQLITE_OK;
}

int rows_filter(sqlite3_vtab_cursor* cur, int, const char*, int argc, sqlite3_value** argv)
{
    auto* k = static_cast<RowsCursor*>(cur);
    // The engine may filter one cursor again for each row of the table to the left, so the
    // previous collection and position are dropped first.
    k->items.clear();
    k->at = 0;
    // A NULL collection gives no rows and no error.
    if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return SQLITE_OK;
    std::optional<ObjValue> v = decode_object(argv[0]);
    if (!v || v->kind != ObjValue::Collection) {
        // The engine releases zErrMsg with sqlite3_free, so the message must come from
        // sqlite3_mprintf, and an earlier one is freed before it is replaced.
        sqlite3_free(cur->pVtab->zErrMsg);
        cur->pVtab->zErrMsg =
            sqlite3_mprintf("ORA-22905: cannot access rows from a non-nested table item");
        return SQLITE_ERROR;
    }
    k->items = std::move(v->items);
    return SQLITE_OK;
}

int rows_next(sqlite3_vtab_cursor* cur)
{
    ++static_cast<RowsCursor*>(cur)->at;
    return SQLITE_OK;
}

int rows_eof(sqlite3_vtab_cursor* cur)
{
    auto* k = static_cast<RowsCursor*>(cur);
    return k->at >= k->items.size();
}

int rows_column(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int col)
{
    auto* k = static_cast<RowsCursor*>(cur);
    const RowsShape& shape = *static_cast<RowsTable*>(cur->pVtab)->shape;
    // Catches the hidden column, which has no entry in parts.
    if (col < 0 || static_cast<size_t>(col) >= shape.parts.size()) {
        sqlite3_result_null(ctx);
        return SQLITE_OK;
    }
    const ObjValue& item = k->items[k->at];
    const size_t i = static_cast<size_t>(col);
    // A scalar element is itself the value of the single column; an object's attributes are taken
    // by position.
    if (!shape.objects)
        result_part(ctx, item, shape.parts[i]);
    else if (item.kind == ObjValue::Object && i < item.items.size())
        result_part(ctx, item.items[i], shape.parts[i]);
    else
        sqlite3_result_null(ctx);
    return SQLITE_OK;
}

// The element's position counted from 1, unique only within one scan.
int rows_rowid(sqlite3_vtab_cursor* cur, sqlite_int64* out)
{
    *out = static_cast<sqlite_int64>(static_cast<RowsCursor*>(cur)->at + 1);
    return SQLITE_OK;
}

// With xCreate null the table is eponymous only: usable by its module name, never through CREATE
// VIRTUAL TABLE. The null xUpdate makes it read-only.
const sqlite3_module kRowsModule = {
    0,          nullptr,    rows_connect, rows_best_index, rows_disconnect, rows_disconnect,
    rows_open,  rows_close, rows_filter,  rows_next,       rows_eof,        rows_column,
    rows_rowid, nullptr,    nullptr,      nullptr,         nullptr,         nullptr,
    nullptr,    nullptr,    nullptr,      nullptr,         nullptr,         nullptr,
    nullptr,
};

std::string quoted_decl(const std::string& name, const TypeRef& t)
{
    return "\"" + name + "\" " + column_decl(t);
}

} // namespace

std::string collection_rows_function(Conn& c, const TypeDef& coll)
{
    auto shape = std::make_unique<RowsShape>();
    std::string columns;
    // Only a user type that is not a REF is looked up; other elements go straight to COLUMN_VALUE.
    std::optional<TypeDef> element =
        coll.element.user_type() && !coll.element.is_ref
            ? column_type(c, coll.element.owner, coll.element.owner + "." + coll.element.name)
            : std::nullopt;
    // An element that is itself a collection also stays whole in COLUMN_VALUE.
    if (element && !element->collection) {
        shape->objects = true;
        for (const TypeAttr& a : element->attrs) {
            columns += quoted_decl(a.name, a.type) + ", ";
            shape->parts.push_back(a.type);
        }
    } else {
        columns = quoted_decl("COLUMN_VALUE", coll.element) + ", ";
        shape->parts.push_back(coll.element);
    }
    // Attributes A and B give columns 0 and 1 and put the hidden one at 2, the index
    // rows_best_index expects.
    shape->declaration = "CREATE TABLE x(" + columns + "ocilite_collection HIDDEN)";
    // The shape is part of the name: a type replaced since gets a module of its own.
    const std::string name =
        "OCILITE_ROWS_" +
        std::to_string(std::hash<std::string>{}(coll.full_name() + "|" + shape->declaration));
    if (c.collection_modules.count(name))
        return name;
    // The shape is released to SQLite, which calls the deleter when the module goes away and also
    // when this call fails, so the failure path must not free it.
    if (sqlite3_create_module_v2(c.db, name.c_str(), &kRowsModule, shape.release(),
                                 [](void* p) { delete static_cast<RowsShape*>(p); }) != SQLITE_OK)
        return {};
    // Recorded only after success, so a failed registration is tried again on the next call.
    c.collection_modules.insert(name);
    return name;
}

} // namespace ocilite
