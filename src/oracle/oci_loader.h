// Loading the client library: tries the client's library names, resolves the environment, core
// OCI8, object and OCI7 entry points into g_oci_api and fixes g_oci8_available,
// g_oci_object_support and g_oci7_available (a client needs the OCI8 or the OCI7 set). Called
// once at start-up on the UI thread (oci_free_library at exit).
#pragma once

// ORARC_OK or ORARC_NOT_LOADED (text in g_msg_buf, with the reason a found client would not
// load).
int oci_load_library();
// Frees the environment (when made) and unloads the library; the layer is then as before
// loading.
void oci_free_library();
