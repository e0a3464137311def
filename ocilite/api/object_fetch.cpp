// Fetching object, collection and REF columns: OCIDefineObject says where each row's instance
// goes, and every fetched row gets a fresh instance from the object cache (the one the slot
// held before is freed, as are those a define made when it goes).
#include "object_cache.h"
#include "statement.h"

#include "registered_calls.h"

using namespace ocilite;

namespace ocilite {
namespace {

WriteResult write_cached_object(Conn& c, OCIDefine& d, const Column& col, ub4 row,
                                sqlite3_stmt* st, int at)
{
    if (!d.objects)
        return WriteResult::BadType;
    const size_t skip = d.skip_value ? d.skip_value : sizeof(void*);
    auto** slot = reinterpret_cast<void**>(reinterpret_cast<char*>(d.objects) + row * skip);
    void** ind_slot =
        d.object_inds ? reinterpret_cast<void**>(reinterpret_cast<char*>(d.object_inds) +
                                                 row * (d.skip_ind ? d.skip_ind : sizeof(void*)))
                      : nullptr;
    sb2* ind = d.ind ? reinterpret_cast<sb2*>(reinterpret_cast<char*>(d.ind) + row * d.skip_ind)
                     : nullptr;
    if (*slot && free_cached(d.env, *slot))
        std::erase(d.made, *slot);
    *slot = nullptr;
    std::optional<ObjValue> v;
    if (sqlite3_column_type(st, at) != SQLITE_NULL) {
        v = decode_object(sqlite3_column_blob(st, at),
                          static_cast<size_t>(sqlite3_column_bytes(st, at)));
        const bool fits = v && (d.dty == SQLT_REF ? v->kind == ObjValue::Ref
                                                  : v->kind == ObjValue::Object ||
                                                        v->kind == ObjValue::Collection);
        if (!fits)
            return WriteResult::BadType;
    }
    if (ind)
        *ind = v ? 0 : -1;
    if (d.dty == SQLT_REF) {
        OCIRef* ref = new_ref(d.env, v ? v->text : std::string());
        d.made.push_back(ref);
        *slot = ref;
        return v ? WriteResult::Ok : WriteResult::Null;
    }
    // A value names its own type, which may be a subtype of the column's.
    std::string owner = col.type_owner, name = col.type_name;
    if (v) {
        auto dot = v->type.find('.');
        owner = v->type.substr(0, dot);
        name = dot == std::string::npos ? std::string() : v->type.substr(dot + 1);
    }
    OCIType* tdo = load_type_descriptor(d.env, c, owner, name);
    if (!tdo)
        tdo = d.tdo;
    if (!tdo)
        return WriteResult::BadType;
    OCIColl* inst = new_instance(d.env, c, tdo, v ? *v : ObjValue{});
    d.made.push_back(inst);
    *slot = inst;
    if (ind_slot)
        *ind_slot = inst->ind.data();
    return v ? WriteResult::Ok : WriteResult::Null;
}

// A define's objects come from the object cache and go back to it.
[[maybe_unused]] const bool object_fetch_registered = [] {
    g_registered_calls.write_object_value = &write_cached_object;
    g_registered_calls.free_cached = &free_cached;
    return true;
}();

} // namespace
} // namespace ocilite

extern "C" {

sword OCIDefineObject(OCIDefine* defnp, OCIError* errhp, const OCIType* type, void** pgvpp,
                      ub4*, void** indpp, ub4*)
try {
    auto* d = as<OCIDefine>(defnp, OCI_HTYPE_DEFINE);
    if (!d || !pgvpp)
        return OCI_INVALID_HANDLE;
    if (d->dty != SQLT_NTY && d->dty != SQLT_REF)
        return fail(errhp, ora_error(932, ""));
    const OCIType* tdo = checked<OCIType>(type, kTypeMagic);
    if (d->dty == SQLT_NTY && !tdo)
        return fail(errhp, ora_error(21560, "3"));
    d->tdo = const_cast<OCIType*>(tdo);
    d->objects = pgvpp;
    d->object_inds = indpp;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

} // extern "C"
