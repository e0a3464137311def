// Loading type descriptors from the catalog and turning stored object values into instances.
#include "object_cache.h"

#include "conn.h"
#include "datetime.h"
#include "decimal.h"

namespace ocilite {

// Turns type definitions from the catalog into cached descriptors, and stored values into trees of
// slots that clients read by address. load_locked builds a descriptor and, recursively, those of
// its parts; fill and fill_slot then walk descriptor and value side by side, calling each other
// for nested objects and collections. Descriptors, top-level instances and free-standing REFs
// belong to the environment's cache, while nested parts belong to the slot that holds them. The
// cache's mutex is not recursive, so filling has to run without it: a subtype met on the way takes
// the lock to load its own descriptor.
OCITypeCode scalar_type_code(const TypeRef& t)
{
    if (t.is_ref)
        return OCI_TYPECODE_REF;
    static const std::map<std::string, OCITypeCode> kCodes = {
        {"VARCHAR2", OCI_TYPECODE_VARCHAR2}, {"CHAR", OCI_TYPECODE_CHAR},
        {"NVARCHAR2", OCI_TYPECODE_NVARCHAR2}, {"NCHAR", OCI_TYPECODE_NCHAR},
        {"NUMBER", OCI_TYPECODE_NUMBER}, {"FLOAT", OCI_TYPECODE_FLOAT},
        {"REAL", OCI_TYPECODE_FLOAT}, {"BINARY_FLOAT", OCI_TYPECODE_BFLOAT},
        {"BINARY_DOUBLE", OCI_TYPECODE_BDOUBLE}, {"DATE", OCI_TYPECODE_DATE},
        {"TIMESTAMP", OCI_TYPECODE_TIMESTAMP}, {"RAW", OCI_TYPECODE_RAW},
        {"CLOB", OCI_TYPECODE_CLOB}, {"NCLOB", OCI_TYPECODE_NCLOB}, {"BLOB", OCI_TYPECODE_BLOB}};
    auto it = kCodes.find(t.name);
    // A name outside the table counts as VARCHAR2, so fill_slot delivers its value as a string.
    return it == kCodes.end() ? OCI_TYPECODE_VARCHAR2 : it->second;
}

namespace {

// Caller holds the cache's lock.
OCIType* load_locked(ObjectCache& cache, sqlite3* cat, const std::string& owner,
                     const std::string& name, int depth)
{
    const std::string key = owner + "." + name;
    // The lookup comes before the depth test, so a type already loaded is found at any depth, and
    // a type that refers back to itself ends here instead of recursing.
    if (auto it = cache.types.find(key); it != cache.types.end())
        return it->second.get();
    if (depth > kMaxObjectDepth)
        return nullptr;
    std::optional<TypeDef> def = load_type(cat, owner, name);
    if (!def)
        return nullptr;
    auto t = std::make_unique<OCIType>();
    // The raw pointer stays valid after the unique_ptr moves into the map, since only ownership
    // moves and not the descriptor.
    OCIType* tdo = t.get();
    tdo->def = std::move(*def);
    tdo->self.tdo = tdo;
    tdo->code = tdo->def.collection ? OCI_TYPECODE_NAMEDCOLLECTION : OCI_TYPECODE_OBJECT;
    tdo->coll_code = tdo->def.collection
                         ? (tdo->def.varray ? OCI_TYPECODE_VARRAY : OCI_TYPECODE_TABLE)
                         : 0;
    // In the cache before its parts: a REF attribute may name the type itself.
    cache.types.emplace(key, std::move(t));
    auto part = [&](const TypeRef& r) -> OCIType* {
        return r.user_type() ? load_locked(cache, cat, r.owner, r.name, depth + 1) : nullptr;
    };
    // One entry per attribute, null for scalars, keeps attr_types parallel to def.attrs; fill and
    // OCIObjectGetAttr use one index for both.
    for (const TypeAttr& a : tdo->def.attrs)
        tdo->attr_types.push_back(part(a.type));
    if (tdo->def.collection)
        tdo->elem_type = part(tdo->def.element);
    return tdo;
}

OCITypeCode slot_code(const TypeRef& r, const OCIType* type)
{
    // Tested before the descriptor, because a REF attribute can carry the descriptor of the type
    // it points to and would otherwise be taken for an embedded object.
    if (r.is_ref)
        return OCI_TYPECODE_REF;
    if (type)
        return type->code;
    return scalar_type_code(r);
}

void fill(Conn& c, ObjectCache& cache, OCIColl& inst, OCIType* tdo, const ObjValue& v);

void fill_slot(Conn& c, ObjectCache& cache, ObjSlot& slot, const TypeRef& r, OCIType* type,
               const ObjValue& v)
{
    // The code is set for NULL values too, since slot_pointers chooses by it which field's address
    // the client gets.
    slot.code = slot_code(r, type);
    if (v.kind == ObjValue::Null) {
        slot.ind = OCI_IND_NULL;
        if (type && !r.is_ref) {
            // A NULL embedded object still has its (all NULL) attributes to point at.
            slot.coll_owned = std::make_unique<OCIColl>();
            ObjValue none;
            fill(c, cache, *slot.coll_owned, type, none);
            slot.coll = slot.coll_owned.get();
        }
        return;
    }
    slot.ind = OCI_IND_NOTNULL;
    // A REF keeps only the row's bytes; the object it points to is not loaded, even when type is
    // set.
    if (slot.code == OCI_TYPECODE_REF) {
        // The owning pointer controls the lifetime, while the plain pointer beside it is the field
        // whose address the client receives. Both have to be set together.
        slot.ref_owned = std::make_unique<OCIRef>();
        slot.ref_owned->bytes = v.text;
        slot.ref = slot.ref_owned.get();
        return;
    }
    if (type) {
        slot.coll_owned = std::make_unique<OCIColl>();
        fill(c, cache, *slot.coll_owned, type, v);
        slot.coll = slot.coll_owned.get();
        return;
    }
    switch (slot.code) {
    case OCI_TYPECODE_BFLOAT:
    case OCI_TYPECODE_BDOUBLE: {
        std::optional<Decimal> d = Decimal::parse(v.text);
        slot.dbl = d ? d->as_double() : 0;
        // Both widths are filled, so the slot can be read as a C float or a C double according to
        // its code.
        slot.flt = static_cast<float>(slot.dbl);
        return;
    }
    case OCI_TYPECODE_RAW:
        slot.raw_owned = std::make_unique<OCIRaw>();
        slot.raw_owned->bytes = v.text;
        slot.raw = slot.raw_owned.get();
        return;
    case OCI_TYPECODE_NUMBER:
    case OCI_TYPECODE_FLOAT: {
        std::optional<Decimal> d = Decimal::parse(v.text);
        std::string b = d ? d->bytes() : std::string();
        // Byte 0 holds the length, which leaves OCI_NUMBER_SIZE - 1 bytes for the number; longer
        // encodings lose their trailing bytes. Text that does not parse gives length 0, which
        // OCINumberToReal and OCINumberToText refuse.
        if (b.size() >= OCI_NUMBER_SIZE)
            b.resize(OCI_NUMBER_SIZE - 1);
        slot.num.OCINumberPart[0] = static_cast<ub1>(b.size());
        std::copy(b.begin(), b.end(), slot.num.OCINumberPart + 1);
        return;
    }
    case OCI_TYPECODE_DATE: {
        DateTime dt;
        if (parse_iso(v.text, dt)) {
            slot.date.OCIDateYYYY = static_cast<sb2>(dt.year);
            slot.date.OCIDateMM = static_cast<ub1>(dt.month);
            slot.date.OCIDateDD = static_cast<ub1>(dt.day);
            slot.date.OCIDateTime = {static_cast<ub1>(dt.hour), static_cast<ub1>(dt.minute),
                                     static_cast<ub1>(dt.second)};
        }
        return;
    }
    case OCI_TYPECODE_TIMESTAMP:
    case OCI_TYPECODE_TIMESTAMP_TZ:
    case OCI_TYPECODE_TIMESTAMP_LTZ:
        slot.stamp_owned = std::make_unique<OCIDateTime>();
        // A timestamp that cannot be parsed turns NULL, though stamp still points at an allocated
        // value.
        if (!parse_iso(v.text, slot.stamp_owned->value))
            slot.ind = OCI_IND_NULL;
        slot.stamp = slot.stamp_owned.get();
        return;
    // Codes without a case of their own, such as CHAR and CLOB, end up here as text in the client
    // character set.
    default:
        slot.str_owned = std::make_unique<OCIString>();
        slot.str_owned->text = c.cs.to_client(v.text);
        slot.str = slot.str_owned.get();
        return;
    }
}

// v is the value or a NULL (an atomically NULL instance whose parts are all NULL).
// The descriptor of a value's own type ("OWNER.NAME"), or null.
OCIType* own_type(Conn& c, ObjectCache& cache, const std::string& full_name)
{
    // Splits at the first dot: "HR.PERSON_T" gives owner "HR" and name "PERSON_T". Without a dot
    // there is no lookup and the caller keeps the declared type.
    const size_t dot = full_name.find('.');
    ErrorRecord err;
    sqlite3* cat = dot == std::string::npos ? nullptr : catalog_connection(c, err);
    if (!cat)
        return nullptr;
    std::lock_guard<std::mutex> lock(cache.mutex);
    return load_locked(cache, cat, full_name.substr(0, dot), full_name.substr(dot + 1), 0);
}

void fill(Conn& c, ObjectCache& cache, OCIColl& inst, OCIType* tdo, const ObjValue& v)
{
    // A subtype's value where its supertype is declared keeps its own type and attributes.
    if (v.kind == ObjValue::Object && !tdo->def.collection && !v.type.empty() &&
        v.type != tdo->def.full_name())
        if (OCIType* own = own_type(c, cache, v.type))
            tdo = own;
    // From here on tdo is the type actually used, so slots, indicators and OCIObjectGetTypeRef
    // agree on it. If the subtype could not be loaded, it is still the declared one.
    inst.tdo = tdo;
    const bool null = v.kind == ObjValue::Null;
    inst.ind.assign(1, null ? OCI_IND_NULL : OCI_IND_NOTNULL);
    if (tdo->def.collection) {
        // A NULL collection has its atomic indicator and no slots, so its size reads as 0.
        if (null)
            return;
        inst.slots.resize(v.items.size());
        for (size_t i = 0; i < v.items.size(); ++i)
            fill_slot(c, cache, inst.slots[i], tdo->def.element, tdo->elem_type, v.items[i]);
        return;
    }
    const size_t n = tdo->def.attrs.size();
    inst.slots.resize(n);
    ObjValue none;
    for (size_t i = 0; i < n; ++i) {
        // Attributes beyond the stored items become NULL: with three attributes and two items, the
        // third gets none. Surplus items are ignored.
        const ObjValue& item = !null && i < v.items.size() ? v.items[i] : none;
        fill_slot(c, cache, inst.slots[i], tdo->def.attrs[i].type, tdo->attr_types[i], item);
        // Copied after fill_slot, which may itself turn a value NULL. The indicator of attribute i
        // therefore sits at ind[i + 1], behind the atomic one.
        inst.ind.push_back(inst.slots[i].ind);
    }
}

} // namespace

std::shared_ptr<ObjectCache> new_object_cache()
{
    return std::make_shared<ObjectCache>();
}

OCIType* load_type_descriptor(OCIEnv* env, Conn& c, const std::string& owner,
                              const std::string& name)
{
    ErrorRecord err;
    sqlite3* cat = catalog_connection(c, err);
    if (!cat)
        return nullptr;
    // One lock spans the whole recursive load, so no other thread can use the cache while parts of
    // a descriptor are still being added.
    std::lock_guard<std::mutex> lock(env->objects->mutex);
    return load_locked(*env->objects, cat, owner, name, 0);
}

OCIColl* new_instance(OCIEnv* env, Conn& c, OCIType* tdo, const ObjValue& v)
{
    auto inst = std::make_unique<OCIColl>();
    fill(c, *env->objects, *inst, tdo, v);
    OCIColl* p = inst.get();
    // Locked only after fill, which may lock the same mutex through own_type; taking it earlier
    // would deadlock on a subtype value.
    std::lock_guard<std::mutex> lock(env->objects->mutex);
    env->objects->instances.emplace(p, std::move(inst));
    return p;
}

OCIRef* new_ref(OCIEnv* env, const std::string& bytes)
{
    auto ref = std::make_unique<OCIRef>();
    ref->bytes = bytes;
    OCIRef* p = ref.get();
    std::lock_guard<std::mutex> lock(env->objects->mutex);
    env->objects->refs.emplace(p, std::move(ref));
    return p;
}

bool free_cached(OCIEnv* env, const void* p)
{
    std::lock_guard<std::mutex> lock(env->objects->mutex);
    // Erasing an instance destroys its slots and everything nested in them. Only addresses
    // returned by new_instance or new_ref are keys, so a pointer to an embedded part gives false.
    return env->objects->instances.erase(p) > 0 || env->objects->refs.erase(p) > 0;
}

} // namespace ocilite
