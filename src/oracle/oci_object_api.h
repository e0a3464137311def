// The object entry points the cursors and the object texts call (type descriptors, object
// defines, describing a type, reading values), typed over the untyped slots of g_oci_api.
// Valid only while g_oci_object_support is 1. Any thread.
#pragma once

#include "oracle/oci_api.h"

using OCITypeByRef_fn = decltype(&::OCITypeByRef);
using OCIDefineObject_fn = decltype(&::OCIDefineObject);
using OCIDescribeAny_fn = decltype(&::OCIDescribeAny);

// The calls that read fetched object values (oci_object_walk.cpp and its visitors).
#define OCI_OBJECT_CALL(name)                                                                      \
    inline decltype(&::name) oci_call_##name()                                                     \
    {                                                                                              \
        return reinterpret_cast<decltype(&::name)>(g_oci_api.name);                                \
    }
OCI_OBJECT_CALL(OCINumberToReal)
OCI_OBJECT_CALL(OCIStringPtr)
OCI_OBJECT_CALL(OCINumberToText)
OCI_OBJECT_CALL(OCIRawPtr)
OCI_OBJECT_CALL(OCIRawSize)
OCI_OBJECT_CALL(OCIDateToText)
OCI_OBJECT_CALL(OCIDateTimeToText) // optional: null in a client without it
OCI_OBJECT_CALL(OCIObjectGetAttr)
OCI_OBJECT_CALL(OCIObjectNew)
OCI_OBJECT_CALL(OCIObjectGetTypeRef)
OCI_OBJECT_CALL(OCIObjectFree)
OCI_OBJECT_CALL(OCIIterCreate)
OCI_OBJECT_CALL(OCIIterNext)
OCI_OBJECT_CALL(OCIIterDelete)
OCI_OBJECT_CALL(OCICollSize)
OCI_OBJECT_CALL(OCITableFirst)
OCI_OBJECT_CALL(OCITableNext)
OCI_OBJECT_CALL(OCICollGetElem)
OCI_OBJECT_CALL(OCIRefToHex)
OCI_OBJECT_CALL(OCIRefHexSize)
#undef OCI_OBJECT_CALL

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
