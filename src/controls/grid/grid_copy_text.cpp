// The copy layouts: value writers, the separated and fixed-width layouts, and the WHERE
// condition. Every text goes through one sink, which either counts or stores.
#include "controls/grid/grid_copy_text.h"

#include "controls/grid/grid_data.h"
#include "text/display_columns.h"
#include "text/wstr.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Writes a range of grid cells as text in one of several layouts. WriteGridCopyText checks the
// request and hands it to WriteWhere or WriteSeparatedValues, which fetch headers and cells and
// pass them through the quoting or padding writers into the sink. The sink alone knows whether
// text is stored or merely counted, so a counting run and a storing run over unchanged data give
// the same length. Nothing here allocates the output.
constexpr std::u16string_view kLineEnd = u"\r\n";
constexpr int kValuesPerQuotedLine = 5;

// A null text from the grid is treated as an empty value.
std::u16string_view View(const WCHAR* text)
{
    return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

// The value in quotes with every quote inside doubled.
void WriteQuoted(CCopyTextSink& out, std::u16string_view value, WCHAR quote)
{
    out.Put(quote);
    size_t start = 0;
    for (size_t hit = value.find(quote); hit != std::u16string_view::npos;
         hit = value.find(quote, start)) {
        // Each piece ends with the quote it found, and the next call adds the second one: a"b
        // becomes "a""b".
        out.Put(value.substr(start, hit + 1 - start));
        out.Put(quote);
        start = hit + 1;
    }
    out.Put(value.substr(start));
    out.Put(quote);
}

// GCF_NAMES belongs here because it consists of the headers alone; WriteSeparatedValues leaves out
// its cells.
bool IsHeaderLayout(int format)
{
    return format == GCF_CSV_HEADER || format == GCF_TAB_HEADER || format == GCF_FIXED_HEADER ||
           format == GCF_NAMES;
}

std::u16string_view SeparatorOf(int format)
{
    switch (format) {
    case GCF_TAB:
    case GCF_TAB_HEADER:
        return u"\t";
    case GCF_FIXED:
    case GCF_FIXED_HEADER:
        // Fixed-width values need no separator, since padding already sets them apart.
        return u"";
    default:
        return u",";
    }
}

void WriteValue(CCopyTextSink& out, const GridCopyLayout& layout, std::u16string_view value,
                int width)
{
    switch (layout.format) {
    case GCF_CSV:
    case GCF_CSV_HEADER:
        CopyWriteDoubleQuoted(out, value);
        break;
    case GCF_FIXED:
    case GCF_FIXED_HEADER:
        CopyWritePadded(out, value, width);
        break;
    case GCF_QUOTED_LIST:
    case GCF_QUOTED_LIST5:
        CopyWriteSingleQuoted(out, value);
        break;
    default:
        // The tab layouts and GCF_NAMES end up here, where quoting depends on the layout's
        // quoteIfNeeded.
        if (layout.quoteIfNeeded)
            CopyWriteQuotedIfNeeded(out, value);
        else
            CopyWritePlain(out, value);
        break;
    }
}

void WriteSeparatedValues(CGridData* data, const GridCopyLayout& layout, const GridCopyRange& range,
                          CCopyTextSink& out)
{
    const int format = layout.format;
    const std::u16string_view sep = SeparatorOf(format);
    const bool header = IsHeaderLayout(format);
    // Column headers form a first line. In a transposed layout the row headers take their place,
    // one at the start of each row, and are written in the loop below.
    if (header && !layout.transposed) {
        for (int col = range.firstCol; col <= range.lastCol; ++col) {
            if (col > range.firstCol)
                out.Put(sep);
            WriteValue(out, layout, View(data->GetColHeaderText(col)), data->GetColDataLen(col));
        }
        if (format == GCF_NAMES)
            return;
        out.Put(kLineEnd);
    }
    const bool singleRow = range.firstRow == range.lastRow;
    // A long long keeps the product of rows and columns below from overflowing an int.
    const long long perRow = range.lastCol - range.firstCol + 1;
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        const bool lastRow = row == range.lastRow;
        if (header && layout.transposed) {
            WriteValue(out, layout, View(data->GetRowHeaderText(row)), data->GetRowHeaderChars());
            // Transposed names run on in one line with separators, and the last is followed by a
            // line break even when there is only one row.
            if (format == GCF_NAMES) {
                out.Put(lastRow ? kLineEnd : sep);
                continue;
            }
            out.Put(sep);
        }
        for (int col = range.firstCol; col <= range.lastCol; ++col) {
            if (col > range.firstCol)
                out.Put(sep);
            WriteValue(out, layout, View(data->GetCellFullText(row, col)),
                       data->GetColDataLen(col));
        }
        if (lastRow) {
            // A single row ends without a line break.
            if (!singleRow)
                out.Put(kLineEnd);
        } else if (format == GCF_QUOTED_LIST5) {
            out.Put(sep);
            // Values are counted only at row ends: one column breaks after every fifth row, and
            // two columns also after every fifth, at 10 values, since 2, 4, 6 and 8 are no
            // multiples of 5.
            if ((row - range.firstRow + 1) * perRow % kValuesPerQuotedLine == 0)
                out.Put(kLineEnd);
        } else {
            out.Put(kLineEnd);
        }
    }
}

void WriteWhereName(CCopyTextSink& out, const WCHAR* name, int flags)
{
    // Quotes inside a quoted name are doubled, as in values.
    if ((flags & GCF_FLAG_QUOTE_NAMES) || wstr_needs_quote(name))
        WriteQuoted(out, View(name), u'"');
    else
        out.Put(View(name));
}

// The value between single quotes, its quotes doubled and, when asked, its line breaks as
// chr() concatenations.
void WriteWhereValue(CCopyTextSink& out, std::u16string_view value, int flags)
{
    out.Put(u" = '");
    size_t start = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        WCHAR c = value[i];
        // With the flag set, a CR LF between a and b gives = 'a' || chr(13) || '' || chr(10) ||
        // 'b'. Without it, line breaks stay as they are inside the quotes.
        bool lineBreak = (flags & GCF_FLAG_CHR_LINE_BREAKS) && (c == u'\r' || c == u'\n');
        if (c != u'\'' && !lineBreak)
            continue;
        // Ordinary characters are written as one run, up to the character that needs replacing.
        out.Put(value.substr(start, i - start));
        if (c == u'\'')
            out.Put(u"''");
        else
            out.Put(c == u'\r' ? u"' || chr(13) || '" : u"' || chr(10) || '");
        start = i + 1;
    }
    out.Put(value.substr(start));
    out.Put(u'\'');
}

void WriteWhere(CGridData* data, const GridCopyLayout& layout, const GridCopyRange& range,
                CCopyTextSink& out)
{
    // Without transposing a grid row is a record and its columns the fields; transposed, a grid
    // column is a record and its rows the fields.
    const bool transposed = layout.transposed;
    const int firstRecord = transposed ? range.firstCol : range.firstRow;
    const int lastRecord = transposed ? range.lastCol : range.lastRow;
    const int firstField = transposed ? range.firstRow : range.firstCol;
    const int lastField = transposed ? range.lastRow : range.lastCol;
    // Several records are each put in parentheses on a line of their own and joined by "or"; a
    // single one gets neither parentheses nor a line break.
    const bool several = lastRecord > firstRecord;
    out.Put(u"where ");
    for (int record = firstRecord; record <= lastRecord; ++record) {
        if (several) {
            if (record > firstRecord)
                out.Put(u"   or ");
            out.Put(u'(');
        }
        for (int field = firstField; field <= lastField; ++field) {
            if (field > firstField)
                out.Put(u" and ");
            const int row = transposed ? field : record;
            const int col = transposed ? record : field;
            WriteWhereName(out,
                           transposed ? data->GetRowHeaderText(row) : data->GetColHeaderText(col),
                           layout.flags);
            // In SQL a comparison with = is not true for null, so null cells need their own test.
            if (data->IsCellNull(row, col))
                out.Put(u" is null ");
            else
                WriteWhereValue(out, View(data->GetCellFullText(row, col)), layout.flags);
        }
        if (several)
            out.Put(u")\r\n");
    }
}

} // namespace

// Stores to m_units, or else as bytes to m_buffer, or only counts when both are null. A piece that
// does not fit is dropped whole, and so is everything after it, so the stored text is a prefix
// made of complete pieces.
void CCopyTextSink::Put(std::u16string_view text)
{
    if (m_units != nullptr) {
        // m_overflowed must be tested first: m_length goes on growing after an overflow, and the
        // subtraction is meaningful only while it is within m_capacity.
        if (m_overflowed || text.size() > m_capacity - m_length)
            m_overflowed = true;
        else
            std::copy(text.begin(), text.end(), m_units + m_length);
    } else if (m_buffer != nullptr) {
        if (m_overflowed || text.size() > m_capacity - m_length) {
            m_overflowed = true;
        } else {
            // Lengths are in 16-bit units, hence two bytes each. The bytes are written low byte
            // first on either kind of machine.
            char* at = m_buffer + 2 * m_length;
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(at, text.data(), text.size() * sizeof(WCHAR));
            } else {
                for (WCHAR unit : text) {
                    *at++ = static_cast<char>(unit & 0xFF);
                    *at++ = static_cast<char>(unit >> 8);
                }
            }
        }
    }
    // Grows even when nothing was stored, so after an overflow it still tells the size the whole
    // text needs.
    m_length += text.size();
}

void CopyWriteDoubleQuoted(CCopyTextSink& out, std::u16string_view value)
{
    WriteQuoted(out, value, u'"');
}

void CopyWriteSingleQuoted(CCopyTextSink& out, std::u16string_view value)
{
    WriteQuoted(out, value, u'\'');
}

void CopyWriteQuotedIfNeeded(CCopyTextSink& out, std::u16string_view value)
{
    // A quote further inside does not call for quoting: a"b is written unchanged, while "ab is
    // quoted and its quote doubled.
    bool needed = (!value.empty() && value[0] == u'"') ||
                  value.find_first_of(u"\t\n\r") != std::u16string_view::npos;
    if (needed)
        CopyWriteDoubleQuoted(out, value);
    else
        out.Put(value);
}

void CopyWritePlain(CCopyTextSink& out, std::u16string_view value)
{
    out.Put(value);
}

void CopyWritePadded(CCopyTextSink& out, std::u16string_view value, int width)
{
    // A column without a positive width leaves no trace in the output, not even a blank.
    if (width <= 0)
        return;
    // The last column is kept for a blank, so a value never runs into the next one.
    int used = 0;
    size_t end = 0;
    while (end < value.size()) {
        size_t units = 1;
        unsigned cp = value[end];
        // A surrogate pair is measured and taken as one character, so the cut cannot split it; an
        // unpaired surrogate is measured alone.
        if (IS_HIGH_SURROGATE(value[end]) && end + 1 < value.size() &&
            IS_LOW_SURROGATE(value[end + 1])) {
            cp = utf16_pair_cp(value[end], value[end + 1]);
            units = 2;
        }
        int columns = display_columns(cp);
        // With width 6, "abcdef" is cut to "abcde" and one blank. With width 4 and characters two
        // columns wide, one fits, since a second would reach 4 and only 3 are free, and two blanks
        // follow.
        if (used + columns > width - 1)
            break;
        used += columns;
        end += units;
    }
    out.Put(value.substr(0, end));
    for (; used < width; ++used)
        out.Put(u' ');
}

// The bounds are inclusive and together demand at least one row and one column, so every request
// on an empty grid fails.
BOOL IsGridCopyRequestValid(CGridData* data, int format, const GridCopyRange& range)
{
    if (format < GCF_CSV || format > GCF_QUOTED_LIST5)
        return FALSE;
    return range.firstRow >= 0 && range.firstRow <= range.lastRow &&
           range.lastRow < data->GetRowCount() && range.firstCol >= 0 &&
           range.firstCol <= range.lastCol && range.lastCol < data->GetColCount();
}

// FALSE means the request was invalid and nothing was written. TRUE does not mean that the text
// fitted: an overflow is recorded only in the sink.
BOOL WriteGridCopyText(CGridData* data, const GridCopyLayout& layout, const GridCopyRange& range,
                       CCopyTextSink& out)
{
    if (!IsGridCopyRequestValid(data, layout.format, range))
        return FALSE;
    if (layout.format == GCF_WHERE)
        WriteWhere(data, layout, range, out);
    else
        WriteSeparatedValues(data, layout, range, out);
    return TRUE;
}
