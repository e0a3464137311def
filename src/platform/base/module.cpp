// LoadLibrary over dlopen, with the name mapping and search order of the header.
#include "platform/base/module.h"

#include "platform/base/utf8.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::mutex g_dir_mutex;
std::string g_dll_dir; // empty: the OCI_PATH environment variable

struct NameMap {
    const char* windows;
    const char* linux_names[2];
};
// The client library: our stand-in first, then the real client.
const NameMap kNameMap[] = {
    {"OCI.DLL", {"libocilite.so", "libclntsh.so"}},
};

bool same_ascii_nocase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

std::string dll_dir()
{
    {
        std::lock_guard lock(g_dir_mutex);
        if (!g_dll_dir.empty())
            return g_dll_dir;
    }
    const char* env = std::getenv("OCI_PATH");
    return env ? env : "";
}

std::string exe_folder()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    std::string path(buf, static_cast<size_t>(n));
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void* open_in(const std::string& folder, const std::string& file)
{
    if (folder.empty())
        return nullptr;
    std::string path = folder;
    if (path.back() != '/')
        path += '/';
    path += file;
    if (access(path.c_str(), F_OK) != 0)
        return nullptr;
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

} // namespace

std::vector<std::string> module_linux_names(std::u16string_view name)
{
    std::string n = u16_to_utf8(name);
    for (const auto& m : kNameMap)
        if (same_ascii_nocase(n, m.windows))
            return {m.linux_names[0], m.linux_names[1]};
    if (n.find('/') != std::string::npos)
        return {n};
    if (n.size() > 4 && same_ascii_nocase(std::string_view(n).substr(n.size() - 4), ".DLL")) {
        std::string base = n.substr(0, n.size() - 4);
        for (auto& c : base)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return {"lib" + base + ".so"};
    }
    return {n};
}

HMODULE LoadLibraryW(LPCWSTR name)
{
    if (!name || !*name)
        return nullptr;
    const std::string folders[] = {dll_dir(), exe_folder()};
    for (const auto& file : module_linux_names(name)) {
        void* h = nullptr;
        if (file.find('/') != std::string::npos) {
            h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        } else {
            for (const auto& folder : folders)
                if ((h = open_in(folder, file)))
                    break;
            if (!h)
                h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        if (h)
            return static_cast<HMODULE>(h);
    }
    return nullptr;
}

BOOL FreeLibrary(HMODULE module)
{
    return module && dlclose(module) == 0 ? TRUE : FALSE;
}

void* GetProcAddress(HMODULE module, const char* name)
{
    if (!module || !name)
        return nullptr;
    return dlsym(module, name);
}

BOOL SetDllDirectoryW(LPCWSTR folder)
{
    std::lock_guard lock(g_dir_mutex);
    g_dll_dir = folder ? u16_to_utf8(folder) : std::string();
    return TRUE;
}

std::u16string module_program_folder()
{
    return utf8_to_u16(exe_folder());
}
