// The file grep worker: file-type masks turned into a pattern, the folder walk, and the
// row-by-row search of one file loaded into its own text model.
#include "controls/common/grep_worker.h"
#include "controls/common/search_messages.h"

#include "controls/common/check_grep_cancel.h"
#include "controls/edit/edit_ctrl.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/base/progress_sink.h"
#include "platform/base/utf8.h"
#include "platform/base/wformat.h"
#include "platform/ui/message_queue.h"
#include "text/edit_data.h"
#include "text/regex/regex.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Searches a folder's files for a pattern and sends each matching row as a line of text to an
// output window. GrepThreadProc starts GrepFolder, which compiles masks and pattern, calls itself
// for subfolders and GrepFile for files; the hit count runs through them by pointer. SendMessage
// waits until the window has handled the line, so the text can be a local buffer, but the window's
// thread must keep handling messages while the worker runs. Cancelling is noticed between entries
// and hits through CheckGrepCancel, and inside a search through SearchCancelled.
constexpr int kArchiveBuffer = 4096;

constexpr WCHAR kBadFileTypes[] = u"ファイルの種類の指定が不正です\n\nファイルの種類の設定例\n"
                                  u"  (1)全てのファイルを検索対象にする場合 -> *.*\n"
                                  u"  (2)拡張子を指定する場合 -> *.txt\n"
                                  u"  (3)ファイル名の一部を指定する場合 -> 200704*.txt\n"
                                  u"  (4)複数の条件を指定する場合は;で区切ります -> *.txt;*.log\n";

struct DirClose {
    void operator()(DIR* d) const { closedir(d); }
};

// Accepts a null message, for callers that want no text, and bounds the copy to kGrepMessageSize
// units.
void SetMessage(WCHAR* message, const WCHAR* text)
{
    if (message != nullptr)
        wfmt_snprintf(message, kGrepMessageSize, u"%s", text);
}

// How often a running search asks the cancel dialog: each question is a round trip to the UI
// thread, so the engine's frequent polls are thinned to this.
constexpr auto kCancelPollInterval = std::chrono::milliseconds(50);

struct CancelPoll {
    ProgressSink* dialog;
    WCHAR* message;
    std::chrono::steady_clock::time_point next;
};

// The engine's cancel hook: the dialog's flag, also while one file's search runs.
int SearchCancelled(void* data)
{
    auto* poll = static_cast<CancelPoll*>(data);
    auto now = std::chrono::steady_clock::now();
    // Zero lets the search go on, so a cancel pressed within the interval is noticed at the first
    // poll after it.
    if (now < poll->next)
        return 0;
    poll->next = now + kCancelPollInterval;
    return CheckGrepCancel(poll->dialog, poll->message);
}

// Adds a slash unless one is there: "/" and "a" give "/a", and an empty folder gives "/a" as well.
std::u16string JoinPath(const WCHAR* folder, const std::u16string& name)
{
    std::u16string path = folder;
    if (path.empty() || path.back() != u'/')
        path += u'/';
    return path + name;
}

} // namespace

// Builds one anchored alternation from the mask list: "*.txt;a?.log" becomes
// "^.*\.txt$|^a.\.log$". An empty result means no restriction, and GrepFolder then compiles no
// type pattern.
std::u16string GrepFileTypePattern(const WCHAR* fileTypes)
{
    if (fileTypes == nullptr || fileTypes[0] == 0)
        return {};
    // "*.*" as one entry of the list stands for every file. Translated like other masks it would
    // demand a dot and miss a name such as "README".
    RxPatternPtr everyFile(rx_compile(u"(?:^|;)\\*\\.\\*(?:;|$)", 0));
    if (everyFile && rx_match_string(everyFile.get(), fileTypes) == RX_FOUND)
        return {};
    // A mask is a file pattern, not a regex: a name like "a(1).txt" must match itself.
    static const std::u16string_view kSyntax = u"\\^$.|?*+()[]{}";
    std::u16string pattern = u"^";
    for (const WCHAR* s = fileTypes; *s; ++s) {
        // A trailing semicolon is harmless: "*.txt;" ends in "|^$", which matches just an empty
        // name.
        if (*s == u';')
            pattern += u"$|^";
        else if (*s == u'*')
            pattern += u".*";
        else if (*s == u'?')
            pattern += u'.';
        else {
            if (kSyntax.find(*s) != std::u16string_view::npos)
                pattern += u'\\';
            pattern += *s;
        }
    }
    return pattern + u'$';
}

int GrepThreadProc(GrepThreadParam* param)
{
    param->hit_count = 0;
    int result = GrepFolder(param->search_text, param->output, param->file_types, param->folder,
                            param->match_case, param->match_width, param->regex, param->sub_folders,
                            &param->hit_count, param->kanji_code, param->dialog, param->message);
    if (param->dialog != nullptr) {
        // Asked once more after the walk, so a cancel that came after its last check still decides
        // the result.
        if (CheckGrepCancel(param->dialog, param->message))
            result = GREP_RESULT_CANCELLED;
        // Done goes out before the closing message and param->result are written, so the caller
        // must read those after the worker has ended, not on this call.
        param->dialog->Done(result);
    }
    // Written for a completed search alone, replacing the text of an unreadable file; the other
    // results keep the message set where they arose.
    if (result == GREP_RESULT_DONE && param->message != nullptr)
        wfmt_snprintf(param->message, kGrepMessageSize, u"%d個，検索されました。\n",
                      param->hit_count);
    param->result = result;
    return result;
}

int GrepFolder(const WCHAR* searchText, HWND output, const WCHAR* fileTypes, const WCHAR* folder,
               int matchCase, int matchWidth, int regex, int subFolders, int* hitCount,
               int kanjiCode, ProgressSink* dialog, WCHAR* message)
{
    const std::u16string typePattern = GrepFileTypePattern(fileTypes);
    RxPatternPtr types;
    if (!typePattern.empty()) {
        types.reset(rx_compile(typePattern.c_str(), RX_IGNORE_CASE));
        if (!types) {
            SetMessage(message, kBadFileTypes);
            return GREP_RESULT_BAD_FILE_TYPES;
        }
    }
    const int flags = (matchCase ? 0 : RX_IGNORE_CASE) | (matchWidth ? 0 : RX_WIDTH_INSENSITIVE);
    RxPatternPtr pattern(regex ? rx_compile(searchText, flags)
                               : rx_compile_literal(searchText, flags));
    if (!pattern) {
        SetMessage(message, u"不正な正規表現です");
        return GREP_RESULT_BAD_PATTERN;
    }
    // The engine's hook keeps a pointer to poll, so poll has to exist for as long as the pattern
    // is searched with. Both are locals of this call, and a subfolder's call makes its own pair.
    CancelPoll poll{dialog, message, {}};
    if (dialog != nullptr)
        rx_set_limits(pattern.get(), 0, SearchCancelled, &poll);
    const std::u16string folderLine = wfmt_format(u"フォルダ: %s", folder);
    if (dialog != nullptr)
        dialog->SetText(1, folderLine.c_str());

    std::unique_ptr<DIR, DirClose> dir(opendir(u16_to_utf8(folder).c_str()));
    // A folder that cannot be opened counts as done, so the walk goes on with its neighbours.
    if (!dir)
        return GREP_RESULT_DONE;
    if (CheckGrepCancel(dialog, message))
        return GREP_RESULT_CANCELLED;
    while (dirent* entry = readdir(dir.get())) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const std::u16string name = utf8_to_u16(entry->d_name);
        const std::u16string path = JoinPath(folder, name);
        const std::string localPath = u16_to_utf8(path);
        struct stat info;
        if (lstat(localPath.c_str(), &info) != 0)
            continue;
        // A link to a folder is not followed (one pointing back up would never end the walk);
        // a link to a file is searched as the file.
        const bool link = S_ISLNK(info.st_mode);
        // For a link, info now describes the target, which the type tests below rely on; a link
        // whose target is missing is skipped.
        if (link && stat(localPath.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            if (subFolders && !link) {
                int result =
                    GrepFolder(searchText, output, fileTypes, path.c_str(), matchCase, matchWidth,
                               regex, subFolders, hitCount, kanjiCode, dialog, message);
                // The subfolder's call has put its own path on the first status line, so this
                // folder's is restored.
                if (dialog != nullptr)
                    dialog->SetText(1, folderLine.c_str());
                // A cancel or a failed compile below ends the walk at every level above as well.
                if (result != GREP_RESULT_DONE)
                    return result;
            }
        } else if (S_ISREG(info.st_mode) &&
                   (!types || rx_match_string(types.get(), name.c_str()) == RX_FOUND)) {
            // Only regular files: reading a pipe or a device could wait forever.
            if (GrepFile(output, path.c_str(), hitCount, kanjiCode, dialog, message,
                         pattern.get()) == 1)
                return GREP_RESULT_CANCELLED;
        }
        if (CheckGrepCancel(dialog, message))
            return GREP_RESULT_CANCELLED;
    }
    return GREP_RESULT_DONE;
}

// Returns 1 for a cancelled search and 0 otherwise, even for an unreadable file, so that one
// failure does not stop the walk. kanjiCode is a copy: whatever loading stores through its address
// stays with this file.
int GrepFile(HWND output, const WCHAR* path, int* hitCount, int kanjiCode, ProgressSink* dialog,
             WCHAR* message, rx_pattern* pattern)
{
    CEditData text;
    if (dialog != nullptr)
        dialog->SetText(2, wfmt_format(u"ファイル: %s", path).c_str());

    CFile file;
    int error = 0;
    if (file.Open(path, CFile::modeRead | CFile::shareDenyNone)) {
        CArchive ar(&file, CArchive::load, kArchiveBuffer);
        int lineEnd = 0;
        // ENOMEM stands in when loading failed but the archive has no error code, as error must be
        // non-zero to reach the report below.
        if (text.LoadFromArchive(ar, &kanjiCode, &lineEnd) != 0)
            error = ar.GetError() != 0 ? ar.GetError() : ENOMEM;
    } else {
        error = file.GetError() != 0 ? file.GetError() : ENOENT;
    }
    if (error != 0) {
        WCHAR line[kGrepMessageSize];
        wfmt_snprintf(line, kGrepMessageSize, u"Error %s: %hs\n", path, std::strerror(error));
        SetMessage(message, line);
        ::SendMessage(output, WM_EDIT_PASTESTRING, reinterpret_cast<WPARAM>(line), 0);
        return 0;
    }

    const int rows = text.GetLineCount();
    POINT pos = {0, 0};
    for (int row = 0; row < rows;) {
        // Searches from row to the end of the text and leaves the row of the hit in pos.y; a
        // negative result covers no hit, a cancel and a search given up, told apart by
        // m_searchStatus.
        if (text.SearchLines(&pos, 1, row, rows - row, pattern) < 0) {
            if (text.m_searchStatus == RX_CANCELLED)
                return 1;
            // A file the engine gave up on is not a file without hits: say so in the output.
            if (text.m_searchStatus != RX_NOT_FOUND) {
                std::u16string line =
                    wfmt_format(u"Error %s: %s\n", path, SearchStopText(text.m_searchStatus));
                ::SendMessage(output, WM_EDIT_PASTESTRING, reinterpret_cast<WPARAM>(line.c_str()),
                              0);
            }
            break;
        }
        const int r = pos.y;
        // Rows count from 0 inside and from 1 in the output: a hit in row 0 of /tmp/a.txt starts
        // with "/tmp/a.txt(1): ".
        std::u16string line = wfmt_format(u"%s(%d): ", path, r + 1);
        line.append(text.GetLineText(r), static_cast<size_t>(text.GetLineLength(r)));
        line += u'\n';
        ::SendMessage(output, WM_EDIT_PASTESTRING, reinterpret_cast<WPARAM>(line.c_str()), 0);
        ++*hitCount;
        if (r == rows - 1)
            break;
        if (CheckGrepCancel(dialog, message))
            return 1;
        // Continues with the next row, so a row holding several matches is listed and counted
        // once.
        row = r + 1;
    }
    return 0;
}
