// The grep dialog: controls and their states, histories, the two searches under the common
// cancel dialog, the jump to a hit, layout and the one instance.
#include "app/grep_dlg.h"

#include "app/grep_hit_line.h"
#include "app/grep_user_source.h"
#include "app/pevrane_app.h"
#include "app/show_grep_dlg.h"
#include "controls/common/browse_folder.h"
#include "controls/common/check_grep_cancel.h"
#include "controls/common/combo_helpers.h"
#include "controls/common/common_cancel_dlg.h"
#include "controls/common/editor_font.h"
#include "controls/common/grep_worker.h"
#include "controls/common/window_size_profile.h"
#include "document/edit_layout_settings.h"
#include "editor/sql_edit_view.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/sql_str_token.h"
#include "platform/base/file_utils.h"
#include "platform/base/message_box.h"
#include "platform/base/profile_store.h"
#include "platform/base/suspended_thread.h"
#include "platform/base/wformat.h"
#include "platform/ui/cursor.h"
#include "platform/ui/document.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/track_size.h"
#include "platform/ui/view.h"
#include "platform/ui/win_app.h"
#include "platform/ui/work_area.h"
#include "settings/option_data.h"
#include "text/text_file.h"

#include <array>
#include <memory>
#include <system_error>

namespace {

// Runs one modeless grep dialog, which GetGrepDlg makes on demand and ShowGrepDlg brings up. A
// search copies the controls into members, restarts the result text and runs a worker thread under
// a modal cancel dialog, with the result view's window as the worker's output. FinishSearch then
// updates the histories, marks the matches and adds the closing message. A double click on a
// result line is parsed back into a file or stored object and a line number, and that document is
// opened there. Settings go to the profile in two places: the check boxes in OnCancel, and the
// histories, search target and window size in OnDestroy.
const WCHAR kOptions[] = u"GREP";
const WCHAR kGrepSection[] = u"GREP_DLG";
const WCHAR kSearchHistory[] = u"GREP_DLG\\search_text";
const WCHAR kFileTypeHistory[] = u"GREP_DLG\\file_type";
const WCHAR kFolderHistory[] = u"GREP_DLG\\search_folder";
// FillHistory reads the keys "0" to "9" of a section, so at most ten entries come back into a
// list.
constexpr int kHistoryKeys = 10;
constexpr int kGrepMinWidth = 580;
constexpr int kGrepMinHeight = 350;
constexpr int kMargin = 10;
constexpr int kEditGap = 15;
constexpr int kEditBottomGap = 5;
constexpr int kWorkerStyle = CANCELDLG_STYLE_CANCEL | CANCELDLG_STYLE_LINE2;

CGrepDlg* g_grep_dlg = nullptr;

std::u16string HistoryKey(int index)
{
    return wfmt_format(u"%d", index);
}

void FillHistory(CComboBox& combo, const WCHAR* section)
{
    combo.ResetContent();
    for (int i = 0; i < kHistoryKeys; ++i) {
        const CString value = GetProfileString(section, HistoryKey(i).c_str(), u"");
        // An empty key is skipped and does not end the loop, so a gap in the numbering does not
        // hide the entries after it.
        if (!value.IsEmpty())
            combo.AddString(value);
    }
    if (combo.GetCount() > 0)
        combo.SetCurSel(0);
}

void WriteHistory(CComboBox& combo, const WCHAR* section)
{
    int written = 0;
    for (int i = 0; i < combo.GetCount(); ++i) {
        const std::u16string item = combo.GetLBText(i);
        // The key number advances only for items that are written, so the list "a", "", "b" is
        // stored under keys 0 and 1 with no gap.
        if (!item.empty())
            WriteProfileString(section, HistoryKey(written++).c_str(), item.c_str());
    }
    // The remaining keys are overwritten with null so that entries of an earlier, longer list are
    // not left behind the new ones.
    for (int i = written; i < kHistoryKeys; ++i)
        WriteProfileString(section, HistoryKey(i).c_str(), nullptr);
}

// Moves text to the top of the combo's list (an equal item is taken out first) and shows it.
void PushHistory(CComboBox& combo, const std::u16string& text)
{
    // The loop runs from the end because deleting an item moves the later ones down by one.
    // Pushing "b" onto "a", "b" gives "b", "a".
    for (int i = combo.GetCount() - 1; i >= 0; --i)
        if (combo.GetLBText(i) == text)
            combo.DeleteString(i);
    combo.InsertString(0, text.c_str());
    combo.SetCurSel(0);
}

// Selects the item equal to text, else makes text the box's own.
void ShowFolder(CComboBox& combo, const std::u16string& text)
{
    // A folder that is not in the list goes into the edit field only. It joins the history when a
    // file search with it reaches FinishSearch.
    const int index = FindComboString(&combo, text.c_str());
    if (index >= 0)
        combo.SetCurSel(index);
    else
        combo.SetWindowText(text.c_str());
}

std::u16string WithoutTrailingSeparator(std::u16string folder)
{
    // The size test keeps the root folder: "/tmp/" becomes "/tmp", but "/" stays as it is. One
    // separator at most is removed.
    if (folder.size() > 1 && folder.back() == u'/')
        folder.pop_back();
    return folder;
}

// Runs a worker under the common cancel dialog; false when the thread could not be made.
template <class Param, class Proc> bool RunUnderCancelDialog(CWnd* owner, Param& param, Proc proc)
{
    std::unique_ptr<SuspendedThread> thread;
    try {
        // The thread object is made before the dialog, so a failure is reported without opening
        // the dialog. The lambda holds param by reference, so param has to outlive the thread.
        thread = std::make_unique<SuspendedThread>([&param, proc] { proc(&param); });
    } catch (const std::system_error&) {
        MessageBox(owner->m_hWnd, u"スレッド作成エラー", u"Error", MB_OK | MB_ICONWARNING);
        return false;
    }
    CCommonCancelDlg dialog;
    dialog.m_style = kWorkerStyle;
    dialog.m_workerSlot = &param.dialog;
    dialog.m_workerThread = thread.get();
    dialog.DoModal();
    // The wait has to come before the return, because the worker uses param and the buffers it
    // points to, some of which are locals of the caller. It also makes param.result final before
    // the caller reads it.
    thread->Join();
    // True says only that the worker has ended. How the search went is in param.result.
    return true;
}

} // namespace

CGrepDlg::CGrepDlg()
{
    m_dialogTemplate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    m_dialogTemplate.cx = 290;
    m_dialogTemplate.cy = 175;
    m_dialogTemplate.title = u"Grep";
    m_template = &m_dialogTemplate;
    // Makes the search button the default one, so Enter starts a search.
    SetDefID(IDC_GREP_SEARCH);
}

CGrepDlg::~CGrepDlg()
{
    // The window has to go here, while the combo boxes still exist and the virtual OnDestroy still
    // resolves to this class. Left to a base class destructor, the histories and the window size
    // would not be saved.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CGrepDlg::OnCreateControls()
{
    constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;
    constexpr int kLabelWidth = 90;
    constexpr int kBoxLeft = 100;
    constexpr int kBoxWidth = 300;
    constexpr int kRow = 26;
    const WCHAR* const labels[] = {u"検索文字列", u"検索対象", u"ファイルの種類", u"検索フォルダ"};
    // Rows are 26 pixels apart, so the label tops are 12, 38, 64 and 90, each 2 pixels below the
    // top of the control beside it (10, 36, 62 and 88).
    for (int i = 0; i < 4; ++i)
        m_labels[i].Create(labels[i], WS_VISIBLE,
                           CRect(kMargin, 12 + i * kRow, kMargin + kLabelWidth, 30 + i * kRow),
                           this, static_cast<UINT>(-1));
    const DWORD comboStyle = kTab | CBS_DROPDOWN | CBS_AUTOHSCROLL;
    // The rectangle's height of 190 includes the dropped-down list, not just the visible box.
    m_searchCombo.Create(comboStyle, CRect(kBoxLeft, 10, kBoxLeft + kBoxWidth, 200), this,
                         IDC_GREP_SEARCH_TEXT);
    // WS_GROUP here starts the radio group, and WS_GROUP on the file type box ends it. Without the
    // second one, later controls would belong to the same group as the two radio buttons.
    m_targetFiles.Create(u"ファイルを検索", kTab | WS_GROUP | BS_AUTORADIOBUTTON,
                         CRect(kBoxLeft, 36, kBoxLeft + 140, 56), this, IDC_GREP_TARGET_FILES);
    m_targetSource.Create(u"USER_SOURCEを検索", kTab | BS_AUTORADIOBUTTON,
                          CRect(kBoxLeft + 150, 36, kBoxLeft + 320, 56), this,
                          IDC_GREP_TARGET_SOURCE);
    m_fileTypeCombo.Create(comboStyle | WS_GROUP, CRect(kBoxLeft, 62, kBoxLeft + kBoxWidth, 252),
                           this, IDC_GREP_FILE_TYPES);
    m_folderCombo.Create(comboStyle, CRect(kBoxLeft, 88, kBoxLeft + kBoxWidth, 278), this,
                         IDC_GREP_FOLDER);
    m_browseButton.Create(u"...", kTab, CRect(405, 88, 430, 110), this, IDC_GREP_BROWSE);
    m_logFolderButton.Create(u"SQL履歴", kTab, CRect(435, 88, 505, 110), this, IDC_GREP_LOG_FOLDER);
    m_regexCheck.Create(u"正規表現(&E)", kTab | BS_AUTOCHECKBOX, CRect(kMargin, 118, 170, 138),
                        this, IDC_GREP_REGEX);
    m_matchCaseCheck.Create(u"大文字・小文字を区別する(&U)", kTab | BS_AUTOCHECKBOX,
                            CRect(180, 118, 420, 138), this, IDC_GREP_MATCH_CASE);
    m_matchWidthCheck.Create(u"英数字の全角・半角を区別する(&W)", kTab | BS_AUTOCHECKBOX,
                             CRect(kMargin, 142, 270, 162), this, IDC_GREP_MATCH_WIDTH);
    m_subFoldersCheck.Create(u"サブフォルダも検索する(&S)", kTab | BS_AUTOCHECKBOX,
                             CRect(280, 142, 500, 162), this, IDC_GREP_SUB_FOLDERS);
    m_searchButton.Create(u"検索(&F)", kTab | BS_DEFPUSHBUTTON, CRect(480, 10, 560, 34), this,
                          IDC_GREP_SEARCH);
    m_closeButton.Create(u"閉じる", kTab, CRect(480, 40, 560, 64), this, IDCANCEL);
    // Stays hidden and serves only as a ruler: OnInitDialog and Relayout both place the result
    // view below its bottom edge.
    m_editAnchor.Create(u"CEditCtrlの位置決め用(非表示)", 0, CRect(kMargin, 166, 100, 170), this,
                        IDC_GREP_EDIT_ANCHOR);
}

BOOL CGrepDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect anchor;
    m_editAnchor.GetWindowRect(&anchor);
    ScreenToClient(&anchor);
    CRect client;
    GetClientRect(&client);
    m_resultText.m_strToken = &g_sql_token;
    m_resultEdit.m_pData = &m_resultText;
    m_resultEdit.m_readOnly = 1;
    // The hit list only reads: Tab, Enter and Esc stay the dialog's, so Tab leaves it.
    m_resultEdit.m_dlgCode = DLGC_WANTARROWS | DLGC_WANTCHARS;
    m_resultEdit.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP,
                        CRect(kMargin, anchor.bottom + kEditGap, client.right - kMargin,
                              client.bottom - kEditBottomGap),
                        this, 0);
    ApplyEditLayoutSettings(&m_resultEdit, &m_resultText);
    m_resultEdit.SetFontObject(&g_editor_font);
    DWORD options = EOPT_CTRLKEYS;
    if (g_option.SHOW_LINE_FEED)
        options |= EOPT_SHOWLINEFEED;
    if (g_option.SHOW_TAB)
        options |= EOPT_SHOWTAB;
    if (g_option.SHOW_2BYTE_SPACE)
        options |= EOPT_SHOWWIDESPACE;
    m_resultEdit.SetOptions(options);
    for (int slot = 0; slot < kEditorColorSlots; ++slot)
        m_resultEdit.SetColor(slot, static_cast<COLORREF>(*g_option.EditorColor(slot)));

    m_matchCase = GetProfileInt(kOptions, u"DISTINCT_LWR_UPR", 0);
    m_matchWidth = GetProfileInt(kOptions, u"DISTINCT_WIDTH_ASCII", 0);
    m_regex = GetProfileInt(kOptions, u"REGEXP", 0);
    m_subFolders = GetProfileInt(kOptions, u"SEARCH_SUB_FOLDER", 0);
    // A stored value other than GREP_TARGET_SOURCE counts as the file search, so one of the two
    // radio buttons is set whatever the profile holds.
    m_target =
        GetProfileInt(kGrepSection, u"SEARCH_TARGET", GREP_TARGET_FILES) == GREP_TARGET_SOURCE
            ? GREP_TARGET_SOURCE
            : GREP_TARGET_FILES;
    m_matchCaseCheck.SetCheck(m_matchCase ? BST_CHECKED : BST_UNCHECKED);
    m_matchWidthCheck.SetCheck(m_matchWidth ? BST_CHECKED : BST_UNCHECKED);
    m_regexCheck.SetCheck(m_regex ? BST_CHECKED : BST_UNCHECKED);
    m_subFoldersCheck.SetCheck(m_subFolders ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(IDC_GREP_TARGET_FILES, IDC_GREP_TARGET_SOURCE,
                     m_target == GREP_TARGET_SOURCE ? IDC_GREP_TARGET_SOURCE
                                                    : IDC_GREP_TARGET_FILES);
    // An empty key 0 is taken as no history yet. The default patterns go into the profile before
    // FillHistory reads it, so on a first run the list shows them with the first one selected.
    if (GetProfileString(kFileTypeHistory, u"0", u"").IsEmpty()) {
        WriteProfileString(kFileTypeHistory, u"0", u"*.sql;*.ora;*.log");
        WriteProfileString(kFileTypeHistory, u"1", u"*.sql");
        WriteProfileString(kFileTypeHistory, u"2", u"*.*");
    }
    FillHistory(m_searchCombo, kSearchHistory);
    FillHistory(m_fileTypeCombo, kFileTypeHistory);
    FillHistory(m_folderCombo, kFolderHistory);
    // Has to follow the radio button and history setup, since it decides from what those controls
    // now hold.
    UpdateControls();
    SetWindowTrackSize(this, CSize(kGrepMinWidth, kGrepMinHeight), CSize(0, 0));
    // A saved size below the minimum is raised to it: a stored width of 400 opens as 580.
    const int width = GetProfileInt(kGrepSection, u"WIDTH", kGrepMinWidth);
    const int height = GetProfileInt(kGrepSection, u"HEIGHT", kGrepMinHeight);
    SetWindowPos(nullptr, 0, 0, width > kGrepMinWidth ? width : kGrepMinWidth,
                 height > kGrepMinHeight ? height : kGrepMinHeight, SWP_NOMOVE | SWP_NOZORDER);
    return TRUE;
}

void CGrepDlg::UpdateControls()
{
    // The state is taken from the controls and not from the members, which are refreshed only by
    // ReadControls and may be out of date between searches.
    const bool files = m_targetSource.GetCheck() != BST_CHECKED;
    m_fileTypeCombo.EnableWindow(files);
    m_folderCombo.EnableWindow(files);
    m_browseButton.EnableWindow(files);
    m_subFoldersCheck.EnableWindow(files);
    // A file search needs all three texts. For the source search the button stays enabled even
    // with an empty search text, and OnSearch then returns without doing anything.
    m_searchButton.EnableWindow(!files || (!m_searchCombo.GetText().empty() &&
                                           !m_fileTypeCombo.GetText().empty() &&
                                           !m_folderCombo.GetText().empty()));
}

void CGrepDlg::SetSearchText(const WCHAR* text)
{
    // Null or empty text keeps what the box already shows, so the previous search can be repeated.
    if (text != nullptr && text[0] != 0)
        m_searchCombo.SetWindowText(text);
    m_searchCombo.SetFocus();
    // Setting the text from code sends no CBN_EDITCHANGE, so the button states have to be
    // refreshed by hand.
    UpdateControls();
}

void CGrepDlg::ReadControls()
{
    // These members are the snapshot a search runs on. The worker gets pointers into the strings,
    // so they must not be refilled while it is running.
    m_matchCase = m_matchCaseCheck.GetCheck() == BST_CHECKED ? 1 : 0;
    m_matchWidth = m_matchWidthCheck.GetCheck() == BST_CHECKED ? 1 : 0;
    m_regex = m_regexCheck.GetCheck() == BST_CHECKED ? 1 : 0;
    m_subFolders = m_subFoldersCheck.GetCheck() == BST_CHECKED ? 1 : 0;
    m_target = m_targetSource.GetCheck() == BST_CHECKED ? GREP_TARGET_SOURCE : GREP_TARGET_FILES;
    m_searchText = m_searchCombo.GetText();
    m_fileTypes = m_fileTypeCombo.GetText();
    m_folder = m_folderCombo.GetText();
}

void CGrepDlg::OnSearch()
{
    ReadControls();
    if (m_searchText.empty())
        return;
    // Only the source search needs a database connection; files can be searched without one.
    if (m_target == GREP_TARGET_FILES) {
        SearchFiles();
    } else if (g_connected == 1) {
        SearchUserSource();
    } else {
        MessageBox(m_hWnd, u"データベースに接続していません", u"Error", MB_OK | MB_ICONWARNING);
    }
}

void CGrepDlg::StartResult(const std::u16string& firstLine)
{
    // The old marks belong to the previous search, so they go before the text does. New ones are
    // set in FinishSearch, once the worker has ended.
    m_resultEdit.ClearSearchMarks();
    m_resultText.Reset();
    m_resultEdit.RecalcAllViews(FALSE);
    PasteResult(firstLine.c_str());
}

void CGrepDlg::PasteResult(const WCHAR* text)
{
    m_resultEdit.PasteString(text, FALSE);
}

void CGrepDlg::SearchFiles()
{
    CWaitCursor wait;
    // Tested before StartResult, so a wrong folder name leaves the earlier results on screen.
    if (!DirectoryExists(m_folder.c_str())) {
        MessageBox(m_hWnd, u"フォルダが存在しません", u"Error", MB_OK | MB_ICONWARNING);
        return;
    }
    // The worker and the first line get the trimmed folder, while the history later keeps the
    // folder as it was typed.
    const std::u16string folder = WithoutTrailingSeparator(m_folder);
    // One buffer is used twice: first for the opening line, then, through param.message, for the
    // text the worker leaves behind, which is either the error or the closing message.
    std::array<WCHAR, kGrepMessageSize> message{};
    wfmt_snprintf(message.data(), message.size(), u"'%s' を検索中...\n", folder.c_str());
    StartResult(message.data());
    // The parameter block holds plain pointers into members and into the locals folder and
    // message. They stay valid because RunUnderCancelDialog does not return before a started
    // worker has ended.
    GrepThreadParam param;
    param.output = m_resultEdit.m_hWnd;
    param.search_text = m_searchText.c_str();
    param.file_types = m_fileTypes.c_str();
    param.folder = folder.c_str();
    param.match_case = m_matchCase;
    param.match_width = m_matchWidth;
    param.regex = m_regex;
    param.sub_folders = m_subFolders;
    param.kanji_code = KANJI_CODE_AUTO;
    param.message = message.data();
    if (!RunUnderCancelDialog(this, param, GrepThreadProc))
        return;
    // A rejected pattern or file type list ends here, so it reaches neither the histories nor the
    // search marks. Any other result goes on to FinishSearch.
    if (param.result == GREP_RESULT_BAD_PATTERN || param.result == GREP_RESULT_BAD_FILE_TYPES) {
        MessageBox(m_hWnd, message.data(), u"Error", MB_OK | MB_ICONWARNING);
        return;
    }
    FinishSearch(message.data(), true);
}

void CGrepDlg::SearchUserSource()
{
    CWaitCursor wait;
    std::array<WCHAR, kGrepMessageSize> message{};
    StartResult(u"USER_SOURCEを検索中...\n");
    GrepUserSourceThreadParam param;
    // The worker uses the main session on its own thread while this one waits in the cancel
    // dialog. OnSearch has already checked that there is a connection.
    param.session = g_session;
    param.output = m_resultEdit.m_hWnd;
    param.search_text = m_searchText.c_str();
    param.match_case = m_matchCase;
    param.match_width = m_matchWidth;
    param.regex = m_regex;
    param.message = message.data();
    if (!RunUnderCancelDialog(this, param, GrepUserSourceThreadProc))
        return;
    if (param.result == GREP_SOURCE_BAD_PATTERN) {
        MessageBox(m_hWnd, u"不正な正規表現です", u"Error", MB_OK | MB_ICONWARNING);
        return;
    }
    // The file type and folder boxes play no part in this search, so their histories are left
    // alone.
    FinishSearch(message.data(), false);
}

void CGrepDlg::FinishSearch(const WCHAR* message, bool fileHistories)
{
    PushHistory(m_searchCombo, m_searchText);
    if (fileHistories) {
        PushHistory(m_fileTypeCombo, m_fileTypes);
        PushHistory(m_folderCombo, m_folder);
    }
    // Remembers which format the result lines have. The user may click the other radio button
    // afterwards, and JumpToHit must still parse the lines as the search that wrote them.
    m_lastTarget = m_target;
    // The marks take the same text and options as the search, so that what is highlighted follows
    // the rules the hits were found by.
    m_resultEdit.SetSearchMarks(m_searchText.c_str(), m_matchCase, m_matchWidth, m_regex);
    PasteResult(message);
    UpdateControls();
}

void CGrepDlg::GoToLineOfActiveDocument(int lineNumber)
{
    CFrameWnd* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* child = main != nullptr ? main->GetActiveFrame() : nullptr;
    CDocument* doc = child != nullptr ? child->GetActiveDocument() : nullptr;
    if (doc == nullptr)
        return;
    for (CView* view : doc->GetViews()) {
        if (auto* editor = dynamic_cast<CSQLEditView*>(view)) {
            editor->SendMessage(WM_GOTO_LINE, static_cast<WPARAM>(lineNumber - 1), 0);
            return;
        }
    }
}

void CGrepDlg::JumpToHit(const std::u16string& line)
{
    int lineNumber = 0;
    if (m_lastTarget == GREP_TARGET_SOURCE) {
        std::u16string type, name;
        // A line that does not parse as a hit is ignored, so a double click on it does nothing.
        if (!ParseSourceHitLine(line, &type, &name, &lineNumber) || !m_showObjectSource)
            return;
        // USER_SOURCE lists the connected user's own objects, so the owner is g_user. The line
        // jump acts on whichever document is active, so it may run only after the object's
        // document was brought up; otherwise it would move the position in an unrelated one.
        if (m_showObjectSource(type.c_str(), g_user.GetString(), name.c_str()))
            GoToLineOfActiveDocument(lineNumber);
        return;
    }
    std::u16string path;
    if (!ParseFileHitLine(line, &path, &lineNumber))
        return;
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->OpenDocumentFile(path.c_str()) != nullptr)
        GoToLineOfActiveDocument(lineNumber);
}

void CGrepDlg::OnBrowseFolder()
{
    WCHAR path[kBrowseFolderPathSize] = {};
    const std::u16string start = WithoutTrailingSeparator(m_folderCombo.GetText());
    // On any other result the box keeps its folder.
    if (BrowseForFolder(this, path, start.c_str(), u"検索フォルダの選択") == 1)
        ShowFolder(m_folderCombo, path);
    UpdateControls();
}

void CGrepDlg::OnLogFolder()
{
    // m_logFolder is set by ShowGrepDlg at each showing, so a changed option takes effect here the
    // next time the dialog is shown.
    ShowFolder(m_folderCombo, m_logFolder);
    UpdateControls();
}

void CGrepDlg::OnOK()
{
    // The base class is not called, so Enter starts a search and leaves the dialog open.
    OnSearch();
}

void CGrepDlg::OnCancel()
{
    // The members may be older than the controls, since the last search filled them, so they are
    // read again before saving.
    ReadControls();
    WriteProfileInt(kOptions, u"DISTINCT_LWR_UPR", m_matchCase);
    WriteProfileInt(kOptions, u"DISTINCT_WIDTH_ASCII", m_matchWidth);
    WriteProfileInt(kOptions, u"REGEXP", m_regex);
    WriteProfileInt(kOptions, u"SEARCH_SUB_FOLDER", m_subFolders);
    EndDialog(IDCANCEL);
}

void CGrepDlg::Relayout()
{
    // WM_SIZE can arrive before OnInitDialog has created the result view.
    if (m_resultEdit.GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    CRect anchor;
    m_editAnchor.GetWindowRect(&anchor);
    ScreenToClient(&anchor);
    const int top = anchor.bottom + kEditGap;
    // The 20 is kEditGap plus kEditBottomGap. With the anchor's bottom at 170 and a client height
    // of 400, the view starts at 185 and is 210 high, so it ends at 395, 5 pixels above the edge.
    m_resultEdit.MoveWindow(kMargin, top, client.Width() - 2 * kMargin,
                            client.Height() - anchor.bottom - 20);
    // Both buttons follow the right edge and keep their size and top; the other controls stay
    // where they were created.
    for (CButton* button : {&m_searchButton, &m_closeButton}) {
        CRect rect;
        button->GetWindowRect(&rect);
        ScreenToClient(&rect);
        button->MoveWindow(client.Width() - kMargin - rect.Width(), rect.top, rect.Width(),
                           rect.Height());
    }
}

LRESULT CGrepDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const UINT id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        if (id == IDC_GREP_SEARCH && code == BN_CLICKED) {
            OnSearch();
            return 0;
        }
        if (id == IDC_GREP_BROWSE && code == BN_CLICKED) {
            OnBrowseFolder();
            return 0;
        }
        if (id == IDC_GREP_LOG_FOLDER && code == BN_CLICKED) {
            OnLogFolder();
            return 0;
        }
        // The radio buttons switch themselves, so only the controls that depend on the target need
        // refreshing.
        if ((id == IDC_GREP_TARGET_FILES || id == IDC_GREP_TARGET_SOURCE) && code == BN_CLICKED) {
            UpdateControls();
            return 0;
        }
        if ((id == IDC_GREP_SEARCH_TEXT || id == IDC_GREP_FILE_TYPES || id == IDC_GREP_FOLDER) &&
            (code == CBN_EDITCHANGE || code == CBN_SELCHANGE)) {
            UpdateControls();
            return 0;
        }
        break;
    }
    case WM_EDIT_DBLCLK: {
        const int row = static_cast<int>(lParam);
        // The row comes from the message, so it is checked against the text before a line is
        // fetched.
        if (row >= 0 && row < m_resultText.GetLineCount())
            JumpToHit(std::u16string(m_resultText.GetLineText(row),
                                     static_cast<size_t>(m_resultText.GetLineLength(row))));
        return 0;
    }
    case WM_SIZE: {
        const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        Relayout();
        return result;
    }
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CGrepDlg::OnDestroy()
{
    // The child controls still exist while the parent handles WM_DESTROY, so their contents can be
    // read here, ahead of the base class call.
    WriteHistory(m_searchCombo, kSearchHistory);
    WriteHistory(m_fileTypeCombo, kFileTypeHistory);
    WriteHistory(m_folderCombo, kFolderHistory);
    WriteProfileInt(kGrepSection, u"SEARCH_TARGET",
                    m_targetSource.GetCheck() == BST_CHECKED ? GREP_TARGET_SOURCE
                                                             : GREP_TARGET_FILES);
    SaveWindowSize(this, kGrepSection);
    CDialog::OnDestroy();
}

CGrepDlg* GetGrepDlg()
{
    // The object is made once, but its window is made again whenever it is missing. While the main
    // window is absent or hidden no window is created, so callers have to test GetSafeHwnd on the
    // result, as ShowGrepDlg does.
    if (g_grep_dlg == nullptr) {
        g_grep_dlg = new CGrepDlg();
        // A stored-source hit brings back (or opens) the object's source document.
        g_grep_dlg->m_showObjectSource = [](const WCHAR* type, const WCHAR* owner,
                                            const WCHAR* name) -> BOOL {
            CPevraneApp* app = GetPevraneApp();
            return app != nullptr ? app->ActivateDocument(type, owner, name) : FALSE;
        };
    }
    CWnd* main = AfxGetMainWnd();
    if (g_grep_dlg->GetSafeHwnd() == nullptr && main != nullptr && main->IsWindowVisible())
        g_grep_dlg->CreateModeless(g_grep_dlg->m_template, main);
    return g_grep_dlg;
}

void CenterGrepDlg()
{
    CWnd* main = AfxGetMainWnd();
    if (g_grep_dlg == nullptr || g_grep_dlg->GetSafeHwnd() == nullptr || main == nullptr)
        return;
    CRect area;
    main->GetWindowRect(&area);
    CRect own;
    g_grep_dlg->GetWindowRect(&own);
    // Centres on the main window: with its left edge at 100, a width of 1000 and a dialog 600
    // wide, x is 100 + 500 - 300 = 300.
    int x = area.left + area.Width() / 2 - own.Width() / 2;
    int y = area.top + area.Height() / 2 - own.Height() / 2;
    const RECT work = GetWorkAreaAt(POINT{area.left + area.Width() / 2, area.top});
    // An empty work area is ignored. Otherwise the left and top edges are held inside it, so a
    // dialog larger than the main window keeps its title bar's left end in reach: an x of -40
    // becomes 0 when the work area starts at 0.
    if (work.right > work.left) {
        x = x < work.left ? work.left : x;
        y = y < work.top ? work.top : y;
    }
    g_grep_dlg->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowGrepDlg(const WCHAR* text)
{
    CGrepDlg* dialog = GetGrepDlg();
    if (dialog->GetSafeHwnd() == nullptr)
        return;
    if (dialog->IsWindowVisible())
        dialog->ShowWindow(SW_HIDE);
    dialog->ShowWindow(SW_SHOW);
    // Runs at each showing, so a position the user dragged the dialog to is not kept.
    CenterGrepDlg();
    dialog->SetSearchText(text);
    dialog->m_logFolder = g_option.SQL_LOG_DIR.GetString();
}

void DeleteGrepDlg()
{
    // The destructor destroys the window, which saves the histories and size, so the profile must
    // still be usable at this point. Deleting null does nothing, and the cleared pointer lets
    // GetGrepDlg start afresh.
    delete g_grep_dlg;
    g_grep_dlg = nullptr;
}
