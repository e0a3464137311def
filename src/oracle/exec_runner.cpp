// The three statement runners over a cursor of their own.
#include "oracle/exec_runner.h"

#include "oracle/full_value_formats.h"
#include "oracle/main_session.h"
#include "oracle/oci_define.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_lob.h"
#include "oracle/oci_env.h"
#include "oracle/oci_message.h"
#include "oracle/oci_object_text.h"
#include "oracle/sql_message.h"
#include "platform/base/file_utils.h"
#include "platform/base/msg_buf.h"
#include "platform/base/progress_sink.h"
#include "platform/base/wformat.h"
#include "text/wstr.h"
#include "text/text_file.h"

#include <new>
#include <string>
#include <vector>

std::atomic<int> g_fetch_record_cnt{100};

namespace {

constexpr int kFileRowsPerFetch = 100;
// Rows between two looks at the cancel flag, and between two progress texts.
constexpr long long kFileCheckRows = 100;

// The cursor and bound values of one run, released in every case.
class Run {
public:
    // A failed allocation leaves a null cursor, which ok() turns into a message; the runners must
    // ask it before they use cursor().
    Run() : m_cursor(new (std::nothrow) oci_cursor)
    {
        if (m_cursor)
            oci_init_cursor(m_cursor);
    }
    ~Run()
    {
        // The cursor goes first because its bind records point into the value buffers. No message
        // buffer is passed, so the text of the error that ended the run stays in g_msg_buf.
        close(false);
        free_bind_values(m_values, m_count);
    }
    // A copy would release the same cursor and values a second time.
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    oci_cursor* cursor() const { return m_cursor; }
    bool ok() const
    {
        if (!m_cursor)
            wfmt_snprintf(g_msg_buf, kMsgBufSize, u"%s", OCI_NO_MEMORY_TEXT);
        return m_cursor != nullptr;
    }
    int bind(exec_bind_map* binds)
    {
        // Only lack of memory fails here; do_bind returns 0 even when it had to warn about a
        // single variable.
        return do_bind(g_session, m_cursor, binds, &m_values, &m_count) == 0 ? ORARC_OK
                                                                             : ORARC_NO_MEMORY;
    }
    void read_back(exec_bind_map* binds) { read_back_binds(m_cursor, binds, m_values, m_count); }
    // Closes the cursor; with report its failure is the result.
    int close(bool report)
    {
        if (!m_cursor)
            return ORARC_OK;
        return oci_del_cursor(g_session, &m_cursor, report ? g_msg_buf : nullptr);
    }

private:
    oci_cursor* m_cursor;
    exec_bind_value** m_values = nullptr;
    int m_count = 0;
};

void result_message(const oci_cursor* cursor)
{
    // The warning counts only when the cursor has both a code and a text for it.
    const WCHAR* warning = cursor->warn_code && cursor->warn_text ? cursor->warn_text : nullptr;
    const CString text = SqlMessageCreator::FormatMessage(cursor->cda.ft, cursor->cda.rpc, warning);
    wfmt_snprintf(g_msg_buf, kMsgBufSize, u"%s", text.GetString());
}

int not_connected()
{
    wfmt_snprintf(g_msg_buf, kMsgBufSize, u"エラー(%s)\n", u"not connected");
    return ORARC_BAD_ARGUMENT;
}

int write_failed(const WCHAR* path)
{
    wfmt_snprintf(g_msg_buf, kMsgBufSize, u"ファイルに書き込めません(ファイル名:%s)\n", path);
    return ORARC_FILE_OPEN;
}

// What a file row writes short: LOB cells written as their size and name.
struct ShortCells {
    long long count = 0;
};

// The cursor's current row as one line: ORARC_OK, ORARC_FILE_OPEN when the file refuses it, or
// the code of a value that could not be read whole or written as text. object_text holds
// OCI_OBJECT_TEXT_BYTES bytes once a row has an object or REF column.
int write_row(CTextFile& file, oci_cursor* cursor, bool tab, int quote,
              std::vector<char>& object_text, ShortCells* short_cells)
{
    for (int c = 0; c < cursor->col_cnt; ++c) {
        // The separator goes before each cell but the first, so a line does not end in one.
        if (c > 0 && file.Write(tab ? u"\t" : u",") != 0)
            return ORARC_FILE_OPEN;
        // Declared outside the branches because text may point into it until the cell is written.
        std::u16string whole;
        const WCHAR* text = oci_get_fetch_str(cursor, c);
        const oci_col_info& col = cursor->cols[c];
        if (col.obj_kind == OCI_OBJ_KIND_OBJECT) {
            // The vector belongs to the caller and keeps its size, so only the first object cell
            // of an export allocates.
            object_text.resize(OCI_OBJECT_TEXT_BYTES);
            if (int rc = oci_object_cell_text(g_session, cursor, c, cursor->fetch_pos,
                                              object_text.data(), g_msg_buf);
                rc != ORARC_OK)
                return rc;
            whole = oci_mb_to_u16(object_text.data());
            text = whole.c_str();
        } else if (col.obj_kind == OCI_OBJ_KIND_LOB && col.define_type == SQLT_CLOB) {
            // The fetched text of a CLOB may be only part of it, so the whole value is read
            // through its locator and replaces that text.
            if (int rc = oci_read_clob_whole(g_session, oci_fetch_lob_info(cursor, c), text,
                                             &whole, g_msg_buf);
                rc != ORARC_OK)
                return rc;
            text = whole.c_str();
        } else if (col.obj_kind == OCI_OBJ_KIND_LOB && cursor->col_inds[c][cursor->fetch_pos] != -1) {
            // Other LOB cells keep the fetched text and are counted for the closing note; the
            // indicator -1 marks a NULL, which has no content to miss.
            ++short_cells->count;
        }
        // Tab-separated cells are written as they are; only CSV cells pass through WriteField with
        // the quote setting.
        if ((tab ? file.Write(text) : file.WriteField(text, quote)) != 0)
            return ORARC_FILE_OPEN;
    }
    return file.Write(file.GetLineEndStr()) == 0 ? ORARC_OK : ORARC_FILE_OPEN;
}

// Said after the result message, so that a file with sizes in place of values is not taken
// for a copy of them.
void report_short_cells(const ShortCells& cells)
{
    if (cells.count == 0)
        return;
    // Appends behind the result message already in the buffer, with the size reduced by what that
    // message uses.
    const size_t used = wstr_len(g_msg_buf);
    wfmt_snprintf(g_msg_buf + used, kMsgBufSize - used,
                  u"\nBLOB・BFILE の値 %lld 個は中身でなく大きさを書きました", cells.count);
}

// Separators and quoting follow write_row, so the names line up with the cells below them; a
// change to one needs the same change in the other.
bool write_header(CTextFile& file, const oci_cursor* cursor, bool tab, int quote)
{
    for (int c = 0; c < cursor->col_cnt; ++c) {
        if (c > 0 && file.Write(tab ? u"\t" : u",") != 0)
            return false;
        const WCHAR* name = cursor->cols[c].wname;
        if ((tab ? file.Write(name) : file.WriteField(name, quote)) != 0)
            return false;
    }
    return file.Write(file.GetLineEndStr()) == 0;
}

int check_cancel(const oci_cancel_flag* flag)
{
    // Without a flag the run cannot be cancelled or paused.
    if (!flag)
        return ORARC_OK;
    // Blocks for as long as the flag says pause, so a paused export stands still between two rows
    // with its cursor open.
    if (oci_wait_while_paused(*flag) != CANCEL_FLAG_CANCEL)
        return ORARC_OK;
    wfmt_snprintf(g_msg_buf, kMsgBufSize, u"キャンセルしました\n");
    return ORARC_CANCELLED;
}

void report_rows(ProgressSink* progress, long long rows)
{
    if (!progress)
        return;
    // The shared message buffer serves as scratch space here, so a result message must be written
    // after the last progress report or it is lost.
    wfmt_snprintf(g_msg_buf, kMsgBufSize, u"検索結果転送中(%lld)", rows);
    progress->SetText(1, g_msg_buf);
}

} // namespace

int exec_query_to_dataset(oci_dataset* ds, const WCHAR* sql, exec_bind_map* binds,
                          ProgressSink* progress, const oci_cancel_flag* cancel_flag,
                          long long* row_cnt)
{
    if (!g_session)
        return not_connected();
    Run run;
    if (!run.ok())
        return ORARC_NO_MEMORY;
    int rc = oci_cre_sel_cursor(g_session, run.cursor(), sql, g_fetch_record_cnt, 1, g_msg_buf);
    // Variables are bound between creating the cursor and executing it; each step runs only if the
    // one before it succeeded.
    if (rc == ORARC_OK)
        rc = run.bind(binds);
    if (rc == ORARC_OK)
        rc = oci_select_dataset(g_session, run.cursor(), ds, g_msg_buf, progress, cancel_flag);
    // The failed step has left its text in g_msg_buf, and the destructor of run closes the cursor
    // without touching it.
    if (rc != ORARC_OK)
        return rc;
    // Built while the cursor is still open, as it reads the function code and row count from it.
    result_message(run.cursor());
    if (row_cnt)
        *row_cnt = ds->row_cnt;
    return run.close(true);
}

int exec_non_query(const WCHAR* sql, int* fn_code, int* category, exec_bind_map* binds,
                   const oci_cancel_flag* cancel_flag, long long* row_cnt)
{
    if (!g_session)
        return not_connected();
    Run run;
    if (!run.ok())
        return ORARC_NO_MEMORY;
    int rc = oci_cre_cursor(g_session, run.cursor(), sql, g_msg_buf);
    if (rc == ORARC_OK)
        rc = run.bind(binds);
    if (rc == ORARC_OK)
        rc = oci_exec_non_block_cursor(g_session, run.cursor(), g_msg_buf, cancel_flag, 0, 1);
    if (rc != ORARC_OK)
        return rc;
    const oci_cursor* cursor = run.cursor();
    // fn_code, category and row_cnt are optional, and they are set only after the statement has
    // succeeded.
    if (fn_code)
        *fn_code = cursor->cda.ft;
    result_message(cursor);
    if (category)
        *category = SqlMessageCreator::GetCategory(cursor->cda.ft);
    if (row_cnt)
        *row_cnt = cursor->cda.rpc;
    // Must come before the close, because it finds the values through the cursor's bind records.
    run.read_back(binds);
    return run.close(true);
}

int exec_query_to_file(CTextFile& file, const WCHAR* path, const WCHAR* sql, int header,
                       exec_bind_map* binds, int quote, ProgressSink* progress,
                       const oci_cancel_flag* cancel_flag)
{
    if (!g_session)
        return not_connected();
    // The path decides only the layout; the rows go to the file object that the caller has opened.
    const bool tab = IsFileExtension(path, u".txt") == 1;
    if (tab)
        quote = 0;
    Run run;
    if (!run.ok())
        return ORARC_NO_MEMORY;
    oci_cursor* cursor = run.cursor();
    int rc = oci_cre_sel_cursor(g_session, cursor, sql, kFileRowsPerFetch, 0, g_msg_buf);
    if (rc == ORARC_OK)
        rc = run.bind(binds);
    // The rows are converted as they are fetched, so the formats hold from execute to the end.
    FullValueFormats formats;
    // Apply reads the column types from the cursor, so it follows the creation, and it must
    // precede the execute. As formats is declared after run, an early return restores the
    // session's formats before the cursor is closed.
    if (rc == ORARC_OK)
        rc = formats.Apply(g_session, cursor, g_msg_buf);
    if (rc == ORARC_OK)
        rc = oci_exec_non_block_cursor(g_session, cursor, g_msg_buf, cancel_flag, 1, 1);
    // Needed for each batch before its rows are written: once here for the rows that came with the
    // execute, then again after each fetch in the loop.
    if (rc == ORARC_OK)
        rc = oci_fetch_lob_text(g_session, cursor, g_msg_buf);
    if (rc != ORARC_OK)
        return rc;
    // Written only after the execute has succeeded, so a statement that fails there adds nothing
    // to the file.
    if (header == 1 && !write_header(file, cursor, tab, quote))
        return write_failed(path);
    long long rows = 0;
    std::vector<char> object_text;
    ShortCells short_cells;
    for (;;) {
        // The first pass writes what the execute brought, before any separate fetch. write_row
        // takes its row from fetch_pos, so the position may advance only after the row is written.
        for (; cursor->fetch_pos < cursor->rows_in_batch; ++cursor->fetch_pos) {
            rc = write_row(file, cursor, tab, quote, object_text, &short_cells);
            // Only a refused write needs its message made here; the other codes come from calls
            // that were given g_msg_buf.
            if (rc == ORARC_FILE_OPEN)
                return write_failed(path);
            if (rc != ORARC_OK)
                return rc;
            // With 250 rows the flag is looked at after rows 100 and 200, and the report after the
            // loop gives the final 250.
            if (++rows % kFileCheckRows == 0) {
                rc = check_cancel(cancel_flag);
                if (rc != ORARC_OK)
                    return rc;
                report_rows(progress, rows);
            }
        }
        // Tested after the batch is written, so the rows of a last, partly filled batch are not
        // dropped.
        if (cursor->end_of_fetch)
            break;
        rc = oci_fetch_sel_cursor(g_session, cursor, g_msg_buf);
        if (rc == ORARC_OK)
            rc = oci_fetch_lob_text(g_session, cursor, g_msg_buf);
        if (rc != ORARC_OK)
            return rc;
    }
    // Called here rather than left to the destructor so that a failure becomes the result of the
    // run; it also empties the list, which leaves the destructor nothing to do.
    if (rc = formats.Restore(g_msg_buf); rc != ORARC_OK)
        return rc;
    // The order matters: the progress text overwrites g_msg_buf, the result message replaces it,
    // and the note on short cells is appended to that.
    report_rows(progress, rows);
    result_message(cursor);
    report_short_cells(short_cells);
    return run.close(true);
}
