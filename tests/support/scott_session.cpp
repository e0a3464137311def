// Logging the main session in for a test.
#include "support/scott_session.h"

#include "oracle/main_session.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_result.h"
#include "oracle/oci_session.h"
#include "platform/base/msg_buf.h"
#include "support/u16.h"

::testing::AssertionResult LoginScottAsMainSession()
{
    // Loading comes first because the login needs the client library; the two failures differ in
    // their prefix.
    if (oci_load_library() != ORARC_OK)
        return ::testing::AssertionFailure() << "no client library: " << to_utf8(g_msg_buf);
    // The login is given g_msg_buf for its message, which the failure below passes on as UTF-8.
    if (oci_login2(&g_session, u"SCOTT", u"tiger", u"TESTDB", nullptr, 1, g_msg_buf, nullptr) !=
        ORARC_OK)
        return ::testing::AssertionFailure() << to_utf8(g_msg_buf);
    return ::testing::AssertionSuccess();
}
