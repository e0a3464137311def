// The reader's entry points beside its ops (read, 103 to 111): one token scan of the current
// input port. Called on the interpreter's thread only.
#pragma once

#include "script/cells.h"

// Scans one token and returns its class, consuming the token's leading characters.
int scm_token(scm_ctx* ctx);
