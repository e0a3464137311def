// The log file browser: its controls, loading a day's files, the filtered list, the preview of
// the selected entries, the filter's keys, the layout and the remembered sizes.
#include "document/sql_log_file_dlg.h"

#include "controls/common/window_size_profile.h"
#include "oracle/sql_str_token.h"
#include "platform/base/message_box.h"
#include "platform/base/profile_store.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/cursor.h"
#include "platform/ui/ddx.h"
#include "platform/ui/font.h"
#include "text/regex/regex.h"

#include <memory>

namespace {

// Holds the column widths as well as the window size.
const WCHAR kLogFileSection[] = u"SQL_LOG_FILE_DLG";
// Posted by the filter edit for Tab, Enter and Esc (the key in wParam).
constexpr UINT WM_SQL_LOG_FILTER_KEY = WM_APP + 1;
constexpr int kLogFileGap = 10;
constexpr int kButtonGap = 20;
constexpr int kLogFileMinStoredSize = 200;

// One list column: its heading, the profile key its width is kept under, its alignment, and the
// width in pixels it gets when nothing larger is stored.
struct ColumnSpec {
    const WCHAR* title;
    const WCHAR* key;
    int format;
    int minimum;
};
// The order is the column index: FillList writes the time to column 1 and the number to column 2,
// and the loops that restore and save the widths count to 3.
constexpr ColumnSpec kLogFileColumns[] = {
    {u"SQL", u"WIDTH_SQL", LVCFMT_LEFT, 310},
    {u"Time", u"WIDTH_TIME", LVCFMT_LEFT, 70},
    {u"No.", u"WIDTH_NO", LVCFMT_RIGHT, 30},
};

// Places in dialog units: left, top, right, bottom.
constexpr RECT kDateLabel = {7, 9, 30, 19};
constexpr RECT kDatePicker = {32, 7, 102, 21};
constexpr RECT kUserLabel = {112, 9, 135, 19};
// For a drop-down combo box the height includes the opened list, hence 100 units beside the 14 of
// the date picker.
constexpr RECT kUserCombo = {137, 7, 293, 107};
constexpr RECT kFilterLabel = {7, 27, 30, 37};
constexpr RECT kFilterEdit = {32, 25, 240, 39};
constexpr RECT kSearchButton = {245, 25, 293, 39};
constexpr RECT kLogFileListPlace = {7, 45, 293, 150};
constexpr RECT kLogFileOkPlace = {90, 209, 140, 223};
constexpr RECT kLogFileCancelPlace = {160, 209, 210, 223};

// Compares the day only, so a different time of day does not count as a new date.
bool SameDate(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

// Gives the date as FindLogFiles gets it: 5 March 2024 becomes 20240305. A date with a zero part
// gives an empty key, which LoadLogFileList takes as nothing to load.
CString DateKey(const SYSTEMTIME& date)
{
    if (date.wYear == 0 || date.wMonth == 0 || date.wDay == 0)
        return CString();
    CString key;
    key.Format(u"%.4d%.2d%.2d", static_cast<int>(date.wYear), static_cast<int>(date.wMonth),
               static_cast<int>(date.wDay));
    return key;
}

void ShowError(HWND owner, const WCHAR* text)
{
    MessageBox(owner, text, u"Error", MB_OK | MB_ICONWARNING);
}

// Lets a unique_ptr free the compiled filter with rx_free on each way out of FillList.
struct PatternDeleter {
    void operator()(rx_pattern* pattern) const { rx_free(pattern); }
};

} // namespace

CSqlLogFileDlg::CSqlLogFileDlg()
{
    m_dialogTemplate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    m_dialogTemplate.cx = 300;
    m_dialogTemplate.cy = 230;
    m_dialogTemplate.title = u"SQL実行履歴";
    m_template = &m_dialogTemplate;
    m_previewText.m_strToken = &g_sql_token;
    // Starts with today; m_lastDate is the day whose files are loaded, against which OnDateChanged
    // compares.
    m_date = GetLocalDate();
    m_lastDate = m_date;
}

// Destroys the window while the controls, the entries and the preview text are still alive, and
// while OnDestroy of this class can still run to save the sizes.
CSqlLogFileDlg::~CSqlLogFileDlg()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CSqlLogFileDlg::OnCreateControls()
{
    const auto place = [this](const RECT& units) {
        CRect rect(units);
        MapDialogRect(&rect);
        return rect;
    };
    m_dateLabel.Create(u"Date", WS_VISIBLE, place(kDateLabel), this, 0xFFFF);
    m_datePicker.Create(WS_VISIBLE | WS_TABSTOP | WS_BORDER, place(kDatePicker), this,
                        IDC_SQL_LOG_FILE_DATE);
    m_userLabel.Create(u"User", WS_VISIBLE, place(kUserLabel), this, 0xFFFF);
    m_labelCombo.Create(WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, place(kUserCombo),
                        this, IDC_SQL_LOG_FILE_USER);
    m_filterLabel.Create(u"Filter", WS_VISIBLE, place(kFilterLabel), this, 0xFFFF);
    m_filterEdit.Create(WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, place(kFilterEdit),
                        this, IDC_SQL_LOG_FILE_FILTER);
    m_searchButton.Create(u"Search", WS_VISIBLE | WS_TABSTOP, place(kSearchButton), this,
                          IDC_SQL_LOG_FILE_SEARCH);
    m_list.Create(WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS,
                  place(kLogFileListPlace), this, IDC_SQL_LOG_FILE_LIST);
    // Greyed until OnSelectionChanged has loaded an entry; FillList greys it again whenever it
    // empties the list.
    m_okButton.Create(u"OK", WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_DEFPUSHBUTTON,
                      place(kLogFileOkPlace), this, IDOK);
    m_cancelButton.Create(u"キャンセル", WS_VISIBLE | WS_TABSTOP, place(kLogFileCancelPlace), this,
                          IDCANCEL);
    CDlgControl* const controls[] = {&m_dateLabel,    &m_datePicker,  &m_userLabel,
                                     &m_labelCombo,   &m_filterLabel, &m_filterEdit,
                                     &m_searchButton, &m_okButton,    &m_cancelButton};
    // The list is not among these; it gets m_font in OnInitDialog when the caller has set one.
    for (CDlgControl* control : controls)
        control->SetFont(GetFont());
}

// Builds the preview and the columns first, then loads the day's files, fills the list and selects
// the newest row. Selecting must come last of these, as it makes OnSelectionChanged write to the
// preview.
BOOL CSqlLogFileDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect list;
    m_list.GetWindowRect(&list);
    ScreenToClient(&list);
    CRect ok;
    m_okButton.GetWindowRect(&ok);
    ScreenToClient(&ok);
    m_previewCtrl.m_pData = &m_previewText;
    m_previewCtrl.m_readOnly = 1;
    m_previewCtrl.Create(
        nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER,
        CRect(list.left, list.bottom + kLogFileGap, list.right, ok.top - kLogFileGap), this, 0);
    m_previewCtrl.SetOptions(EOPT_CTRLKEYS);
    if (m_font != nullptr) {
        m_previewCtrl.SetFontObject(m_font);
        m_list.SetFont(m_font, TRUE);
    }
    for (int i = 0; i < 3; ++i) {
        const int stored = GetProfileInt(kLogFileSection, kLogFileColumns[i].key, 0);
        // A stored width counts only above the minimum: for the SQL column 400 is used as it is,
        // while 200, or 0 when nothing is stored, gives 310.
        m_list.InsertColumn(i, kLogFileColumns[i].title, kLogFileColumns[i].format,
                            stored > kLogFileColumns[i].minimum ? stored
                                                                : kLogFileColumns[i].minimum);
    }
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);

    // The caller may have set another date since the constructor ran, and that is the day loaded
    // next.
    m_lastDate = m_date;
    LoadLogFileList();
    // Closes on any failure, a filter that does not compile included. Later calls ignore the
    // result and leave the dialog open, so that the filter can be corrected.
    if (FillList()) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    const int count = m_list.GetItemCount();
    if (count > 0) {
        m_list.SetItemState(count - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.EnsureVisible(count - 1, FALSE);
    }
    RestoreWindowSize(this, kLogFileSection, kLogFileMinStoredSize);
    UpdateData(FALSE);
    // The edit asks for all keys, as the dialog manager would otherwise take Tab, Enter and Esc
    // itself, and Enter would press OK instead of searching. The three keys are posted, not
    // handled here, so that the edit is done with its message before the focus moves or the dialog
    // closes.
    m_filterEdit.Subclass([this](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_GETDLGCODE)
            return DLGC_WANTALLKEYS;
        if (message == WM_KEYDOWN &&
            (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE)) {
            PostMessage(WM_SQL_LOG_FILTER_KEY, wParam, 0);
            return 0;
        }
        return m_filterEdit.CallPrevious(message, wParam, lParam);
    });
    // The focus was not set here, so the dialog manager gives it to its default control.
    return TRUE;
}

// On saving, m_label receives the combo's text with the count in brackets, so it goes through
// LogLabelPart before it is compared with an entry's label.
void CSqlLogFileDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_SQL_LOG_FILE_FILTER, m_filter);
    DDX_CBString(dx, IDC_SQL_LOG_FILE_USER, m_label);
    if (dx->m_bSaveAndValidate)
        m_datePicker.GetTime(&m_date);
    else
        m_datePicker.SetTime(m_date);
}

// Reads the files of m_date into m_entries and rebuilds the user combo with a count for each
// label. The rows of the list hold indexes into m_entries, so FillList must follow each call
// before a row is used again.
void CSqlLogFileDlg::LoadLogFileList()
{
    CWaitCursor wait;
    m_entries.clear();
    m_labelCounts.clear();
    const CString date = DateKey(m_date);
    if (date.IsEmpty())
        return;
    for (const CString& path : FindLogFiles(m_logDir, date))
        ParseLogFile(path, &m_entries, &m_labelCounts);

    // Taken before m_label is emptied, so that the chosen user stays chosen on another day. The
    // text is built anew because the count differs by day: "APP (12)" may become "APP (3)".
    const CString wanted = LogLabelPart(m_label);
    m_label.Empty();
    m_labelCombo.ResetContent();
    for (const auto& [label, count] : m_labelCounts) {
        CString item;
        item.Format(u"%s (%d)", label.GetString(), count);
        m_labelCombo.AddString(item);
        if (label == wanted)
            m_label = item;
    }
    // The former user has no entry on this day, so the first label is taken.
    if (m_label.IsEmpty() && !m_labelCounts.empty())
        m_label = m_labelCounts.begin()->first;
    // UpdateData works on the controls and so needs the window.
    if (m_hWnd != nullptr)
        UpdateData(FALSE);
}

// Shows the entries of the chosen user that pass the filter, using m_label and m_filter as last
// read from the controls. Returns true when the filter does not compile or a row cannot be added,
// after telling the person. The list, the preview and OK are cleared first, so a bad filter leaves
// an empty list.
bool CSqlLogFileDlg::FillList()
{
    CWaitCursor wait;
    m_list.DeleteAllItems();
    m_previewText.m_disp.ResetSelection();
    m_previewText.ClearText();
    m_previewText.ResetUndo();
    m_okButton.EnableWindow(FALSE);
    if (m_entries.empty())
        return false;
    // Stays null for an empty filter, which lets each entry of the user through.
    std::unique_ptr<rx_pattern, PatternDeleter> filter;
    if (!m_filter.IsEmpty()) {
        filter.reset(rx_compile(m_filter, RX_IGNORE_CASE));
        if (filter == nullptr) {
            ShowError(m_hWnd, u"正規表現が正しくありません");
            return true;
        }
    }
    const CString label = LogLabelPart(m_label);
    // Shared by the whole loop: the entries were loaded file by file, so a file is opened once for
    // its run of entries and not for each of them.
    CSqlLogFileText file;
    int position = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // Not const, because the preview and the number are stored back into the entry.
        SqlLogFileEntry& entry = m_entries[i];
        if (entry.label != label)
            continue;
        // Entries whose file can no longer be opened are left out without a message.
        if (file.Path() != entry.path && !file.Open(entry.path))
            continue;
        if (filter != nullptr) {
            bool matched = false;
            // An entry passes as soon as one of its lines matches. Each line is matched by itself,
            // so a pattern cannot span two lines.
            for (std::u16string& line : ReadLogEntryLines(&file, entry)) {
                // Rows are matched without their line end, as in the editor.
                while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r'))
                    line.pop_back();
                if (rx_match_string(filter.get(), line.c_str()) == 1) {
                    matched = true;
                    break;
                }
            }
            if (!matched)
                continue;
        }
        // Made when the entry is first shown and kept until the next load, so another search need
        // not build it again.
        if (entry.preview.IsEmpty())
            entry.preview = MakeLogEntryPreview(&file, entry);
        // Counts the rows shown, so it starts at 1 again for each search.
        entry.number.Format(u"%d", position + 1);
        const int row = m_list.InsertItem(position, entry.preview);
        if (row < 0) {
            ShowError(m_hWnd, u"リストビュー初期化エラー");
            return true;
        }
        // The row and the entry's index part ways once something is filtered out: if entries 0, 3
        // and 7 pass, rows 0, 1 and 2 show the numbers 1, 2 and 3 and carry 0, 3 and 7.
        m_list.SetItemData(row, static_cast<UINT_PTR>(i));
        m_list.SetItemText(row, 1, entry.time);
        m_list.SetItemText(row, 2, entry.number);
        ++position;
    }
    return false;
}

BOOL CSqlLogFileDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if ((id == IDC_SQL_LOG_FILE_USER && code == CBN_SELCHANGE) ||
        (id == IDC_SQL_LOG_FILE_SEARCH && code == BN_CLICKED)) {
        // FillList reads the members and not the controls, so they must be brought up to date
        // first. The files are not read again, as neither the user nor the filter changes what was
        // loaded.
        UpdateData(TRUE);
        FillList();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CSqlLogFileDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SQL_LOG_FILTER_KEY) {
        OnFilterKey(static_cast<UINT>(wParam));
        return 0;
    }
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == IDC_SQL_LOG_FILE_DATE && header->code == DTN_DATETIMECHANGE) {
            OnDateChanged();
            return 0;
        }
        if (header->idFrom == IDC_SQL_LOG_FILE_LIST && header->code == LVN_ITEMCHANGED) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // Moving the selection reports the row left and the row entered. Only a row gaining it
            // reads the files for the preview; one losing it merely greys OK when no other row is
            // selected.
            if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
                OnSelectionChanged();
            else if (m_list.GetSelectedCount() == 0)
                m_okButton.EnableWindow(FALSE);
            return 0;
        }
        if (header->idFrom == IDC_SQL_LOG_FILE_LIST && header->code == NM_DBLCLK) {
            // A double click outside the rows can leave nothing selected, and then the dialog
            // stays open.
            if (m_list.GetSelectedCount() > 0)
                OnOK();
            return 0;
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// The picker can report a change when the day is the same, and reading the files again would lose
// the person's selection. UpdateData comes first: it fetches the new date and also the user that
// LoadLogFileList tries to keep.
void CSqlLogFileDlg::OnDateChanged()
{
    UpdateData(TRUE);
    if (SameDate(m_date, m_lastDate))
        return;
    LoadLogFileList();
    FillList();
    m_lastDate = m_date;
}

// Puts all selected entries into the preview, one after the other in row order, reading their text
// from the log files each time.
void CSqlLogFileDlg::OnSelectionChanged()
{
    if (m_list.GetSelectedCount() == 0) {
        m_okButton.EnableWindow(FALSE);
        return;
    }
    // The selection goes before the text it refers to, as FillList does it too.
    m_previewText.m_disp.ResetSelection();
    m_previewText.ClearText();
    m_previewText.ResetUndo();
    CSqlLogFileText file;
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_list.GetNextItem(row, LVNI_SELECTED)) {
        const size_t index = static_cast<size_t>(m_list.GetItemData(row));
        // Guards against a row whose index no longer fits the loaded entries.
        if (index >= m_entries.size())
            continue;
        // The lines go in as read, with their line ends; only FillList strips those, for matching.
        for (const std::u16string& line : ReadLogEntryLines(&file, m_entries[index]))
            m_previewText.InsertText(line);
    }
    // Leaves no undo step that would take the loaded text out again.
    m_previewText.ResetUndo();
    if (m_previewCtrl.GetSafeHwnd() != nullptr)
        m_previewCtrl.RecalcAllViews(FALSE);
    m_okButton.EnableWindow(TRUE);
}

// Does by hand what the dialog manager no longer does for the filter edit. Enter searches with the
// typed filter and leaves the dialog open.
void CSqlLogFileDlg::OnFilterKey(UINT key)
{
    if (key == VK_TAB) {
        if (CWnd* next = GetNextDlgTabItem(&m_filterEdit))
            GotoDlgCtrl(next);
    } else if (key == VK_RETURN) {
        UpdateData(TRUE);
        FillList();
    } else if (key == VK_ESCAPE) {
        EndDialog(IDCANCEL);
    }
}

void CSqlLogFileDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // Sizes can arrive before OnCreateControls has made these. The preview is made later still and
    // is tested by itself below.
    if (m_okButton.GetSafeHwnd() == nullptr || m_cancelButton.GetSafeHwnd() == nullptr ||
        m_list.GetSafeHwnd() == nullptr)
        return;
    CRect ok;
    m_okButton.GetWindowRect(&ok);
    CRect cancel;
    m_cancelButton.GetWindowRect(&cancel);
    const int buttonTop = cy - kLogFileGap - ok.Height();
    // Centres the two buttons as a pair: with cx 600 and buttons 75 wide, left is (600 - 75 - 20 -
    // 75) / 2 = 215, so OK runs from 215 to 290 and cancel from 310 to 385.
    const int left = (cx - ok.Width() - kButtonGap - cancel.Width()) / 2;
    m_okButton.SetWindowPos(nullptr, left, buttonTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_cancelButton.SetWindowPos(nullptr, left + ok.Width() + kButtonGap, buttonTop, 0, 0,
                                SWP_NOSIZE | SWP_NOZORDER);
    // With cy 500 and a button 23 high, buttonTop is 467, the preview is 467 / 3 - 10 = 145 high
    // and its top is 312. A list starting at 80 then gets 222 and ends at 302, one gap above the
    // preview.
    const int previewHeight = (cy - ok.Height() - kLogFileGap) / 3 - kLogFileGap;
    const int previewTop = buttonTop - kLogFileGap - previewHeight;
    if (m_previewCtrl.GetSafeHwnd() != nullptr)
        m_previewCtrl.MoveWindow(kLogFileGap, previewTop, cx - 2 * kLogFileGap, previewHeight);
    CRect list;
    // The list keeps its top, since the date, user and filter rows above it do not move; only its
    // width and height follow the window.
    m_list.GetWindowRect(&list);
    ScreenToClient(&list);
    m_list.MoveWindow(kLogFileGap, list.top, cx - 2 * kLogFileGap,
                      previewTop - kLogFileGap - list.top);
}

void CSqlLogFileDlg::OnDestroy()
{
    // The sizes are read from the live window and list, so they are saved before the base class
    // handles the destruction.
    SaveWindowSize(this, kLogFileSection);
    for (int i = 0; i < 3; ++i)
        WriteProfileInt(kLogFileSection, kLogFileColumns[i].key, m_list.GetColumnWidth(i));
    CDialog::OnDestroy();
}
