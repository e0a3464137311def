// The SQL editor view: creation, layout, focus, settings, the document's hints and the
// error-position jump.
#include "editor/sql_edit_view.h"

#include "controls/common/editor_font.h"
#include "document/edit_layout_settings.h"
#include "document/pevrane_doc.h"
#include "document/result_pane_host.h"
#include "document/view_hints.h"
#include "editor/table_column_cache.h"
#include "oracle/connection_state.h"
#include "platform/base/msg_buf.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/splitter_wnd.h"
#include "settings/option_data.h"

#include <charconv>
#include <string_view>
#include <utility>

namespace {

// Popup grid colour entries the editor's own colours override.
constexpr int kPopupTextColorEntries[] = {GCI_TEXT, GCI_CURROWTEXT};

// "%d" read as sscanf would, but refusing a number that does not fit an int.
bool ReadInt(std::u16string_view& text, int* value)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    std::string digits;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        digits.push_back(static_cast<char>(text[i++]));
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
        digits.push_back(static_cast<char>(text[i++]));
    // from_chars takes a "-" but no "+", so a leading "+" is stepped over. With no digits at all
    // the range is empty or holds just a sign, and the conversion reports an error.
    const auto [end, error] = std::from_chars(digits.data() + (digits[0] == '+' ? 1 : 0),
                                              digits.data() + digits.size(), *value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return false;
    // The text moves on only after success, which leaves it right behind the number for the next
    // Expect.
    text.remove_prefix(i);
    return true;
}

// Takes literal off the front of text, or leaves text as it was. A text shorter than literal
// simply compares unequal.
bool Expect(std::u16string_view& text, std::u16string_view literal)
{
    if (text.substr(0, literal.size()) != literal)
        return false;
    text.remove_prefix(literal.size());
    return true;
}

} // namespace

// Reads the first "[row:" mark of the message: "... [row:3,col:14]" gives 3 and 14. The message
// must not be null. On FALSE the row may already have been written, so callers use the two numbers
// only after TRUE.
bool ParseErrorPosition(const WCHAR* message, int* row, int* col)
{
    std::u16string_view text(message);
    const size_t at = text.find(u"[row:");
    if (at == std::u16string_view::npos)
        return false;
    text.remove_prefix(at);
    const size_t comma = text.find(u",col:");
    if (comma == std::u16string_view::npos || text.find(u']', comma) == std::u16string_view::npos)
        return false;
    // The parts are read strictly from left to right, each taking its piece off the text, so their
    // order here is the order in the message.
    return Expect(text, u"[row:") && !text.empty() && ReadInt(text, row) &&
           Expect(text, u",col:") && !text.empty() && ReadInt(text, col);
}

CPevraneDoc* CSQLEditView::GetDocument() const
{
    return static_cast<CPevraneDoc*>(m_pDocument);
}

int CSQLEditView::OnCreate(LPCREATESTRUCT cs)
{
    if (CView::OnCreate(cs) == -1)
        return -1;
    m_edit.m_useParentBars = TRUE;
    // The text belongs to the document and the editor only points to it, so the panes of a split
    // editor show and change the same text. The pointer is set before the editor's window is
    // created.
    m_edit.m_pData = &GetDocument()->m_sqlText;
    m_edit.m_pData->m_listener = &m_edit.m_listener;
    CRect client;
    GetClientRect(&client);
    if (!m_edit.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, client,
                       this, 0))
        return -1;
    // Every document shows its text in the editor font, whichever road made it.
    if (g_editor_font.IsCreated())
        m_edit.SetFontObject(&g_editor_font);
    m_edit.UpdateWrapRows(TRUE, 0, 0);
    ApplySettings();
    m_edit.SetWrapMode(g_option.LINE_MODE, g_option.LINE_LEN, TRUE);
    m_edit.m_scrollFlags = SWF_KEEP_OWN_BARS;
    return 0;
}

void CSQLEditView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    // A size message can arrive before the editor's window exists.
    if (m_edit.GetSafeHwnd() == nullptr)
        return;
    // When the editor uses the view's scroll bars, it is made larger by the size of its own, which
    // pushes them out of the visible area. With bars 17 pixels wide, a view 800 wide gets an
    // editor 817 wide.
    if (m_edit.m_useParentBars) {
        cx += GetSystemMetrics(SM_CXVSCROLL);
        cy += GetSystemMetrics(SM_CYHSCROLL);
    }
    m_edit.MoveWindow(0, 0, cx, cy);
}

void CSQLEditView::OnSetFocus(CWnd* oldWnd)
{
    CView::OnSetFocus(oldWnd);
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.SetFocus();
    // Kept as the pane's row in the splitter, 0 for the top one and 1 for the lower one.
    // IsFocusedPane later uses it as a row number, also when the focus has gone to another window.
    GetDocument()->m_focusedPane = IsTopPane() ? 0 : 1;
}

// The editor covers the whole view, so erasing behind it would only add flicker.
BOOL CSQLEditView::OnEraseBkgnd(CDC*)
{
    return FALSE;
}

void CSQLEditView::OnHScroll(UINT code, UINT, CScrollBar*)
{
    m_edit.OnHScroll(code, 0, m_edit.GetScrollBarCtrl(SB_HORZ));
}

void CSQLEditView::OnVScroll(UINT code, UINT, CScrollBar*)
{
    m_edit.OnVScroll(code, 0, m_edit.GetScrollBarCtrl(SB_VERT));
}

// Nothing is left to paint here, since the child editor fills the view and draws the text.
void CSQLEditView::OnDraw(CDC*)
{
}

BOOL CSQLEditView::IsTopPane() const
{
    CSplitterWnd* splitter = GetParentSplitter();
    if (splitter == nullptr || splitter->GetRowCount() == 1)
        return TRUE;
    return splitter->GetPane(0, 0) == this;
}

// A document's hints reach each of its views, so those that insert text or take the focus ask this
// first; otherwise a split editor would insert the same text twice. An unsplit editor always
// answers TRUE.
BOOL CSQLEditView::IsFocusedPane() const
{
    CSplitterWnd* splitter = GetParentSplitter();
    if (splitter == nullptr || splitter->GetRowCount() == 1)
        return TRUE;
    return splitter->GetPane(GetDocument()->m_focusedPane, 0) == this;
}

void CSQLEditView::ApplyTextSettings()
{
    CEditData& text = GetDocument()->m_sqlText;
    text.m_autoIndent = g_option.AUTO_INDENT != 0 ? 1 : 0;
    text.m_tabAsSpaces = g_option.TAB_AS_SPACE;
    ApplyEditLayoutSettings(&m_edit, &text);
}

void CSQLEditView::ApplyPopupSettings()
{
    CGridCtrl& popup = m_edit.m_popup;
    for (int i = 0; i < kGridColorSlots; ++i)
        popup.SetColor(i, static_cast<COLORREF>(*g_option.GridColor(i)));
    // The editor's own colours must come after the loop above, which fills all the slots, these
    // included, from the grid settings.
    popup.SetColor(GCI_BACKGROUND, static_cast<COLORREF>(g_option.BG_COLOR));
    for (int entry : kPopupTextColorEntries)
        popup.SetColor(entry, static_cast<COLORREF>(g_option.TEXT_COLOR));
    m_edit.m_candidates.m_defTextColor = static_cast<COLORREF>(g_option.TEXT_COLOR);
    popup.SetColor(GCI_SELECT, static_cast<COLORREF>(g_option.SELECTED_COLOR));
    // The style bit is added to the present style, so the popup's other style bits are kept.
    popup.SetGridStyle(popup.m_style | GS_INVERTSELTEXT, FALSE);
    m_edit.m_popup.m_popupRows = g_option.DISP_CNT;
    m_edit.m_popup.m_commentWidth = g_option.MAX_COMMENT_DISP_WIDTH;
    m_edit.m_keywordWindow = g_option.USE_KEYWORD_WINDOW;
    // Either setting turns automatic popups on. Which character opens a list is then decided by
    // the two flags below, which IsAutoPopupChar checks for "." and "@".
    m_edit.m_autoPopup = g_option.ENABLE_CODE_ASSIST_DB_LINK | g_option.ENABLE_CODE_ASSIST;
    m_edit.m_autoListOnDot = g_option.ENABLE_CODE_ASSIST;
    m_edit.m_autoListOnAt = g_option.ENABLE_CODE_ASSIST_DB_LINK;
    m_edit.m_lowerNames = g_option.COPY_LOWER_NAME;
    m_edit.m_quoteNames = g_option.COPY_QUOTED_NAME;
    m_edit.m_incrementalSearch = g_option.ENABLE_CODE_ASSIST_INCR_SEARCH;
    m_edit.m_greyCandidates = g_option.ENABLE_CODE_ASSIST_GRAY_CANDIDATE;
    m_edit.m_paramAssist = g_option.ENABLE_PARAM_ASSIST;
}

void CSQLEditView::ApplySettings()
{
    ApplyTextSettings();
    // The options are built up from the fixed ones on every call, so a setting that was switched
    // off loses its bit without being cleared by name.
    DWORD options = EOPT_FLASHBRACKET | EOPT_NOKEYNAV | EOPT_WORDDRAG;
    const std::pair<int, DWORD> kOptional[] = {
        {g_option.SHOW_LINE_FEED, EOPT_SHOWLINEFEED},
        {g_option.SHOW_TAB, EOPT_SHOWTAB},
        {g_option.SHOW_ROW_NUM, EOPT_LINENUMBERS},
        {g_option.SHOW_COL_NUM != 0 && IsTopPane() ? 1 : 0, EOPT_RULER},
        {g_option.SHOW_SPACE, EOPT_SHOWSPACE},
        {g_option.SHOW_2BYTE_SPACE, EOPT_SHOWWIDESPACE},
        {g_option.SHOW_ROW_LINE, EOPT_CARETLINE},
        {g_option.SHOW_EDIT_ROW, EOPT_EDITMARK},
        {g_option.SHOW_BRACKETS_BOLD, EOPT_BRACKETMATCH},
        {g_option.DRAG_DROP_EDIT, EOPT_DRAGDROP},
        {g_option.ROW_COPY_AT_NO_SEL, EOPT_COPYLINE},
        {g_option.CLEAR_AFTER_COPY, EOPT_CLEARAFTERCOPY},
        {g_option.SEARCH_LOOP_MSG, EOPT_SEARCHMSG},
        {g_option.IME_CARET_COLOR, EOPT_IMECARET}};
    for (const auto& [setting, bit] : kOptional)
        if (setting != 0)
            options |= bit;
    m_edit.SetOptions(options);
    for (int slot = 0; slot < kEditorColorSlots; ++slot)
        m_edit.SetColor(slot, static_cast<COLORREF>(*g_option.EditorColor(slot)));
    ApplyPopupSettings();
    SetColumnSortByName(g_option.SORT_COLUMN_KEY == 0 ? 1 : 0);
    // Has to follow the colour loop, which would otherwise put the general setting back into slot
    // 3.
    if (g_conn_custom_color == 1)
        m_edit.SetColor(3, g_conn_text_bg_color);
    m_edit.RecalcLayout(FALSE);
}

void CSQLEditView::PasteText(const WCHAR* text)
{
    if (g_option.TAB_AS_SPACE != 1) {
        m_edit.PasteString(text, FALSE);
        return;
    }
    // Tabs are turned into spaces in a scratch text before pasting, so the document receives the
    // finished text in a single paste.
    CEditData scratch;
    scratch.SetText(text);
    scratch.TabsToSpaces();
    const CString expanded = scratch.GetAllText();
    m_edit.PasteString(expanded, FALSE);
}

void CSQLEditView::InsertStatement(const WCHAR* text)
{
    if (!IsFocusedPane())
        return;
    // Puts the line break and the statement into one undo step.
    CUndoGroupGuard group(GetDocument()->m_sqlText.GetUndoList(), 0);
    // A statement starts on a line of its own, so a break is pasted first unless the caret is
    // already at column 0.
    if (m_edit.m_pData->GetCaretPos().x != 0)
        PasteText(u"\n");
    PasteText(text);
    SetFocus();
}

void CSQLEditView::ActivateInFrame()
{
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetActiveView(this);
}

void CSQLEditView::ShowErrorPosition()
{
    CFrameWnd* frame = GetParentFrame();
    if (auto* host = dynamic_cast<CResultPaneHost*>(frame))
        host->ShowResultPane(RESULT_PANE_TEXT);
    CEditData& text = GetDocument()->m_sqlText;
    int row = 0;
    int col = 0;
    // The message counts rows and columns from 1, the editor from 0: row 3, column 14 becomes y 2,
    // x 13. The row is checked against the text, which may have changed since the statement ran.
    if (ParseErrorPosition(g_msg_buf, &row, &col) && row >= 1 && col >= 1 &&
        row - 1 < text.GetLineCount()) {
        POINT at = {col - 1, row - 1};
        // Only the row was checked above, so the column is put right here before the caret is set
        // to it.
        text.NormalizePos(&at);
        text.EndUndoRecording();
        text.SetCaretPos(at.y, at.x);
        text.m_colMemory = -1;
        // The word move finds the end of the selection, which runs from the error position to
        // where the caret lands.
        text.MoveWord(1);
        const POINT end = text.GetCaretPos();
        m_edit.SetSelection(at.x, at.y, end.x, end.y, FALSE);
    }
    // The view is activated even when the message holds no usable position.
    ActivateInFrame();
}

void CSQLEditView::RestoreScroll()
{
    const int vLimit = m_edit.GetScrollLimitEx(SB_VERT);
    const int hLimit = m_edit.GetScrollLimitEx(SB_HORZ);
    // The text or the window may have shrunk since the position was saved, so it is held to the
    // present limit. The saved value itself is changed too.
    if (m_savedVScroll > vLimit)
        m_savedVScroll = vLimit;
    if (m_savedHScroll > hLimit)
        m_savedHScroll = hLimit;
    m_edit.SetScrollPosEx(SB_VERT, m_savedVScroll);
    m_edit.SetScrollPosEx(SB_HORZ, m_savedHScroll);
    m_edit.RecalcLayout(TRUE);
}

void CSQLEditView::OnUpdate(CView*, LPARAM hint, void* hintObject)
{
    // What hintObject points to depends on the hint: a text for some, a font for
    // HINT_FONT_CHANGED, null or something else for others. This pointer may be used only in the
    // cases that carry a text.
    const auto* text = static_cast<const WCHAR*>(hintObject);
    switch (hint) {
    case HINT_FRAME_MOVED: {
        CFrameWnd* frame = GetParentFrame();
        // Only the frame's active view updates its caret.
        if (frame != nullptr && frame->GetActiveView() == this)
            m_edit.UpdateCaret(FALSE, TRUE);
        break;
    }
    case HINT_FONT_CHANGED:
        m_edit.SetFontObject(static_cast<CFont*>(hintObject));
        break;
    case HINT_RELAYOUT:
        m_edit.RecalcLayout(FALSE);
        break;
    case HINT_DOC_SAVED:
        m_edit.Redraw(TRUE);
        break;
    case HINT_CLEAR_SELECTION:
        m_edit.ClearSelection(TRUE);
        break;
    case HINT_SAVE_SCROLL:
        m_savedVScroll = m_edit.GetScrollPosEx(SB_VERT);
        m_savedHScroll = m_edit.GetScrollPosEx(SB_HORZ);
        break;
    case HINT_RESTORE_SCROLL:
        RestoreScroll();
        break;
    case HINT_CHILD_MDIACTIVATE:
        if (hintObject == nullptr && m_edit.m_hintShown != 0)
            m_edit.HideHint();
        break;
    case HINT_FIND_TEXT:
        FindText(text);
        break;
    case HINT_INSERT_STATEMENT:
        InsertStatement(text);
        break;
    case HINT_PASTE_TEXT:
        // Only the pasting pane takes the focus, so a split editor keeps it where the text went.
        if (IsFocusedPane()) {
            PasteText(text);
            // The focus goes to the view, whose OnSetFocus hands it on to the editor and records
            // the pane.
            SetFocus();
        }
        break;
    case HINT_INSERT_NAMES:
        if (IsFocusedPane())
            InsertNames(text);
        break;
    case HINT_SHOW_RESULT_PANE:
        if (IsFocusedPane())
            if (auto* host = dynamic_cast<CResultPaneHost*>(GetParentFrame()))
                host->ShowResultPane(ResultPaneOf(hintObject));
        break;
    case HINT_SHOW_ERROR_POS:
        if (IsFocusedPane())
            ShowErrorPosition();
        break;
    case HINT_APPLY_SETTINGS:
        ApplySettings();
        break;
    case HINT_WORD_WRAP_CHANGED:
        m_edit.SetWrapMode(g_option.LINE_MODE, g_option.LINE_LEN, TRUE);
        break;
    case HINT_CLOSE_POPUPS:
        m_edit.HideCodeAssist();
        m_edit.HideHint();
        break;
    case HINT_EDITOR_SPLIT:
        // The ruler is shown in the top pane alone, and a split changes which view that is, so the
        // options are worked out again.
        ApplySettings();
        m_edit.RecalcLayout(FALSE);
        // After a split the top pane counts as the focused one until the other receives the focus.
        GetDocument()->m_focusedPane = 0;
        break;
    case HINT_SET_TITLE:
        GetDocument()->SetDocTitle(text);
        break;
    default:
        break;
    }
}
