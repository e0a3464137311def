// The client settings at start-up: an existing OCI_PATH folder becomes the library search
// folder, a missing one leaves the search as it was, and TNS_ADMIN reaches the environment.
#include "app/oracle_client_settings.h"
#include "platform/base/module.h"
#include "platform/base/utf8.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

TEST(OracleClientSettings, ExistingClientFolderBecomesTheSearchFolderAndTnsAdminIsExported)
{
    namespace fs = std::filesystem;
    const std::u16string folder = fs::temp_directory_path().u16string();
    struct Case {
        std::u16string oci_path;
        std::u16string expected;
    };
    const Case cases[] = {
        {folder, folder},
        {folder + u"/no-such-client-folder", u""},
        {u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(u16_to_utf8(c.oci_path));
        SetDllDirectoryW(nullptr);
        COptionData option;
        option.OCI_PATH = c.oci_path.c_str();
        ApplyOracleClientSettings(option);
        EXPECT_EQ(module_dll_directory(), c.expected);
    }
    SetDllDirectoryW(nullptr);

    unsetenv("TNS_ADMIN");
    COptionData option;
    ApplyOracleClientSettings(option);
    EXPECT_EQ(std::getenv("TNS_ADMIN"), nullptr);
    option.TNS_ADMIN = u"/etc/oracle/tns";
    ApplyOracleClientSettings(option);
    ASSERT_NE(std::getenv("TNS_ADMIN"), nullptr);
    EXPECT_STREQ(std::getenv("TNS_ADMIN"), "/etc/oracle/tns");
    unsetenv("TNS_ADMIN");
}
