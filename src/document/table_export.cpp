// The INSERT export: its query, the statement prefix from the dictionary, one statement per
// fetched row with each value written as a literal of its type, progress and cancel every 100
// rows, and the thread procedure of the data-export command.
#include "document/table_export.h"

#include "document/copy_name.h"
#include "document/exec_worker_link.h"
#include "document/object_value_sql.h"
#include "document/pevrane_doc.h"
#include "document/value_transfer.h"
#include "oracle/dictionary.h"
#include "oracle/oci_cursor.h"
#include "oracle/oci_define.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_lob.h"
#include "oracle/oci_select.h"
#include "oracle/sql_name.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "settings/option_data.h"
#include "text/edit_data.h"
#include "text/wstr.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Turns table rows into INSERT statements. One filtered column list yields the select list, the
// names in the prefix and the conversion of each cell, so a position means the same column in all
// three. WalkExportRows fetches, AppendValue fills an ExportedRow, and a callback either writes
// that row to the editor text or keeps it for the caller. A row with a BLOB too long for one
// literal becomes a PL/SQL block instead of a bare statement. Errors travel as ORARC codes with
// their text in message; the first one ends the walk, and rows already written stay in the output.
constexpr int kFetchRows = 100;
constexpr long long kProgressRows = 100;
// Counted before escaping. 1024 UTF-16 units take at most 3072 bytes in UTF-8, below Oracle's
// usual limit of 4000 bytes for a string literal.
constexpr size_t kClobChunkUnits = 1024;
// A statement is gathered in a buffer of this many units before it goes into the output.
constexpr size_t kRowBufferUnits = 4096;
constexpr int kTypeClob = 112;
constexpr int kTypeBlob = 113;
constexpr BYTE kNationalCharsetForm = 2;

// A name from the catalog inside double quotes, any quote in it doubled.
CString QuotedName(const WCHAR* name)
{
    // The name A"B becomes "A""B". Being quoted, a name reaches the server in the exact case of
    // the catalog.
    CString text(name);
    text.Replace(u"\"", u"\"\"");
    return u"\"" + text + u"\"";
}

const WCHAR kCancelled[] = u"キャンセルしました\n";

// The columns a statement names: the server computes virtual and GENERATED ALWAYS identity
// columns itself and refuses a value for them. Newest dictionary first; an older server has no
// identity columns (an older one still no virtual columns either).
const WCHAR* const kExportColumnQueries[] = {
    u"select c.column_name, c.data_type, c.virtual_column, \n"
    u"\t(select i.generation_type from all_tab_identity_cols i \n"
    u"\twhere i.owner = c.owner and i.table_name = c.table_name \n"
    u"\tand i.column_name = c.column_name) generation_type \n"
    u"from all_tab_cols c \n"
    u"where c.owner = :X0 \n"
    u"and c.table_name = :X1 \n"
    u"and c.hidden_column = 'NO' \n"
    u"order by c.column_id",
    u"select column_name, data_type, virtual_column, '' generation_type \n"
    u"from all_tab_cols \n"
    u"where owner = :X0 \n"
    u"and table_name = :X1 \n"
    u"and hidden_column = 'NO' \n"
    u"order by column_id",
    u"select column_name, data_type, 'NO' virtual_column, '' generation_type \n"
    u"from all_tab_columns \n"
    u"where owner = :X0 \n"
    u"and table_name = :X1 \n"
    u"order by column_id",
};
constexpr int kColumnRows = 100;

// How the statements write names of the table's schema: qualify 1 after their owner.
struct ExportNames {
    int qualify;
    const WCHAR* owner;
};

} // namespace

int ReadExportColumns(oci_session* session, const WCHAR* owner, const WCHAR* table,
                      std::vector<ExportColumn>* columns, WCHAR* message)
{
    TempDataset ds = make_temp_dataset();
    if (!ds) {
        wfmt_snprintf(message, kMsgBufSize, u"メモリ確保に失敗しました\n");
        return ORARC_NO_MEMORY;
    }
    int rc = ORARC_OK;
    // Any error moves on to the next query, not just one about an unknown column; if all fail, the
    // code of the last attempt is returned.
    for (const WCHAR* query : kExportColumnQueries) {
        rc = oci_select(session, ds.get(), query, kColumnRows, message, u"SS", owner, table);
        if (rc == ORARC_OK)
            break;
        // Clears what the failed attempt may have left, so the next query starts with an empty
        // dataset.
        oci_empty_dataset(ds.get());
    }
    if (rc != ORARC_OK)
        return rc;
    for (int row = 0; row < ds->row_cnt; ++row) {
        const WCHAR* type = oci_get_data(ds.get(), row, 1);
        // Columns 2 and 3 are virtual_column and generation_type; the older queries select
        // constants in those places, so the positions hold for all three. An identity column of
        // another generation type, such as BY DEFAULT, is still written.
        const bool made = std::u16string_view(oci_get_data(ds.get(), row, 2)) == u"YES" ||
                          std::u16string_view(oci_get_data(ds.get(), row, 3)) == u"ALWAYS";
        // Computed columns are returned too, marked as not written; callers that build statements
        // filter them with WrittenColumns. Entries are appended, so what the vector already held
        // stays.
        columns->push_back({oci_get_data(ds.get(), row, 0), type, TransferOf(type), !made});
    }
    return ORARC_OK;
}

namespace {

// The columns a statement writes.
std::vector<ExportColumn> WrittenColumns(const std::vector<ExportColumn>& columns)
{
    std::vector<ExportColumn> written;
    std::copy_if(columns.begin(), columns.end(), std::back_inserter(written),
                 [](const ExportColumn& column) { return column.written; });
    return written;
}

// The select list of the export: each column converted as its transfer says.
CString ExportSelectList(const std::vector<ExportColumn>& columns)
{
    CString list;
    for (const ExportColumn& column : columns) {
        if (!list.IsEmpty())
            list += u", ";
        const CString name = QuotedName(column.name);
        // A column with a transfer is selected through a conversion, and AppendValue has to undo
        // exactly that one with AppendTransferred; both take it from the same ExportColumn.
        if (column.transfer == nullptr)
            list += name;
        else
            list += TransferFetch(*column.transfer, name.str()).c_str();
    }
    return list;
}

// Pieces of a statement gathered into few, large insertions at the output's caret.
class RowBuffer {
public:
    explicit RowBuffer(CEditData* output) : m_output(output) { m_text.reserve(kRowBufferUnits); }

    void Append(std::u16string_view piece)
    {
        // A piece that would fill the buffer goes out directly after what was gathered, which
        // keeps the order: with 4000 units held, a piece of 100 flushes the 4000 and is then
        // written itself.
        if (m_text.size() + piece.size() < kRowBufferUnits) {
            m_text.append(piece);
            return;
        }
        Flush();
        Write(piece);
    }
    // False when the output could not take the text (out of memory).
    bool Flush()
    {
        // Has to be called after the last Append, as no destructor writes the remainder.
        Write(m_text);
        m_text.clear();
        return m_ok;
    }

private:
    void Write(std::u16string_view text)
    {
        // After one failed insertion nothing more is written, so the output cannot get later
        // pieces behind a gap; the failure is kept until Flush reports it.
        if (m_ok && !text.empty() && m_output->InsertLines(text) != 0)
            m_ok = false;
    }

    CEditData* m_output;
    std::u16string m_text;
    bool m_ok = true;
};

void AppendLiteral(std::u16string* out, std::u16string_view text)
{
    out->push_back(u'\'');
    EscapeLiteral(out, text);
    out->push_back(u'\'');
}

std::u16string DecimalText(size_t n)
{
    // The digits are ASCII, so widening each char gives the right UTF-16 text.
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// A BLOB as its bytes: one HEXTORAW literal when they fit in it, else a temporary LOB of the
// row's block filled by appending literal after literal.
void AppendBlob(ExportedRow* row, std::string_view bytes)
{
    std::u16string& value = row->values.back();
    // NULL was handled before this call, so no bytes means an empty BLOB, which must stay distinct
    // from NULL.
    if (bytes.empty()) {
        value.append(u"EMPTY_BLOB()");
        return;
    }
    if (bytes.size() <= kRawLiteralBytes) {
        value.append(u"HEXTORAW('");
        AppendHexText(&value, bytes);
        value.append(u"')");
        return;
    }
    // The counter makes the names unique within the row (lob1, lob2), and a count above zero makes
    // WriteInsertRow wrap the statement in a block. The value itself is then just the variable's
    // name.
    const std::u16string name = u"lob" + DecimalText(++row->blocks);
    value.append(name);
    row->declarations.append(u"\t" + name + u" BLOB;\n");
    row->appends.append(u"\tDBMS_LOB.CREATETEMPORARY(" + name + u", TRUE);\n");
    // A value two and a half times kRawLiteralBytes long takes three appends, the last with the
    // remaining half, since substr stops at the end. The amount given to WRITEAPPEND counts bytes,
    // not hex digits.
    for (size_t at = 0; at < bytes.size(); at += kRawLiteralBytes) {
        const std::string_view piece = bytes.substr(at, kRawLiteralBytes);
        row->appends.append(u"\tDBMS_LOB.WRITEAPPEND(" + name + u", " +
                            DecimalText(piece.size()) +
                            u", HEXTORAW('");
        AppendHexText(&row->appends, piece);
        row->appends.append(u"'));\n");
    }
}

// The value of one column of the current row as SQL.
int AppendValue(ExportedRow* row, oci_session* session, oci_cursor* cursor, int col,
                const ExportColumn& column, int qualify, const WCHAR* owner, WCHAR* message)
{
    // Each call adds one entry, so values stay in column order; AppendBlob relies on back() being
    // this column's entry.
    row->values.emplace_back();
    std::u16string* out = &row->values.back();
    const oci_col_info& info = cursor->cols[col];
    // Its NULL is in its own null structure, not in the indicator array.
    if (info.obj_kind == OCI_OBJ_KIND_OBJECT)
        return AppendObjectValueSql(out, session, cursor, col, cursor->fetch_pos, qualify, owner,
                                    column.name, message);
    // An indicator of -1 is Oracle's mark for NULL. It is tested before the cell's text or locator
    // is read.
    if (cursor->col_inds[col][cursor->fetch_pos] == -1) {
        out->append(u"NULL");
        return ORARC_OK;
    }
    // Comes before the switch on the type, because the select list has already converted such a
    // column and the described type is that of the conversion.
    if (column.transfer != nullptr) {
        AppendTransferred(out, *column.transfer, oci_get_fetch_str(cursor, col));
        return ORARC_OK;
    }
    switch (info.data_type) {
    case kTypeClob: {
        std::u16string value;
        oci_lob_info* lob =
            info.obj_kind == OCI_OBJ_KIND_LOB ? oci_fetch_lob_info(cursor, col) : nullptr;
        if (const int rc = oci_read_clob_whole(session, lob, oci_get_fetch_str(cursor, col),
                                               &value, message);
            rc != ORARC_OK)
            return rc;
        // An empty CLOB is not NULL: it is made again as an empty one.
        if (value.empty())
            out->append(u"EMPTY_CLOB()");
        else
            AppendClobChunks(out, value, info.charset_form == kNationalCharsetForm);
        return ORARC_OK;
    }
    // A cell not held as a locator leaves the switch and is written as a quoted literal below.
    case kTypeBlob: {
        // The cell's text only describes the value; the bytes are read from its locator.
        if (info.obj_kind != OCI_OBJ_KIND_LOB)
            break;
        std::string bytes;
        if (const int rc = oci_read_blob_bytes(session, oci_fetch_lob_info(cursor, col), &bytes,
                                                   message);
            rc != ORARC_OK)
            return rc;
        AppendBlob(row, bytes);
        return ORARC_OK;
    }
    default:
        break;
    }
    // Any other value without a transfer is written in quotes, and Oracle converts it to the
    // column's type on insert.
    AppendLiteral(out, oci_get_fetch_str(cursor, col));
    return ORARC_OK;
}

int WriteInsertRow(CEditData* output, const CString& prefix, const ExportedRow& row,
                   WCHAR* message)
{
    // With one long BLOB the text runs DECLARE, the lob1 declaration, BEGIN, the calls that fill
    // it, the INSERT with lob1 among its values, END; and a slash on its own line, which ends a
    // block in SQL*Plus scripts. The prefix already ends in "VALUES(", so only the closing
    // parenthesis is added here.
    RowBuffer buffer(output);
    const bool block = row.blocks > 0;
    if (block) {
        buffer.Append(u"DECLARE\n");
        buffer.Append(row.declarations);
        buffer.Append(u"BEGIN\n");
        buffer.Append(row.appends);
    }
    buffer.Append(prefix.str());
    for (size_t col = 0; col < row.values.size(); ++col) {
        if (col > 0)
            buffer.Append(u",");
        buffer.Append(row.values[col]);
    }
    buffer.Append(block ? u");\nEND;\n/\n" : u");\n");
    // The one check needed for all the appends above, since the buffer remembers a failure.
    if (!buffer.Flush()) {
        wfmt_snprintf(message, kMsgBufSize, u"メモリ確保に失敗しました\n");
        return ORARC_NO_MEMORY;
    }
    return ORARC_OK;
}

void ReportFetched(ExecWorkerLink* window, long long rows)
{
    if (window == nullptr)
        return;
    CString text;
    text.Format(u"検索結果転送中(%lld)", rows);
    window->SetText(WORKER_LINE_PROGRESS + 1, text);
}

// The cursor of one export, closed on every way out.
class ExportCursor {
public:
    // Initialized at once, because the destructor closes the cursor even when creating it failed.
    explicit ExportCursor(oci_session* session) : m_session(session) { oci_init_cursor(&m_cursor); }
    // No message buffer is passed, so closing cannot overwrite the error text of the export.
    ~ExportCursor() { oci_close_cursor(m_session, &m_cursor, nullptr); }
    // A copy would close the same cursor a second time.
    ExportCursor(const ExportCursor&) = delete;
    ExportCursor& operator=(const ExportCursor&) = delete;

    oci_cursor* get() { return &m_cursor; }

private:
    oci_session* m_session;
    oci_cursor m_cursor;
};

// Runs the export's query for columns and hands each row, written as the export writes values,
// to take; the walk stops at the first code take returns that is not ORARC_OK.
template <typename Take>
int WalkExportRows(oci_session* session, const CString& query,
                   const std::vector<ExportColumn>& columns, const ExportNames& names,
                   WCHAR* message, const oci_cancel_flag* cancel, Take take)
{
    ExportCursor holder(session);
    oci_cursor* cursor = holder.get();
    int rc = oci_cre_sel_cursor(session, cursor, query, kFetchRows, 0, message);
    if (rc == ORARC_OK)
        rc = oci_exec_non_block_cursor(session, cursor, message, cancel, 1, 1);
    // Needed for the rows that come with the execute and again after each later fetch, so the LOB
    // text belongs to the batch being read.
    if (rc == ORARC_OK)
        rc = oci_fetch_lob_text(session, cursor, message);
    if (rc != ORARC_OK)
        return rc;
    // The column list was read from the dictionary in an earlier step. With another count, cells
    // would be paired with the wrong columns or the index would run past the list.
    if (cursor->col_cnt != static_cast<int>(columns.size())) {
        wfmt_snprintf(message, kMsgBufSize, u"列の数が変わりました\n");
        return ORARC_OCI_ERROR;
    }
    while (!oci_is_fetch_end(cursor)) {
        if (cursor->fetch_pos >= cursor->rows_in_batch) {
            rc = oci_fetch_sel_cursor(session, cursor, message);
            if (rc == ORARC_OK)
                rc = oci_fetch_lob_text(session, cursor, message);
            if (rc != ORARC_OK)
                return rc;
            // Back to the end test before a row is read, as the fetch may have brought none.
            continue;
        }
        // A new row each time, so the LOB names start again at lob1 in every block.
        ExportedRow row;
        for (int col = 0; col < cursor->col_cnt; ++col)
            if (rc = AppendValue(&row, session, cursor, col, columns[col], names.qualify,
                                 names.owner, message);
                rc != ORARC_OK)
                return rc;
        if (rc = take(row); rc != ORARC_OK)
            return rc;
        // Moved only after the row was taken, since AppendValue reads the cells at this position.
        ++cursor->fetch_pos;
    }
    return ORARC_OK;
}

int ExportRows(oci_session* session, const CString& query, const CString& prefix,
               const std::vector<ExportColumn>& columns, const ExportNames& names,
               CEditData* output, WCHAR* message,
               ExecWorkerLink* window, const oci_cancel_flag* cancel, long long* rowCount)
{
    const int rc = WalkExportRows(
        session, query, columns, names, message, cancel, [&](const ExportedRow& row) {
            // The row is counted only after it was written, so a failed write leaves the count at
            // the complete statements.
            if (const int written = WriteInsertRow(output, prefix, row, message);
                written != ORARC_OK)
                return written;
            // With 250 rows, progress and cancel are handled at 100 and 200, and the report after
            // the walk shows 250. The casts give all returns of the lambda the type int, which its
            // deduced return type requires.
            if (++*rowCount % kProgressRows != 0)
                return static_cast<int>(ORARC_OK);
            // Also the place where a paused export waits, so a pause takes effect at the next
            // multiple of 100 rows. A cancel leaves the rows written so far in the output.
            if (cancel != nullptr && oci_wait_while_paused(*cancel) == CANCEL_FLAG_CANCEL) {
                wfmt_snprintf(message, kMsgBufSize, u"%s", kCancelled);
                return static_cast<int>(ORARC_CANCELLED);
            }
            ReportFetched(window, *rowCount);
            return static_cast<int>(ORARC_OK);
        });
    if (rc == ORARC_OK)
        ReportFetched(window, *rowCount);
    return rc;
}

CString TableText(const WCHAR* owner, const WCHAR* table)
{
    return QuotedName(owner) + u"." + QuotedName(table);
}

} // namespace

void EscapeLiteral(std::u16string* out, std::u16string_view text)
{
    // The enclosing quotes are the caller's. A line break closes the literal, adds the character
    // by its code and opens a new literal on the next line, so a, CR LF, b inside quotes reads 'a'
    // || chr(13) || chr(10) || and then 'b'.
    for (size_t i = 0; i < text.size(); ++i) {
        const WCHAR c = text[i];
        if (c == u'\'') {
            out->append(u"''");
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            out->append(u"' || chr(13) || chr(10) || \n '");
            ++i;
        } else if (c == u'\r') {
            out->append(u"' || chr(13) || \n '");
        } else if (c == u'\n') {
            out->append(u"' || chr(10) || \n '");
        } else {
            out->push_back(c);
        }
    }
}

void AppendClobChunks(std::u16string* out, std::u16string_view text, bool national)
{
    // Empty text writes nothing at all, so the caller has to supply EMPTY_CLOB() itself. 2500
    // units give pieces of 1024, 1024 and 452.
    while (!text.empty()) {
        size_t take = std::min(text.size(), kClobChunkUnits);
        // A surrogate pair stays in one piece.
        if (take < text.size() && IS_HIGH_SURROGATE(text[take - 1]))
            --take;
        out->append(national ? u"TO_NCLOB('" : u"TO_CLOB('");
        // Escaped piece by piece, after the cut, so a doubled quote is never split. A CR LF pair
        // that falls on a cut still comes out whole, as chr(13) in one piece and chr(10) in the
        // next.
        EscapeLiteral(out, text.substr(0, take));
        out->append(u"')");
        text.remove_prefix(take);
        if (!text.empty())
            out->append(u" || \n");
    }
}

namespace {

CString InsertPrefix(const WCHAR* owner, const WCHAR* table, int qualify,
                     const std::vector<ExportColumn>& columns)
{
    CString prefix = u"INSERT INTO ";
    // Only the INSERT depends on qualify; the export's own query names the owner in any case.
    if (qualify == 1)
        prefix += (oci_name_needs_quote(owner) ? QuotedName(owner) : CString(owner)) + u".";
    prefix += FormatCopyName(table) + u" (";
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            prefix += u", ";
        prefix += FormatCopyName(columns[i].name);
    }
    // Left open on purpose of the format: WriteInsertRow adds the values and the closing
    // parenthesis.
    prefix += u") \nVALUES(";
    return prefix;
}

} // namespace

int MakeInsertPrefix(oci_session* session, const WCHAR* owner, const WCHAR* table, int qualify,
                     CString* prefix, WCHAR* message)
{
    std::vector<ExportColumn> columns;
    // On failure prefix keeps its former content.
    if (const int rc = ReadExportColumns(session, owner, table, &columns, message); rc != ORARC_OK)
        return rc;
    *prefix = InsertPrefix(owner, table, qualify, WrittenColumns(columns));
    return ORARC_OK;
}

int export_table_insert(oci_session* session, const WCHAR* owner, const WCHAR* table,
                        const WCHAR* where, int qualify, CEditData* output, WCHAR* message,
                        ExecWorkerLink* window, const oci_cancel_flag* cancel, int reset,
                        long long* rowCount)
{
    *rowCount = 0;
    std::vector<ExportColumn> all;
    int rc = ReadExportColumns(session, owner, table, &all, message);
    const std::vector<ExportColumn> columns = WrittenColumns(all);
    // A failed read also leaves the list empty; testing rc first keeps its error from being
    // replaced by this message.
    if (rc == ORARC_OK && columns.empty()) {
        wfmt_snprintf(message, kMsgBufSize, u"値を書ける列がありません(表名:%s)\n", table);
        rc = ORARC_OCI_ERROR;
    }
    if (rc == ORARC_OK) {
        CString query = u"select " + ExportSelectList(columns) + u" from " + TableText(owner, table);
        // The condition is appended as given, so it has to bring its own WHERE keyword; null or
        // empty text exports all rows.
        if (where != nullptr && *where != 0)
            query += CString(u" ") + where;
        rc = ExportRows(session, query, InsertPrefix(owner, table, qualify, columns), columns,
                        {qualify, owner}, output, message, window, cancel, rowCount);
    }
    // Done after a failure or cancel as well, so partial output also ends with the caret at the
    // start and a reset undo history.
    if (reset != 0) {
        output->SetCaretPos(0, 0);
        output->m_colMemory = -1;
        output->ResetUndo();
    }
    return rc;
}

int ReadExportedRows(oci_session* session, const WCHAR* owner, const WCHAR* table,
                     const std::vector<ExportColumn>& columns, const WCHAR* where, int qualify,
                     std::vector<ExportedRow>* rows, WCHAR* message)
{
    // The columns are used as passed, without filtering, and the condition must again include its
    // keyword.
    const CString query = u"select " + ExportSelectList(columns) + u" from " +
                          TableText(owner, table) + u" " + where;
    // No cancel flag is given, so this walk runs until its last row or the first error.
    return WalkExportRows(session, query, columns, {qualify, owner}, message, nullptr,
                          [rows](const ExportedRow& row) {
                              rows->push_back(row);
                              return static_cast<int>(ORARC_OK);
                          });
}

void PutExportText(CEditData* target, CEditData* text)
{
    const CString all = text->GetAllText();
    // Goes in at the target's caret; the source text is left as it is.
    target->InsertLines(all.str());
    target->SetCaretPos(0, 0);
    target->m_colMemory = -1;
    target->ResetUndo();
}

// Run headless, the caller's thread is the one that shows the document.
void ExecWorkerLink::PutDocumentText(CPevraneDoc* doc, CEditData* text)
{
    PutExportText(&doc->m_sqlText, text);
}

int export_table_insert_thread(ExportThreadParam* param)
{
    if (param->window != nullptr)
        param->window->SetText(WORKER_LINE_PROGRESS + 1, u"SQL実行中");
    long long rows = 0;
    // The 1 asks for the reset of caret and undo, as the output is shown to the user afterwards.
    int result = export_table_insert(param->session, param->owner, param->table, param->where,
                                     param->qualify, param->output, param->message, param->window,
                                     param->cancel, 1, &rows);
    // Asked once more because the row loop looks only every 100 rows: a cancel at row 150 of 180
    // is noticed here. It replaces whatever result and message the export left, even a success.
    if (param->cancel != nullptr && oci_wait_while_paused(*param->cancel) == CANCEL_FLAG_CANCEL) {
        result = ORARC_CANCELLED;
        wfmt_snprintf(param->message, kMsgBufSize, u"%s", kCancelled);
    }
    // Stored before Done, so param already holds the result when the window is told.
    param->result = result;
    if (param->window != nullptr) {
        param->window->EnableCancel(FALSE);
        param->window->Done(result);
    }
    return result;
}

SqlDateFormats ReadSqlDateFormats(oci_session* session, WCHAR* message)
{
    SqlDateFormats formats;
    // Each format falls back to its own option, so one may come from the session and the other
    // from the settings; the caller is not told which.
    if (get_nls_session_param(session, formats.date, u"NLS_DATE_FORMAT", message) != 0)
        formats.date = g_option.NLS_DATE_FORMAT;
    if (get_nls_session_param(session, formats.timestamp, u"NLS_TIMESTAMP_FORMAT", message) != 0)
        formats.timestamp = g_option.NLS_TIMESTAMP_FORMAT;
    return formats;
}

void AppendDateConversion(std::u16string* out, const WCHAR* function, std::u16string_view text,
                          const CString& format)
{
    // With TO_DATE, the text 12:30 and the format HH24:MI this writes TO_DATE('12:30','HH24:MI').
    // The format is escaped as well, since a quote in it would end the literal early.
    out->append(function);
    out->append(u"('");
    EscapeLiteral(out, text);
    out->append(u"','");
    EscapeLiteral(out, format.GetString());
    out->append(u"')");
}
