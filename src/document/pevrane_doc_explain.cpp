// The plan commands of the document (the plan of the first statement of the text or of the
// selection, printed to the result text on the UI thread) and the run with autotrace.
#include "document/execute_sql.h"
#include "document/explain_plan_text.h"
#include "document/pevrane_doc.h"
#include "document/statement_position.h"
#include "document/view_hints.h"
#include "oracle/connection_state.h"
#include "oracle/explain_plan.h"
#include "oracle/oci_message.h"
#include "oracle/session_stats.h"
#include "oracle/temp_dataset.h"
#include "platform/base/message_box.h"
#include "platform/base/msg_buf.h"
#include "platform/ui/cursor.h"
#include "text/wstr.h"

#include <string_view>

namespace {

// Explains a single statement and prints either its plan or the error. CutFirstExplainable leaves
// the statement in m_sqlBuffer, ExplainFirstStatement works out where its first token stands in
// the editor, and ExplainPlan does the rest, so the cut has to come first. Error text travels in
// g_msg_buf and is rewritten to editor positions before the views get it. Autotrace takes another
// path: it needs the session's id and then goes through ExecuteSql.
void ShowExplainError(const WCHAR* text)
{
    MessageBox(nullptr, text, u"Error", MB_OK | MB_ICONWARNING);
}

bool IsExplainable(int kind)
{
    return kind == SQL_KIND_SQL || kind == SQL_KIND_PLSQL || kind == SQL_KIND_QUERY;
}

// The layer explains "... for", a line break, then the statement: its row 2 is the statement's
// first line, whose columns start at the first token's editor column.
void RebaseExplainError(int row, int column)
{
    // The comma belongs to the match: without it, rows 20 to 29 would be taken for row 2 as well.
    constexpr std::u16string_view kSecondRow = u"[row:2,";
    if (std::u16string_view(g_msg_buf).substr(0, kSecondRow.size()) == kSecondRow) {
        // Index 5 is the digit after "[row:", so the statement's first line now counts as row 1.
        g_msg_buf[5] = u'1';
        RebaseErrorPosition(row, column);
    } else {
        // Later lines still count the added "for" line, hence one row less: the layer's row 3 is
        // the statement's second line. Their columns are the editor's own, so nothing is added.
        RebaseErrorPosition(row - 1, 0);
    }
}

} // namespace

// Returns the row where the cut statement starts, or -1 when the text is blank or a cut fails.
// Statements of other kinds are passed over, but if no explainable one follows, the last one cut
// stays in the buffer and its row is returned.
int CPevraneDoc::CutFirstExplainable(CEditData* text)
{
    const int count = text->GetLineCount();
    int start = -1;
    for (int row = 0;;) {
        const int s = SkipBlankLines(row, text);
        if (s >= count)
            break;
        const int next = m_sqlBuffer.GetNextSql(s, text);
        if (next < 0)
            return -1;
        start = s;
        // A next row that has not moved past row would repeat the same cut forever, so it ends the
        // loop too.
        if (IsExplainable(m_sqlBuffer.GetKind()) || next >= count || next <= row)
            break;
        row = next;
    }
    return start;
}

// Returns 1 when the plan was listed and 0 on an error. The row and column are the editor position
// of p and serve only to correct an error's position.
int CPevraneDoc::ExplainPlan(const WCHAR* p, int row, int column)
{
    const WCHAR* statement = m_sqlBuffer.GetSql() != nullptr ? m_sqlBuffer.GetSql() : u"";
    ViewHint echo[] = {{HINT_SHOW_RESULT_PANE, ResultPaneHint(RESULT_PANE_TEXT)},
                       {HINT_OUTPUT_BEGIN, nullptr},
                       {HINT_OUTPUT_APPEND, HintText(statement)},
                       {HINT_OUTPUT_APPEND, HintText(u"\n")},
                       {HINT_BATCH_END, nullptr}};
    // The statement is shown before the plan is asked for, so an error also appears below the text
    // it concerns.
    DispatchViewHint(this, HINT_BATCH, echo);
    TempDataset plan = make_temp_dataset();
    // Preset for the case that no dataset could be made; both failures then share the error
    // branch.
    int rc = ORARC_NO_MEMORY;
    if (plan)
        rc = explain_plan(plan.get(), p, g_msg_buf);
    else
        oci_put_no_memory(g_msg_buf);
    if (rc != ORARC_OK) {
        RebaseExplainError(row, column);
        ViewHint error[] = {{HINT_SHOW_ERROR_POS, nullptr},
                            {HINT_OUTPUT_BEGIN, nullptr},
                            {HINT_OUTPUT_APPEND, HintText(u"Error\n")},
                            {HINT_OUTPUT_APPEND, g_msg_buf},
                            {HINT_OUTPUT_SEPARATOR, nullptr},
                            {HINT_BATCH_END, nullptr}};
        DispatchViewHint(this, HINT_BATCH, error);
        return 0;
    }
    // Held in a named variable so that the text behind the hint lasts until the dispatch.
    const CString lines = PlanLines(plan.get());
    ViewHint listing[] = {{HINT_OUTPUT_BEGIN, nullptr},
                          {HINT_OUTPUT_APPEND, HintText(kPlanHeader)},
                          {HINT_OUTPUT_APPEND, HintText(lines)},
                          {HINT_OUTPUT_SEPARATOR, nullptr},
                          {HINT_BATCH_END, nullptr}};
    DispatchViewHint(this, HINT_BATCH, listing);
    return 1;
}

void CPevraneDoc::ExplainFirstStatement(CEditData* text)
{
    const int start = CutFirstExplainable(text);
    const WCHAR* p = m_sqlBuffer.GetFirstToken();
    int row = 0;
    int column = 0;
    if (start >= 0 && p != nullptr)
        StatementPosition(m_sqlBuffer.GetSql(), p, start, &row, &column);
    ExplainPlan(p != nullptr ? p : u"", row, column);
}

void CPevraneDoc::OnExplainPlan()
{
    if (g_connected != 1) {
        ShowExplainError(u"データベースに接続していません");
        return;
    }
    CWaitCursor wait;
    ExplainFirstStatement(&m_sqlText);
}

void CPevraneDoc::OnExplainPlanSelection()
{
    if (g_connected != 1) {
        ShowExplainError(u"データベースに接続していません");
        return;
    }
    CWaitCursor wait;
    CEditData selection;
    // The copy is padded to the selection's place in the editor, so rows counted in it are editor
    // rows.
    GetSelectionAsText(&selection);
    ExplainFirstStatement(&selection);
}

void CPevraneDoc::OnUpdateExplainPlanSelection(CCmdUI* ui)
{
    POINT start;
    POINT end;
    ui->Enable(m_isLogFile == 0 && m_sqlText.m_disp.GetOrderedSelection(&start, &end));
}

void CPevraneDoc::OnExecuteAutotrace()
{
    if (g_connected != 1) {
        ShowExplainError(u"データベースに接続していません");
        return;
    }
    if (m_isLogFile != 0) {
        ShowExplainError(u"ログファイルは実行できません");
        return;
    }
    // The id is looked up once and then kept; after a failed lookup it stays -1, so the next call
    // tries again.
    if (g_session_sid == -1)
        g_session_sid = GetSessionSid();
    if (g_session_sid == -1) {
        ShowExplainError(
            u"v$sessionテーブル, v$sesstatテーブルの検索権限がないため，\n"
            u"この機能は利用できません。\nPLUSTRACEロールが使用可能か確認してください。");
        return;
    }
    ExecuteSql(nullptr, 0, 0, nullptr, nullptr, 1);
}
