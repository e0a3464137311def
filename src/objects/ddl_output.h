// The small steps every DDL writer takes: text inserted at the output's caret, the "/" separator
// between statements, cells read by column name, numbers read from dictionary text, the fixed
// "not found" texts, and the raised LONG read size of a generator run. Any thread that owns the
// output buffer; the not-found texts go to that thread's g_msg_buf.
#pragma once

#include "oracle/oci_dataset.h"
#include "platform/base/win_types.h"

#include <string_view>

class CEditData;

// The fetch size of a dictionary query that reads one row.
inline constexpr int kOneRow = 1;

// Inserts text at the caret, which moves behind it; "\n" starts a new row.
void ddl_put(CEditData* out, std::u16string_view text);
// Whether the caret is at the start of a row.
bool ddl_at_line_start(const CEditData* out);
// Whether the rows from row on hold only comments and blanks: no statement to end with "/".
bool ddl_only_comments(const CEditData* out, int row);
// Text meant to sit between single quotes in SQL, with every quote doubled.
void ddl_put_literal_text(CEditData* out, const WCHAR* text);
// Closes the statement before a further one: "\n/\n\n", or "/\n\n" at the start of a row.
void ddl_put_separator(CEditData* out);

// The cell of the named column in a row; "" when the row or the column does not exist.
const WCHAR* ddl_cell(const oci_dataset* ds, int row, const WCHAR* name);
bool ddl_has_column(const oci_dataset* ds, const WCHAR* name);
bool ddl_is_empty(const WCHAR* text);
bool ddl_equals(const WCHAR* text, std::u16string_view value);
// Whether the text holds value anywhere.
bool ddl_contains(const WCHAR* text, std::u16string_view value);

// A dictionary number: blanks, an optional sign and the leading digits; 0 without digits.
long long ddl_to_int(const WCHAR* text);

// Replaces g_msg_buf with the text and returns 1, the writers' "not found" result.
int ddl_not_found(const WCHAR* text);
// The out-of-memory text into g_msg_buf; ORARC_NO_MEMORY.
int ddl_no_memory();

// Sets g_long_read_buf_size for a scope and restores the old value, clamped into 1 to 16 MB,
// when it ends.
class DdlLongReadSize {
public:
    explicit DdlLongReadSize(int size);
    ~DdlLongReadSize();
    DdlLongReadSize(const DdlLongReadSize&) = delete;
    DdlLongReadSize& operator=(const DdlLongReadSize&) = delete;

private:
    int m_saved;
};
