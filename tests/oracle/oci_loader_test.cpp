// Loading the client: call sets, flags, environment, client character sets and version, and
// the client-text helpers.
#include "oci_fixture.h"

#include "oracle/oci_api.h"
#include "oracle/oci_env.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_result.h"
#include "platform/base/msg_buf.h"
#include "support/u16.h"

#include <cstdlib>
#include <cstring>
#include <thread>

// Loads the client first and creates the environment second. The call-set flags are read right
// after load(), but the ready flag, code page and version only after oci_init_env() has succeeded,
// so the ASSERTs stop the test when a step that later ones rest on fails.
TEST_F(OciTest, LoadsOciliteWithTheOci8AndObjectSets)
{
    ASSERT_EQ(load(), ORARC_OK);
    EXPECT_NE(g_oci_module, nullptr);
    EXPECT_EQ(g_oci8_available, 1);
    EXPECT_EQ(g_oci_object_support, 1);
    ASSERT_EQ(oci_init_env(msg), 0) << to_utf8(msg);
    EXPECT_EQ(g_oci_env_ready, 1);
    EXPECT_EQ(g_oci_code_page, 65001); // AL32UTF8 by default
    WCHAR version[100] = {};
    // One call gives both forms: the return value holds the first two parts as a number, the
    // buffer all five as text.
    EXPECT_DOUBLE_EQ(oci_get_client_version(version), 19.3);
    EXPECT_EQ(to_utf8(version), "19.3.0.0.0");
}

TEST_F(OciTest, VariantsDecideTheCallSetOrRefuseTheClient)
{
    struct Case {
        const char* variant;
        int rc;
        int oci8;
        int oci7;
    };
    // Either call set alone is enough to load. Lacking OCIEnvCreate does not cost a client its
    // OCI8 set; only a client with neither set is refused.
    const Case cases[] = {
        {"no_oci8", ORARC_OK, 0, 1},
        {"no_env_create", ORARC_OK, 1, 1},
        {"no_oci7", ORARC_OK, 1, 0},
        {"no_oci8_no_oci7", ORARC_NOT_LOADED, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        // Cleared in each turn so that the refusal text checked below cannot be left over from an
        // earlier load.
        g_msg_buf[0] = 0;
        EXPECT_EQ(load(c.variant), c.rc);
        EXPECT_EQ(g_oci8_available, c.oci8);
        EXPECT_EQ(g_oci7_available, c.oci7);
        if (c.rc == ORARC_NOT_LOADED) {
            EXPECT_EQ(g_oci_module, nullptr);
            EXPECT_EQ(to_utf8(g_msg_buf), "OCIライブラリの初期化に失敗しました\n");
        }
        // Unloads before the next variant, so each turn starts without a module; the refused
        // variant passes through here too.
        oci_free_library();
    }
}

TEST_F(OciTest, EnvironmentWithoutOciEnvCreateUsesTheOlderCalls)
{
    ASSERT_EQ(load("no_env_create"), ORARC_OK);
    EXPECT_EQ(g_oci_api.OCIEnvCreate, nullptr);
    ASSERT_NE(g_oci_api.OCIEnvInit, nullptr);
    EXPECT_EQ(oci_init_env(msg), 0) << to_utf8(msg);
    session = login(u"", u"");
    EXPECT_NE(session, nullptr) << to_utf8(msg);
}

TEST_F(OciTest, ClientCharacterSetsFixTheCodePage)
{
    setenv("NLS_LANG", "AMERICAN_AMERICA.UTF8", 1);
    ASSERT_EQ(load(), ORARC_OK);
    EXPECT_EQ(oci_init_env(msg), ORARC_ENV_FAILED);
    EXPECT_EQ(to_utf8(msg), "NLS_LANG=UTF8はサポートしていません");
    EXPECT_EQ(g_oci_env_ready, 0);

    setenv("NLS_LANG", "JAPANESE_JAPAN.JA16SJIS", 1);
    // Set to a value other than the expected 0, which proves that oci_init_env() itself wrote the
    // code page. The library stays loaded after the refused UTF8 setting, and only the environment
    // is tried again.
    g_oci_code_page = 65001;
    EXPECT_EQ(oci_init_env(msg), 0) << to_utf8(msg);
    EXPECT_EQ(g_oci_code_page, 0);
    session = login(u"", u"");
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    EXPECT_EQ(query_first(session, u"select '日本語' from dual"), u"日本語");
}

TEST(OciText, VersionsCompareAsIntegers)
{
    // Read as decimals, 19.10 would be smaller than 19.9; compared part by part, 10 is above 9.
    EXPECT_TRUE(oci_version_at_least(19, 10, 19, 9));
    EXPECT_FALSE(oci_version_at_least(19, 9, 19, 10));
    EXPECT_TRUE(oci_version_at_least(9, 2, 9, 2));
    EXPECT_FALSE(oci_version_at_least(9, 1, 9, 2));
    EXPECT_TRUE(oci_version_at_least(10, 0, 9, 2));
}

TEST(OciText, CharacterLengthsAndBoundedCopies)
{
    struct Case {
        const char* bytes;
        int utf8;
        int sjis;
    };
    // The same bytes are measured under both encodings. E3 opens a three-byte UTF-8 character, but
    // 41 cannot continue it, so the length falls back to 1, while Shift_JIS takes E3 41 as a pair.
    // 82 cannot start a UTF-8 character and counts as 1.
    const Case cases[] = {
        {"A", 1, 1},
        {"\xE3\x81\x82", 3, 2},
        {"\xC3\xA9", 2, 1},
        {"\xF0\x9F\x98\x80", 4, 2},
        {"\xE3\x41\x42", 1, 2},
        {"\x82\xA0", 1, 2},
        {"\x9F\x40", 1, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(oci_utf8_char_len(c.bytes), c.utf8) << c.bytes;
        EXPECT_EQ(oci_sjis_char_len(c.bytes), c.sjis) << c.bytes;
    }

    g_oci_code_page = 65001;
    char buf[8] = "xxxxxxx";
    // The room is counted in bytes and includes the terminator: the three-byte character fails
    // with 3, fits with 4 and leaves 1.
    int room = 3;
    EXPECT_EQ(oci_copy_mb_str(buf, "\xE3\x81\x82", &room), nullptr);
    EXPECT_EQ(buf[0], '\0');
    room = 4;
    char* end = oci_copy_mb_str(buf, "\xE3\x81\x82", &room);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(std::string(buf), "\xE3\x81\x82");
    EXPECT_EQ(room, 1);
    // With 1 byte left the next character does not fit; the copy returns null and the text before
    // it stays whole.
    EXPECT_EQ(oci_copy_mb_str(end, "\xE3\x81\x84", &room), nullptr);
    EXPECT_EQ(std::string(buf), "\xE3\x81\x82");
    g_oci_code_page = 0;
}

TEST(OciText, WaveDashBecomesFullwidthTildeOnlyInTheExtendedConversion)
{
    g_oci_code_page = 65001;
    WCHAR out[8] = {};
    // The literal is split because a hex escape takes every hex digit that follows, and "a" would
    // become part of \x9C.
    oci_mb_to_wide("\xE3\x80\x9C"
                   "a",
                   out, 8);
    EXPECT_EQ(std::u16string(out), u"\u301Ca");
    oci_mb_to_wide_ex("\xE3\x80\x9C"
                      "a\xEF\xBD\x9E",
                      out, 8);
    EXPECT_EQ(std::u16string(out), u"\uFF5Ea\uFF5E");
    g_oci_code_page = 0;
}

TEST(OciText, ConversionMaySwitchWhileAWorkerConverts)
{
    g_oci_code_page = 65001;
    constexpr int kRounds = 2000;
    // A plain int is enough: only the worker writes it, and it is read after join().
    int unexpected = 0;
    std::thread worker([&] {
        for (int i = 0; i < kRounds; ++i) {
            WCHAR out[4] = {};
            g_oci_to_wide("\xE3\x80\x9C", out, 4);
            // Either conversion may be in force at any moment, so both results are accepted and
            // only a third value counts as wrong.
            if (out[0] != 0x301C && out[0] != 0xFF5E)
                ++unexpected;
        }
    });
    for (int i = 0; i < kRounds; ++i)
        g_oci_to_wide = i % 2 == 0 ? oci_mb_to_wide_ex : oci_mb_to_wide;
    worker.join();
    g_oci_to_wide = oci_mb_to_wide;
    g_oci_code_page = 0;
    EXPECT_EQ(unexpected, 0);
}
