// The .sql association through the freedesktop files: a desktop entry in
// $XDG_DATA_HOME/applications and the "[Default Applications]" group of mimeapps.list.
#include "app/file_types.h"

#include "platform/base/file.h"
#include "platform/base/utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Makes the program the desktop's default for SQL files by editing two text files. Registering
// writes the desktop entry first and then points the defaults list at it; unregistering takes the
// line out, if it is the program's, and then deletes the entry. The list is handled as whole
// lines: ReadLines splits it, FindDefaultLine locates the SQL line or the place for one, and
// JoinLines puts it back together, so other settings pass through untouched. No state is kept
// between calls; each one reads the list afresh.
constexpr const char* kDefaultsGroup = "[Default Applications]";

// $name, else the home folder and fallback; with a final '/'.
std::string XdgFolder(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    std::string folder;
    // Only an absolute path counts; an unset, empty or relative value falls back to the home
    // folder. With HOME=/home/u, DesktopEntryFolder gives /home/u/.local/share/applications/.
    if (value != nullptr && value[0] == '/') {
        folder = value;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home != nullptr ? home : "") + "/" + fallback;
    }
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string MimeAppsPath()
{
    return XdgFolder("XDG_CONFIG_HOME", ".config") + "mimeapps.list";
}

std::string DesktopEntryFolder()
{
    return XdgFolder("XDG_DATA_HOME", ".local/share") + "applications/";
}

// The lines of a settings file of a few lines; none when there is no file, nullopt when the
// file there cannot be read (it is then never written over).
std::optional<std::vector<std::string>> ReadLines(const std::string& path)
{
    constexpr ULONGLONG kMaxListBytes = 1024 * 1024;
    std::vector<std::string> lines;
    std::string bytes;
    if (!ReadWholeFile(utf8_to_u16(path).c_str(), kMaxListBytes, &bytes)) {
        struct stat st;
        // Only a file that does not exist counts as empty. Any other failure, such as a missing
        // read permission, must stay an error, or registering would replace the user's list with a
        // single group.
        if (stat(path.c_str(), &st) != 0 && errno == ENOENT)
            return lines;
        return std::nullopt;
    }
    size_t start = 0;
    // "a\nb" and "a\nb\n" both give two lines, and empty lines are kept. JoinLines ends each line
    // with a newline, so a missing last one is added on writing.
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool WriteWholeFile(const std::string& path, const std::string& text)
{
    CFile file;
    const std::u16string wide = utf8_to_u16(path);
    if (!file.Open(wide.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::modeReplace))
        return false;
    if (!file.Write(text.data(), static_cast<UINT>(text.size()))) {
        file.Abort();
        return false;
    }
    // A write error may show up only on closing, so the result of Close counts too.
    return file.Close() != FALSE;
}

bool MakeFolders(const std::string& folder)
{
    // Makes each folder that ends at a slash: "/a/b/" makes "/a", then "/a/b". The path needs its
    // final slash, or the last folder is left out; the search starts at 1 to skip the root.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

struct DefaultLine {
    int line = -1;         // the SQL default's line in the defaults group; -1: none
    bool hasGroup = false; // the file has a defaults group
    size_t groupEnd = 0;   // where a new line of the group goes
};

DefaultLine FindDefaultLine(const std::vector<std::string>& lines)
{
    const std::string key = std::string(kSqlMimeType) + "=";
    DefaultLine found;
    found.groupEnd = lines.size();
    bool inGroup = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].empty() && lines[i][0] == '[') {
            if (inGroup) {
                found.groupEnd = i;
                return found;
            }
            inGroup = lines[i] == kDefaultsGroup;
            found.hasGroup = found.hasGroup || inGroup;
            continue;
        }
        // When the key occurs twice in the group, the later line is the one found.
        if (inGroup && lines[i].compare(0, key.size(), key) == 0)
            found.line = static_cast<int>(i);
    }
    return found;
}

bool IsOurDefault(const std::string& line)
{
    // The line must start with the MIME type and "=", as those from FindDefaultLine do. Only the
    // first name up to ';' counts: "application/sql=a.desktop;tarnwick.desktop;" is another
    // program's.
    const size_t start = std::string(kSqlMimeType).size() + 1;
    const size_t end = line.find(';', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start) ==
           kDesktopEntryName;
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// A desktop entry's Exec argument: double quotes around it, with the characters the format
// reserves escaped, so that a path cannot become more than the one program to run.
std::string QuoteExecArgument(const std::string& path)
{
    std::string quoted = "\"";
    for (char c : path) {
        // The value is unescaped twice, first as a desktop file string and then as a quoted
        // argument. So a backslash is written as four, $ gets two backslashes before it, and % is
        // doubled because it starts a field code.
        if (c == '\\')
            quoted += "\\\\\\";
        else if (c == '"' || c == '`' || c == '$')
            quoted += "\\\\";
        else if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

bool HasControlCharacter(const std::string& text)
{
    // A newline in the path would start a new line in the desktop entry. Without the cast, UTF-8
    // bytes from 0x80 up could be negative and count as control characters.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

} // namespace

int IsFileTypeRegistered()
{
    const std::vector<std::string> lines =
        ReadLines(MimeAppsPath()).value_or(std::vector<std::string>{});
    const DefaultLine found = FindDefaultLine(lines);
    return found.line >= 0 && IsOurDefault(lines[static_cast<size_t>(found.line)]) ? 1 : 0;
}

bool RegisterFileTypes(const std::u16string& programPath)
{
    const std::string program = u16_to_utf8(programPath);
    if (program.empty() || HasControlCharacter(program))
        return false;
    const std::string folder = DesktopEntryFolder();
    const std::string entry = std::string("[Desktop Entry]\nType=Application\nName=Tarnwick\n") +
                              "NoDisplay=true\nExec=" + QuoteExecArgument(program) + " %f\n" +
                              "MimeType=" + kSqlMimeType + ";\n";
    // The entry comes first, so the list never names an entry that could not be written.
    if (!MakeFolders(folder) || !WriteWholeFile(folder + kDesktopEntryName, entry))
        return false;
    const std::string path = MimeAppsPath();
    std::optional<std::vector<std::string>> read = ReadLines(path);
    if (!read)
        return false;
    std::vector<std::string>& lines = *read;
    const DefaultLine found = FindDefaultLine(lines);
    const std::string value = std::string(kSqlMimeType) + "=" + kDesktopEntryName + ";";
    if (found.line >= 0) {
        // Replaces the whole line, including any further programs it listed.
        lines[static_cast<size_t>(found.line)] = value;
    } else if (found.hasGroup) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(found.groupEnd), value);
    } else {
        lines.push_back(kDefaultsGroup);
        lines.push_back(value);
    }
    // The part up to and including the last slash is passed, as MakeFolders needs the final slash.
    return MakeFolders(path.substr(0, path.rfind('/') + 1)) &&
           WriteWholeFile(path, JoinLines(lines));
}

void UnregisterFileTypes()
{
    const std::string path = MimeAppsPath();
    // An unreadable list counts as empty here: no line is found, so nothing is written back.
    std::vector<std::string> lines = ReadLines(path).value_or(std::vector<std::string>{});
    const DefaultLine found = FindDefaultLine(lines);
    if (found.line >= 0 && IsOurDefault(lines[static_cast<size_t>(found.line)])) {
        lines.erase(lines.begin() + found.line);
        WriteWholeFile(path, JoinLines(lines));
    }
    unlink((DesktopEntryFolder() + kDesktopEntryName).c_str());
}
