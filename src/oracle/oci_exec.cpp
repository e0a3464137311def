// Non-blocking execution and fetching with polling, cancel, pause and the OCI7 path.
#include "oracle/oci_exec.h"

#include "oracle/oci_api.h"
#include "oracle/oci_env.h"
#include "oracle/oci_error.h"
#include "oracle/oci_message.h"
#include "oracle/oci_trace.h"
#include "platform/base/key_state.h"
#include "platform/base/poll_sleep.h"
#include "platform/base/wformat.h"

#include <chrono>
#include <cstring>
#include <new>

namespace {

// Executes statements and fetches rows, repeating a client call while the server is busy so that a
// cancel or pause is noticed between rounds. The session decides the call set: OCI8 executes first
// and then fetches in a separate step, while OCI7 does both in one call. Non-blocking mode belongs
// to the connection, so it is switched on only when something can cancel and is switched off again
// before returning, as later calls may not poll. Each batch leaves its row count, read position
// and end flag in the cursor, where oci_is_fetch_end combines them.
constexpr int kSleepStepMs = 10;
constexpr int kSleepLimitMs = 500;
constexpr int kCompileWithErrors = 24344;
constexpr int kOci7Cancelled = 1013;
constexpr int kOci7NoData = 1403;
constexpr int kOci7NotOpen = 1002;
constexpr int kOci7StillExecuting = 3123;
constexpr ub1 kOci7Warning = 0x01;
constexpr ub1 kOci7CompileWarning = 0x20;
constexpr int kWarnClientBytes = 2048;
constexpr ub2 kFnInsert = 3;
constexpr ub2 kFnUpdate = 5;
constexpr ub2 kFnDelete = 9;
constexpr ub2 kFnMerge = 189;

enum class cancel_result { go_on, cancel, failed };

void sleep_ms(int ms)
{
    poll_sleep(std::chrono::milliseconds(ms));
}

bool can_cancel(const oci_session* s, const oci_cancel_flag* flag)
{
    // With neither a flag nor a callback there is nobody to ask between rounds, so the call may
    // simply block.
    return flag || s->cancel_cb;
}

// Whether the callback or the flag (after any pause) asks to cancel.
bool cancel_wanted(const oci_session* s, const oci_cancel_flag* flag)
{
    // The callback goes first, so its cancel takes effect without waiting for a paused flag.
    if (s->cancel_cb && s->cancel_cb(s->cancel_arg))
        return true;
    return flag && oci_wait_while_paused(*flag) == CANCEL_FLAG_CANCEL;
}

cancel_result oci8_check_cancel_flg(oci_session* s, const oci_cancel_flag* flag, WCHAR* msg)
{
    if (!cancel_wanted(s, flag))
        return cancel_result::go_on;
    // The break only asks the server to stop. The interrupted call has to be repeated until it
    // reports its own end.
    if (g_oci_api.OCIBreak(s->svchp, s->errhp) != OCI_SUCCESS) {
        oci8_get_error(s, msg);
        oci_trace(s, u"\n---\nerror in oci8_check_cancel_flg:\n");
        return cancel_result::failed;
    }
    oci_put_msg(msg, u"キャンセルしました\n");
    return cancel_result::cancel;
}

// Outcome of a polled call. cancelled means that the break was accepted, not that the work
// stopped: the call may still have finished, so callers look at rc first.
struct poll_outcome {
    sword rc = OCI_SUCCESS;
    bool cancelled = false;
    bool break_failed = false;
};

// Repeats a non-blocking call while the server is still busy, asking once to break when the
// user cancels, and sleeping a little longer each round.
template <class Call>
poll_outcome poll_until_done(oci_session* s, const oci_cancel_flag* flag, WCHAR* msg, int ms,
                             Call call)
{
    poll_outcome out;
    for (;;) {
        out.rc = call();
        if (out.rc != OCI_STILL_EXECUTING)
            return out;
        // One attempt to break is enough, whether it worked or failed. Polling goes on either way,
        // because the call is still pending on the connection.
        if (!out.cancelled && !out.break_failed) {
            cancel_result c = oci8_check_cancel_flg(s, flag, msg);
            out.cancelled = c == cancel_result::cancel;
            out.break_failed = c == cancel_result::failed;
        }
        sleep_ms(ms);
        ms = oci_next_poll_sleep(ms);
    }
}

// Sets or clears the server's non-blocking mode; the attribute toggles it.
int oci8_set_non_block_mode(oci_session* s, bool on, WCHAR* msg)
{
    // The current mode has to be read first: setting the attribute when the mode is already right
    // would switch it the wrong way.
    ub1 current = 0;
    if (g_oci_api.OCIAttrGet(s->srvhp, OCI_HTYPE_SERVER, &current, nullptr,
                             OCI_ATTR_NONBLOCKING_MODE, s->errhp) != OCI_SUCCESS ||
        ((current != 0) != on &&
         g_oci_api.OCIAttrSet(s->srvhp, OCI_HTYPE_SERVER, nullptr, 0, OCI_ATTR_NONBLOCKING_MODE,
                              s->errhp) != OCI_SUCCESS)) {
        oci8_get_error(s, msg);
        oci_trace(s, u"\n---\nerror in oci8_exec_non_block_cursor:\n");
        return ORARC_OCI_ERROR;
    }
    return ORARC_OK;
}

int read_row_count(oci_session* s, oci_cursor* cursor, WCHAR* msg)
{
    int count = 0;
    if (oci8_cur_get_row_cnt(s, cursor, &count, msg) != ORARC_OK) {
        oci_trace(s, u"\n---\nerror in oci8_cur_get_row_cnt:\n");
        return ORARC_OCI_ERROR;
    }
    // For a query this count runs over all fetches so far, not just the last batch.
    cursor->cda.rpc = static_cast<ub4>(count);
    return ORARC_OK;
}

// Keeps the first warning of a fetch.
int store_warning(oci_session* s, oci_cursor* cursor, WCHAR* msg)
{
    // A later warning is dropped while a code is stored, and the text buffer, once allocated, is
    // used again.
    if (cursor->warn_code)
        return ORARC_OK;
    if (!cursor->warn_text) {
        cursor->warn_text = new (std::nothrow) WCHAR[OCI_WARN_TEXT_LEN]();
        if (!cursor->warn_text) {
            oci_put_no_memory(msg);
            return ORARC_NO_MEMORY;
        }
    }
    // The spare zero byte keeps the text terminated even if the client fills the whole length it
    // is given.
    char buf[kWarnClientBytes + 1] = "";
    sb4 code = 0;
    g_oci_api.OCIErrorGet(s->errhp, 1, nullptr, &code, reinterpret_cast<OraText*>(buf),
                          kWarnClientBytes, OCI_HTYPE_ERROR);
    size_t n = std::strlen(buf);
    if (n > 0 && buf[n - 1] == '\n')
        buf[n - 1] = '\0';
    cursor->warn_code = code;
    std::u16string w = oci_mb_to_u16(buf);
    wfmt_snprintf(cursor->warn_text, OCI_WARN_TEXT_LEN, u"%s", w.c_str());
    return ORARC_OK;
}

int oci8_fetch(oci_session* s, oci_cursor* cursor, WCHAR* msg, const oci_cancel_flag* flag)
{
    // Block mode 1 makes the fetch block even when a cancel is possible; the poll loop then
    // normally ends after its first call.
    bool non_block = g_oci_fetch_block_mode != 1 && can_cancel(s, flag);
    if (non_block && oci8_set_non_block_mode(s, true, msg) != ORARC_OK)
        return ORARC_OCI_ERROR;
    // The buffer pointer of an object column points past the head of row 0, and rows lie buf_size
    // bytes apart. The heads are zeroed before each fetch so that nothing from the previous batch
    // is left in them.
    for (int c = 0; c < cursor->col_cnt; ++c)
        if (cursor->cols[c].obj_kind == OCI_OBJ_KIND_OBJECT)
            for (int r = 0; r < cursor->rows_per_fetch; ++r)
                std::memset(cursor->col_bufs[c] - OCI_OBJ_HEAD_SIZE +
                                static_cast<size_t>(r) * cursor->cols[c].buf_size,
                            0, OCI_OBJ_HEAD_SIZE);
    int result = ORARC_OK;
    auto [rc, cancelled, break_failed] =
        poll_until_done(s, flag, msg, OCI_FETCH_FIRST_SLEEP_MS, [&] {
            return g_oci_api.OCIStmtFetch(cursor->stmt, s->errhp,
                                          static_cast<ub4>(cursor->rows_per_fetch), OCI_FETCH_NEXT,
                                          OCI_DEFAULT);
        });
    if (rc == OCI_SUCCESS || rc == OCI_SUCCESS_WITH_INFO) {
        if (rc == OCI_SUCCESS_WITH_INFO)
            result = store_warning(s, cursor, msg);
        if (result == ORARC_OK)
            result = read_row_count(s, cursor, msg);
        // Success without the no-data status means that the full batch arrived.
        cursor->rows_in_batch = cursor->rows_per_fetch;
        cursor->fetch_pos = 0;
    } else if (rc == OCI_NO_DATA) {
        result = read_row_count(s, cursor, msg);
        // The count is cumulative, so the remainder is the size of the last batch: 250 rows in
        // batches of 100 leave 50. With exactly 200 rows the third fetch brings none and the
        // remainder is 0.
        cursor->rows_in_batch = static_cast<int>(cursor->cda.rpc % cursor->rows_per_fetch);
        cursor->end_of_fetch = 1;
        cursor->fetch_pos = 0;
    } else if (cancelled) {
        // After a break the connection must be reset before it can take another call. This branch
        // comes after the success and no-data cases, so rows that arrived despite the break are
        // kept.
        g_oci_api.OCIReset(s->svchp, s->errhp);
        result = ORARC_CANCELLED;
    } else {
        oci8_get_cursor_error(s, cursor, msg);
        oci_trace(s, u"\n---\nerror in oci8_exec_non_block_cursor:\n");
        result = ORARC_OCI_ERROR;
    }
    // The request to cancel did not get through, so the caller gets an error even though the rows
    // arrived.
    if (break_failed && result == ORARC_OK)
        result = ORARC_OCI_ERROR;
    if (non_block) {
        // Passing null after a failure keeps the first error text in msg. If only this switch
        // fails, its error becomes the result.
        int off = oci8_set_non_block_mode(s, false, result == ORARC_OK ? msg : nullptr);
        if (result == ORARC_OK)
            result = off;
    }
    return result;
}

int oci8_exec(oci_session* s, oci_cursor* cursor, WCHAR* msg, const oci_cancel_flag* flag,
              int fetch, int iters)
{
    bool non_block = can_cancel(s, flag);
    if (non_block && oci8_set_non_block_mode(s, true, msg) != ORARC_OK)
        return ORARC_OCI_ERROR;
    auto [rc, cancelled, break_failed] =
        poll_until_done(s, flag, msg, OCI_EXEC_FIRST_SLEEP_MS, [&] {
            // A query executes with 0 iterations, which fetches nothing yet; other statements run
            // iters times.
            return g_oci_api.OCIStmtExecute(s->svchp, cursor->stmt, s->errhp,
                                            fetch ? 0 : static_cast<ub4>(iters), 0, nullptr,
                                            nullptr, OCI_DEFAULT);
        });
    int result = ORARC_OK;
    if (rc == OCI_SUCCESS || rc == OCI_SUCCESS_WITH_INFO) {
        ub2 fn = 0;
        g_oci_api.OCIAttrGet(cursor->stmt, OCI_HTYPE_STMT, &fn, nullptr, OCI_ATTR_SQLFNCODE,
                             s->errhp);
        cursor->cda.ft = fn;
        // Only these four statement kinds have their row count read here; for others cda.rpc stays
        // as it was.
        if (fn == kFnInsert || fn == kFnUpdate || fn == kFnDelete || fn == kFnMerge)
            result = read_row_count(s, cursor, msg);
        if (result == ORARC_OK && !fetch && rc == OCI_SUCCESS_WITH_INFO) {
            // A warning other than compile errors is a success that carries its text.
            WCHAR buf[OCI_MSG_LEN];
            // The local buffer makes sure the error is read even when msg is null. Otherwise the
            // test of last_error below would see an older number.
            oci8_get_cursor_error(s, cursor, buf);
            oci_put_msg(msg, buf);
            if (s->last_error == kCompileWithErrors)
                result = ORARC_PLSQL_COMPILE_ERROR;
        }
    } else if (cancelled) {
        g_oci_api.OCIReset(s->svchp, s->errhp);
        result = ORARC_CANCELLED;
    } else {
        oci8_get_cursor_error(s, cursor, msg);
        oci_trace(s, u"\n---\nerror in oci8_exec_non_block_cursor:\n");
        // Rows processed before the failure are still reported through cda.rpc. If this query
        // fails too, it is ignored so that the statement's own error stands.
        int ignored = 0;
        if (g_oci_api.OCIAttrGet(cursor->stmt, OCI_HTYPE_STMT, &ignored, nullptr,
                                 OCI_ATTR_ROW_COUNT, s->errhp) == OCI_SUCCESS)
            cursor->cda.rpc = static_cast<ub4>(ignored);
        result = ORARC_OCI_ERROR;
    }
    if (break_failed && result == ORARC_OK)
        result = ORARC_OCI_ERROR;
    if (non_block) {
        // Blocking mode returns before the fetch below, which makes its own choice of mode.
        int off = oci8_set_non_block_mode(s, false, result == ORARC_OK ? msg : nullptr);
        if (result == ORARC_OK)
            result = off;
    }
    if (result == ORARC_OK && fetch)
        result = oci8_fetch(s, cursor, msg, flag);
    return result;
}

// Returns the error code itself, so that callers can pass it straight on. The error must still be
// in the cursor area, so no other call on that cursor may come between.
int oci7_fail(oci_session* s, oci_cursor* cursor, WCHAR* msg, const char16_t* header)
{
    oci_trace_text(s, header);
    oci_get_cursor_error(s, cursor, msg);
    return ORARC_OCI_ERROR;
}

int oci7_exec(oci_session* s, oci_cursor* cursor, WCHAR* msg, const oci_cancel_flag* flag,
              int fetch)
{
    const char16_t* header = u"\n---\nerror in oci_exec_non_block_cursor:\n";
    bool non_block = can_cancel(s, flag);
    if (non_block && g_oci_api.onbset(&s->lda) != 0) {
        oci_trace_text(s, header);
        oci_get_error(s, msg);
        return ORARC_OCI_ERROR;
    }
    int ms = OCI_EXEC_FIRST_SLEEP_MS;
    for (;;) {
        // oexfet executes and fetches the first batch in one call, so this path needs no separate
        // fetch afterwards.
        if (fetch)
            g_oci_api.oexfet(&cursor->cda, static_cast<ub4>(cursor->rows_per_fetch), 0, 0);
        else
            g_oci_api.oexec(&cursor->cda);
        if (cursor->cda.rc != kOci7StillExecuting)
            break;
        // Unlike the OCI8 loop, a cancel ends this one at once: the call is not repeated after the
        // break.
        if (cancel_wanted(s, flag)) {
            g_oci_api.obreak(&s->lda);
            int code = s->lda.rc;
            // After the break, 0, 1013 (cancelled) and 1403 (no data) all count as a successful
            // cancel; other codes are reported as errors.
            if (code == 0 || code == kOci7Cancelled || code == kOci7NoData) {
                if (g_oci_api.onbclr(&s->lda) != 0) {
                    oci_trace(s, u"\n---\nerror in oci_check_cancel_flg:\n");
                    oci_get_error(s, msg);
                    return ORARC_OCI_ERROR;
                }
                oci_put_msg(msg, u"キャンセルしました\n");
                return ORARC_CANCELLED;
            }
            oci_trace(s, u"\n---\nerror in oci_check_cancel_flg:\n");
            // The error is read before onbclr, which writes its own return code into the same
            // logon area.
            oci_get_error(s, msg);
            g_oci_api.onbclr(&s->lda);
            return ORARC_OCI_ERROR;
        }
        sleep_ms(ms);
        ms = oci_next_poll_sleep(ms);
    }
    int code = cursor->cda.rc;
    // The test of rows_per_fetch also keeps the remainder below from dividing by zero.
    if (code == kOci7NoData && cursor->rows_per_fetch > 0) {
        cursor->end_of_fetch = 1;
        cursor->rows_in_batch = static_cast<int>(cursor->cda.rpc % cursor->rows_per_fetch);
    } else if (code != 0) {
        // The error text is fetched before the mode is cleared, so that the later call cannot
        // disturb it.
        int rc = oci7_fail(s, cursor, msg, header);
        if (non_block)
            g_oci_api.onbclr(&s->lda);
        return rc;
    } else {
        // This is the first batch of the execution, so the running count is the batch size and no
        // remainder is needed.
        cursor->rows_in_batch = static_cast<int>(cursor->cda.rpc);
    }
    cursor->fetch_pos = 0;
    if (non_block && g_oci_api.onbclr(&s->lda) != 0) {
        oci_trace_text(s, header);
        oci_get_error(s, msg);
        return ORARC_OCI_ERROR;
    }
    ub1 warn = cursor->cda.wrn;
    // Both bits must be set: 0x21 is reported as a compile error, while 0x20 or 0x01 alone is not.
    if (!fetch && (warn & kOci7Warning) && (warn & kOci7CompileWarning)) {
        oci_put_msg(msg, u"PL/SQLのコンパイルエラーです\n");
        return ORARC_PLSQL_COMPILE_ERROR;
    }
    return ORARC_OK;
}

int oci7_fetch(oci_session* s, oci_cursor* cursor, WCHAR* msg)
{
    g_oci_api.ofen(&cursor->cda, cursor->rows_per_fetch);
    int code = cursor->cda.rc;
    if (code == kOci7NoData) {
        cursor->end_of_fetch = 1;
        // As under OCI8, the count covers all batches, and the remainder is what the last one
        // brought.
        cursor->rows_in_batch = static_cast<int>(cursor->cda.rpc % cursor->rows_per_fetch);
    } else if (code == kOci7NotOpen) {
        cursor->end_of_fetch = 1;
    } else if (code != 0) {
        return oci7_fail(s, cursor, msg, u"\n---\nerror in oci_fetch_sel_cursor: \n");
    } else {
        cursor->rows_in_batch = cursor->rows_per_fetch;
    }
    // Reading starts again at the first row, since the new batch overwrote the old one in the same
    // buffers.
    cursor->fetch_pos = 0;
    return ORARC_OK;
}

} // namespace

int oci_next_poll_sleep(int ms)
{
    // From 10 the pause grows to 20, 30 and so on up to 500, then stays. A start that is not a
    // multiple of 10 can end slightly above, as 495 becomes 505.
    return ms < kSleepLimitMs ? ms + kSleepStepMs : ms;
}

int oci_wait_while_paused(const oci_cancel_flag& flag)
{
    int state = flag.load(std::memory_order_relaxed);
    // There is no time limit, and the session's callback is not asked meanwhile; only a change of
    // the flag ends the wait.
    while (state == CANCEL_FLAG_PAUSE) {
        sleep_ms(OCI_PAUSE_SLEEP_MS);
        state = flag.load(std::memory_order_relaxed);
    }
    return state;
}

int oci_exec_non_block_cursor(oci_session* session, oci_cursor* cursor, WCHAR* msg,
                              const oci_cancel_flag* cancel_flag, int fetch, int iters)
{
    // The OCI7 path takes no iters, so a repeat count has an effect only under OCI8.
    if (oci_use_oci7(session))
        return oci7_exec(session, cursor, msg, cancel_flag, fetch);
    return oci8_exec(session, cursor, msg, cancel_flag, fetch, iters);
}

int oci_fetch_sel_cursor(oci_session* session, oci_cursor* cursor, WCHAR* msg)
{
    if (oci_use_oci7(session))
        return oci7_fetch(session, cursor, msg);
    // No flag is passed, but a callback set in the session can still cancel this fetch.
    return oci8_fetch(session, cursor, msg, nullptr);
}

int oci_is_fetch_end(const oci_cursor* cursor)
{
    // The end flag is set when the last batch arrives, while its rows are still unread. With 50
    // rows in it, position 49 gives 0 and position 50 gives 1.
    return cursor->end_of_fetch && cursor->fetch_pos >= cursor->rows_in_batch ? 1 : 0;
}

int oci8_cur_get_row_cnt(oci_session* session, oci_cursor* cursor, int* count, WCHAR* msg)
{
    ub4 n = 0;
    // On failure count is left unchanged, so callers must test the result before using it.
    if (g_oci_api.OCIAttrGet(cursor->stmt, OCI_HTYPE_STMT, &n, nullptr, OCI_ATTR_ROW_COUNT,
                             session->errhp) != OCI_SUCCESS) {
        oci8_get_error(session, msg);
        return ORARC_OCI_ERROR;
    }
    *count = static_cast<int>(n);
    return ORARC_OK;
}

int oci_exec_sql(oci_session* session, const WCHAR* sql, WCHAR* msg)
{
    oci_cursor cursor;
    // Must come before anything that can fail, because the cursor is closed below even when its
    // creation did not succeed.
    oci_init_cursor(&cursor);
    int rc = oci_cre_cursor(session, &cursor, sql, msg);
    if (rc == ORARC_OK)
        rc = oci_exec_non_block_cursor(session, &cursor, msg, nullptr, 0, 1);
    // A failed statement keeps its own text and code; an error in closing is reported only when
    // the statement succeeded.
    int closed = oci_close_cursor(session, &cursor, rc == ORARC_OK ? msg : nullptr);
    return rc != ORARC_OK ? rc : closed;
}

int oci_esc_key_pressed(int)
{
    // The high bit tells that the key is down at this moment, so a press between two calls can go
    // unnoticed.
    return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) ? 1 : 0;
}
