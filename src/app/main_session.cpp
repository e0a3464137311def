// Storage of the main session pointer.
#include "app/main_session.h"

oci_session* g_session = nullptr;
