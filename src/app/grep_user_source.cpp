// The stored-source grep: the query, the object reader and the per-object search.
#include "app/grep_user_source.h"

#include "controls/common/check_grep_cancel.h"
#include "controls/common/search_messages.h"
#include "controls/edit/edit_ctrl.h"
#include "oracle/oci_cursor.h"
#include "oracle/oci_define.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_result.h"
#include "platform/base/progress_sink.h"
#include "platform/base/wformat.h"
#include "platform/ui/message_queue.h"
#include "text/edit_data.h"
#include "text/regex/regex.h"

#include <memory>

namespace {

// Runs one ordered query over USER_SOURCE, rebuilds the text of each stored object from its rows,
// and searches that text line by line, sending every hit line to the output editor.
// GrepUserSourceThreadProc wraps GrepUserSource, which compiles the pattern, opens the cursor and
// hands both to SearchObjects. That loop alternates ReadSourceObject and GrepSourceObject until
// the rows end, the user cancels or the database layer reports an error. The cursor's fetch_pos is
// the state they share: reading one object leaves it on the first row of the next, so nothing else
// may move it in between.
constexpr int kFetchRows = 100;
// ReadSourceObject: the rows ended after the object read.
constexpr int kRowsEnded = 50;
// Cancelled inside the object loop; told as GREP_SOURCE_CANCELLED after the final check.
constexpr int kCancelledInLoop = 1013;

// ReadSourceObject sees the end of an object by a change of name or type, so these two must lead
// the sort. Sorting by line last keeps the joined text in source order, on which the reported line
// numbers depend.
const WCHAR kSourceQuery[] = u"select name, type, line, text \n"
                             u"from user_source \n"
                             u"order by name, type, line \n";

struct PatternFree {
    void operator()(rx_pattern* p) const { rx_free(p); }
};

// The cursor over USER_SOURCE with the columns it reads.
struct SourceCursor {
    oci_session* session;
    oci_cursor cursor;
    // The columns stay at -1 until GrepUserSource looks them up by name; a negative index there
    // keeps the query from being executed.
    int nameColumn = -1;
    int typeColumn = -1;
    int textColumn = -1;

    // Until end_of_fetch is set, a batch counts as full. With rows_per_fetch at 100 and a last
    // batch of 30 rows, this gives 100 for the earlier batches and 30 for the last.
    int RowsInBatch() const
    {
        return cursor.end_of_fetch ? cursor.rows_in_batch : cursor.rows_per_fetch;
    }
    bool AtEnd() const { return cursor.end_of_fetch && cursor.fetch_pos >= RowsInBatch(); }
};

// Moves to the next row, fetching the next batch when this one is used up: 0, kRowsEnded, or
// the layer's code.
int NextRow(SourceCursor& source, WCHAR* message)
{
    ++source.cursor.fetch_pos;
    if (source.cursor.fetch_pos < source.RowsInBatch())
        return 0;
    // The last batch is used up, so no further fetch is tried.
    if (source.cursor.end_of_fetch)
        return kRowsEnded;
    const int rc = oci_fetch_sel_cursor(source.session, &source.cursor, message);
    if (rc != ORARC_OK)
        return rc;
    source.cursor.fetch_pos = 0;
    // A fetch may succeed and still bring no rows, for instance when the total is an exact
    // multiple of the batch size; that also counts as the end.
    return source.RowsInBatch() > 0 ? 0 : kRowsEnded;
}

// Reads the object starting at the current row: its name, type and text (one source line per
// text line). 0 with the cursor on the next object's first row, kRowsEnded after the last.
int ReadSourceObject(SourceCursor& source, std::u16string& text, std::u16string& name,
                     std::u16string& type, WCHAR* message)
{
    oci_cursor* cursor = &source.cursor;
    // Name and type are copied before the cursor moves, because the rows that follow are compared
    // with them. The caller must have the cursor on a valid row.
    name = oci_get_fetch_str(cursor, source.nameColumn);
    type = oci_get_fetch_str(cursor, source.typeColumn);
    text.clear();
    for (;;) {
        // Nothing is put between the pieces, since USER_SOURCE rows carry their own line breaks.
        text += oci_get_fetch_str(cursor, source.textColumn);
        const int rc = NextRow(source, message);
        if (rc != 0)
            return rc;
        if (name != oci_get_fetch_str(cursor, source.nameColumn) ||
            type != oci_get_fetch_str(cursor, source.typeColumn))
            return 0;
    }
}

// Pastes a line per matching row of the object's text; 1 when the user cancelled.
int GrepSourceObject(const std::u16string& text, HWND output, const std::u16string& title,
                     ProgressSink* dialog, WCHAR* message, rx_pattern* pattern, int* hitCount)
{
    if (dialog != nullptr)
        dialog->SetText(2, wfmt_format(u"オブジェクト: %s", title.c_str()).c_str());
    CEditData data;
    data.SetText(text);
    const int rows = data.GetLineCount();
    POINT pos = {0, 0};
    for (int row = 0; row < rows;) {
        // A negative result means either no further hit or a cancelled search; m_searchStatus
        // tells the two apart.
        if (data.SearchLines(&pos, 1, row, rows - row, pattern) < 0)
            return data.m_searchStatus == RX_CANCELLED ? 1 : 0;
        const int r = pos.y;
        // Rows count from 0 and the printed line from 1, so a hit in row 4 of "PROCEDURE : FOO"
        // starts with "PROCEDURE : FOO(5): ", the form ParseSourceHitLine reads back.
        std::u16string line = wfmt_format(u"%s(%d): ", title.c_str(), r + 1);
        line.append(data.GetLineText(r), static_cast<size_t>(data.GetLineLength(r)));
        line += u'\n';
        ::SendMessage(output, WM_EDIT_PASTESTRING, reinterpret_cast<WPARAM>(line.c_str()), 0);
        ++*hitCount;
        if (CheckGrepCancel(dialog, message))
            return 1;
        // Going on after the hit row lists a line once however many matches it holds, so hit_count
        // counts lines, not matches.
        row = r + 1;
    }
    return 0;
}

// Expects the first batch to be fetched already and to hold at least one row, which GrepUserSource
// checks.
int SearchObjects(SourceCursor& source, GrepUserSourceThreadParam* param, rx_pattern* pattern)
{
    std::u16string text, name, type;
    for (;;) {
        if (CheckGrepCancel(param->dialog, param->message))
            return kCancelledInLoop;
        const int read = ReadSourceObject(source, text, name, type, param->message);
        // kRowsEnded is no failure here: the object just read is complete and must still be
        // searched before the loop ends.
        if (read != 0 && read != kRowsEnded)
            return read;
        const std::u16string title = type + u" : " + name;
        if (GrepSourceObject(text, param->output, title, param->dialog, param->message, pattern,
                             &param->hit_count))
            return GREP_SOURCE_CANCELLED;
        if (read == kRowsEnded)
            return GREP_SOURCE_DONE;
    }
}

} // namespace

int GrepUserSource(GrepUserSourceThreadParam* param)
{
    // The flags are the reverse of the options: match_case 1 with match_width 0 gives
    // RX_WIDTH_INSENSITIVE alone.
    const int flags =
        (param->match_case ? 0 : RX_IGNORE_CASE) | (param->match_width ? 0 : RX_WIDTH_INSENSITIVE);
    std::unique_ptr<rx_pattern, PatternFree> pattern(
        param->regex ? rx_compile(param->search_text, flags)
                     : rx_compile_literal(param->search_text, flags));
    // Returns before the cursor is initialised, so there is nothing to close.
    if (!pattern)
        return GREP_SOURCE_BAD_PATTERN;
    SourceCursor source{param->session, {}};
    oci_init_cursor(&source.cursor);
    int rc = oci_cre_sel_cursor(param->session, &source.cursor, kSourceQuery, kFetchRows, 0,
                                param->message);
    if (rc == ORARC_OK) {
        if (param->dialog != nullptr)
            param->dialog->SetText(1, u"USER_SOURCEを検索中");
        source.nameColumn = oci_get_col_index(source.cursor.cols, source.cursor.col_cnt, u"NAME");
        source.typeColumn = oci_get_col_index(source.cursor.cols, source.cursor.col_cnt, u"TYPE");
        source.textColumn = oci_get_col_index(source.cursor.cols, source.cursor.col_cnt, u"TEXT");
        if (source.nameColumn < 0 || source.typeColumn < 0 || source.textColumn < 0)
            rc = GREP_SOURCE_CANCELLED;
        else
            rc = oci_exec_non_block_cursor(param->session, &source.cursor, param->message, nullptr,
                                           1, 1);
        // With no stored source at all the search is skipped and rc stays ORARC_OK, leaving
        // hit_count at 0.
        if (rc == ORARC_OK && source.RowsInBatch() > 0)
            rc = SearchObjects(source, param, pattern.get());
    }
    // A failure to close must not hide the search's own message.
    WCHAR closeMessage[kGrepMessageSize] = {};
    // Runs after a failed create or execute too. The outcome of the close does not change rc.
    oci_close_cursor(param->session, &source.cursor,
                     rc == ORARC_OK ? param->message : closeMessage);
    return rc;
}

int GrepUserSourceThreadProc(GrepUserSourceThreadParam* param)
{
    param->hit_count = 0;
    int result = GrepUserSource(param);
    // Translated before the dialog check, so that the inner code does not get out even when there
    // is no dialog.
    if (result == kCancelledInLoop)
        result = GREP_SOURCE_CANCELLED;
    if (param->dialog != nullptr) {
        // A cancel that arrives after the last check in the loop still wins over the result, so it
        // must be asked before Done reports.
        if (CheckGrepCancel(param->dialog, param->message))
            result = GREP_SOURCE_CANCELLED;
        param->dialog->Done(result);
    }
    // Only a finished search gets the count text; after an error, message keeps what the database
    // layer wrote.
    if (result == GREP_SOURCE_DONE && param->message != nullptr)
        wfmt_snprintf(param->message, kGrepMessageSize, u"%d個，検索されました。\n",
                      param->hit_count);
    param->result = result;
    return result;
}
