// Storage of the main session pointer.
#include "oracle/main_session.h"

oci_session* g_session = nullptr;
