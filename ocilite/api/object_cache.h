// The object cache of an environment: the type descriptors (OCIType) that describe hands out and
// the instances a fetch of an object, collection or REF column makes. Types live as long as the
// environment; a fetched instance until OCIObjectFree or the environment's end. The calls that
// walk instances (object_calls.cpp) only read them. Any thread: the cache locks itself.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "api.h"
#include "datetime.h"
#include "object_types.h"
#include "object_values.h"

namespace ocilite {
constexpr uint32_t kTypeMagic = 0x4F545950;
constexpr uint32_t kInstanceMagic = 0x4F494E53;
constexpr uint32_t kRefMagic = 0x4F524546;
} // namespace ocilite

// A REF: to a type (OCI_ATTR_REF_TDO) or to a row of an object table.
struct OCIRef {
    uint32_t magic = ocilite::kRefMagic;
    OCIType* tdo = nullptr; // the type a type REF names
    std::string bytes;      // a row REF's bytes
};

struct OCIType {
    uint32_t magic = ocilite::kTypeMagic;
    ocilite::TypeDef def;
    OCITypeCode code = OCI_TYPECODE_OBJECT;       // or OCI_TYPECODE_NAMEDCOLLECTION
    OCITypeCode coll_code = 0;                    // OCI_TYPECODE_VARRAY or OCI_TYPECODE_TABLE
    std::vector<OCIType*> attr_types;             // per attribute: its type, null for a scalar
    OCIType* elem_type = nullptr;                 // a collection's user-defined element type
    OCIRef self;                                  // the REF that names this type
};

struct OCIString {
    std::string text; // in the client character set
};

// A RAW attribute's bytes, which the client reads through OCIRawPtr and OCIRawSize.
struct OCIRaw {
    std::string bytes;
};

// A TIMESTAMP attribute's value, which the client reads through OCIDateTimeToText.
struct OCIDateTime {
    ocilite::DateTime value;
};

// One attribute of an object or one element of a collection.
struct ObjSlot {
    OCIInd ind = OCI_IND_NULL;
    OCITypeCode code = 0;
    OCINumber num{};
    float flt = 0;  // BINARY_FLOAT, which the client reads as a C float
    double dbl = 0; // BINARY_DOUBLE
    OCIDate date{};
    OCIString* str = nullptr;
    OCIRef* ref = nullptr;
    OCIColl* coll = nullptr; // an embedded object or a collection
    OCIDateTime* stamp = nullptr;
    OCIRaw* raw = nullptr;
    std::unique_ptr<OCIString> str_owned;
    std::unique_ptr<OCIRaw> raw_owned;
    std::unique_ptr<OCIRef> ref_owned;
    std::unique_ptr<OCIColl> coll_owned;
    std::unique_ptr<OCIDateTime> stamp_owned;
};

// An instance of an object type or of a collection type.
struct OCIColl {
    uint32_t magic = ocilite::kInstanceMagic;
    OCIType* tdo = nullptr;
    // Objects: the atomic indicator, then one per attribute; collections: the atomic one.
    std::vector<OCIInd> ind;
    std::vector<ObjSlot> slots;
};

struct OCIIter {
    const OCIColl* coll = nullptr;
    size_t next = 0;
};

namespace ocilite {

struct ObjectCache {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<OCIType>> types; // by "OWNER.NAME"
    std::map<const void*, std::unique_ptr<OCIColl>> instances;
    std::map<const void*, std::unique_ptr<OCIRef>> refs;
};

// The type code of a scalar (or REF) attribute or element type.
OCITypeCode scalar_type_code(const TypeRef& t);
// The descriptor of owner.name with those of its attribute and element types; null when the
// type does not exist. Loads through the session's catalog connection.
OCIType* load_type_descriptor(OCIEnv* env, Conn& c, const std::string& owner,
                              const std::string& name);
// A new top-level instance of tdo holding v (an object or collection value), kept by the cache.
OCIColl* new_instance(OCIEnv* env, Conn& c, OCIType* tdo, const ObjValue& v);
// A new REF holding a row REF's bytes, kept by the cache.
OCIRef* new_ref(OCIEnv* env, const std::string& bytes);
// Frees what the cache keeps at p (an instance or a REF); false when it keeps nothing there.
bool free_cached(OCIEnv* env, const void* p);

template <class T> T* checked(const void* p, uint32_t magic)
{
    auto* t = static_cast<T*>(const_cast<void*>(p));
    return t && t->magic == magic ? t : nullptr;
}

} // namespace ocilite
