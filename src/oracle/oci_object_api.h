// The object entry points the cursors call (type descriptors, object defines, describing a
// type), typed over the untyped slots of g_oci_api, with the few constants they take. Valid only
// while g_oci_object_support is 1. Any thread.
#pragma once

#include "oracle/oci_api.h"

using OCITypeByRef_fn = decltype(&::OCITypeByRef);
using OCIDefineObject_fn = decltype(&::OCIDefineObject);
using OCIDescribeAny_fn = decltype(&::OCIDescribeAny);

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
