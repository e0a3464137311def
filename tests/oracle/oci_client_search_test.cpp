// Finding the client: which file the loader takes from the configured client folder, beside
// the program or neither, with stub clients copied under the client's names into temporary
// folders; a found client that cannot load; a client without the OCI7 set; and OCI7 calls that
// must never get a null logon area.
#include "oci_fixture.h"

#include "oracle/oci_api.h"
#include "oracle/oci_cursor.h"
#include "oracle/oci_define.h"
#include "oracle/oci_env.h"
#include "oracle/oci_error.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_result.h"
#include "platform/base/module.h"
#include "platform/base/msg_buf.h"
#include "platform/base/utf8.h"
#include "support/u16.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Drops the folder from a library path. A needed library is looked up by its file name, so a
// copied stub has to keep that name.
std::string file_name(const char* path)
{
    return fs::path(path).filename().string();
}

// A temporary folder that holds stub clients under the names a test gives them.
class ClientFolder {
public:
    // mkdtemp replaces the six X characters in place, which is why the pattern is a writable
    // string. path_ is set only on success, so an empty path_ means that no folder was made.
    ClientFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "oci-client-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    // The error_code overload reports a failed removal without throwing, since an exception
    // leaving a destructor would end the program. With an empty path_ there is nothing to remove.
    ~ClientFolder()
    {
        std::error_code ec;
        if (!path_.empty())
            fs::remove_all(path_, ec);
    }
    // A copy would own the same folder, and whichever object died first would delete it under the
    // other.
    ClientFolder(const ClientFolder&) = delete;
    ClientFolder& operator=(const ClientFolder&) = delete;

    // The stub client under name with the libraries it needs, down to the given depth.
    void put_stub(const std::string& name, int needed_depth = 2) const
    {
        put(OCI_STUB_CLIENT, name);
        // Depth 0 leaves the client alone in the folder, depth 1 adds its companion, and depth 2
        // also adds the library behind the companion, which makes the set complete.
        if (needed_depth >= 1)
            put(OCI_STUB_COMPANION, file_name(OCI_STUB_COMPANION));
        if (needed_depth >= 2)
            put(OCI_STUB_DEEP, file_name(OCI_STUB_DEEP));
    }
    void put(const std::string& from, const std::string& name) const
    {
        // This overload of copy_file throws when the copy fails, so a missing stub stops the test
        // here instead of showing up later as a wrong search result.
        fs::copy_file(from, path_ / name, fs::copy_options::overwrite_existing);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::u16string u16() const { return utf8_to_u16(path_.string()); }
    // Check this before put(): with an empty path_ the joined name would be relative, and the stub
    // would land in the current working folder.
    bool ok() const { return !path_.empty(); }

private:
    fs::path path_;
};

// Asks the dynamic linker which file stands behind the handle, so the tests compare the file
// really loaded and not the name requested. A null module or a failed query gives an empty string,
// which matches no expected path.
std::string loaded_path(HMODULE module)
{
    link_map* map = nullptr;
    if (!module || dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return {};
    return map->l_name;
}

std::string program_file(const char* name)
{
    // The name is appended without a separator, so the folder text has to end with one.
    return u16_to_utf8(module_program_folder()) + name;
}

// Puts the configured folder and the OCI_PATH variable back as they were.
class SearchSettings {
public:
    // The value is copied because the pointer from getenv may become invalid once the tests call
    // setenv or unsetenv. had_env_ keeps an unset variable apart from one set to an empty string.
    SearchSettings()
    {
        const char* env = std::getenv("OCI_PATH");
        had_env_ = env != nullptr;
        env_ = env ? env : "";
    }
    ~SearchSettings()
    {
        SetDllDirectoryW(nullptr);
        if (had_env_)
            setenv("OCI_PATH", env_.c_str(), 1);
        else
            unsetenv("OCI_PATH");
    }

private:
    bool had_env_;
    std::string env_;
};

} // namespace

TEST(OciClientSearch, ConfiguredFolderPrefersARealClientElsewhereTheStandInComesFirst)
{
    SearchSettings restore;
    enum class Via { nothing, setting, environment };
    struct Case {
        const char* arrangement;
        std::vector<const char*> files; // in the configured folder
        Via via;
        const char* expected; // a file of the configured folder, or null: the program's stand-in
    };
    const Case cases[] = {
        {"real client and stand-in",
         {"libocilite.so", "libclntsh.so"},
         Via::setting,
         "libclntsh.so"},
        {"only a versioned name",
         {"libocilite.so", "libclntsh.so.19.1"},
         Via::setting,
         "libclntsh.so.19.1"},
        {"newest versioned name",
         {"libclntsh.so.12.1", "libclntsh.so.23.1"},
         Via::setting,
         "libclntsh.so.23.1"},
        {"only the stand-in", {"libocilite.so"}, Via::setting, "libocilite.so"},
        {"real client through OCI_PATH",
         {"libclntsh.so.21.1"},
         Via::environment,
         "libclntsh.so.21.1"},
        {"configured folder without a client", {}, Via::setting, nullptr},
        {"nothing configured", {"libclntsh.so"}, Via::nothing, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arrangement);
        ClientFolder folder;
        ASSERT_TRUE(folder.ok());
        for (const char* name : c.files)
            folder.put_stub(name);
        // Both sources are cleared on each pass, otherwise the folder of the previous row would
        // still be configured and could decide this one.
        unsetenv("OCI_PATH");
        SetDllDirectoryW(nullptr);
        if (c.via == Via::setting)
            SetDllDirectoryW(folder.u16().c_str());
        else if (c.via == Via::environment)
            setenv("OCI_PATH", u16_to_utf8(folder.u16()).c_str(), 1);

        HMODULE module = LoadLibraryW(u"OCI.DLL");
        ASSERT_NE(module, nullptr) << module_load_error();
        std::string expected = c.expected ? folder.file(c.expected) : program_file("libocilite.so");
        EXPECT_EQ(loaded_path(module), expected);
        if (c.expected) {
            auto companion = reinterpret_cast<const char* (*)()>(
                GetProcAddress(module, "stub_client_companion"));
            ASSERT_NE(companion, nullptr);
            EXPECT_STREQ(companion(), "companion");
        }
        FreeLibrary(module);
    }
}

TEST(OciClientSearch, ConfiguredSettingOutranksTheEnvironment)
{
    SearchSettings restore;
    ClientFolder setting, environment;
    ASSERT_TRUE(setting.ok() && environment.ok());
    // Both folders hold a client under the same name, so only the folder part of the loaded path
    // can tell which source won.
    setting.put_stub("libclntsh.so");
    environment.put_stub("libclntsh.so");
    setenv("OCI_PATH", u16_to_utf8(environment.u16()).c_str(), 1);
    SetDllDirectoryW(setting.u16().c_str());
    HMODULE module = LoadLibraryW(u"OCI.DLL");
    EXPECT_EQ(loaded_path(module), setting.file("libclntsh.so"));
    FreeLibrary(module);
}

TEST(OciClientSearch, AFoundClientThatCannotLoadEndsTheSearchWithItsReason)
{
    SearchSettings restore;
    // The stand-in beside the program would load; a user who configured a client must hear why
    // that client failed instead of landing on another database. The reason names the library
    // that is really missing, not the companion that could not load because of it.
    struct Case {
        int needed_depth;
        const char* failing; // the library whose load failed
        const char* missing; // the file it could not find
    };
    // With depth 0 the client itself fails for want of its companion. With depth 1 the companion
    // is present but fails for want of the deep library, so the reason must start with the
    // companion's path.
    const Case cases[] = {
        {0, "libclntsh.so", OCI_STUB_COMPANION},
        {1, OCI_STUB_COMPANION, OCI_STUB_DEEP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.needed_depth);
        ClientFolder folder;
        ASSERT_TRUE(folder.ok());
        folder.put_stub("libclntsh.so", c.needed_depth);
        SetDllDirectoryW(folder.u16().c_str());
        EXPECT_EQ(LoadLibraryW(u"OCI.DLL"), nullptr);
        // The reason is kept before oci_load_library runs a search of its own, because the final
        // message is compared with this text.
        std::string why = module_load_error();
        // rfind with position 0 can only match at the start, so this is a prefix test: the reason
        // must open with the full path of the failing library and a colon.
        EXPECT_EQ(why.rfind(folder.file(file_name(c.failing)) + ": ", 0), 0u) << why;
        EXPECT_NE(why.find(file_name(c.missing)), std::string::npos) << why;

        EXPECT_EQ(oci_load_library(), ORARC_NOT_LOADED);
        EXPECT_EQ(g_oci_module, nullptr);
        std::string text = to_utf8(g_msg_buf);
        EXPECT_EQ(text, "OCIライブラリの初期化に失敗しました\n" + why + "\n");
    }
}

TEST(OciClientSearch, WindowsNamesMapToLinuxFilesPerFolderKind)
{
    // The order is part of the expectation: the unversioned name first, then the versions from
    // newest to oldest.
    const std::vector<std::string> real = {
        "libclntsh.so",      "libclntsh.so.23.1", "libclntsh.so.21.1", "libclntsh.so.20.1",
        "libclntsh.so.19.1", "libclntsh.so.18.1", "libclntsh.so.12.1", "libclntsh.so.11.1"};
    std::vector<std::string> in_client_folder = real;
    in_client_folder.push_back("libocilite.so");
    std::vector<std::string> elsewhere = real;
    elsewhere.insert(elsewhere.begin(), "libocilite.so");
    EXPECT_EQ(module_linux_names(u"OCI.DLL", module_folder_kind::client_folder), in_client_folder);
    // The lower-case spelling shows that the Windows name is matched without regard to case.
    EXPECT_EQ(module_linux_names(u"oci.dll", module_folder_kind::elsewhere), elsewhere);
    EXPECT_EQ(module_linux_names(u"ORA73.DLL", module_folder_kind::client_folder),
              (std::vector<std::string>{"libora73.so"}));
}

TEST_F(OciTest, ClientWithoutOci7NamesServesOci8AndRefusesTheOci7Mode)
{
    ClientFolder folder;
    ASSERT_TRUE(folder.ok());
    folder.put(std::string(OCI_VARIANTS_DIR) + "/no_oci7_set/libocilite.so", "libclntsh.so.19.1");
    SetDllDirectoryW(folder.u16().c_str());
    ASSERT_EQ(oci_load_library(), ORARC_OK) << to_utf8(g_msg_buf);
    EXPECT_EQ(loaded_path(g_oci_module), folder.file("libclntsh.so.19.1"));
    EXPECT_EQ(g_oci8_available, 1);
    EXPECT_EQ(g_oci7_available, 0);
    EXPECT_EQ(g_oci_api.olog, nullptr);

    session = login(u"", u"");
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    EXPECT_EQ(query_first(session, u"select ename from emp where empno = 7839"), u"KING");
    const std::string refused = "OCIライブラリにOCI7の関数がないため、OCI7モードは使えません\n";
    // A refused switch must leave the session as it was: oci7_mode stays 0 and the query below
    // still works.
    EXPECT_EQ(oci_set_oci7_mode(session, 1, msg), ORARC_NOT_LOADED);
    EXPECT_EQ(to_utf8(msg), refused);
    EXPECT_EQ(session->oci7_mode, 0);
    EXPECT_EQ(query_first(session, u"select ename from emp where empno = 7839"), u"KING");

    g_oci_use_oci7 = 1;
    // Starts as ORARC_OK so that the check below proves login stored the failure code as well as
    // returning null.
    int rc = ORARC_OK;
    EXPECT_EQ(login(u"SCOTT", u"tiger", CONNECT_MODE_NORMAL, &rc), nullptr);
    EXPECT_EQ(rc, ORARC_NOT_LOADED);
    EXPECT_EQ(to_utf8(msg), refused);
}

TEST_F(OciTest, Oci7CallsNeverGetANullLogonArea)
{
    ASSERT_EQ(load("oci7_strict"), ORARC_OK);
    ASSERT_EQ(g_oci8_available, 0);
    // Without a session there is no logon area to pass on, and the call must still report success.
    EXPECT_EQ(oci_ora_rollback(nullptr, msg), ORARC_OK);

    oci_cursor cursor;
    oci_init_cursor(&cursor);
    // The error code is planted by hand, so the text has to be produced with no session at all.
    // 942 appears padded to five digits, as ORA-00942.
    cursor.cda.rc = 942;
    oci_get_cursor_error(nullptr, &cursor, msg);
    EXPECT_NE(to_utf8(msg).find("ORA-00942"), std::string::npos) << to_utf8(msg);

    session = login();
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    EXPECT_EQ(query_first(session, u"select ename from emp where empno = 7839"), u"KING");
    // For a failing statement query_first hands back the error text instead of a value, so the
    // error can be searched for in its result.
    EXPECT_NE(to_utf8(query_first(session, u"select * from no_such_table")).find("ORA-00942"),
              std::string::npos);
    oci_cancel_flag flag{CANCEL_FLAG_RUN};
    oci_init_cursor(&cursor);
    ASSERT_EQ(oci_cre_sel_cursor(session, &cursor, u"select count(*) from emp", 10, 0, msg),
              ORARC_OK)
        << to_utf8(msg);
    EXPECT_EQ(oci_exec_non_block_cursor(session, &cursor, msg, &flag, 1, 1), ORARC_OK)
        << to_utf8(msg);
    EXPECT_EQ(oci_close_cursor(session, &cursor, msg), ORARC_OK);
    EXPECT_EQ(oci_ora_rollback(session, msg), ORARC_OK) << to_utf8(msg);
    EXPECT_EQ(oci_ora_logout(session, msg), ORARC_OK) << to_utf8(msg);
    // The session has been logged out, so the fixture's pointer must not keep referring to it.
    session = nullptr;
}
