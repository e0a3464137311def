// The result text pane: the control over the result text, the hints it reacts to, bounded
// appends, separators, settings, and the jump to an error line's position.
#include "document/sql_explain_view.h"

#include "controls/common/editor_font.h"
#include "controls/edit/edit_caret_commands.h"
#include "controls/search/search_commands.h"
#include "controls/search/search_param.h"
#include "controls/search/search_result.h"
#include "document/app_services.h"
#include "document/edit_layout_settings.h"
#include "document/pevrane_doc.h"
#include "document/view_hints.h"
#include "oracle/connection_state.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/paint_pacing.h"
#include "settings/option_data.h"
#include "text/chars.h"
#include "text/wstr.h"

#include <algorithm>
#include <string>

// Shows the document's result text in a child editor and keeps it from growing without bound.
// Output arrives as hints in OnUpdate, which sends text to AppendText and statement ends to
// AppendSeparator. Between the hold and release hints, appended text gathers in m_held and is
// pasted in one go by ReleaseHeldOutput, so anything that needs the real text must see it released
// first. m_statementBreaks counts the line feeds since the last separator or clear, which lets
// trimming spare the running statement's output. Double-clicking an error row passes its text to
// the other views.
BEGIN_MESSAGE_MAP(CSQLExplainView, CView)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
ON_COMMAND(ID_EDIT_FIND, OnFind)
ON_COMMAND(ID_EDIT_FIND_NEXT, OnFindNext)
ON_COMMAND(ID_EDIT_FIND_PREV, OnFindPrev)
ON_COMMAND(ID_CLEAR_SEARCH_MARKS, OnClearSearchMarks)
END_MESSAGE_MAP()

namespace {

// The least MAX_MSG_ROW, and how many rows beyond it the text may grow before it is trimmed.
constexpr int kMinMsgRows = 100;
constexpr int kTrimSlack = 100;
constexpr int kMaxSeparatorWidth = 80;
// The colour slot of the text background.
constexpr int kBackgroundColorSlot = 3;

} // namespace

CPevraneDoc* CSQLExplainView::GetDocument() const
{
    // The cast is unchecked, so this view may be attached to a CPevraneDoc and to no other
    // document type.
    return static_cast<CPevraneDoc*>(m_pDocument);
}

int CSQLExplainView::OnCreate(LPCREATESTRUCT cs)
{
    if (CView::OnCreate(cs) == -1)
        return -1;
    // The editor works directly on the document's m_resultText rather than on a copy, so the text
    // has to be attached before the settings and layout calls below use it.
    m_edit.m_pData = &GetDocument()->m_resultText;
    m_edit.m_readOnly = 1;
    ApplyTextSettings();
    CRect client;
    GetClientRect(&client);
    if (!m_edit.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, this, 0))
        return -1;
    if (g_editor_font.IsCreated())
        m_edit.SetFontObject(&g_editor_font);
    // The result text is the UI thread's own: a script's output may show once per frame.
    PacePaints(&m_edit);
    m_edit.UpdateWrapRows(TRUE, 0, 0);
    ApplySettings();
    m_edit.SetWrapMode(g_option.LINE_MODE, g_option.LINE_LEN, TRUE);
    m_edit.UpdateCaret(TRUE, FALSE);
    return 0;
}

void CSQLExplainView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    // A size message can arrive while the editor window does not exist, hence the handle test here
    // and in the focus and show handlers.
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.MoveWindow(0, 0, cx, cy);
}

void CSQLExplainView::OnSetFocus(CWnd* oldWnd)
{
    CView::OnSetFocus(oldWnd);
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.SetFocus();
}

void CSQLExplainView::OnDraw(CDC*)
{
}

// The control covers the whole view.
BOOL CSQLExplainView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CSQLExplainView::OnShowWindow(BOOL show, UINT status)
{
    CView::OnShowWindow(show, status);
    if (show && m_edit.GetSafeHwnd() != nullptr)
        m_edit.UpdateCaret(TRUE, FALSE);
}

void CSQLExplainView::ApplyTextSettings()
{
    ApplyEditLayoutSettings(&m_edit, &GetDocument()->m_resultText);
}

void CSQLExplainView::ApplySettings()
{
    ApplyTextSettings();
    // The option set is rebuilt from these two fixed bits each time, so a setting that was
    // switched off drops out without being cleared explicitly.
    DWORD options = EOPT_WORDDRAG | EOPT_NOKEYNAV;
    const std::pair<int, DWORD> kOptional[] = {{g_option.SHOW_LINE_FEED, EOPT_SHOWLINEFEED},
                                               {g_option.SHOW_TAB, EOPT_SHOWTAB},
                                               {g_option.SHOW_SPACE, EOPT_SHOWSPACE},
                                               {g_option.SHOW_2BYTE_SPACE, EOPT_SHOWWIDESPACE},
                                               {g_option.SHOW_BRACKETS_BOLD, EOPT_BRACKETMATCH},
                                               {g_option.SEARCH_LOOP_MSG, EOPT_SEARCHMSG},
                                               {g_option.IME_CARET_COLOR, EOPT_IMECARET},
                                               {g_option.ROW_COPY_AT_NO_SEL, EOPT_COPYLINE},
                                               {g_option.CLEAR_AFTER_COPY, EOPT_CLEARAFTERCOPY}};
    for (const auto& [setting, bit] : kOptional)
        if (setting != 0)
            options |= bit;
    m_edit.SetOptions(options);
    for (int slot = 0; slot < kEditorColorSlots; ++slot)
        m_edit.SetColor(slot, static_cast<COLORREF>(*g_option.EditorColor(slot)));
    // Runs after the palette loop so that the connection's own background replaces the colour just
    // set in that slot.
    if (g_conn_custom_color != 0)
        m_edit.SetColor(kBackgroundColorSlot, g_conn_text_bg_color);
    m_edit.RecalcLayout(FALSE);
}

void CSQLExplainView::MoveCaretToEnd()
{
    CEditData* text = m_edit.m_pData;
    m_edit.ClearSelection(TRUE);
    text->EndUndoRecording();
    const int last = text->GetLineCount() - 1;
    text->SetCaretPos(last, text->GetLineLength(last));
    m_edit.UpdateCaret(TRUE, FALSE);
}

int CSQLExplainView::RowsToKeep() const
{
    // The last term is the number of rows the current statement has produced, counting the one
    // being written. With MAX_MSG_ROW at 1000 and 2500 line feeds since the last separator, 2501
    // rows are kept.
    return std::max({g_option.MAX_MSG_ROW, kMinMsgRows, m_statementBreaks + 1});
}

void CSQLExplainView::AppendText(const WCHAR* text)
{
    // Counted before the text is held or pasted, because RowsToKeep is consulted on both paths and
    // must include this text.
    if (text != nullptr)
        m_statementBreaks += wstr_count_char(text, kLF);
    if (m_holding && HoldText(text))
        return;
    m_edit.PasteString(text, FALSE);
    CEditData* data = m_edit.m_pData;
    const int keep = RowsToKeep();
    const int rows = data->GetLineCount();
    // The slack spares a deletion on each append. With 1000 rows to keep, 1100 rows are left
    // alone, while 1101 rows lose the first 101 and come back to 1000.
    if (rows > keep + kTrimSlack) {
        data->DeleteRange({0, 0}, {0, rows - keep}, 0, 0);
        m_edit.RecalcLayout(FALSE);
    }
    MoveCaretToEnd();
}

// True when a paste at the caret would extend the text: nothing is selected and the caret stands
// after the last character. Holding relies on this, since held text is meant for the end.
bool CSQLExplainView::CaretAtEnd() const
{
    const CEditData* data = m_edit.m_pData;
    const int last = data->GetLineCount() - 1;
    const POINT caret = data->GetCaretPos();
    return !m_edit.HasSelection() && caret.y == last && caret.x == data->GetLineLength(last);
}

bool CSQLExplainView::HoldText(const WCHAR* text)
{
    CEditData* data = m_edit.m_pData;
    // A CR could pair with a later LF, and a length limit cuts by what is pasted: those go
    // one at a time.
    if (text == nullptr || wstr_chr(text, kCR) != nullptr || data->m_maxLength > 0) {
        // Earlier held text goes in before the caller pastes this one, which keeps the output in
        // order.
        ReleaseHeldOutput();
        return false;
    }
    if (m_held.Empty()) {
        // Holding does not begin with the caret elsewhere. The caller then pastes directly and
        // moves the caret to the end, so the next text can be held.
        if (!CaretAtEnd())
            return false;
        // The buffer is told the row count and whether the last row is empty, as its first text
        // continues that row.
        m_held.Start(data->GetLineCount(), data->GetLineLength(data->GetLineCount() - 1) == 0);
    }
    m_held.Add(text, RowsToKeep(), kTrimSlack);
    return true;
}

void CSQLExplainView::ReleaseHeldOutput()
{
    if (m_held.Empty())
        return;
    CEditData* data = m_edit.m_pData;
    // The held text alone fills the limit here, so the whole existing text is deleted before the
    // paste instead of being trimmed afterwards.
    if (m_held.DropsEarlierText()) {
        m_edit.ClearSelection(TRUE);
        const int last = data->GetLineCount() - 1;
        data->DeleteRange({0, 0}, {data->GetLineLength(last), last}, 0, 0);
        m_edit.RecalcLayout(FALSE);
    }
    // The user may have moved the caret or selected something since holding began, and the paste
    // must still land at the end.
    if (!CaretAtEnd())
        MoveCaretToEnd();
    m_edit.PasteString(m_held.Text(), FALSE);
    // These rows are cut from the top after the paste, when the text has its full length.
    if (m_held.RowsToDrop() > 0) {
        data->DeleteRange({0, 0}, {0, m_held.RowsToDrop()}, 0, 0);
        m_edit.RecalcLayout(FALSE);
    }
    m_held.Clear();
    MoveCaretToEnd();
}

void CSQLExplainView::AppendSeparator()
{
    // While text is held the caret still shows the state before it, so the buffer has to say
    // whether its last row is unfinished.
    const bool midRow =
        m_held.Empty() ? m_edit.m_pData->GetCaretPos().x != 0 : !m_held.LastRowEmpty();
    if (midRow)
        AppendText(u"\n");
    // The lower bound keeps a negative setting from turning into a huge size_t. A LINE_LEN of 120
    // gives 80 dashes.
    const int width = std::clamp(g_option.LINE_LEN, 0, kMaxSeparatorWidth);
    std::u16string line(static_cast<size_t>(width), u'-');
    line.push_back(u'\n');
    AppendText(line.c_str());
    // Reset last, because AppendText has just counted the separator's own line feed, which does
    // not belong to the next statement.
    m_statementBreaks = 0;
}

void CSQLExplainView::OnUpdate(CView*, LPARAM hint, void* hintObject)
{
    const auto* text = static_cast<const WCHAR*>(hintObject);
    // What a drain delivers keeps the held text; anything else sees it pasted first.
    switch (hint) {
    case HINT_OUTPUT_HOLD:
        m_holding = true;
        return;
    case HINT_OUTPUT_RELEASE:
        // Cleared first, so that later appends are pasted directly.
        m_holding = false;
        ReleaseHeldOutput();
        return;
    case HINT_OUTPUT_APPEND:
    case HINT_OUTPUT_SEPARATOR:
    case HINT_STATUS_TEXT:
    case HINT_GRID_MESSAGE:
    case HINT_GRID_RESULT:
    case HINT_SHOW_RESULT_PANE:
        break;
    case HINT_OUTPUT_BEGIN:
        // Held text will be placed at the end on release, so moving the caret now is unnecessary.
        if (!m_held.Empty())
            return;
        break;
    default:
        // HINT_OUTPUT_CLEAR also comes through here: held text is pasted and then cleared with the
        // rest, so it cannot reappear later.
        ReleaseHeldOutput();
        break;
    }
    switch (hint) {
    case HINT_FRAME_MOVED:
        if (CFrameWnd* frame = GetParentFrame(); frame != nullptr && frame->GetActiveView() == this)
            m_edit.UpdateCaret(FALSE, FALSE);
        break;
    case HINT_FONT_CHANGED:
        m_edit.SetFontObject(static_cast<CFont*>(hintObject));
        break;
    case HINT_RELAYOUT:
        if (IsWindowVisible())
            m_edit.RecalcLayout(FALSE);
        break;
    case HINT_OUTPUT_APPEND:
        AppendText(text);
        break;
    case HINT_OUTPUT_BEGIN:
        MoveCaretToEnd();
        break;
    case HINT_OUTPUT_CLEAR:
        m_edit.ClearText();
        m_statementBreaks = 0;
        break;
    case HINT_OUTPUT_SEPARATOR:
        AppendSeparator();
        break;
    case HINT_STATUS_TEXT:
        if (CFrameWnd* frame = GetParentFrame())
            frame->SetMessageText(text);
        // A run that a macro started leaves its message after the macro.
        if (CAppServices* app = GetAppServices())
            app->KeepMacroStatus();
        break;
    case HINT_APPLY_SETTINGS:
        ApplySettings();
        break;
    case HINT_WORD_WRAP_CHANGED:
        m_edit.SetWrapMode(g_option.LINE_MODE, g_option.LINE_LEN, TRUE);
        break;
    default:
        break;
    }
}

LRESULT CSQLExplainView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Answered completely here, with the search's status text shown in the frame, so neither the
    // focus and caret tracking nor the base class sees this message.
    if (message == WM_SEARCH_FIND) {
        CString status;
        const LRESULT result = SearchFindInEdit(&m_edit, g_search_param, &status);
        if (CFrameWnd* frame = GetParentFrame())
            frame->SetMessageText(status);
        return result;
    }
    FollowEditorFocus(this, message);
    FollowEditorCaret(this, message, wParam, lParam);
    if (message == WM_EDIT_DBLCLK) {
        const CEditData* data = m_edit.m_pData;
        const int row = static_cast<int>(lParam);
        // The row number comes from the message and is checked against the current text before the
        // line is read. Lines shorter than five characters simply fail the prefix comparison.
        if (row >= 0 && row < data->GetLineCount() &&
            std::u16string_view(data->GetLineText(row),
                                static_cast<size_t>(data->GetLineLength(row)))
                    .substr(0, 5) == u"[row:") {
            const CString line(data->GetLineText(row), data->GetLineLength(row));
            // The hint carries no object, so the line, cut to 50 characters, is left in the shared
            // g_msg_buf, which must be filled before the views are notified.
            wfmt_snprintf(g_msg_buf, kMsgBufSize, u"%.50s", line.GetString());
            GetDocument()->UpdateAllViews(this, HINT_SHOW_ERROR_POS, nullptr);
        }
    }
    return CView::WindowProc(message, wParam, lParam);
}

void CSQLExplainView::OnEditCopy()
{
    m_edit.Copy();
}

void CSQLExplainView::OnEditSelectAll()
{
    m_edit.SelectAll();
}

void CSQLExplainView::OnFind()
{
    // The view is passed along with the editor, and it is the view's WindowProc that handles
    // WM_SEARCH_FIND.
    RunSearchDialog(this, &m_edit, g_option.SEARCH_DLG_CLOSE_AT_FOUND);
}
