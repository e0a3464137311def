// Renders fetched object, collection and REF values as text through the client's object calls:
// describe the type, read each attribute or element and write it by its type code.
#include "oracle/oci_object_text.h"

#include "oracle/oci_api.h"
#include "oracle/oci_env.h"
#include "oracle/oci_error.h"
#include "oracle/oci_message.h"
#include "oracle/oci_object_api.h"
#include "oracle/oci_result.h"
#include "oracle/oci_trace.h"
#include "platform/base/code_page.h"
#include "platform/base/wformat.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kObjectTypeNameBytes = 99;
constexpr int kObjectMarkBytes = static_cast<int>(sizeof OCI_OBJECT_TEXT_MARK) - 1;
constexpr ub4 kObjectDateTextBytes = 2046;
constexpr ub1 kObjectStampDigits = 6; // the fraction a TIMESTAMP keeps unless declared otherwise
constexpr int kObjectMinBudget = 2;

// The text being made: appends stop for good once the budget runs out, and the room kept back
// for it then takes the mark.
struct ObjectText {
    oci_session* session;
    char** pos;
    int* budget;
    WCHAR* msg;
    bool cut = false;

    void append(const char* s)
    {
        if (cut)
            return;
        int room = *budget - kObjectMarkBytes;
        const int start = room;
        char* end = room > 0 ? oci_copy_mb_str(*pos, s, &room) : nullptr;
        *pos += start - room;
        *budget -= start - room;
        if (!end)
            mark();
    }
    void append_quoted(const char* s)
    {
        append("'");
        append(s);
        append("'");
    }
    void mark()
    {
        if (cut)
            return;
        cut = true;
        int room = *budget;
        if (char* end = oci_copy_mb_str(*pos, OCI_OBJECT_TEXT_MARK, &room)) {
            *budget -= static_cast<int>(end - *pos);
            *pos = end;
        }
    }
};

int object_fail(ObjectText& out)
{
    oci_trace(out.session, u"\n---\nerror in oci8_set_dataset_object_main:\n");
    oci8_get_error(out.session, out.msg);
    return ORARC_OCI_ERROR;
}

int unsupported_kind(ObjectText& out, const char16_t* what, int code)
{
    if (out.msg)
        wfmt_snprintf(out.msg, OCI_MSG_LEN, u"サポートしていないデータ型です(項目名:%s, データ型:%d)\n",
                      what, code);
    return ORARC_UNSUPPORTED_TYPE;
}

struct Describe {
    OCIDescribe* handle = nullptr;
    ~Describe()
    {
        if (handle)
            g_oci_api.OCIHandleFree(handle, OCI_HTYPE_DESCRIBE);
    }
};

int render_object(ObjectText& out, OCIType* tdo, void* object, void* ind, int depth);

int ref_text(ObjectText& out, const OCIRef* ref)
{
    const ub4 hex_size = oci_call_OCIRefHexSize()(g_oci_env, ref);
    if (hex_size + 1 > static_cast<ub4>(OCI_REF_HEX_BYTES)) {
        oci_trace(out.session, u"\n---\nerror in oci8_read_ref_main:\n");
        if (out.msg)
            wfmt_snprintf(out.msg, OCI_MSG_LEN, u"エラー(%s)\n",
                          u"error in oci8_read_ref_main(): hex_size > hex_len");
        return ORARC_BAD_ARGUMENT;
    }
    char hex[OCI_REF_HEX_BYTES];
    ub4 len = OCI_REF_HEX_BYTES - 1;
    if (oci_call_OCIRefToHex()(g_oci_env, out.session->errhp, ref,
                               reinterpret_cast<OraText*>(hex), &len) != OCI_SUCCESS) {
        oci_trace(out.session, u"\n---\nerror in oci8_read_ref_main:\n");
        oci8_get_error(out.session, out.msg);
        return ORARC_OCI_ERROR;
    }
    hex[len] = '\0';
    out.append(hex);
    return ORARC_OK;
}

int scalar_text(ObjectText& out, OCITypeCode code, void* value)
{
    OCIError* err = out.session->errhp;
    char buf[64];
    switch (code) {
    case OCI_TYPECODE_VARCHAR:
    case OCI_TYPECODE_VARCHAR2:
    case OCI_TYPECODE_CHAR: {
        const OCIString* s = *static_cast<OCIString**>(value);
        if (s) {
            const OraText* text = oci_call_OCIStringPtr()(g_oci_env, s);
            out.append_quoted(text ? reinterpret_cast<const char*>(text) : "");
        }
        return ORARC_OK;
    }
    case OCI_TYPECODE_NUMBER:
    case OCI_TYPECODE_INTEGER:
    case OCI_TYPECODE_FLOAT:
    case OCI_TYPECODE_DECIMAL:
    case OCI_TYPECODE_REAL:
    case OCI_TYPECODE_DOUBLE:
    case OCI_TYPECODE_UNSIGNED16:
    case OCI_TYPECODE_UNSIGNED32:
    case OCI_TYPECODE_SIGNED16:
    case OCI_TYPECODE_SIGNED32:
    case OCI_TYPECODE_SMALLINT: {
        double d = 0;
        if (oci_call_OCINumberToReal()(err, static_cast<const OCINumber*>(value), sizeof d, &d) !=
            OCI_SUCCESS)
            return object_fail(out);
        std::snprintf(buf, sizeof buf, "%lg", d);
        out.append(buf);
        return ORARC_OK;
    }
    case OCI_TYPECODE_DATE: {
        char text[kObjectDateTextBytes + 1];
        ub4 size = kObjectDateTextBytes;
        const auto* fmt = reinterpret_cast<const OraText*>(g_oci_date_format);
        if (oci_call_OCIDateToText()(err, static_cast<const OCIDate*>(value), fmt,
                                     static_cast<ub1>(std::strlen(g_oci_date_format)), nullptr, 0,
                                     &size, reinterpret_cast<OraText*>(text)) != OCI_SUCCESS)
            return object_fail(out);
        text[size] = '\0';
        out.append_quoted(text);
        return ORARC_OK;
    }
    case OCI_TYPECODE_TIMESTAMP:
    case OCI_TYPECODE_TIMESTAMP_TZ:
    case OCI_TYPECODE_TIMESTAMP_LTZ: {
        // A client without the call cannot write the value.
        if (!g_oci_api.OCIDateTimeToText)
            return unsupported_kind(out, u"[ELEMENT]", code);
        char text[kObjectDateTextBytes + 1];
        ub4 size = kObjectDateTextBytes;
        // No format: the session's own for the type, as a TIMESTAMP column shows.
        if (oci_call_OCIDateTimeToText()(out.session->usrhp, err,
                                         *static_cast<OCIDateTime**>(value), nullptr, 0,
                                         kObjectStampDigits, nullptr, 0, &size,
                                         reinterpret_cast<OraText*>(text)) != OCI_SUCCESS)
            return object_fail(out);
        text[size] = '\0';
        out.append_quoted(text);
        return ORARC_OK;
    }
    case OCI_TYPECODE_UNSIGNED8:
    case OCI_TYPECODE_OCTET:
        std::snprintf(buf, sizeof buf, "%d", *static_cast<const unsigned char*>(value));
        out.append(buf);
        return ORARC_OK;
    case OCI_TYPECODE_SIGNED8:
        std::snprintf(buf, sizeof buf, "%d", *static_cast<const signed char*>(value));
        out.append(buf);
        return ORARC_OK;
    default:
        return unsupported_kind(out, u"[ELEMENT]", code);
    }
}

// One attribute or element. Collections come by their value, other kinds by their address.
int attr_text(ObjectText& out, OCITypeCode code, void* value, OCIInd ind, void* null_struct,
              OCIType* tdo, int depth)
{
    if (ind == OCI_IND_NULL) {
        out.append("NULL");
        return ORARC_OK;
    }
    switch (code) {
    case OCI_TYPECODE_OBJECT:
    case OCI_TYPECODE_NAMEDCOLLECTION:
        return render_object(out, tdo, value, null_struct, depth + 1);
    case OCI_TYPECODE_REF:
        return ref_text(out, *static_cast<OCIRef**>(value));
    default:
        return scalar_text(out, code, value);
    }
}

int attributes_text(ObjectText& out, OCIType* tdo, void* object, void* ind, void* type_param,
                    int depth)
{
    OCIError* err = out.session->errhp;
    ub2 count = 0;
    void* list = nullptr;
    if (g_oci_api.OCIAttrGet(type_param, OCI_DTYPE_PARAM, &count, nullptr, OCI_ATTR_NUM_TYPE_ATTRS,
                             err) != OCI_SUCCESS ||
        g_oci_api.OCIAttrGet(type_param, OCI_DTYPE_PARAM, &list, nullptr,
                             OCI_ATTR_LIST_TYPE_ATTRS, err) != OCI_SUCCESS)
        return object_fail(out);
    for (ub4 i = 1; i <= count && !out.cut; ++i) {
        void* attr = nullptr;
        OCITypeCode code = 0;
        OraText* name = nullptr;
        ub4 name_len = 0;
        if (g_oci_api.OCIParamGet(list, OCI_DTYPE_PARAM, err, &attr, i) != OCI_SUCCESS ||
            g_oci_api.OCIAttrGet(attr, OCI_DTYPE_PARAM, &code, nullptr, OCI_ATTR_TYPECODE, err) !=
                OCI_SUCCESS ||
            g_oci_api.OCIAttrGet(attr, OCI_DTYPE_PARAM, &name, &name_len, OCI_ATTR_NAME, err) !=
                OCI_SUCCESS)
            return object_fail(out);
        const OraText* names[] = {name};
        OCIInd attr_ind = OCI_IND_NOTNULL;
        void* attr_null = nullptr;
        void* value = nullptr;
        OCIType* attr_tdo = nullptr;
        if (oci_call_OCIObjectGetAttr()(g_oci_env, err, object, ind, tdo, names, &name_len, 1,
                                        nullptr, 0, &attr_ind, &attr_null, &value,
                                        &attr_tdo) != OCI_SUCCESS)
            return object_fail(out);
        if (i > 1)
            out.append(",");
        if (code == OCI_TYPECODE_NAMEDCOLLECTION && attr_ind != OCI_IND_NULL)
            value = *static_cast<void**>(value);
        if (int rc = attr_text(out, code, value, attr_ind, attr_null, attr_tdo, depth);
            rc != ORARC_OK)
            return rc;
    }
    return ORARC_OK;
}

int elements_text(ObjectText& out, OCIColl* coll, void* type_param, int depth)
{
    OCIError* err = out.session->errhp;
    OCITypeCode coll_code = 0, elem_code = 0;
    void* elem_param = nullptr;
    if (g_oci_api.OCIAttrGet(type_param, OCI_DTYPE_PARAM, &coll_code, nullptr,
                             OCI_ATTR_COLLECTION_TYPECODE, err) != OCI_SUCCESS ||
        g_oci_api.OCIAttrGet(type_param, OCI_DTYPE_PARAM, &elem_param, nullptr,
                             OCI_ATTR_COLLECTION_ELEMENT, err) != OCI_SUCCESS ||
        g_oci_api.OCIAttrGet(elem_param, OCI_DTYPE_PARAM, &elem_code, nullptr, OCI_ATTR_TYPECODE,
                             err) != OCI_SUCCESS)
        return object_fail(out);
    OCIType* elem_tdo = nullptr;
    if (elem_code == OCI_TYPECODE_OBJECT || elem_code == OCI_TYPECODE_NAMEDCOLLECTION) {
        OCIRef* ref = nullptr;
        if (g_oci_api.OCIAttrGet(elem_param, OCI_DTYPE_PARAM, &ref, nullptr, OCI_ATTR_REF_TDO,
                                 err) != OCI_SUCCESS ||
            oci_type_by_ref()(g_oci_env, err, ref, OCI_DURATION_SESSION, OCI_TYPEGET_HEADER,
                              &elem_tdo) != OCI_SUCCESS)
            return object_fail(out);
    }
    int count = 0;
    auto element = [&](void* elem, void* elem_ind) {
        if (count > 0)
            out.append(",");
        if (++count > OCI_OBJECT_TEXT_ELEMS) {
            out.mark();
            return ORARC_OK;
        }
        // An object element's indicator structure starts with its atomic indicator.
        const OCIInd ind = *static_cast<OCIInd*>(elem_ind);
        if (elem_code == OCI_TYPECODE_NAMEDCOLLECTION && ind != OCI_IND_NULL)
            elem = *static_cast<void**>(elem);
        return attr_text(out, elem_code, elem, ind, elem_ind, elem_tdo, depth);
    };
    if (coll_code == OCI_TYPECODE_VARRAY) {
        OCIIter* it = nullptr;
        if (oci_call_OCIIterCreate()(g_oci_env, err, coll, &it) != OCI_SUCCESS)
            return object_fail(out);
        int rc = ORARC_OK;
        boolean eoc = 0;
        while (rc == ORARC_OK && !out.cut) {
            void* elem = nullptr;
            void* elem_ind = nullptr;
            if (oci_call_OCIIterNext()(g_oci_env, err, it, &elem, &elem_ind, &eoc) !=
                OCI_SUCCESS) {
                rc = object_fail(out);
                break;
            }
            if (eoc)
                break;
            rc = element(elem, elem_ind);
        }
        oci_call_OCIIterDelete()(g_oci_env, err, &it);
        return rc;
    }
    if (coll_code != OCI_TYPECODE_TABLE)
        return unsupported_kind(out, u"[COLLECTION]", coll_code);
    sb4 size = 0;
    if (oci_call_OCICollSize()(g_oci_env, err, coll, &size) != OCI_SUCCESS)
        return object_fail(out);
    if (size == 0)
        return ORARC_OK;
    sb4 index = 0;
    if (oci_call_OCITableFirst()(g_oci_env, err, coll, &index) != OCI_SUCCESS)
        return object_fail(out);
    for (boolean exists = 1; exists && !out.cut;) {
        void* elem = nullptr;
        void* elem_ind = nullptr;
        boolean present = 0;
        if (oci_call_OCICollGetElem()(g_oci_env, err, coll, index, &present, &elem, &elem_ind) !=
            OCI_SUCCESS)
            return object_fail(out);
        if (present)
            if (int rc = element(elem, elem_ind); rc != ORARC_OK)
                return rc;
        if (oci_call_OCITableNext()(g_oci_env, err, index, coll, &index, &exists) != OCI_SUCCESS)
            return object_fail(out);
    }
    return ORARC_OK;
}

int render_object(ObjectText& out, OCIType* tdo, void* object, void* ind, int depth)
{
    if (depth > OCI_OBJECT_TEXT_DEPTH) {
        out.mark();
        return ORARC_OK;
    }
    OCIError* err = out.session->errhp;
    Describe d;
    if (g_oci_api.OCIHandleAlloc(g_oci_env, reinterpret_cast<void**>(&d.handle),
                                 OCI_HTYPE_DESCRIBE, 0, nullptr) != OCI_SUCCESS) {
        d.handle = nullptr;
        return object_fail(out);
    }
    void* param = nullptr;
    OCITypeCode code = 0;
    OraText* name = nullptr;
    ub4 name_len = 0;
    if (oci_describe_any()(out.session->svchp, err, tdo, 0, OCI_OTYPE_PTR, OCI_DEFAULT,
                           OCI_PTYPE_TYPE, d.handle) != OCI_SUCCESS ||
        g_oci_api.OCIAttrGet(d.handle, OCI_HTYPE_DESCRIBE, &param, nullptr, OCI_ATTR_PARAM, err) !=
            OCI_SUCCESS ||
        g_oci_api.OCIAttrGet(param, OCI_DTYPE_PARAM, &code, nullptr, OCI_ATTR_TYPECODE, err) !=
            OCI_SUCCESS ||
        g_oci_api.OCIAttrGet(param, OCI_DTYPE_PARAM, &name, &name_len, OCI_ATTR_NAME, err) !=
            OCI_SUCCESS)
        return object_fail(out);
    if (code != OCI_TYPECODE_OBJECT && code != OCI_TYPECODE_NAMEDCOLLECTION)
        return unsupported_kind(out, u"[OBJECT]", code);
    std::string type_name(reinterpret_cast<const char*>(name),
                          std::min<ub4>(name_len, kObjectTypeNameBytes));
    out.append(type_name.c_str());
    out.append("(");
    int rc = code == OCI_TYPECODE_OBJECT
                 ? attributes_text(out, tdo, object, ind, param, depth)
                 : elements_text(out, static_cast<OCIColl*>(object), param, depth);
    if (rc == ORARC_OK)
        out.append(")");
    return rc;
}

} // namespace

int oci8_set_dataset_object_main(oci_session* session, OCIType* tdo, void* object, void* ind,
                                 char** pos, int* budget, WCHAR* msg)
{
    if (*budget < kObjectMinBudget)
        return ORARC_OK;
    ObjectText out{session, pos, budget, msg};
    return render_object(out, tdo, object, ind, 0);
}

int oci8_read_ref_main(oci_session* session, const OCIRef* ref, char** pos, int* budget,
                       WCHAR* msg)
{
    ObjectText out{session, pos, budget, msg};
    return ref_text(out, ref);
}

int oci_object_cell_text(oci_session* session, const oci_cursor* cursor, int col, int row,
                         char* text, WCHAR* msg)
{
    const oci_col_info& info = cursor->cols[col];
    auto** head = reinterpret_cast<void**>(cursor->col_bufs[col] - OCI_OBJ_HEAD_SIZE +
                                           static_cast<size_t>(row) * info.buf_size);
    text[0] = '\0';
    const bool named = info.define_type == SQLT_NTY;
    // A named type's NULL shows in its null structure, a REF's in the indicator array.
    const bool null = named ? !head[0] || !head[1] || *static_cast<OCIInd*>(head[1]) ==
                                                              OCI_IND_NULL
                            : !head[0] || cursor->col_inds[col][row] == -1;
    if (null)
        return ORARC_OK;
    char* pos = text;
    int budget = OCI_OBJECT_TEXT_BYTES;
    return named ? oci8_set_dataset_object_main(session, info.type_desc, head[0], head[1], &pos,
                                                &budget, msg)
                 : oci8_read_ref_main(session, static_cast<OCIRef*>(head[0]), &pos, &budget, msg);
}
