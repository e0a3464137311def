// Walks object and collection instances: describe the type, read each attribute through
// OCIObjectGetAttr or each element through the collection calls, and hand them to the visitor.
#include "oracle/oci_object_walk.h"

#include "oracle/oci_api.h"
#include "oracle/oci_env.h"
#include "oracle/oci_error.h"
#include "oracle/oci_message.h"
#include "oracle/oci_object_api.h"
#include "oracle/oci_result.h"
#include "oracle/oci_trace.h"
#include "platform/base/wformat.h"

#include <algorithm>
#include <string>

namespace {

// Names of types and attributes are at most 128 bytes; longer ones are cut.
constexpr ub4 kWalkNameBytes = 128;

// One Walk lives on the stack of oci_walk_object and is passed by reference down the whole
// recursion. Its destructor therefore frees type_ref on any return path, and the session must
// outlive it.
struct Walk {
    oci_session* session;
    OciObjectVisitor& visitor;
    WCHAR* msg;
    // The REF that reads an instance's own type, made at the first object and freed at the end.
    OCIRef* type_ref = nullptr;

    ~Walk()
    {
        if (type_ref)
            oci_call_OCIObjectFree()(g_oci_env, session->errhp, type_ref, 0);
    }

    // Takes a bracketed tag for the item name, because no column name is known at this level. A
    // null msg loses only the text; the code is returned all the same.
    int unsupported(const char16_t* what, int code)
    {
        if (msg)
            wfmt_snprintf(msg, OCI_MSG_LEN,
                          u"サポートしていないデータ型です(項目名:%s, データ型:%d)\n", what, code);
        return ORARC_UNSUPPORTED_TYPE;
    }
    // Call it directly after the failing OCI call, before any other call that uses the session's
    // error handle, or the text fetched here may belong to a later call.
    int fail()
    {
        oci_trace(session, u"\n---\nerror in oci_walk_object:\n");
        oci8_get_error(session, msg);
        return ORARC_OCI_ERROR;
    }
};

// Owns a describe handle. Parameters and names read from the handle belong to it, so the
// WalkDescribe has to stay in scope for as long as they are used.
struct WalkDescribe {
    OCIDescribe* handle = nullptr;
    ~WalkDescribe()
    {
        if (handle)
            g_oci_api.OCIHandleFree(handle, OCI_HTYPE_DESCRIBE);
    }
};

// OCI gives names as pointer and length without a terminator, so they are copied into a string. A
// length of 130 keeps the first 128 bytes, and a null pointer gives an empty string.
std::string NameText(const OraText* name, ub4 length)
{
    return name ? std::string(reinterpret_cast<const char*>(name), std::min(length, kWalkNameBytes))
                : std::string();
}

// Declared ahead because the calls form a ring: WalkInstance calls WalkAttributes or WalkElements,
// these call WalkPart, and WalkPart comes back here for nested values.
int WalkInstance(Walk& w, OCIType* tdo, void* object, void* ind, int depth);

// One attribute or element. Collections come by their value, other kinds by their address.
int WalkPart(Walk& w, OCITypeCode code, void* value, OCIInd ind, void* null_struct, OCIType* tdo,
             const char* name, int depth)
{
    // The NULL test comes first so that the value of a NULL part is never dereferenced or walked.
    if (ind == OCI_IND_NULL)
        return w.visitor.Null();
    switch (code) {
    case OCI_TYPECODE_OBJECT:
    case OCI_TYPECODE_NAMEDCOLLECTION:
        return WalkInstance(w, tdo, value, null_struct, depth + 1);
    // The address handed out for a REF is that of a slot holding the OCIRef pointer, hence the
    // extra dereference.
    case OCI_TYPECODE_REF:
        return w.visitor.Ref(*static_cast<OCIRef**>(value), name);
    default:
        return w.visitor.Scalar(code, value, name);
    }
}

// Takes the attribute list from the type's description and each value from the instance by
// attribute name. tdo and type_param must therefore describe the same type, the one the instance
// really has.
int WalkAttributes(Walk& w, OCIType* tdo, void* object, void* ind, void* type_param, int depth)
{
    OCIError* err = w.session->errhp;
    ub2 count = 0;
    void* list = nullptr;
    if (g_oci_api.OCIAttrGet(type_param, OCI_DTYPE_PARAM, &count, nullptr, OCI_ATTR_NUM_TYPE_ATTRS,
                             err) != OCI_SUCCESS ||
        g_oci_api.OCIAttrGet(type_param, OCI_DTYPE_PARAM, &list, nullptr,
                             OCI_ATTR_LIST_TYPE_ATTRS, err) != OCI_SUCCESS)
        return w.fail();
    // OCI parameter positions start at 1. A full visitor ends the loop with ORARC_OK, not an
    // error, so WalkInstance still calls Close.
    for (ub4 i = 1; i <= count && !w.visitor.Full(); ++i) {
        void* attr = nullptr;
        OCITypeCode code = 0;
        OraText* name = nullptr;
        ub4 name_len = 0;
        if (g_oci_api.OCIParamGet(list, OCI_DTYPE_PARAM, err, &attr, i) != OCI_SUCCESS ||
            g_oci_api.OCIAttrGet(attr, OCI_DTYPE_PARAM, &code, nullptr, OCI_ATTR_TYPECODE, err) !=
                OCI_SUCCESS ||
            g_oci_api.OCIAttrGet(attr, OCI_DTYPE_PARAM, &name, &name_len, OCI_ATTR_NAME, err) !=
                OCI_SUCCESS)
            return w.fail();
        // The path to the attribute is a single name, so the addresses of one name and one length
        // serve as arrays of length 1. The uncut name is used here; the 128-byte limit applies
        // only to what the visitor sees.
        const OraText* names[] = {name};
        OCIInd attr_ind = OCI_IND_NOTNULL;
        void* attr_null = nullptr;
        void* value = nullptr;
        OCIType* attr_tdo = nullptr;
        if (oci_call_OCIObjectGetAttr()(g_oci_env, err, object, ind, tdo, names, &name_len, 1,
                                        nullptr, 0, &attr_ind, &attr_null, &value,
                                        &attr_tdo) != OCI_SUCCESS)
            return w.fail();
        if (i > 1)
            if (const int rc = w.visitor.Separator(); rc != ORARC_OK)
                return rc;
        // A collection attribute's address holds a pointer to the collection, while WalkElements
        // needs the collection itself. An embedded object is already given by its own address and
        // stays as it is.
        if (code == OCI_TYPECODE_NAMEDCOLLECTION && attr_ind != OCI_IND_NULL)
            value = *static_cast<void**>(value);
        const std::string attr_name = NameText(name, name_len);
        if (const int rc = WalkPart(w, code, value, attr_ind, attr_null, attr_tdo,
                                    attr_name.c_str(), depth);
            rc != ORARC_OK)
            return rc;
    }
    return ORARC_OK;
}

// Reads a VARRAY with an iterator and a nested table by index, since a nested table can have gaps
// where elements were deleted. Both loops pass their elements through the same lambda, so
// separators, limit and NULL handling are alike.
int WalkElements(Walk& w, OCIColl* coll, void* type_param, int depth)
{
    OCIError* err = w.session->errhp;
    OCITypeCode coll_code = 0, elem_code = 0;
    void* elem_param = nullptr;
    if (g_oci_api.OCIAttrGet(type_param, OCI_DTYPE_PARAM, &coll_code, nullptr,
                             OCI_ATTR_COLLECTION_TYPECODE, err) != OCI_SUCCESS ||
        g_oci_api.OCIAttrGet(type_param, OCI_DTYPE_PARAM, &elem_param, nullptr,
                             OCI_ATTR_COLLECTION_ELEMENT, err) != OCI_SUCCESS ||
        g_oci_api.OCIAttrGet(elem_param, OCI_DTYPE_PARAM, &elem_code, nullptr, OCI_ATTR_TYPECODE,
                             err) != OCI_SUCCESS)
        return w.fail();
    OCIType* elem_tdo = nullptr;
    // Only elements that are walked in turn need a type descriptor. For scalars and REFs elem_tdo
    // stays null, and WalkPart does not use it.
    if (elem_code == OCI_TYPECODE_OBJECT || elem_code == OCI_TYPECODE_NAMEDCOLLECTION) {
        OCIRef* ref = nullptr;
        if (g_oci_api.OCIAttrGet(elem_param, OCI_DTYPE_PARAM, &ref, nullptr, OCI_ATTR_REF_TDO,
                                 err) != OCI_SUCCESS ||
            oci_type_by_ref()(g_oci_env, err, ref, OCI_DURATION_SESSION, OCI_TYPEGET_HEADER,
                              &elem_tdo) != OCI_SUCCESS)
            return w.fail();
    }
    int count = 0;
    auto element = [&](void* elem, void* elem_ind) {
        if (count > 0)
            if (const int rc = w.visitor.Separator(); rc != ORARC_OK)
                return rc;
        // With the limit at 100000, element 100001 gets its separator and then TooLarge instead of
        // its value. count is then 100001, which ends either loop even if the visitor returns
        // ORARC_OK. A collection of exactly 100000 elements is shown whole.
        if (++count > OCI_OBJECT_WALK_ELEMS)
            return w.visitor.TooLarge();
        // An object element's indicator structure starts with its atomic indicator.
        const OCIInd ind = *static_cast<OCIInd*>(elem_ind);
        if (elem_code == OCI_TYPECODE_NAMEDCOLLECTION && ind != OCI_IND_NULL)
            elem = *static_cast<void**>(elem);
        return WalkPart(w, elem_code, elem, ind, elem_ind, elem_tdo, nullptr, depth);
    };
    if (coll_code == OCI_TYPECODE_VARRAY) {
        OCIIter* it = nullptr;
        if (oci_call_OCIIterCreate()(g_oci_env, err, coll, &it) != OCI_SUCCESS)
            return w.fail();
        // From here on errors are kept in rc and not returned at once, so that the iterator is
        // deleted on every way out of the loop. fail() has fetched its text before that delete
        // call reuses the error handle.
        int rc = ORARC_OK;
        boolean eoc = 0;
        while (rc == ORARC_OK && !w.visitor.Full() && count <= OCI_OBJECT_WALK_ELEMS) {
            void* elem = nullptr;
            void* elem_ind = nullptr;
            if (oci_call_OCIIterNext()(g_oci_env, err, it, &elem, &elem_ind, &eoc) !=
                OCI_SUCCESS) {
                rc = w.fail();
                break;
            }
            // At the end of the collection the iterator hands out no element, so this test has to
            // come before elem and elem_ind are used.
            if (eoc)
                break;
            rc = element(elem, elem_ind);
        }
        oci_call_OCIIterDelete()(g_oci_env, err, &it);
        return rc;
    }
    if (coll_code != OCI_TYPECODE_TABLE)
        return w.unsupported(u"[COLLECTION]", coll_code);
    sb4 size = 0;
    if (oci_call_OCICollSize()(g_oci_env, err, coll, &size) != OCI_SUCCESS)
        return w.fail();
    // An empty table hands no part to the visitor. Its Open and Close still come from
    // WalkInstance.
    if (size == 0)
        return ORARC_OK;
    sb4 index = 0;
    if (oci_call_OCITableFirst()(g_oci_env, err, coll, &index) != OCI_SUCCESS)
        return w.fail();
    // exists starts at 1 because OCITableFirst has just given a valid index; after that
    // OCITableNext sets it. With elements at 0 and 2 the loop reads 0, moves to 2, reads it and
    // stops when exists becomes 0.
    for (boolean exists = 1; exists && !w.visitor.Full() && count <= OCI_OBJECT_WALK_ELEMS;) {
        void* elem = nullptr;
        void* elem_ind = nullptr;
        boolean present = 0;
        if (oci_call_OCICollGetElem()(g_oci_env, err, coll, index, &present, &elem, &elem_ind) !=
            OCI_SUCCESS)
            return w.fail();
        // An index without an element is passed over before the lambda runs, so it adds neither a
        // separator nor to count.
        if (present)
            if (const int rc = element(elem, elem_ind); rc != ORARC_OK)
                return rc;
        if (oci_call_OCITableNext()(g_oci_env, err, index, coll, &index, &exists) != OCI_SUCCESS)
            return w.fail();
    }
    return ORARC_OK;
}

// The type's describe handle and its parameter.
int DescribeType(Walk& w, OCIType* tdo, WalkDescribe& d, void** param, OCITypeCode* code)
{
    OCIError* err = w.session->errhp;
    if (g_oci_api.OCIHandleAlloc(g_oci_env, reinterpret_cast<void**>(&d.handle),
                                 OCI_HTYPE_DESCRIBE, 0, nullptr) != OCI_SUCCESS) {
        // Reset so that the destructor of WalkDescribe does not free a handle that was never
        // allocated.
        d.handle = nullptr;
        return w.fail();
    }
    // param comes out of d.handle and is valid only while d lives, which is why the caller owns d.
    if (oci_describe_any()(w.session->svchp, err, tdo, 0, OCI_OTYPE_PTR, OCI_DEFAULT,
                           OCI_PTYPE_TYPE, d.handle) != OCI_SUCCESS ||
        g_oci_api.OCIAttrGet(d.handle, OCI_HTYPE_DESCRIBE, param, nullptr, OCI_ATTR_PARAM, err) !=
            OCI_SUCCESS ||
        g_oci_api.OCIAttrGet(*param, OCI_DTYPE_PARAM, code, nullptr, OCI_ATTR_TYPECODE, err) !=
            OCI_SUCCESS)
        return w.fail();
    return ORARC_OK;
}

// An object's own type: a value of a subtype where its supertype is declared is read as what
// it is.
int OwnType(Walk& w, void* object, OCIType** tdo)
{
    OCIError* err = w.session->errhp;
    // The REF is made once and overwritten for each object. Nested walks can share it because tdo
    // has been resolved from it before the walk goes deeper.
    if (!w.type_ref &&
        oci_call_OCIObjectNew()(g_oci_env, err, w.session->svchp, OCI_TYPECODE_REF, nullptr,
                                nullptr, OCI_DURATION_SESSION, 1,
                                reinterpret_cast<void**>(&w.type_ref)) != OCI_SUCCESS) {
        w.type_ref = nullptr;
        return w.fail();
    }
    if (oci_call_OCIObjectGetTypeRef()(g_oci_env, err, object, w.type_ref) != OCI_SUCCESS ||
        oci_type_by_ref()(g_oci_env, err, w.type_ref, OCI_DURATION_SESSION, OCI_TYPEGET_HEADER,
                          tdo) != OCI_SUCCESS)
        return w.fail();
    return ORARC_OK;
}

int WalkInstance(Walk& w, OCIType* tdo, void* object, void* ind, int depth)
{
    // The outermost instance has depth 0 and WalkPart adds 1 per level, so depths 0 to 32 are
    // walked and depth 33 becomes TooLarge. The test stands before the describe calls, so a value
    // cut here costs no OCI call.
    if (depth > OCI_OBJECT_WALK_DEPTH)
        return w.visitor.TooLarge();
    OCIError* err = w.session->errhp;
    WalkDescribe declared;
    void* param = nullptr;
    OCITypeCode code = 0;
    if (const int rc = DescribeType(w, tdo, declared, &param, &code); rc != ORARC_OK)
        return rc;
    if (code != OCI_TYPECODE_OBJECT && code != OCI_TYPECODE_NAMEDCOLLECTION)
        return w.unsupported(u"[OBJECT]", code);
    WalkDescribe own;
    if (code == OCI_TYPECODE_OBJECT) {
        OCIType* own_tdo = nullptr;
        if (const int rc = OwnType(w, object, &own_tdo); rc != ORARC_OK)
            return rc;
        // If the types differ, tdo, param and code are all replaced together, so that the name and
        // attributes read below are those of the subtype. A column declared with a supertype thus
        // shows the attributes the subtype adds.
        if (own_tdo != tdo) {
            tdo = own_tdo;
            if (const int rc = DescribeType(w, tdo, own, &param, &code); rc != ORARC_OK)
                return rc;
        }
    }
    OraText* name = nullptr;
    ub4 name_len = 0;
    OraText* schema = nullptr;
    ub4 schema_len = 0;
    if (g_oci_api.OCIAttrGet(param, OCI_DTYPE_PARAM, &name, &name_len, OCI_ATTR_NAME, err) !=
            OCI_SUCCESS ||
        g_oci_api.OCIAttrGet(param, OCI_DTYPE_PARAM, &schema, &schema_len, OCI_ATTR_SCHEMA_NAME,
                             err) != OCI_SUCCESS)
        return w.fail();
    // The two name strings are temporaries that end with this statement, so a visitor that needs
    // them later must copy them in Open.
    if (const int rc = w.visitor.Open(NameText(schema, schema_len).c_str(),
                                      NameText(name, name_len).c_str());
        rc != ORARC_OK)
        return rc;
    const int rc = code == OCI_TYPECODE_OBJECT
                       ? WalkAttributes(w, tdo, object, ind, param, depth)
                       : WalkElements(w, static_cast<OCIColl*>(object), param, depth);
    // Close follows only a walk that returned ORARC_OK, which includes one stopped by Full. After
    // an error the visitor gets no Close for the instances still open.
    return rc == ORARC_OK ? w.visitor.Close() : rc;
}

} // namespace

int oci_walk_object(oci_session* session, OCIType* tdo, void* object, void* ind,
                    OciObjectVisitor& visitor, WCHAR* msg)
{
    Walk w{session, visitor, msg};
    // An atomically NULL instance: the first indicator of its null structure says so.
    if (ind != nullptr && *static_cast<OCIInd*>(ind) == OCI_IND_NULL)
        return visitor.Null();
    return WalkInstance(w, tdo, object, ind, 0);
}

OciObjectCell oci_object_cell(const oci_cursor* cursor, int col, int row)
{
    const oci_col_info& info = cursor->cols[col];
    // Each row takes buf_size bytes, and its pair of pointers starts OCI_OBJ_HEAD_SIZE bytes
    // before the row's place in col_bufs. With a buf_size of 40, the pair of row 2 lies 80 bytes
    // after that of row 0. The cast makes the product size_t, so it can't overflow an int.
    auto** head = reinterpret_cast<void**>(cursor->col_bufs[col] - OCI_OBJ_HEAD_SIZE +
                                           static_cast<size_t>(row) * info.buf_size);
    OciObjectCell cell;
    cell.object = head[0];
    // A named type's NULL shows in its null structure, a REF's in the indicator array.
    if (info.define_type == SQLT_NTY) {
        cell.tdo = info.type_desc;
        cell.ind = head[1];
        // The order matters: both pointers are tested before the indicator behind the second one
        // is read.
        cell.null = !head[0] || !head[1] || *static_cast<OCIInd*>(head[1]) == OCI_IND_NULL;
    } else {
        // -1 is the indicator value OCI sets for NULL. tdo and ind keep their null defaults for a
        // REF.
        cell.null = !head[0] || cursor->col_inds[col][row] == -1;
    }
    return cell;
}
