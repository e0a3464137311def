// The start-up steps that point the program at an Oracle client: the client folder of the
// OCI_PATH setting becomes the library search folder when it exists (else the OCI_PATH
// environment variable serves), and TNS_ADMIN reaches the client through the environment.
// UI thread, after the options are loaded and before oci_load_library.
#pragma once

#include "settings/option_data.h"

void ApplyOracleClientSettings(const COptionData& option);
