// The Oracle layer's test fixture.
#include "oci_fixture.h"

#include "oracle/oci_define.h"
#include "oracle/oci_env.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_result.h"
#include "platform/base/key_state.h"
#include "platform/base/module.h"
#include "platform/base/utf8.h"

#include <cstdlib>

// Resets the process-wide settings of the Oracle layer before each test, opens a fresh database
// and offers helpers to load the client, log in and run a query. The client is not loaded here: a
// test calls load() with the variant it wants and then login(), whose error text goes to msg.
// State left by one test would otherwise reach the next.
void OciTest::SetUp()
{
    unsetenv("NLS_LANG");
    key_state_clear();
    g_oci_code_page = 0;
    g_oci_to_wide = oci_mb_to_wide;
    g_oci_trace = 0;
    g_oci_use_oci7 = 0;
    g_oci_avoid_ora3113 = 0;
    g_oci_fetch_block_mode = 0;
    g_max_fetch_records = 400;
    db = std::make_unique<OciliteDb>(true);
    ASSERT_TRUE(db->ok()) << db->error();
}

void OciTest::TearDown()
{
    // Logout comes before the library is unloaded. A test that has already logged out sets session
    // to null, which skips this.
    if (session)
        oci_ora_logout(session, nullptr);
    session = nullptr;
    oci_free_library();
    SetDllDirectoryW(nullptr);
    key_state_clear();
    unsetenv("NLS_LANG");
}

int OciTest::load(const char* variant)
{
    // A name such as "no_oci8" selects the folder of that name under OCI_VARIANTS_DIR. variant is
    // dereferenced, so it must not be null.
    std::string dir = *variant ? std::string(OCI_VARIANTS_DIR) + "/" + variant : std::string();
    SetDllDirectoryW(utf8_to_u16(dir).c_str());
    return oci_load_library();
}

oci_session* OciTest::login(const char16_t* user, const char16_t* password, int mode, int* rc)
{
    oci_session* s = nullptr;
    int r = oci_login2(&s, user, password, u"TESTDB", nullptr, mode, msg, nullptr);
    if (rc)
        *rc = r;
    return s;
}

void OciTest::admin_run(const char* sql)
{
    ASSERT_TRUE(db->run_script("SCOTT", sql)) << db->error();
}

std::u16string query_first(oci_session* session, const char16_t* sql)
{
    WCHAR text[OCI_MSG_LEN] = {};
    oci_cursor cursor;
    oci_init_cursor(&cursor);
    std::u16string value;
    int rc = oci_cre_sel_cursor(session, &cursor, sql, 10, 0, text);
    if (rc == ORARC_OK)
        rc = oci_exec_non_block_cursor(session, &cursor, text, nullptr, 1, 1);
    // A query without rows returns an empty string, just like an empty first cell.
    if (rc == ORARC_OK && cursor.rows_in_batch > 0)
        value = oci_get_fetch_str(&cursor, 0);
    else if (rc != ORARC_OK)
        value = u"<error: " + std::u16string(text) + u">";
    oci_close_cursor(session, &cursor, nullptr);
    return value;
}
