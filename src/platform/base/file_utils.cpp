// Path and file helpers over POSIX calls; names on disk are UTF-8.
#include "platform/base/file_utils.h"

#include "platform/base/case_fold.h"
#include "platform/base/module.h"
#include "platform/base/msg_buf.h"
#include "platform/base/utf8.h"
#include "platform/base/wformat.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>

// TARNWICK_VERSION_MAJOR, _MINOR, _PATCH and _TWEAK come from the build, for this file only.

namespace {

constexpr WCHAR kSep = u'/';

std::string to_disk(std::u16string_view path)
{
    return u16_to_utf8(path);
}

// Equal ignoring letter case; folding never touches a surrogate, so units compare as characters.
bool same_ignoring_case(std::u16string_view a, std::u16string_view b)
{
    // Folding goes unit by unit, so strings of different length cannot match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold_case(a[i]) != fold_case(b[i]))
            return false;
    return true;
}

// Follows symbolic links, so a link to a folder counts as a folder in the callers.
bool stat_path(const std::u16string& path, struct stat& st)
{
    return !path.empty() && stat(to_disk(path).c_str(), &st) == 0;
}

bool is_folder(const std::u16string& path)
{
    struct stat st;
    return stat_path(path, st) && S_ISDIR(st.st_mode);
}

std::string program_file()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    // readlink writes no terminator, so the string is built from the returned length.
    return std::string(buf, static_cast<size_t>(n));
}

std::string real_path(const std::string& path)
{
    // Given a null buffer, realpath allocates the result with malloc, which is why free is the
    // deleter.
    std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
    return resolved ? std::string(resolved.get()) : std::string();
}

// The name of an entry of folder that equals name ignoring letter case; empty when none.
std::u16string find_ignoring_case(const std::u16string& folder, const std::u16string& name)
{
    struct DirCloser {
        void operator()(DIR* d) const { closedir(d); }
    };
    std::unique_ptr<DIR, DirCloser> dir(opendir(to_disk(folder).c_str()));
    if (!dir)
        return {};
    // When several entries differ only in case, the first one readdir delivers wins.
    while (dirent* entry = readdir(dir.get())) {
        std::u16string candidate = utf8_to_u16(entry->d_name);
        if (same_ignoring_case(candidate, name))
            return candidate;
    }
    return {};
}

} // namespace

void RemoveTrailingBackslash(WCHAR* path)
{
    size_t n = std::char_traits<WCHAR>::length(path);
    // The length test keeps the root "/" from becoming an empty path.
    if (n > 1 && path[n - 1] == kSep)
        path[n - 1] = 0;
}

// Shortens path in place. "/a/b/" becomes "/a", "/a" becomes "/", and "/" stays. It returns 0 on
// success and for an empty path, and 1 when there is no separator to cut at.
int GetParentFolder(WCHAR* path)
{
    if (!path[0])
        return 0;
    RemoveTrailingBackslash(path);
    size_t n = std::char_traits<WCHAR>::length(path);
    size_t last = n;
    for (size_t i = 0; i < n; ++i)
        if (path[i] == kSep)
            last = i;
    if (last == n)
        return 1;
    // For an entry directly under the root the cut comes after the slash, not on it.
    path[last == 0 ? 1 : last] = 0;
    return 0;
}

CString GetAppFolder()
{
    return CString(module_program_folder());
}

// Rebuilds an absolute path with the letter case found on disk, one component at a time:
// "/Data/readme.TXT" becomes "/data/ReadMe.txt" if those are the entries. It returns 1 on success,
// and 0 when a component is not found or the result does not fit; out is written only on success.
int GetExactPath(const WCHAR* path, WCHAR* out, int size)
{
    if (!path || path[0] != kSep || !out || size <= 0)
        return 0;
    std::u16string exact;
    std::u16string rest(path);
    size_t pos = 0;
    while (pos < rest.size()) {
        size_t end = rest.find(kSep, pos);
        if (end == std::u16string::npos)
            end = rest.size();
        std::u16string part = rest.substr(pos, end - pos);
        pos = end + 1;
        // Leading, doubled and trailing separators give empty parts, which add nothing.
        if (part.empty())
            continue;
        std::u16string folder = exact.empty() ? std::u16string(1, kSep) : exact;
        std::u16string candidate = exact + kSep + part;
        struct stat st;
        // An exact match wins and spares the folder scan. lstat looks at the entry itself, so a
        // link whose target is gone still counts as found.
        if (lstat(to_disk(candidate).c_str(), &st) != 0) {
            std::u16string found = find_ignoring_case(folder, part);
            if (found.empty())
                return 0;
            candidate = exact + kSep + found;
        }
        exact = candidate;
        // Nothing can lie below an entry that is not a folder, so the walk ends there and any
        // remaining components are not looked at.
        if (!is_folder(exact))
            break;
    }
    // No component was added, so the path was the root itself.
    if (exact.empty())
        exact.assign(1, kSep);
    // size counts the terminator: "/data" needs 6 units.
    if (exact.size() + 1 > static_cast<size_t>(size))
        return 0;
    exact.copy(out, exact.size());
    out[exact.size()] = 0;
    return 1;
}

// Whatever exists and is not a folder counts, devices and pipes included.
int FileExists(const WCHAR* path)
{
    struct stat st;
    return path && stat_path(path, st) && !S_ISDIR(st.st_mode) ? 1 : 0;
}

int DirectoryExists(const WCHAR* path)
{
    if (!path || !path[0])
        return 0;
    std::u16string p(path);
    if (p.size() > 1 && p.back() == kSep)
        p.pop_back();
    return is_folder(p) ? 1 : 0;
}

// Returns 0 on success and 1 on failure, the reverse of the existence tests above. For "/a/b/c" it
// makes "/a", "/a/b" and then the whole path; starting the search at index 1 skips the root slash.
// A null or empty path succeeds without doing anything.
int CreateDirectories(const WCHAR* path, unsigned mode)
{
    std::u16string whole(path ? path : u"");
    auto make = [&](const std::u16string& prefix) {
        if (prefix.empty() || is_folder(prefix))
            return true;
        // mkdir also fails when another process has just made the folder, so a failure counts only
        // if the folder is still absent.
        return mkdir(to_disk(prefix).c_str(), mode) == 0 || is_folder(prefix);
    };
    bool ok = true;
    for (size_t i = whole.find(kSep, 1); ok && i != std::u16string::npos;
         i = whole.find(kSep, i + 1))
        ok = make(whole.substr(0, i));
    if (ok)
        ok = make(whole);
    if (!ok) {
        // The failure text goes to the shared message buffer, where the caller finds it.
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"ディレクトリが作成できません(%s)", whole.c_str());
        return 1;
    }
    return 0;
}

// ext includes its dot, and only the last dot of the last component counts: "x.tar.gz" matches
// ".gz" but not ".tar.gz". A separator resets dot, so "/a.b/c" has no extension.
int IsFileExtension(const WCHAR* path, const WCHAR* ext)
{
    if (!path || !ext)
        return 0;
    const WCHAR* dot = nullptr;
    for (const WCHAR* p = path; *p; ++p) {
        if (*p == kSep)
            dot = nullptr;
        else if (*p == u'.')
            dot = p;
    }
    return dot && same_ignoring_case(dot, ext) ? 1 : 0;
}

// Knows the version of the running program's own file only; for another path it returns 0 with the
// four numbers zeroed. The output pointers must not be null.
int GetFileVersion(const WCHAR* path, WORD* major, WORD* minor, WORD* build, WORD* revision)
{
    *major = *minor = *build = *revision = 0;
    if (!path || !path[0])
        return 0;
    std::string self = real_path(program_file());
    // Both sides are resolved, so a link to the program matches too.
    if (self.empty() || real_path(to_disk(path)) != self)
        return 0;
    *major = TARNWICK_VERSION_MAJOR;
    *minor = TARNWICK_VERSION_MINOR;
    *build = TARNWICK_VERSION_PATCH;
    *revision = TARNWICK_VERSION_TWEAK;
    return 1;
}

CString GetAppVersionString()
{
    CString text;
    text.Format(u"%u.%u.%u.%u", static_cast<unsigned>(TARNWICK_VERSION_MAJOR),
                static_cast<unsigned>(TARNWICK_VERSION_MINOR),
                static_cast<unsigned>(TARNWICK_VERSION_PATCH),
                static_cast<unsigned>(TARNWICK_VERSION_TWEAK));
    return text;
}
