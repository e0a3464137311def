// Output, cell and number helpers shared by the DDL writers.
#include "objects/ddl_output.h"

#include "oracle/oci_cursor.h"
#include "oracle/oci_env.h"
#include "oracle/oci_message.h"
#include "oracle/oci_result.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "text/edit_data.h"

#include <string>

namespace {

// 16,777,216, the upper end of the range a restored size is held to.
constexpr int kLongSizeMax = 0x1000000;

// A LONG read size the Oracle layer accepts.
int ClampLongSize(int size)
{
    // 0 becomes 1 and 0x2000000 becomes 0x1000000; sizes within the range pass unchanged.
    return size < 1 ? 1 : size > kLongSizeMax ? kLongSizeMax : size;
}

} // namespace

void ddl_put(CEditData* out, std::u16string_view text)
{
    // Empty cells are common, and this spares the callers a test of their own.
    if (!text.empty())
        out->InsertText(text);
}

bool ddl_at_line_start(const CEditData* out)
{
    return out->GetCaretPos().x == 0;
}

bool ddl_only_comments(const CEditData* out, int row)
{
    for (; row < out->GetLineCount(); ++row) {
        const std::u16string_view line(out->GetLineText(row), out->GetLineLength(row));
        const size_t first = line.find_first_not_of(u" \t");
        if (first != std::u16string_view::npos && !line.substr(first).starts_with(u"--"))
            return false;
    }
    return true;
}

// Text must not be null, as the loop reads it at once. O'Brien goes out as O''Brien.
void ddl_put_literal_text(CEditData* out, const WCHAR* text)
{
    std::u16string doubled;
    for (const WCHAR* p = text; *p != 0; ++p) {
        doubled += *p;
        if (*p == u'\'')
            doubled += u'\'';
    }
    ddl_put(out, doubled);
}

void ddl_put_separator(CEditData* out)
{
    ddl_put(out, ddl_at_line_start(out) ? u"/\n\n" : u"\n/\n\n");
}

const WCHAR* ddl_cell(const oci_dataset* ds, int row, const WCHAR* name)
{
    // A null dataset reads as empty cells, so callers need no check before comparing.
    return ds != nullptr ? oci_get_data_by_name(ds, row, name) : u"";
}

bool ddl_has_column(const oci_dataset* ds, const WCHAR* name)
{
    return ds != nullptr && ds->cols != nullptr &&
           oci_get_col_index(ds->cols, ds->col_cnt, name) >= 0;
}

bool ddl_is_empty(const WCHAR* text)
{
    return text == nullptr || *text == 0;
}

// Null counts as empty text, so it equals u"" and nothing else; case matters.
bool ddl_equals(const WCHAR* text, std::u16string_view value)
{
    return std::u16string_view(text != nullptr ? text : u"") == value;
}

bool ddl_contains(const WCHAR* text, std::u16string_view value)
{
    return std::u16string_view(text != nullptr ? text : u"").find(value) !=
           std::u16string_view::npos;
}

// Reading stops at the first other character: " -12K" gives -12.
long long ddl_to_int(const WCHAR* text)
{
    if (text == nullptr)
        return 0;
    const WCHAR* p = text;
    while (*p == u' ' || *p == u'\t')
        ++p;
    const bool negative = *p == u'-';
    if (*p == u'-' || *p == u'+')
        ++p;
    // Dictionary numbers fit 64 bits; a longer run of digits stops growing instead of
    // overflowing.
    constexpr long long kLimit = 922337203685477580LL;
    long long value = 0;
    // The largest step taken is 922337203685477579 * 10 + 9 = 9223372036854775799, which still
    // fits.
    for (; *p >= u'0' && *p <= u'9'; ++p)
        if (value < kLimit)
            value = value * 10 + (*p - u'0');
    return negative ? -value : value;
}

int ddl_not_found(const WCHAR* text)
{
    // The text is an argument, not the format, so a percent sign in it stays literal.
    wfmt_snprintf(g_msg_buf, kMsgBufSize, u"%s", text);
    return 1;
}

int ddl_no_memory()
{
    oci_put_no_memory(g_msg_buf);
    return ORARC_NO_MEMORY;
}

// The old size is saved before the body replaces it.
DdlLongReadSize::DdlLongReadSize(int size) : m_saved(g_long_read_buf_size)
{
    g_long_read_buf_size = size;
}

DdlLongReadSize::~DdlLongReadSize()
{
    // The clamp applies to the restored value only; the constructor takes its size unchecked.
    g_long_read_buf_size = ClampLongSize(m_saved);
}
