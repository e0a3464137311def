// The filter combo: history file, context menu, and the pattern with its validity colour.
#include "editor/filter_edit_ctrl.h"

#include "platform/base/file.h"
#include "platform/base/utf8.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/edit.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/menu.h"
#include "text/regex/regex.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace {

// Keeps a combo's drop-down list in step with a history file and turns its text into a pattern for
// the owner. Create builds the combo, hooks its edit box and loads the file; AddHistory and
// RemoveHistory change only the list and mark it changed; OnDestroy writes it back. Saving depends
// on two flags: m_changed, and m_historyKept, which loading clears when an existing file could not
// be read. CompileFilter works apart from the history and repaints the control when the text's
// validity changes.
constexpr COLORREF kInvalidTextColor = RGB(255, 0, 0);

void RegisterFilterMenu()
{
    static bool registered = false;
    if (registered)
        return;
    // One registration serves every filter control, so later calls return early.
    registered = true;
    RegisterMenuResource(
        IDR_FILTER_EDIT_MENU,
        {MenuPopup(u"編集(&E)", {
                                    MenuItem(ID_FILTER_ADD_HISTORY, u"リストに追加"),
                                    MenuItem(ID_FILTER_REMOVE_HISTORY, u"リストから削除"),
                                    MenuItem(ID_FILTER_CLEAR, u"フィルタをクリア"),
                                    MenuSeparator(),
                                    MenuItem(ID_EDIT_CUT, u"切り取り(&T)"),
                                    MenuItem(ID_EDIT_COPY, u"コピー(&C)"),
                                    MenuItem(ID_EDIT_PASTE, u"貼り付け(&P)"),
                                    MenuItem(ID_EDIT_DELETE, u"削除(&D)"),
                                    MenuSeparator(),
                                    MenuItem(ID_EDIT_SELECT_ALL, u"すべて選択"),
                                })});
}

bool IsTrailingBlank(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == u' ';
}

// A history file is a few lines; a larger one is no history.
constexpr ULONGLONG kMaxHistoryFileBytes = 1024 * 1024;

// The file's lines whole, however long: a long line must never come back as several entries.
// None when there is no file; nullopt when the file there cannot be read as a history (no
// regular file, too large, unreadable).
std::optional<std::vector<std::u16string>> ReadLines(const WCHAR* path)
{
    std::vector<std::u16string> lines;
    std::string bytes;
    if (!ReadWholeFile(path, kMaxHistoryFileBytes, &bytes)) {
        struct stat st;
        // Only a file that does not exist counts as an empty history, which may be saved later.
        // Any other failure returns nullopt, and that keeps SaveHistory from replacing a file
        // whose content was never seen.
        if (stat(u16_to_utf8(path).c_str(), &st) != 0 && errno == ENOENT)
            return lines;
        return std::nullopt;
    }
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // Low byte first: the bytes 0x42 0x30 give 0x3042. A single byte left over at the end is
    // ignored.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        // The last line counts even without a line feed after it.
        if (end == std::u16string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

LRESULT FilterEditProc(CFilterEditCtrl* filter, UINT message, WPARAM wParam, LPARAM lParam)
{
    CEdit* edit = filter->m_edit;
    switch (message) {
    case WM_CONTEXTMENU: {
        CMenu menu;
        if (menu.LoadMenu(IDR_FILTER_EDIT_MENU)) {
            CWnd* owner = edit->GetParentFrame();
            if (owner == nullptr)
                owner = filter->GetParent();
            // Screen coordinates can be negative on a monitor to the left of or above the main
            // one, so each half is widened as a signed value: 0xFFF6 is -10, not 65526.
            menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON,
                                               static_cast<short>(LOWORD(lParam)),
                                               static_cast<short>(HIWORD(lParam)), owner);
        }
        // The message is not passed on, so the edit's own context menu does not open as well.
        return 0;
    }
    case WM_RBUTTONDOWN:
        // The edit takes the focus first, then handles the click as usual.
        edit->SetFocus();
        break;
    default:
        break;
    }
    return edit->CallPrevious(message, wParam, lParam);
}

CFilterEditCtrl::~CFilterEditCtrl()
{
    // Here, while this is still a filter control, so that the history is written.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CFilterEditCtrl::Create(const WCHAR* historyPath, CWnd* parent, UINT id, const RECT& rect)
{
    m_historyPath = historyPath ? historyPath : u"";
    if (!CComboBox::Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN |
                               CBS_AUTOHSCROLL,
                           rect, parent, id))
        return FALSE;
    RegisterFilterMenu();
    m_edit = GetEditCtrl();
    if (m_edit != nullptr)
        m_edit->Subclass([this](UINT message, WPARAM wParam, LPARAM lParam) {
            return FilterEditProc(this, message, wParam, lParam);
        });
    ResetContent();
    LoadHistory();
    return TRUE;
}

void CFilterEditCtrl::LoadHistory()
{
    std::optional<std::vector<std::u16string>> lines = ReadLines(m_historyPath);
    m_historyKept = lines.has_value();
    if (!lines)
        return;
    for (std::u16string& line : *lines) {
        // This also removes the carriage return of a file with CR LF line ends. Blanks at the
        // start of a line are kept.
        while (!line.empty() && IsTrailingBlank(line.back()))
            line.pop_back();
        // A text of 255 characters is still kept, one of 256 is skipped.
        if (line.empty() || line.size() >= FILTER_TEXT_LIMIT)
            continue;
        AddString(line.c_str());
    }
}

void CFilterEditCtrl::SaveHistory()
{
    if (!m_changed || !m_historyKept)
        return;
    std::u16string text;
    for (int i = 0; i < GetCount() && i < FILTER_HISTORY_MAX; ++i) {
        text += GetLBText(i);
        text += u'\n';
    }
    std::vector<unsigned char> bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        // Low byte first, as ReadLines expects it, whatever the byte order of the machine.
        bytes.push_back(static_cast<unsigned char>(c & 0xFF));
        bytes.push_back(static_cast<unsigned char>(c >> 8));
    }
    // Written beside the old file and renamed over it: a failed write keeps the old history.
    CFile file;
    if (!file.Open(m_historyPath, CFile::modeCreate | CFile::modeWrite | CFile::modeReplace))
        return;
    if (!file.Write(bytes.data(), static_cast<UINT>(bytes.size()))) {
        // Gives up the new file instead of closing it, so that a partly written one does not take
        // the old one's place.
        file.Abort();
        return;
    }
    file.Close();
}

void CFilterEditCtrl::OnDestroy()
{
    // The hook captures this control, so it comes off before the window is torn down.
    if (m_edit != nullptr)
        m_edit->Subclass(nullptr);
    CComboBox::OnDestroy();
    SaveHistory();
}

CString CFilterEditCtrl::GetFilterText() const
{
    // A hidden combo filters nothing, whatever text it still holds.
    return IsWindowVisible() ? CString(GetWindowText()) : CString();
}

rx_pattern* CFilterEditCtrl::CompileFilter()
{
    CString text = GetFilterText();
    // An empty text leaves m_valid and the colour as the last compiled text set them.
    if (text.IsEmpty())
        return nullptr;
    rx_pattern* compiled = rx_compile(text, RX_IGNORE_CASE);
    int valid = compiled != nullptr ? 1 : 0;
    // Repaints only when validity flips, not each time the filter is compiled.
    if (valid != m_valid) {
        m_valid = valid;
        OnCtlColor();
        Invalidate();
        UpdateWindow();
    }
    return compiled;
}

void CFilterEditCtrl::OnCtlColor()
{
    if (m_edit != nullptr)
        m_edit->SetTextColor(m_valid ? CLR_DEFAULT_TEXT : kInvalidTextColor);
}

void CFilterEditCtrl::AddHistory(const WCHAR* text)
{
    m_changed = 1;
    if (text == nullptr || *text == 0 ||
        std::char_traits<char16_t>::length(text) >= FILTER_TEXT_LIMIT)
        return;
    // An equal entry goes first, so using a text again moves it to the top instead of listing it
    // twice.
    RemoveHistory(text);
    InsertString(0, text);
    // With 20 entries and a new text the list holds 21 for a moment, and the last, oldest one
    // goes.
    while (GetCount() > FILTER_HISTORY_MAX)
        DeleteString(GetCount() - 1);
    SetCurSel(0);
}

void CFilterEditCtrl::RemoveHistory(const WCHAR* text)
{
    m_changed = 1;
    if (text == nullptr || *text == 0)
        return;
    for (int i = 0; i < GetCount() && i < FILTER_HISTORY_MAX; ++i) {
        // The comparison is exact, so texts that differ only in case are separate entries,
        // although the pattern ignores case.
        if (GetLBText(i) == text) {
            DeleteString(i);
            return;
        }
    }
}
