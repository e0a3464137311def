// Included by every file that defines entry points: the exported declarations (the library is
// built with hidden visibility, so only these and the admin interface are visible) and the
// helpers that hand a call's outcome to the caller's error handle.
#pragma once

#include "handles.h"
#include "oci_abi_exported.h"

namespace ocilite {

inline sword fail(OCIError* errhp, ErrorRecord rec)
{
    if (errhp)
        errhp->set(std::move(rec));
    return OCI_ERROR;
}

// The handler of every entry point's function-try-block: an exception becomes an error.
inline sword entry_fault(OCIError* errhp)
{
    return fail(errhp, fault_error());
}

// Stores the outcome of a call whose result is rc: the error, the warning, or nothing.
inline sword finish(OCIError* errhp, sword rc, ErrorRecord& rec)
{
    if (rc == OCI_STILL_EXECUTING)
        return rc;
    if (errhp) {
        if (rc == OCI_SUCCESS || rc == OCI_NO_DATA || rc == OCI_NEED_DATA)
            errhp->clear();
        else
            errhp->set(std::move(rec));
    }
    return rc;
}

} // namespace ocilite
