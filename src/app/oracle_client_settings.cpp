// Client folder and TNS_ADMIN from the options.
#include "app/oracle_client_settings.h"

#include "platform/base/file_utils.h"
#include "platform/base/module.h"
#include "platform/base/utf8.h"

#include <cstdlib>

// Applies two Oracle client options to the process; an empty option leaves the current setting
// alone.
void ApplyOracleClientSettings(const COptionData& option)
{
    if (!option.OCI_PATH.IsEmpty() && DirectoryExists(option.OCI_PATH))
        SetDllDirectoryW(option.OCI_PATH);
    // The last argument, 1, lets the option replace an inherited TNS_ADMIN.
    if (!option.TNS_ADMIN.IsEmpty())
        setenv("TNS_ADMIN", u16_to_utf8(option.TNS_ADMIN.str()).c_str(), 1);
}
