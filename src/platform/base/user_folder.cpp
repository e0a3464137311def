// The per-user data and configuration folders.
#include "platform/base/user_folder.h"

#include "platform/base/file_utils.h"
#include "platform/base/utf8.h"

#include <cstdlib>

namespace {

constexpr unsigned kPrivateFolderMode = 0700;

// $xdg_var/tarnwick when $xdg_var is absolute, else $HOME home_sub /tarnwick; the folder and
// the parents it lacks are made (0700): a missing parent must not send the program's files
// elsewhere.
std::u16string tarnwick_folder(const char* xdg_var, const char* home_sub)
{
    std::string base;
    if (const char* xdg = std::getenv(xdg_var); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + home_sub;
    else
        return {};
    const std::u16string dir = utf8_to_u16(base + "/tarnwick");
    if (CreateDirectories(dir.c_str(), kPrivateFolderMode) != 0)
        return {};
    return dir + u"/";
}

} // namespace

std::u16string user_data_folder()
{
    return tarnwick_folder("XDG_DATA_HOME", "/.local/share");
}

std::u16string user_config_folder()
{
    return tarnwick_folder("XDG_CONFIG_HOME", "/.config");
}
