// The per-user data folder.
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

} // namespace

std::u16string user_data_folder()
{
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local";
        make_dir(base);
        base += "/share";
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
