// Running a document's SQL: ExecuteSql with its worker and cancel dialog and the after-run
// requests, and the execute commands (all, selection, statement at the caret).
#include "document/cancel_dlg.h"
#include "document/connection_service.h"
#include "document/execute_sql.h"
#include "document/lost_chars.h"
#include "document/pevrane_doc.h"
#include "document/shortcut_sql_list.h"
#include "document/view_hints.h"
#include "oracle/connection_state.h"
#include "oracle/sql_str_token.h"
#include "platform/base/message_box.h"
#include "platform/base/suspended_thread.h"
#include "platform/ui/cursor.h"
#include "platform/ui/win_app.h"
#include "settings/option_data.h"
#include "text/text_file.h"
#include "text/wstr.h"

// Routes the document's commands to their handlers and runs its SQL on a worker thread while a
// modal dialog holds the UI thread. The execute commands differ in the text and row range they
// pass to ExecuteSql; a selection is first copied into a buffer of its own. ExecuteSql sets
// m_running for the length of the run, which refuses a second one. It waits for both the dialog
// and the worker, and only then acts on what the run left in its parameter block.
BEGIN_MESSAGE_MAP(CPevraneDoc, CDocument)
ON_COMMAND(ID_SQL_EXECUTE, OnExecute)
ON_COMMAND(ID_SQL_EXECUTE_SELECTION, OnExecuteSelection)
ON_COMMAND(ID_SQL_EXECUTE_AT_CARET, OnExecuteAtCaret)
ON_COMMAND(ID_SQL_EXECUTE_AUTOTRACE, OnExecuteAutotrace)
ON_COMMAND(ID_SQL_EXPLAIN_PLAN, OnExplainPlan)
ON_COMMAND(ID_SQL_EXPLAIN_PLAN_SELECTION, OnExplainPlanSelection)
ON_UPDATE_COMMAND_UI(ID_SQL_EXPLAIN_PLAN_SELECTION, OnUpdateExplainPlanSelection)
ON_UPDATE_COMMAND_UI(ID_SQL_EXPLAIN_PLAN, OnUpdateExecute)
ON_UPDATE_COMMAND_UI(ID_SQL_EXECUTE, OnUpdateExecute)
ON_UPDATE_COMMAND_UI(ID_SQL_EXECUTE_AUTOTRACE, OnUpdateExecute)
ON_UPDATE_COMMAND_UI(ID_SQL_EXECUTE_ACTIVATE_GRID, OnUpdateExecute)
ON_UPDATE_COMMAND_UI(ID_SQL_EXECUTE_SELECTION, OnUpdateExecuteSelection)
ON_COMMAND(ID_LAUNCH_BRELMOOR, OnLaunchBrelmoor)
ON_COMMAND(ID_LAUNCH_BRELMOOR_SELECTION, OnLaunchBrelmoorSelection)
ON_UPDATE_COMMAND_UI(ID_LAUNCH_BRELMOOR_SELECTION, OnUpdateLaunchBrelmoorSelection)
ON_COMMAND(ID_RELOAD_SJIS, OnReloadSjis)
ON_COMMAND(ID_RELOAD_EUC, OnReloadEuc)
ON_COMMAND(ID_RELOAD_JIS, OnReloadJis)
ON_COMMAND(ID_RELOAD_UNICODE, OnReloadUnicode)
ON_COMMAND(ID_RELOAD_UTF8, OnReloadUtf8)
ON_COMMAND(ID_RELOAD_AUTO, OnReloadAuto)
ON_COMMAND(ID_RELOAD, OnReload)
ON_COMMAND(ID_FILE_FORMAT, OnFileFormat)
ON_COMMAND(ID_INSERT_FILE, OnInsertFile)
ON_COMMAND(ID_TOGGLE_RESULT_PANE, OnToggleResultPane)
ON_COMMAND(ID_DEBUG_START, OnDebugStart)
ON_COMMAND(ID_CLEAR_RESULT, OnClearResult)
ON_COMMAND(ID_NAME_TAB, OnNameTab)
ON_UPDATE_COMMAND_UI(ID_NAME_TAB, OnUpdateNameTab)
ON_COMMAND(ID_SQL_EXECUTE_ACTIVATE_GRID, OnExecuteAndActivateGrid)
ON_COMMAND(ID_SWAP_ROW_COL, OnSwapRowCol)
ON_UPDATE_COMMAND_UI(ID_SWAP_ROW_COL, OnUpdateSwapRowCol)
ON_COMMAND(ID_SAVE_SQL_AS_HTML, OnSaveSqlAsHtml)
ON_COMMAND(ID_SAVE_GRID_DATA, OnSaveGridData)
ON_COMMAND(ID_DOWNLOAD, OnDownload)
ON_COMMAND_RANGE(ID_SHORTCUT_SQL_FIRST, ID_SHORTCUT_SQL_LAST, OnShortcutSql)
ON_COMMAND(ID_SQL_HISTORY, OnSqlHistory)
END_MESSAGE_MAP()

namespace {

void ShowError(const WCHAR* text)
{
    MessageBox(nullptr, text, u"Error", MB_OK | MB_ICONWARNING);
}

} // namespace

// Returns 1 when a run is already going, otherwise the dialog's result. Callers pass a null text
// with rows 0, 0, a null text with the rows of one statement, or a separate buffer with 0, 0.
// Whatever the pointers refer to must live until the return, which comes after the worker has
// ended.
int CPevraneDoc::ExecuteSql(CEditData* text, int firstRow, int endRow, CTextFile* download,
                            const WCHAR* downloadPath, int autotrace)
{
    if (m_running != 0) {
        ShowError(u"このドキュメントはSQLを実行中です。終わってから実行してください");
        return 1;
    }
    CWaitCursor wait;
    m_running = 1;
    // Sent with m_running already set, so a view that asks the document during this update finds
    // it running; the same hint goes out again at the end with the flag cleared.
    UpdateAllViews(nullptr, HINT_GRID_CHANGED, nullptr);
    int ddl = 0;
    CCancelDlg dialog;
    dialog.m_targetDoc = this;
    dialog.m_showElapsed = 1;
    SqlExecParam param;
    param.doc = this;
    param.text = text;
    param.firstRow = firstRow;
    param.endRow = endRow;
    param.link = &dialog;
    param.ddlFlag = &ddl;
    param.download = download;
    param.downloadPath = downloadPath;
    param.cancelFlag = &dialog.m_cancelFlag;
    param.autotrace = autotrace;
    // The worker uses param by reference, and param points at ddl and the dialog, all locals of
    // this call. The thread must therefore be joined before any of them goes away.
    SuspendedThread worker([&param] { ExecuteSqlThread(&param); });
    dialog.m_workerThread = &worker;
    dialog.DoModal();
    // The flags, the output file and ddl are read below only after this join, when the worker can
    // no longer write them.
    worker.Join();
    m_running = 0;
    if (g_connected == 1 && ddl == 1)
        ConnectionAfterDdl(g_option.REFRESH_TABLE_LIST_AFTER_DDL == 1);
    m_sqlBuffer.FreeSqlBuf();
    if (param.flags & RUN_FLAG_APPLY_SETTINGS)
        UpdateAllViews(nullptr, HINT_APPLY_SETTINGS, nullptr);
    // Posted, not sent: the close is not handled inside this call, so the output file below is
    // still dealt with.
    if ((param.flags & RUN_FLAG_CLOSE_MAIN) && AfxGetMainWnd() != nullptr)
        AfxGetMainWnd()->PostMessage(WM_CLOSE);
    // The output file is owned here once the run is over. The result text lets go of it first, so
    // it keeps no pointer to a deleted file.
    if ((param.flags & RUN_FLAG_CLOSE_OUTPUT) && param.outputFile != nullptr) {
        m_resultText.DetachFile();
        const TextFileEnd end = EndTextFileAsking(*param.outputFile);
        delete param.outputFile;
        // A save_file output that could not be written in full must not pass for saved.
        if (end == TextFileEnd::kFailed) {
            CString message;
            message.Format(u"ファイルに書き込めません(ファイル名:%s)\n",
                           param.downloadPath.GetString());
            ShowError(message);
        }
    }
    UpdateAllViews(nullptr, HINT_GRID_CHANGED, nullptr);
    return dialog.m_result;
}

// Pads the copy so that the selected text keeps its place: a selection starting at row 2, column 4
// of plain letters is preceded by two line breaks and four spaces. Positions found in the copy
// then fit the editor. Without a selection the target gets no text.
void CPevraneDoc::GetSelectionAsText(CEditData* target)
{
    target->m_strToken = &g_sql_token;
    POINT start;
    POINT end;
    if (!m_sqlText.m_disp.GetOrderedSelection(&start, &end))
        return;
    std::u16string lead(static_cast<size_t>(start.y), u'\n');
    const WCHAR* row = m_sqlText.GetLineText(start.y);
    // Steps by character, so one that takes two units gives a single space. The test for the
    // terminator keeps the loop inside the row.
    for (const WCHAR* p = row; p < row + start.x && *p != 0; p += wstr_char_units(p))
        lead.push_back(u' ');
    target->InsertText(lead);
    target->InsertText(m_sqlText.GetRangeString(start, end).str());
}

void CPevraneDoc::ExecuteSelection()
{
    // GetSelectionAsText copies one continuous range from start to end, which is not what a box
    // covers.
    if (m_sqlText.m_disp.m_boxSel != 0) {
        ShowError(u"矩形選択のSQL実行はサポートしていません");
        return;
    }
    CEditData selection;
    GetSelectionAsText(&selection);
    ExecuteSql(&selection, 0, 0);
}

void CPevraneDoc::OnExecute()
{
    // Checked here as well as in OnUpdateExecute, because OnExecuteAndActivateGrid calls this
    // method directly.
    if (m_isLogFile != 0) {
        ShowError(u"ログファイルは実行できません");
        return;
    }
    POINT start;
    POINT end;
    if (g_option.SQL_RUN_SELECTED_AREA != 0 && m_sqlText.m_disp.GetOrderedSelection(&start, &end))
        ExecuteSelection();
    else
        ExecuteSql(nullptr, 0, 0);
}

void CPevraneDoc::OnExecuteSelection()
{
    ExecuteSelection();
}

void CPevraneDoc::OnExecuteAtCaret()
{
    CWaitCursor wait;
    int first = 0;
    int next = 0;
    // A caret that belongs to no statement ends the command without a message.
    if (!m_statementIndex.FindAt(m_sqlText.GetCaretPos().y, &first, &next))
        return;
    wait.Restore();
    ExecuteSql(nullptr, first, next);
}

void CPevraneDoc::OnUpdateExecute(CCmdUI* ui)
{
    ui->Enable(m_isLogFile == 0);
}

void CPevraneDoc::OnUpdateExecuteSelection(CCmdUI* ui)
{
    POINT start;
    POINT end;
    ui->Enable(m_sqlText.m_disp.GetOrderedSelection(&start, &end));
}
