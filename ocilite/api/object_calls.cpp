// The object calls over the object cache: pinning and freeing instances, reading attributes,
// walking collections, REFs as hex, and the value conversions (numbers, strings, dates) that
// callers use on what they read.
#include <cctype>
#include <cstring>
#include <string>

#include "conn.h"
#include "datetime.h"
#include "decimal.h"
#include "object_cache.h"

using namespace ocilite;

namespace {

// Implements the C entry points through which a client reads cached objects, collections and REFs,
// and converts the numbers, strings and dates found in them. Handles and instances are checked
// first, then the calls pass out addresses inside the instance rather than copies, so those
// addresses last only as long as the instance. Attribute reads, indexed element reads and
// iterators share slot_pointers, which decides what kind of address each type code yields. Calls
// that return a status catch exceptions at the boundary and hand them to entry_fault, so none
// crosses into C code.
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr const char* kDefaultDateFormat = "DD-MON-YY";
// Used by OCIDateTimeToText when the caller gives no format and the handle is not a session with a
// connection.
constexpr const char* kDefaultTimestampFormat = "DD-MON-YY HH.MI.SSXFF AM";

// Recognises an instance by its magic number. Instances, descriptors and REFs all keep that number
// as their first member, which lets one untyped pointer be tested against several kinds; a new
// member must not be placed before it.
const OCIColl* instance_of(const void* p)
{
    return checked<OCIColl>(p, kInstanceMagic);
}

const OCIColl* collection_of(const void* p)
{
    const OCIColl* c = instance_of(p);
    // An object instance is rejected as well, because its slots are attributes and not elements.
    return c && c->tdo->def.collection ? c : nullptr;
}

// What a caller reads for one slot: the value's address and its indicator's.
void slot_pointers(const ObjSlot& slot, void** value, void** ind)
{
    // The C interface hands out non-const pointers, so constness is dropped here; the addresses
    // lie inside the cached slot itself.
    auto& s = const_cast<ObjSlot&>(slot);
    void* v = nullptr;
    void* i = &s.ind;
    switch (slot.code) {
    case OCI_TYPECODE_OBJECT:
        // An embedded object is given as the instance pointer itself, with its whole indicator
        // array: the atomic indicator, then one per attribute. A nested OCIObjectGetAttr can take
        // this value directly.
        v = s.coll;
        i = s.coll ? s.coll->ind.data() : i;
        break;
    case OCI_TYPECODE_NAMEDCOLLECTION:
        // Collections, like REFs, RAWs, timestamps and strings, are given as the address of the
        // pointer field, so the client dereferences once to get the handle. For a NULL scalar or
        // REF that field is null.
        v = &s.coll;
        break;
    case OCI_TYPECODE_REF:
        v = &s.ref;
        break;
    case OCI_TYPECODE_NUMBER:
    case OCI_TYPECODE_FLOAT:
        // Numbers, dates and binary floats live in the slot, so the client gets the address of the
        // value with no pointer in between.
        v = &s.num;
        break;
    case OCI_TYPECODE_BFLOAT:
        v = &s.flt;
        break;
    case OCI_TYPECODE_BDOUBLE:
        v = &s.dbl;
        break;
    case OCI_TYPECODE_RAW:
        v = &s.raw;
        break;
    case OCI_TYPECODE_DATE:
        v = &s.date;
        break;
    case OCI_TYPECODE_TIMESTAMP:
    case OCI_TYPECODE_TIMESTAMP_TZ:
    case OCI_TYPECODE_TIMESTAMP_LTZ:
        v = &s.stamp;
        break;
    default:
        v = &s.str;
        break;
    }
    if (value)
        *value = v;
    if (ind)
        *ind = i;
}

std::string hex_of(const std::string& bytes)
{
    std::string out;
    // The loop variable is unsigned so that bytes from 0x80 up shift to an index of 0 to 15; 0xA7,
    // for example, gives 'A' then '7'.
    for (unsigned char b : bytes) {
        out.push_back(kHexDigits[b >> 4]);
        out.push_back(kHexDigits[b & 15]);
    }
    return out;
}

// A date-time written by model into the caller's buffer of *buf_size bytes.
sword formatted_text(OCIError* err, const DateTime& dt, const std::string& model, ub4* buf_size,
                     OraText* buf)
{
    // The model is checked before formatting, and a nonzero result is itself the error number to
    // report.
    if (int code = date_model_error(model))
        return fail(err, ora_error(code));
    std::string text = format_datetime(dt, model);
    // *buf_size is the capacity on entry and the length on success. A text that fits exactly is
    // accepted, as no terminator is written; on failure neither buffer nor size changes.
    if (text.size() > *buf_size)
        return fail(err, ora_error(1801));
    std::memcpy(buf, text.data(), text.size());
    *buf_size = static_cast<ub4>(text.size());
    return OCI_SUCCESS;
}

} // namespace

extern "C" {

sword OCITypeByRef(OCIEnv* env, OCIError* err, const OCIRef* type_ref, OCIDuration, OCITypeGetOpt,
                   OCIType** tdo)
try {
    const OCIRef* r = checked<OCIRef>(type_ref, kRefMagic);
    if (!as<OCIEnv>(env, OCI_HTYPE_ENV) || !tdo)
        return OCI_INVALID_HANDLE;
    // A row REF has no tdo and is refused here; a type REF gets its tdo from the descriptor's own
    // self member or from OCIObjectGetTypeRef.
    if (!r || !r->tdo)
        return fail(err, ora_error(21560, "3"));
    *tdo = r->tdo;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(err);
}

sword OCIObjectPin(OCIEnv* env, OCIError* err, OCIRef* object_ref, OCIComplexObject*, OCIPinOpt,
                   OCIDuration, OCILockOpt, void** object)
try {
    if (!as<OCIEnv>(env, OCI_HTYPE_ENV) || !object)
        return OCI_INVALID_HANDLE;
    const OCIRef* r = checked<OCIRef>(object_ref, kRefMagic);
    // A type REF pins its descriptor; row REFs are read by a query, not through the cache.
    if (!r || !r->tdo)
        return fail(err, ora_error(r ? 3001 : 21560));
    *object = r->tdo;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(err);
}

sword OCIObjectUnpin(OCIEnv* env, OCIError* err, void* object)
try {
    if (!as<OCIEnv>(env, OCI_HTYPE_ENV))
        return OCI_INVALID_HANDLE;
    // Pins are not counted, so unpinning only checks that the pointer is an instance or a
    // descriptor and releases nothing.
    if (!instance_of(object) && !checked<OCIType>(object, kTypeMagic))
        return fail(err, ora_error(21560, "3"));
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(err);
}

sword OCIObjectFree(OCIEnv* env, OCIError* err, void* instance, ub2)
try {
    if (!as<OCIEnv>(env, OCI_HTYPE_ENV))
        return OCI_INVALID_HANDLE;
    if (!instance)
        return fail(err, ora_error(21560, "3"));
    // Types stay for the environment; parts of an instance go with it.
    if (checked<OCIType>(instance, kTypeMagic) || free_cached(env, instance))
        return OCI_SUCCESS;
    return fail(err, ora_error(21560, "3"));
} catch (...) {
    return entry_fault(err);
}

// Only a REF to fill in (OCIObjectGetTypeRef); new instances are not built.
sword OCIObjectNew(OCIEnv* env, OCIError* err, const OCISvcCtx*, OCITypeCode typecode, OCIType*,
                   void*, OCIDuration, boolean, void** instance)
try {
    if (!as<OCIEnv>(env, OCI_HTYPE_ENV) || !instance)
        return OCI_INVALID_HANDLE;
    if (typecode != OCI_TYPECODE_REF)
        return fail(err, ora_error(3001, "OCIObjectNew of type code " + std::to_string(typecode)));
    *instance = new_ref(env, std::string());
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(err);
}

// The instance's own type, a subtype of its column's where the value is one.
sword OCIObjectGetTypeRef(OCIEnv* env, OCIError* err, void* instance, OCIRef* type_ref)
try {
    if (!as<OCIEnv>(env, OCI_HTYPE_ENV))
        return OCI_INVALID_HANDLE;
    const OCIColl* inst = instance_of(instance);
    OCIRef* r = checked<OCIRef>(type_ref, kRefMagic);
    if (!inst || !r)
        return fail(err, ora_error(21560, "3"));
    // Clearing the bytes makes this purely a type REF, even if it held a row REF before.
    r->tdo = inst->tdo;
    r->bytes.clear();
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(err);
}

sword OCIObjectGetInd(OCIEnv* env, OCIError* err, void* instance, void** null_struct)
try {
    if (!as<OCIEnv>(env, OCI_HTYPE_ENV) || !null_struct)
        return OCI_INVALID_HANDLE;
    const OCIColl* inst = instance_of(instance);
    if (!inst)
        return fail(err, ora_error(21560, "3"));
    *null_struct = const_cast<OCIInd*>(inst->ind.data());
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(err);
}

sword OCIObjectGetAttr(OCIEnv* env, OCIError* err, void* instance, void*, OCIType* tdo,
                       const OraText** names, const ub4* lengths, const ub4 name_count,
                       const ub4*, const ub4, OCIInd* attr_null_status, void** attr_null_struct,
                       void** attr_value, OCIType** attr_tdo)
try {
    if (!as<OCIEnv>(env, OCI_HTYPE_ENV))
        return OCI_INVALID_HANDLE;
    const OCIColl* inst = instance_of(instance);
    if (!inst || !names || !lengths || name_count == 0)
        return fail(err, ora_error(21560, "3"));
    // A path of names walks into embedded objects.
    const ObjSlot* slot = nullptr;
    // Names are looked up in the caller's descriptor when it is a valid one, otherwise in the
    // instance's own type. Values still come from the instance's slots by position.
    const OCIType* type = checked<OCIType>(tdo, kTypeMagic) ? tdo : inst->tdo;
    for (ub4 k = 0; k < name_count; ++k) {
        // On later steps this also stops a path that runs through a scalar, a REF or a collection,
        // since those leave inst or type null or give a collection type.
        if (!inst || !type || type->def.collection)
            return fail(err, ora_error(22305));
        // Names come with explicit lengths and need no terminator; the comparison is exact,
        // including case.
        std::string name(reinterpret_cast<const char*>(names[k]), lengths[k]);
        size_t i = 0;
        while (i < type->def.attrs.size() && type->def.attrs[i].name != name)
            ++i;
        // The second test protects the slot access when the caller's descriptor lists more
        // attributes than the instance has slots.
        if (i == type->def.attrs.size() || i >= inst->slots.size())
            return fail(err, ora_error(22305, name));
        slot = &inst->slots[i];
        // All names but the last step down into an embedded object. For the path ADDR, CITY, the
        // first round moves inst and type to the ADDR object and the second picks its CITY slot.
        // Only the last name sets attr_tdo, which is null for a scalar.
        if (k + 1 < name_count) {
            type = type->attr_types[i];
            inst = slot->coll;
        } else if (attr_tdo) {
            *attr_tdo = type->attr_types[i];
        }
    }
    if (attr_null_status)
        *attr_null_status = slot->ind;
    slot_pointers(*slot, attr_value, attr_null_struct);
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(err);
}

sword OCICollSize(OCIEnv* env, OCIError* err, const OCIColl* coll, sb4* size)
try {
    if (!as<OCIEnv>(env, OCI_HTYPE_ENV) || !size)
        return OCI_INVALID_HANDLE;
    const OCIColl* c = collection_of(coll);
    if (!c)
        return fail(err, ora_error(21560, "3"));
    *size = static_cast<sb4>(c->slots.size());
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(err);
}

sword OCICollGetElem(OCIEnv* env, OCIError* err, const OCIColl* coll, sb4 index, boolean* exists,
                     void** elem, void** elemind)
try {
    if (!as<OCIEnv>(env, OCI_HTYPE_ENV) || !exists)
        return OCI_INVALID_HANDLE;
    const OCIColl* c = collection_of(coll);
    if (!c)
        return fail(err, ora_error(21560, "3"));
    *exists = index >= 0 && static_cast<size_t>(index) < c->slots.size();
    if (*exists)
        slot_pointers(c->slots[static_cast<size_t>(index)], elem, elemind);
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(err);
}

sword OCITableFirst(OCIEnv* env, OCIError* err, const OCITable* tbl, sb4* index)
try {
    if (!as<OCIEnv>(env, OCI_HTYPE_ENV) || !index)
        return OCI_INVALID_HANDLE;
    const OCIColl* c = collection_of(tbl);
    if (!c)
        return fail(err, ora_error(21560, "3"));
    // An empty collection has no first index, so this is an error and not a flag; a NULL
    // collection takes the same path.
    if (c->slots.empty())
        return fail(err, ora_error(22166));
    *index = 0;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(err);
}

sword OCITableNext(OCIEnv* env, OCIError* err, sb4 index, const OCITable* tbl, sb4* next_index,
                   boolean* exists)
try {
    if (!as<OCIEnv>(env, OCI_HTYPE_ENV) || !next_index || !exists)
        return OCI_INVALID_HANDLE;
    const OCIColl* c = collection_of(tbl);
    if (!c)
        return fail(err, ora_error(21560, "3"));
    *exists = index >= 0 && static_cast<size_t>(index) + 1 < c->slots.size();
    if (*exists)
        *next_index = index + 1;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(err);
}

sword OCIIterCreate(OCIEnv* env, OCIError* err, const OCIColl* coll, OCIIter** itr)
try {
    if (!as<OCIEnv>(env, OCI_HTYPE_ENV) || !itr)
        return OCI_INVALID_HANDLE;
    const OCIColl* c = collection_of(coll);
    if (!c)
        return fail(err, ora_error(21560, "3"));
    *itr = new OCIIter{c, 0};
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(err);
}

sword OCIIterNext(OCIEnv* env, OCIError* err, OCIIter* itr, void** elem, void** elemind,
                  boolean* eoc)
try {
    if (!as<OCIEnv>(env, OCI_HTYPE_ENV) || !itr || !eoc)
        return OCI_INVALID_HANDLE;
    (void)err;
    *eoc = itr->next >= itr->coll->slots.size();
    if (!*eoc)
        slot_pointers(itr->coll->slots[itr->next++], elem, elemind);
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(err);
}

sword OCIIterDelete(OCIEnv* env, OCIError* err, OCIIter** itr)
try {
    if (!as<OCIEnv>(env, OCI_HTYPE_ENV) || !itr)
        return OCI_INVALID_HANDLE;
    // Deleting null is harmless, and the caller's pointer is cleared afterwards, so a second call
    // through the same variable does nothing.
    delete *itr;
    *itr = nullptr;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(err);
}

ub4 OCIRefHexSize(OCIEnv*, const OCIRef* ref)
{
    const OCIRef* r = checked<OCIRef>(ref, kRefMagic);
    // Two digits per byte with no terminator, the capacity OCIRefToHex needs; 0 when ref is not a
    // REF.
    return r ? static_cast<ub4>(2 * r->bytes.size()) : 0;
}

boolean OCIRefIsNull(OCIEnv*, const OCIRef* ref)
{
    const OCIRef* r = checked<OCIRef>(ref, kRefMagic);
    // A type REF has no bytes but does have a tdo, so it is not null. Anything that fails the
    // magic check counts as null.
    return !r || (r->bytes.empty() && !r->tdo);
}

sword OCIRefToHex(OCIEnv* env, OCIError* err, const OCIRef* ref, OraText* hex, ub4* hex_length)
try {
    if (!as<OCIEnv>(env, OCI_HTYPE_ENV) || !hex || !hex_length)
        return OCI_INVALID_HANDLE;
    const OCIRef* r = checked<OCIRef>(ref, kRefMagic);
    if (!r)
        return fail(err, ora_error(21560, "3"));
    std::string text = hex_of(r->bytes);
    // The capacity is checked before copying, and *hex_length becomes the length written. A type
    // REF has no bytes and yields length 0.
    if (text.size() > *hex_length)
        return fail(err, ora_error(21560, "3"));
    std::memcpy(hex, text.data(), text.size());
    *hex_length = static_cast<ub4>(text.size());
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(err);
}

sword OCINumberToReal(OCIError* err, const OCINumber* number, uword rsl_length, void* rsl)
try {
    if (!number || !rsl)
        return OCI_INVALID_HANDLE;
    // The first byte is the length of the encoding after it. Zero, or a length that would run past
    // the OCINumber, is rejected before any byte is decoded.
    const ub1 len = number->OCINumberPart[0];
    std::optional<Decimal> d =
        len > 0 && len < OCI_NUMBER_SIZE ? Decimal::from_bytes(number->OCINumberPart + 1, len)
                                         : std::nullopt;
    if (!d)
        return fail(err, ora_error(22060));
    double v = d->as_double();
    // The result width is chosen by size alone. double comes first, so where long double has the
    // same size this branch serves both. The value passes through a double, so a long double gains
    // no extra digits. memcpy avoids any demand on the alignment of rsl.
    if (rsl_length == sizeof(double))
        std::memcpy(rsl, &v, sizeof v);
    else if (rsl_length == sizeof(float)) {
        auto f = static_cast<float>(v);
        std::memcpy(rsl, &f, sizeof f);
    } else if (rsl_length == sizeof(long double)) {
        long double l = v;
        std::memcpy(rsl, &l, sizeof l);
    } else {
        return fail(err, ora_error(21560, "3"));
    }
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(err);
}

// Only the text models (TM, TM9), which write every digit; a model with fixed places is refused.
sword OCINumberToText(OCIError* err, const OCINumber* number, const OraText* fmt, ub4 fmt_length,
                      const OraText* nls_params, ub4 nls_p_length, ub4* buf_size, OraText* buf)
try {
    if (!number || !fmt || !buf_size || !buf)
        return OCI_INVALID_HANDLE;
    std::string model(reinterpret_cast<const char*>(fmt), fmt_length);
    // Upper-casing makes the model case-insensitive, so "tm9" is accepted; the unsigned cast keeps
    // toupper defined for bytes above 127.
    for (char& ch : model)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (model != "TM" && model != "TM9")
        return fail(err, ora_error(3001, "OCINumberToText format " + model));
    const ub1 len = number->OCINumberPart[0];
    std::optional<Decimal> d =
        len > 0 && len < OCI_NUMBER_SIZE ? Decimal::from_bytes(number->OCINumberPart + 1, len)
                                         : std::nullopt;
    if (!d)
        return fail(err, ora_error(22060));
    std::string text = d->text();
    // NLS_NUMERIC_CHARACTERS='dg' names the decimal mark.
    const std::string nls = nls_params ? std::string(reinterpret_cast<const char*>(nls_params),
                                                     nls_p_length)
                                       : std::string();
    const size_t quote = nls.find('\'');
    // The character after the first quote replaces the point: with ',.' between the quotes, 1.5
    // becomes 1,5. A text without a point, or parameters without a quote, stay as they are.
    if (quote != std::string::npos && quote + 1 < nls.size())
        if (const size_t point = text.find('.'); point != std::string::npos)
            text[point] = nls[quote + 1];
    // Checked on the finished text; as in the other conversions, *buf_size turns from capacity
    // into length and no terminator is added.
    if (text.size() > *buf_size)
        return fail(err, ora_error(22065));
    std::memcpy(buf, text.data(), text.size());
    *buf_size = static_cast<ub4>(text.size());
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(err);
}

ub1* OCIRawPtr(OCIEnv*, const OCIRaw* raw)
{
    // Points into the RAW's own storage, so it is valid only while the owning instance is; the
    // length comes from OCIRawSize.
    return raw ? reinterpret_cast<ub1*>(const_cast<char*>(raw->bytes.data())) : nullptr;
}

ub4 OCIRawSize(OCIEnv*, const OCIRaw* raw)
{
    return raw ? static_cast<ub4>(raw->bytes.size()) : 0;
}

OraText* OCIStringPtr(OCIEnv*, const OCIString* vs)
{
    // The text is followed by a terminator that OCIStringSize does not count. The storage still
    // belongs to the instance.
    return vs ? reinterpret_cast<OraText*>(const_cast<char*>(vs->text.c_str())) : nullptr;
}

ub4 OCIStringSize(OCIEnv*, const OCIString* vs)
{
    return vs ? static_cast<ub4>(vs->text.size()) : 0;
}

sword OCIDateToText(OCIError* err, const OCIDate* date, const OraText* fmt, ub1 fmt_length,
                    const OraText*, ub4, ub4* buf_size, OraText* buf)
try {
    if (!date || !buf_size || !buf)
        return OCI_INVALID_HANDLE;
    DateTime dt(date->OCIDateYYYY, date->OCIDateMM, date->OCIDateDD, date->OCIDateTime.OCITimeHH,
                date->OCIDateTime.OCITimeMI, date->OCIDateTime.OCITimeSS);
    // A null or zero-length format selects the default model; the language arguments have no
    // effect.
    std::string model = fmt && fmt_length ? std::string(reinterpret_cast<const char*>(fmt),
                                                        fmt_length)
                                          : kDefaultDateFormat;
    return formatted_text(err, dt, model, buf_size, buf);
} catch (...) {
    return entry_fault(err);
}

// The format is the caller's, else the session's NLS_TIMESTAMP_FORMAT when hndl is a session
// handle; fsprec is the digits FF gives without its own.
sword OCIDateTimeToText(void* hndl, OCIError* err, const OCIDateTime* date, const OraText* fmt,
                        ub1 fmt_length, ub1 fsprec, const OraText*, size_t, ub4* buf_size,
                        OraText* buf)
try {
    if (!date || !buf_size || !buf)
        return OCI_INVALID_HANDLE;
    std::string model;
    if (fmt && fmt_length)
        model.assign(reinterpret_cast<const char*>(fmt), fmt_length);
    else if (const auto* session = as<OCISession>(hndl, OCI_HTYPE_SESSION); session && session->conn)
        model = session->conn->timestamp_format;
    else
        model = kDefaultTimestampFormat;
    // A bare FF takes the digits asked for.
    const size_t ff = model.find("FF");
    // Only an FF with no digit after it is extended: with fsprec 6, "SSXFF AM" becomes "SSXFF6
    // AM", while "FF3" keeps its 3. A precision outside 1 to 9 leaves the model unchanged. The
    // size test comes first so that an FF at the very end is not read past.
    if (ff != std::string::npos && fsprec >= 1 && fsprec <= 9 &&
        (ff + 2 >= model.size() || !std::isdigit(static_cast<unsigned char>(model[ff + 2]))))
        model.insert(ff + 2, std::to_string(fsprec));
    return formatted_text(err, date->value, model, buf_size, buf);
} catch (...) {
    return entry_fault(err);
}

} // extern "C"
