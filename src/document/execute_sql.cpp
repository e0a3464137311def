// The execution engine's statement loop, one statement's run and the rebasing of error
// positions to the editor.
#include "document/execute_sql.h"

#include "document/autotrace.h"
#include "document/bind_check.h"
#include "document/compile_errors.h"
#include "document/exec_worker_link.h"
#include "document/pevrane_doc.h"
#include "document/script_file.h"
#include "document/server_output.h"
#include "document/sql_history.h"
#include "document/sql_logger.h"
#include "document/statement_position.h"
#include "document/view_hints.h"
#include "oracle/connection_state.h"
#include "oracle/exec_runner.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_message.h"
#include "oracle/sql_message.h"
#include "oracle/sql_str_token.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "settings/option_data.h"
#include "text/text_file.h"
#include "text/wstr.h"

#include <algorithm>
#include <chrono>

namespace {

// Cuts a range of editor rows into statements, runs them in order and reports each one through the
// run's link. ExecuteSqlThread wraps ExecuteSqlMain, which hands each SQL statement to
// ExecuteOneSql and turns the outcome into an error block, a result line or a grid hint. Message
// text travels in the shared g_msg_buf, so it has to be formatted or shown before a later step
// writes there. Query rows travel apart from it: a dataset is published in doc->m_results, and its
// number is handed over before the grid hint goes out.
bool Cancelled(const SqlExecParam* param)
{
    return param->cancelFlag != nullptr && *param->cancelFlag == CANCEL_FLAG_CANCEL;
}

// A statement's own output may wait for the views unless a download file takes the rows: the
// result text's file may be that file, and its lines must keep their place among the rows.
void ShowOutput(SqlExecParam* param, LPARAM hint, void* object)
{
    if (param->download == nullptr)
        param->link->QueueViews(hint, object);
    else
        param->link->UpdateViews(hint, object);
}

// Whether the statement's first token (length units at p) is EXEC or EXECUTE in any case.
bool IsExecToken(const WCHAR* p, int length)
{
    // The length is tested first so that only a whole token matches: a six-letter EXECUT is
    // neither word, although it begins with EXEC.
    return (length == 4 && wstr_nicmp(p, u"EXEC", length) == 0) ||
           (length == 7 && wstr_nicmp(p, u"EXECUTE", length) == 0);
}

// A log that could not be written is said in the status bar, never dropped silently.
void ShowLogFailure(ExecWorkerLink* link)
{
    // Reads the reason from g_msg_buf, so call it straight after the failed log call, before
    // anything else formats into that buffer.
    CString status;
    status.Format(u"SQLログに書き込めませんでした: %s", g_msg_buf);
    link->UpdateViews(HINT_STATUS_TEXT, HintText(status));
}

// A successful statement goes to the SQL log, or to the history while logging is off.
void RecordStatement(SqlExecParam* param, const WCHAR* text)
{
    if (g_option.SQL_LOGGING != 0) {
        if (WriteSqlLog(g_user, g_tns, text) != 0)
            ShowLogFailure(param->link);
        // With logging on, the history is left alone even when the log write failed.
        return;
    }
    if (g_sql_history)
        g_sql_history->Add(text);
}

// A result this large goes back to be freed before the next query fills, so that a run never
// holds two of them.
constexpr size_t kLargeResultBytes = 16 << 20;

// A query's rows go into a dataset of the document's handoff, which the views take in their
// turn; ORARC_NO_MEMORY without one.
int QueryIntoDataset(CPevraneDoc* doc, const WCHAR* p, exec_bind_map* binds, SqlExecParam* param,
                     long long* rows)
{
    // The limit is 16 << 20 = 16,777,216 bytes, and a holding of exactly that size already counts
    // as large. The give-back has to come before TakeForFill, or the old result would still be
    // held while the new one fills.
    if (doc->m_results.HeldBytes() >= kLargeResultBytes)
        param->link->GiveBackShownResult(doc);
    oci_dataset* ds = doc->m_results.TakeForFill();
    if (ds == nullptr) {
        // The caller prints g_msg_buf as the error block, so the reason must be in it before
        // returning.
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"%s", OCI_NO_MEMORY_TEXT);
        return ORARC_NO_MEMORY;
    }
    const int r = exec_query_to_dataset(ds, p, binds, param->link, param->cancelFlag, rows);
    // Published whatever r says, so a failed or cancelled query also replaces the last result.
    // Only the no-memory return above leaves the previous number standing.
    doc->m_results.Publish(ds);
    return r;
}

// Before a grid result: the grid shows the last result the worker published.
void ShowLastResult(SqlExecParam* param)
{
    param->link->ResultReady(param->doc, param->doc->m_results.Published());
}

} // namespace

void ExecWorkerLink::ResultReady(CPevraneDoc* doc, unsigned number)
{
    doc->TakeQueryResult(number);
}

void ExecWorkerLink::GiveBackShownResult(CPevraneDoc* doc)
{
    doc->GiveBackShownResult();
}

void RebaseErrorPosition(int row, int column)
{
    size_t len = wstr_len(g_msg_buf);
    // A message cut to the buffer's size can end in half a surrogate pair, so a lone high half is
    // dropped. This comes before the prefix test and so applies to messages without a position
    // too.
    if (len > 0 && IS_HIGH_SURROGATE(g_msg_buf[len - 1]))
        g_msg_buf[--len] = 0;
    int a = 0;
    int b = 0;
    const WCHAR* p = g_msg_buf;
    // substr stops at the end of the view, so a message shorter than five units just compares
    // unequal. Without the prefix the message carries no position and stays as it is.
    if (std::u16string_view(p, len).substr(0, 5) != u"[row:")
        return;
    p += 5;
    // Reads an optional minus and at least one digit, moving p past them. It returns false without
    // setting the output if no digit follows.
    auto number = [&p](int* out) {
        bool negative = *p == u'-';
        if (negative)
            ++p;
        if (*p < u'0' || *p > u'9')
            return false;
        long long value = 0;
        // The value is held at 1 << 30 = 1,073,741,824 after each digit, so a long run of digits
        // cannot overflow the int it ends up in.
        for (; *p >= u'0' && *p <= u'9'; ++p)
            value = std::min<long long>(value * 10 + (*p - u'0'), 1 << 30);
        *out = static_cast<int>(negative ? -value : value);
        return true;
    };
    if (!number(&a) || std::u16string_view(p).substr(0, 5) != u",col:")
        return;
    p += 5;
    if (!number(&b))
        return;
    const WCHAR* close = wstr_chr(p, u']');
    if (close == nullptr)
        return;
    // The tail is copied first because the formatting below overwrites the buffer it lies in.
    const CString rest(close + 1);
    // Only the statement's first row shares its editor line with text before the first token, so
    // only there is the column shifted. With row 9 and column 4, [row:1,col:7] becomes
    // [row:10,col:11], while [row:3,col:7] becomes [row:12,col:7].
    if (a == 1)
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"[row:%d,col:%d]%s", row + 1, column + b,
                      rest.GetString());
    else
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"[row:%d,col:%d]%s", row + a, b, rest.GetString());
}

int ExecuteOneSql(CPevraneDoc* doc, const WCHAR* p, int kind, SqlExecParam* param, int* category,
                  long long* rows, long* elapsedMs)
{
    exec_bind_map* binds = &doc->m_bindVars;
    // The run starts with the document's m_bindVars and switches to m_bindValues only after the
    // check asked for an edit and the edit returned 0. Any other answer leaves with 1 before
    // StatementBegin, so begin and end stay paired.
    if (CheckBindParams(kind, p, binds) != 0) {
        if (param->link->EditBindParams() != 0)
            return 1;
        binds = &doc->m_bindValues;
    }
    if (g_option.PRINT_BIND_PARAMS != 0)
        PrintBindParams(param->link, *binds);
    param->link->StatementBegin();
    // steady_clock does not jump when the system time is changed, so the elapsed time cannot turn
    // negative.
    const auto start = std::chrono::steady_clock::now();
    int r;
    if (kind == SQL_KIND_QUERY && param->download == nullptr) {
        r = QueryIntoDataset(doc, p, binds, param, rows);
    } else if (kind == SQL_KIND_QUERY) {
        // Starts the rows on a new line when something may already stand before them. The first
        // query into a fresh download file, at position 0 with no result file attached, gets no
        // leading line end.
        if (doc->m_resultText.IsFileAttached() || param->download->GetPosition() != 0)
            param->download->Write(param->download->GetLineEndStr());
        // Neither rows nor category is passed on here, so both keep the values the caller set.
        r = exec_query_to_file(*param->download, param->downloadPath, p, g_option.PUT_COLUMN_NAME,
                               binds, g_option.PUT_DQUOTE, param->link, param->cancelFlag);
    } else {
        const int length = g_sql_token.getTokenLen(p);
        int fnCode = 0;
        if (IsExecToken(p, length)) {
            CString block;
            // EXEC is a client shorthand, not SQL, so the rest of the statement is wrapped in a
            // block: "EXEC foo(1)" is sent as "begin  foo(1); end;".
            block.Format(u"begin %s; end;", p + length);
            r = exec_non_query(block, &fnCode, category, binds, param->cancelFlag, nullptr);
        } else {
            r = exec_non_query(p, &fnCode, category, binds, param->cancelFlag, rows);
            // The flag is only ever set here, so one successful DDL statement leaves it at 1 for
            // the rest of the run.
            if (r == ORARC_OK && *category == SQL_MSG_CATEGORY_DDL && param->ddlFlag != nullptr)
                *param->ddlFlag = 1;
        }
    }
    *elapsedMs = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now() - start)
                                       .count());
    param->link->StatementEnd();
    return r;
}

int ExecuteSqlMain(SqlExecParam* param)
{
    CPevraneDoc* doc = param->doc;
    CEditData* text = param->text != nullptr ? param->text : &doc->m_sqlText;
    ExecWorkerLink* link = param->link;
    CSqlBuffer& buffer = doc->m_sqlBuffer;
    int r = 0;
    int count = 0;
    OutputTextBuffer serverOutput;
    // Kept across statements so that their storage is reused.
    CString progress;
    CString message;
    int endRow = param->endRow;
    // Both rows at 0 stand for the whole text. endRow is exclusive.
    if (param->firstRow == 0 && endRow == 0)
        endRow = text->GetLineCount();
    for (int row = param->firstRow; row < endRow;) {
        // s stays the statement's first row for the error position, while row moves on to the next
        // statement before this one runs. Each continue below therefore goes forward.
        const int s = doc->SkipBlankLines(row, text);
        if (s >= endRow)
            break;
        const int next = buffer.GetNextSql(s, text);
        if (next < 0)
            break;
        row = next;
        // full is what gets shown and recorded, p is what gets executed. Their distance also gives
        // the position of the first token in StatementPosition.
        const WCHAR* full = buffer.GetSql();
        const WCHAR* p = buffer.GetFirstToken();
        const int kind = buffer.GetKind();
        if (p == nullptr || *p == 0)
            continue;
        // Both sides are compared as unsigned, so a limit of -1 becomes 4,294,967,295 and in
        // effect lifts the check. A statement exactly as long as the limit still runs.
        if (g_option.SQL_LIMIT_CHECK_ENABLE != 0 &&
            static_cast<unsigned>(wstr_len(p)) > static_cast<unsigned>(g_option.SQL_LIMIT_SIZE)) {
            ViewHint batch[] = {
                {HINT_OUTPUT_BEGIN, nullptr},
                {HINT_OUTPUT_APPEND, HintText(u"SQLが長すぎるため，実行を中止しました。")},
                {HINT_OUTPUT_SEPARATOR, nullptr},
                {HINT_BATCH_END, nullptr}};
            link->UpdateViews(HINT_BATCH, batch);
            break;
        }
        if (kind == SQL_KIND_COMMAND || kind == SQL_KIND_SCRIPT) {
            link->UpdateViews(HINT_STATUS_TEXT, HintText(u""));
            // Tool statements take their own path: they are not counted in the progress line,
            // timed or recorded by this loop.
            r = ExecuteToolStatement(param, kind, p);
            if (r == ORARC_CANCELLED || (param->flags & RUN_FLAG_STOP) != 0 ||
                (r != 0 && g_option.IGNORE_SQL_ERROR != 1))
                break;
            continue;
        }
        ++count;
        progress.Format(u"SQL実行中(%d)", count);
        link->SetText(WORKER_LINE_PROGRESS + 1, progress);
        {
            ViewHint batch[] = {{HINT_STATUS_TEXT, HintText(u"")},
                                {HINT_SHOW_RESULT_PANE, ResultPaneHint(RESULT_PANE_TEXT)},
                                {HINT_OUTPUT_BEGIN, nullptr},
                                {HINT_OUTPUT_APPEND, HintText(full)},
                                {HINT_OUTPUT_APPEND, HintText(u"\n")},
                                {HINT_BATCH_END, nullptr}};
            ShowOutput(param, HINT_BATCH, batch);
        }
        int category = 0;
        long long rows = 0;
        long elapsed = 0;
        SessionStats before{};
        SessionStats after{};
        // Read once per statement, so that the checks before and after the run agree even if
        // g_connected changes meanwhile.
        const bool connected = g_connected == 1;
        if (param->autotrace != 0 && connected)
            ReadSessionStats(&before);
        if (connected) {
            r = ExecuteOneSql(doc, p, kind, param, &category, &rows, &elapsed);
        } else {
            r = 1;
            wfmt_snprintf(g_msg_buf, kMsgBufSize, u"データベースに接続していません");
        }
        // Tested after the run whatever its result: a statement that finished just as the user
        // cancelled also counts as cancelled. It then skips the error block but still gets a
        // result line.
        if (Cancelled(param)) {
            r = ORARC_CANCELLED;
            wfmt_snprintf(g_msg_buf, kMsgBufSize, u"キャンセルしました\n");
        }
        // Taken before the server output is fetched, so that fetching it does not add to the
        // statement's figures.
        if (param->autotrace != 0 && connected)
            ReadSessionStats(&after);
        if (connected && g_option.DBMS_OUTPUT_ENABLE != 0) {
            const int outputResult =
                PrintServerOutput(link, &serverOutput, param->download == nullptr);
            // Ends the run with this code at once, before the statement's result line or its
            // record.
            if (outputResult != ORARC_OK)
                return outputResult;
        }
        if (r != ORARC_OK && r != ORARC_CANCELLED) {
            int errorRow = 0;
            int errorColumn = 0;
            StatementPosition(full, p, s, &errorRow, &errorColumn);
            RebaseErrorPosition(errorRow, errorColumn);
            ViewHint batch[] = {
                {HINT_SHOW_ERROR_POS, g_msg_buf},           {HINT_OUTPUT_BEGIN, nullptr},
                {HINT_OUTPUT_APPEND, HintText(u"Error\n")}, {HINT_OUTPUT_APPEND, g_msg_buf},
                {HINT_OUTPUT_APPEND, HintText(u"\n")},      {HINT_BATCH_END, nullptr}};
            link->UpdateViews(HINT_BATCH, batch);
            if (r == ORARC_PLSQL_COMPILE_ERROR)
                ShowCompileErrors(link, p, errorRow, errorColumn, text->GetLineCount());
            link->UpdateViews(HINT_OUTPUT_SEPARATOR, nullptr);
            // Works from the error text, so it needs g_msg_buf while the message is still there.
            RestoreServerOutputAfterDiscard(g_msg_buf);
            if (kind == SQL_KIND_QUERY && param->download == nullptr) {
                ShowLastResult(param);
                link->UpdateViews(HINT_GRID_RESULT, nullptr);
            }
            // When errors are ignored the loop goes on, and r holds this failure only until a
            // later statement sets it again.
            if (g_option.IGNORE_SQL_ERROR != 1)
                break;
            continue;
        }
        message.Format(u"%s(%ld msec.)\n", g_msg_buf, elapsed);
        {
            ViewHint batch[] = {{HINT_OUTPUT_BEGIN, nullptr},
                                {HINT_OUTPUT_APPEND, HintText(message)},
                                {HINT_OUTPUT_SEPARATOR, nullptr},
                                {HINT_BATCH_END, nullptr}};
            ShowOutput(param, HINT_BATCH, batch);
        }
        if (r == ORARC_OK && param->autotrace != 0) {
            // category is still 0 for a query, since ExecuteOneSql passes it only to
            // exec_non_query.
            if (category == 0)
                PrintAutotracePlan(link, p);
            PrintStatistics(link, &before, &after, rows);
            ShowLastResult(param);
            ViewHint batch[] = {{HINT_GRID_MESSAGE, HintText(message)},
                                {HINT_GRID_RESULT, HintText(full)},
                                {HINT_BATCH_END, nullptr}};
            link->UpdateViews(HINT_BATCH, batch);
        } else if (kind == SQL_KIND_QUERY && param->download == nullptr) {
            // The grid reads only a dataset the worker handed over: the views may take the
            // result later, like the result text.
            ShowLastResult(param);
            ViewHint batch[] = {{HINT_STATUS_TEXT, g_msg_buf},
                                {HINT_GRID_MESSAGE, HintText(message)},
                                {HINT_GRID_RESULT, HintText(full)},
                                {HINT_SHOW_RESULT_PANE, ResultPaneHint(RESULT_PANE_GRID)},
                                {HINT_BATCH_END, nullptr}};
            link->QueueViews(HINT_BATCH, batch);
        }
        // Leaves before RecordStatement, so a cancelled statement never reaches the log or the
        // history.
        if (r == ORARC_CANCELLED)
            break;
        RecordStatement(param, full);
    }
    return r;
}

int ExecuteSqlThread(SqlExecParam* param)
{
    const int result = ExecuteSqlMain(param);
    // The run's log entries are in the file when it ends, whatever ended it.
    if (FlushSqlLog() != 0)
        ShowLogFailure(param->link);
    // The grid's widths belong to the UI thread: the worker asks it and waits.
    if (g_option.ADJUST_COL_WIDTH_AFTER_SELECT != 0 && param->cancelFlag != nullptr &&
        param->cancelFlag->load() == CANCEL_FLAG_RUN) {
        param->link->SetText(WORKER_LINE_PROGRESS + 1, u"グリッドの列幅調整中");
        param->link->UpdateViews(HINT_GRID_AUTOFIT,
                                 const_cast<oci_cancel_flag*>(param->cancelFlag));
    }
    // Cancelling stays possible during the width fit, which is given the flag, and ends before the
    // result is posted. The result sits in a local, so nothing here reads param after Done.
    param->link->EnableCancel(FALSE);
    param->link->Done(result);
    return result;
}
