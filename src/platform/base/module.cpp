// LoadLibrary over dlopen, with the name mapping and search order of the header. A library found
// in a folder is loaded with its companions from that folder first (the real client needs its
// own libraries beside it and carries no search path to them).
#include "platform/base/module.h"

#include "platform/base/elf_needed.h"
#include "platform/base/utf8.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <set>

namespace {

std::mutex g_dir_mutex;
std::string g_dll_dir; // empty: the OCI_PATH environment variable
thread_local std::string t_load_error;

const char kStandIn[] = "libocilite.so";
// The real client's development link first, then the versioned names, newest first.
const char* const kRealClient[] = {"libclntsh.so",      "libclntsh.so.23.1", "libclntsh.so.21.1",
                                   "libclntsh.so.20.1", "libclntsh.so.19.1", "libclntsh.so.18.1",
                                   "libclntsh.so.12.1", "libclntsh.so.11.1"};
const char kClientWindowsName[] = "OCI.DLL";
// Companion libraries are few and shallow; the bound only guards against odd files.
constexpr int kMaxCompanionDepth = 8;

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

std::string client_folder()
{
    {
        std::lock_guard lock(g_dir_mutex);
        if (!g_dll_dir.empty())
            return g_dll_dir;
    }
    const char* env = std::getenv("OCI_PATH");
    return env ? env : "";
}

std::string exe_path()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string exe_folder()
{
    const std::string path = exe_path();
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string join(std::string folder, const std::string& file)
{
    if (folder.back() != '/')
        folder += '/';
    return folder + file;
}

bool exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

std::string load_failure(const std::string& path)
{
    const char* why = dlerror();
    return path + ": " + (why ? why : "cannot be loaded");
}

// Loads the dependencies of a library that lie in its folder and are not loaded yet, deepest
// first, so that the dynamic linker finds them by name when the library itself loads. The
// handles go to held; the library keeps its own references once it has loaded. The first
// companion that fails keeps its reason: it is nearer the cause (a missing system library)
// than the library's own failure to find that companion.
void load_companions(const std::string& folder, const std::string& path, int depth,
                     std::set<std::string>& seen, std::vector<void*>& held)
{
    if (depth >= kMaxCompanionDepth)
        return;
    for (const auto& name : elf_needed_libraries(path)) {
        if (name.find('/') != std::string::npos || !seen.insert(name).second)
            continue;
        std::string companion = join(folder, name);
        if (!exists(companion))
            continue;
        if (void* loaded = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(loaded);
            continue;
        }
        load_companions(folder, companion, depth + 1, seen, held);
        if (void* h = dlopen(companion.c_str(), RTLD_NOW | RTLD_LOCAL))
            held.push_back(h);
        else if (t_load_error.empty())
            t_load_error = load_failure(companion);
    }
}

// The file found in a folder: loaded, or the search ends with its error.
void* open_found(const std::string& folder, const std::string& path)
{
    std::set<std::string> seen;
    std::vector<void*> held;
    load_companions(folder, path, 0, seen, held);
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h)
        t_load_error.clear();
    else if (t_load_error.empty())
        t_load_error = load_failure(path);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        dlclose(*it);
    return h;
}

} // namespace

std::vector<std::string> module_linux_names(std::u16string_view name, module_folder_kind kind)
{
    std::string n = u16_to_utf8(name);
    if (same_ascii_nocase(n, kClientWindowsName)) {
        std::vector<std::string> names(std::begin(kRealClient), std::end(kRealClient));
        if (kind == module_folder_kind::client_folder)
            names.emplace_back(kStandIn);
        else
            names.emplace(names.begin(), kStandIn);
        return names;
    }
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
    t_load_error.clear();
    if (!name || !*name)
        return nullptr;
    const auto elsewhere = module_linux_names(name, module_folder_kind::elsewhere);
    if (elsewhere.size() == 1 && elsewhere[0].find('/') != std::string::npos) {
        const std::string& path = elsewhere[0];
        auto slash = path.rfind('/');
        return static_cast<HMODULE>(open_found(path.substr(0, slash + 1), path));
    }
    const std::pair<std::string, module_folder_kind> folders[] = {
        {client_folder(), module_folder_kind::client_folder},
        {exe_folder(), module_folder_kind::elsewhere},
    };
    for (const auto& [folder, kind] : folders) {
        if (folder.empty())
            continue;
        for (const auto& file : module_linux_names(name, kind))
            if (std::string path = join(folder, file); exists(path))
                return static_cast<HMODULE>(open_found(folder, path));
    }
    for (const auto& file : elsewhere)
        if (void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL))
            return static_cast<HMODULE>(h);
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

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    std::string path;
    if (!module)
        path = exe_path();
    else if (link_map* map = nullptr; dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map)
        path = map->l_name ? map->l_name : "";
    const std::u16string wide = utf8_to_u16(path);
    const DWORD length = static_cast<DWORD>(std::min<size_t>(wide.size(), size - 1));
    std::copy_n(wide.begin(), length, buffer);
    buffer[length] = 0;
    return length;
}

BOOL SetDllDirectoryW(LPCWSTR folder)
{
    std::lock_guard lock(g_dir_mutex);
    g_dll_dir = folder ? u16_to_utf8(folder) : std::string();
    return TRUE;
}

std::u16string module_dll_directory()
{
    std::lock_guard lock(g_dir_mutex);
    return utf8_to_u16(g_dll_dir);
}

std::string module_load_error()
{
    return t_load_error;
}

std::u16string module_program_folder()
{
    return utf8_to_u16(exe_folder());
}
