// The per-user data and configuration folders.
#include "platform/base/user_folder.h"

#include "platform/base/utf8.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace {

bool make_dir(const std::string& path)
{
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// $xdg_var/tarnwick when $xdg_var is absolute, else $HOME home_parent home_sub /tarnwick; the
// folders are made (0700) when missing.
std::u16string tarnwick_folder(const char* xdg_var, const char* home_parent, const char* home_sub)
{
    std::string base;
    if (const char* xdg = std::getenv(xdg_var); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + home_parent;
        make_dir(base);
        base += home_sub;
    } else {
        return {};
    }
    if (!make_dir(base))
        return {};
    std::string dir = base + "/tarnwick";
    if (!make_dir(dir))
        return {};
    return utf8_to_u16(dir + "/");
}

} // namespace

std::u16string user_data_folder()
{
    return tarnwick_folder("XDG_DATA_HOME", "/.local", "/share");
}

std::u16string user_config_folder()
{
    return tarnwick_folder("XDG_CONFIG_HOME", "", "/.config");
}
