// Message-buffer writes of the Oracle access layer.
#include "oracle/oci_message.h"

#include "oracle/oci_result.h"
#include "platform/base/wformat.h"

void oci_put_msg(WCHAR* msg, const WCHAR* text)
{
    if (msg)
        wfmt_snprintf(msg, OCI_MSG_LEN, u"%s", text);
}

void oci_put_no_memory(WCHAR* msg)
{
    oci_put_msg(msg, OCI_NO_MEMORY_TEXT);
}
