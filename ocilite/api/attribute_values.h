// How OCIAttrGet hands a value back: a scalar copied at the caller's address, a text as a
// pointer into the handle (valid while the handle lives) with its length.
#pragma once

#include <cstring>
#include <string>

#include "oci_abi_exported.h"

namespace ocilite {

template <class T> sword put_attr(void* attributep, ub4* sizep, T value)
{
    if (!attributep)
        return OCI_INVALID_HANDLE;
    std::memcpy(attributep, &value, sizeof value);
    if (sizep)
        *sizep = sizeof value;
    return OCI_SUCCESS;
}

inline sword put_attr_text(void* attributep, ub4* sizep, const std::string& s)
{
    if (!attributep)
        return OCI_INVALID_HANDLE;
    *static_cast<const OraText**>(attributep) = reinterpret_cast<const OraText*>(s.c_str());
    if (sizep)
        *sizep = static_cast<ub4>(s.size());
    return OCI_SUCCESS;
}

} // namespace ocilite
