// The object entry points the cursors call (type descriptors, object defines, describing a
// type), typed over the untyped slots of g_oci_api, with the few constants they take. Valid only
// while g_oci_object_support is 1. Any thread.
#pragma once

#include "oracle/oci_api.h"

typedef struct OCIRef OCIRef;
using OCIDuration = ub2;

inline constexpr OCIDuration OCI_DURATION_SESSION = 10;
inline constexpr int OCI_TYPEGET_HEADER = 0;
inline constexpr ub1 OCI_OTYPE_PTR = 3;
inline constexpr ub1 OCI_PTYPE_TYPE = 6;
inline constexpr ub4 OCI_ATTR_PARAM = 124;

using OCITypeByRef_fn = sword (*)(OCIEnv* env, OCIError* err, const OCIRef* type_ref,
                                  OCIDuration pin_duration, int get_option, OCIType** tdo);
using OCIDefineObject_fn = sword (*)(OCIDefine* defnp, OCIError* errhp, const OCIType* type,
                                     void** pgvpp, ub4* pvszsp, void** indpp, ub4* indszp);
using OCIDescribeAny_fn = sword (*)(OCISvcCtx* svchp, OCIError* errhp, void* objptr, ub4 objnm_len,
                                    ub1 objptr_typ, ub1 info_level, ub1 objtyp, OCIDescribe* dschp);

inline OCITypeByRef_fn oci_type_by_ref()
{
    return reinterpret_cast<OCITypeByRef_fn>(g_oci_api.OCITypeByRef);
}
inline OCIDefineObject_fn oci_define_object()
{
    return reinterpret_cast<OCIDefineObject_fn>(g_oci_api.OCIDefineObject);
}
inline OCIDescribeAny_fn oci_describe_any()
{
    return reinterpret_cast<OCIDescribeAny_fn>(g_oci_api.OCIDescribeAny);
}
