// The per-user folders are made with the parents they lack, each new one private, so that the
// program's logs and libraries never fall back to its own folder.
#include "platform/base/user_folder.h"

#include "platform/base/utf8.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for the scope of a test (unset with nullptr).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

unsigned ModeOf(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? (st.st_mode & 0777) : 0;
}

TEST(UserFolder, MissingParentsAreMadePrivate)
{
    char pattern[] = "/tmp/tarnwick_user_folder_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    struct Case {
        const char* xdg; // below root; nullptr: unset, HOME is used
        const char* home;
        std::u16string (*folder)();
        const char* expected; // below root
        const char* firstNew; // the first folder the call had to make
    };
    const Case kCases[] = {
        {"/gone/deeper/data", "/home1", user_data_folder, "/gone/deeper/data/tarnwick/", "/gone"},
        {nullptr, "/home2", user_data_folder, "/home2/.local/share/tarnwick/", "/home2"},
        {"/cfg/x", "/home3", user_config_folder, "/cfg/x/tarnwick/", "/cfg"},
        {nullptr, "/home4", user_config_folder, "/home4/.config/tarnwick/", "/home4"},
    };
    for (const Case& c : kCases) {
        const std::string xdg = c.xdg ? root + c.xdg : std::string();
        const std::string home = root + c.home;
        const bool data = c.folder == user_data_folder;
        ScopedEnv xdgVar(data ? "XDG_DATA_HOME" : "XDG_CONFIG_HOME", c.xdg ? xdg.c_str() : nullptr);
        ScopedEnv homeVar("HOME", home.c_str());
        EXPECT_EQ(u16_to_utf8(c.folder()), root + c.expected);
        // Every folder the call made, from the first missing one down, is private.
        const std::string first = root + c.firstNew;
        const std::string below = std::string(c.expected).substr(std::strlen(c.firstNew));
        EXPECT_EQ(ModeOf(first), 0700u) << first;
        for (size_t slash = below.find('/', 1); slash != std::string::npos;
             slash = below.find('/', slash + 1))
            EXPECT_EQ(ModeOf(first + below.substr(0, slash)), 0700u) << below.substr(0, slash);
    }
    std::filesystem::remove_all(root);
}

} // namespace
