// The export of a table's rows as INSERT statements into an edit buffer (normally the SQL text
// of a new document): the application's data-export command runs it on a worker thread of its
// own under the cancel dialog, the script command data_export on the execution worker. The
// caller owns the output buffer, which keeps everything written before a failure or a cancel;
// nothing else touches that buffer while the export runs.
#pragma once

#include "document/value_transfer.h"
#include "oracle/oci_result.h"
#include "platform/base/cstring.h"

#include <string>
#include <vector>

class CEditData;
class ExecWorkerLink;
struct oci_session;

// What the thread procedure reads; filled by the caller, result written by the thread.
struct ExportThreadParam {
    oci_session* session = nullptr;
    CString owner;
    CString table;
    // A condition the user typed ("where ..."), run as the user's own SQL; may be empty.
    CString where;
    // 1: the statements name the owner before the table.
    int qualify = 0;
    CEditData* output = nullptr;
    WCHAR* message = nullptr;
    // The watching dialog, or null; the thread reports its progress and end to it.
    ExecWorkerLink* window = nullptr;
    const oci_cancel_flag* cancel = nullptr;
    int result = 0;
};

// Writes one INSERT statement per row of owner.table (filtered by where) at the output's caret.
// ORARC_OK, ORARC_CANCELLED with "キャンセルしました\n" in message, or the failing call's code
// with its text in message. rowCount receives the statements written. With reset, the caret
// goes to the start of the output and its undo history is dropped afterwards.
int export_table_insert(oci_session* session, const WCHAR* owner, const WCHAR* table,
                        const WCHAR* where, int qualify, CEditData* output, WCHAR* message,
                        ExecWorkerLink* window, const oci_cancel_flag* cancel, int reset,
                        long long* rowCount);

// Moves what an export wrote aside into target (a document's SQL text) at its caret, then puts
// the caret at the start and drops the undo history: the text counts as unmodified. UI thread,
// which is the one that paints target.
void PutExportText(CEditData* target, CEditData* text);

// The worker of the data-export command: the export, a cancel seen at its end, then the
// cancel button disabled and the dialog told the result. Returns the result it stores.
int export_table_insert_thread(ExportThreadParam* param);

// A column of a table as the export reads it from the dictionary.
struct ExportColumn {
    CString name;
    CString type;
    // How its value travels; null for a plain literal (and the LOBs, read from their locators).
    const ValueTransfer* transfer = nullptr;
    // False for the columns the server computes (virtual, GENERATED ALWAYS identity), which a
    // statement must not name.
    bool written = true;
};
// Every visible column of owner.table (names as the dictionary holds them) in column order.
int ReadExportColumns(oci_session* session, const WCHAR* owner, const WCHAR* table,
                      std::vector<ExportColumn>* columns, WCHAR* message);

// One row's values as the export writes them, by column. A BLOB longer than one literal is a
// variable of the PL/SQL block that declarations and appends make: a statement with blocks > 0
// runs inside "DECLARE declarations BEGIN appends ... END;".
struct ExportedRow {
    std::vector<std::u16string> values;
    std::u16string declarations;
    std::u16string appends;
    size_t blocks = 0;
};
// The rows of owner.table that where ("where ...", run as SQL) selects, the given columns each
// written as the export writes its values; qualify 1 writes type names after their owner.
int ReadExportedRows(oci_session* session, const WCHAR* owner, const WCHAR* table,
                     const std::vector<ExportColumn>& columns, const WCHAR* where, int qualify,
                     std::vector<ExportedRow>* rows, WCHAR* message);

// The text that starts every statement: "INSERT INTO [owner.]table (c1, c2, ...) \nVALUES(".
int MakeInsertPrefix(oci_session* session, const WCHAR* owner, const WCHAR* table, int qualify,
                     CString* prefix, WCHAR* message);
// Text for the inside of a SQL literal: quotes doubled, line breaks as chr() concatenations.
void EscapeLiteral(std::u16string* out, std::u16string_view text);
// The session's date and timestamp formats (the option's when the session cannot say): the
// text of a fetched DATE or TIMESTAMP goes back through them without loss.
struct SqlDateFormats {
    CString date;
    CString timestamp;
};
SqlDateFormats ReadSqlDateFormats(oci_session* session, WCHAR* message);
// function('text','format') with both literals escaped: to_date or to_timestamp of a value.
void AppendDateConversion(std::u16string* out, const WCHAR* function, std::u16string_view text,
                          const CString& format);
// A CLOB value as TO_CLOB (or TO_NCLOB) pieces of at most 1024 characters joined by "||".
void AppendClobChunks(std::u16string* out, std::u16string_view text, bool national);
