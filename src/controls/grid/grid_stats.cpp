// The grid model's status-bar statistics over a cell range (sum, average, maximum, minimum,
// row count) with digit grouping, and the export of all rows to a CSV or TAB text file.
#include "controls/grid/grid_data.h"

#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "text/text_file.h"
#include "text/wstr.h"

#include <algorithm>
#include <cfloat>
#include <string>

namespace {

// Statistics take two corner points, put them in order, cut them to the table and format one
// labelled result; the cell types in row 0 decide between numeric and text handling. The numeric
// pass gathers sum, extremes and decimals together, and the caller's type picks one. For export,
// SaveToFile opens the file and turns WriteText's three-way result into 1 or 0, while
// FindLostChars goes through the same names and cells to collect characters the target encoding
// cannot hold.
constexpr const WCHAR* kLabelSum = u"合計";
constexpr const WCHAR* kLabelAverage = u"平均";
constexpr const WCHAR* kLabelMax = u"最大値";
constexpr const WCHAR* kLabelMin = u"最小値";

// Both ends are inclusive, so left > right or top > bottom means an empty range.
struct Range {
    int left, top, right, bottom;
};

// The range between two points, cut to the table.
Range ClampedRange(CGridData& data, POINT from, POINT to)
{
    // Each corner is cut on one side only, so a range wholly outside comes out inverted: with 5
    // columns, from.x = 7 gives left 7 and right 4, and loops over it run zero times.
    return Range{std::max<int>(0, from.x), std::max<int>(0, from.y),
                 std::min<int>(data.GetColCount() - 1, to.x),
                 std::min<int>(data.GetRowCount() - 1, to.y)};
}

// Counts everything after the first dot, trailing zeros included: "12.50" gives 2, "12" gives 0.
int DecimalsOf(const WCHAR* text)
{
    const WCHAR* dot = text;
    while (*dot != 0 && *dot != u'.')
        ++dot;
    if (*dot == 0)
        return 0;
    int count = 0;
    for (const WCHAR* p = dot + 1; *p != 0; ++p)
        ++count;
    return count;
}

CString Labelled(const WCHAR* label, const CString& value)
{
    CString text;
    text.Format(u"%s:%s", label, value.GetString());
    return text;
}

} // namespace

// A non-null text is grouped as it stands, and value and decimals are then ignored. "-1234567.5"
// becomes "-1,234,567.5".
void FormatGroupedNumber(CString* out, int decimals, double value, const WCHAR* text)
{
    std::u16string source;
    if (text != nullptr)
        source = text;
    else
        wfmt_append(source, u"%.*f", decimals, value);
    // Without a dot this is the length, so all of the source is grouped and the append at the end
    // adds nothing.
    const size_t dot = std::min(source.find(u'.'), source.size());
    std::u16string result;
    size_t i = 0;
    if (dot > 0 && source[0] == u'-') {
        result.push_back(u'-');
        i = 1;
    }
    const size_t firstDigit = i;
    for (; i < dot; ++i) {
        // A comma goes where the digits left before the dot are a multiple of three. The
        // firstDigit test stops "-123" from becoming "-,123".
        if (i > firstDigit && (dot - i) % 3 == 0)
            result.push_back(u',');
        result.push_back(source[i]);
    }
    result.append(source, dot, std::u16string::npos);
    *out = CString(std::move(result));
}

// DBL_MAX means no result: no numeric cell in the range, or a type not handled here. *cell is
// written only for the maximum and minimum.
double CGridData::CalcStatistics(int type, POINT from, POINT to, POINT* cell, int* textDecimals)
{
    const Range r = ClampedRange(*this, from, to);
    double sum = 0;
    long long count = 0;
    double maxValue = 0, minValue = 0;
    POINT maxCell{-1, -1}, minCell{-1, -1};
    *textDecimals = 0;
    for (int col = r.left; col <= r.right; ++col) {
        for (int row = r.top; row <= r.bottom; ++row) {
            // The type is tested cell by cell, so text cells inside the range are passed over.
            if (IsCellNull(row, col) || GetCellType(row, col) != GRID_CELL_NUMBER)
                continue;
            const WCHAR* text = GetCellText(row, col);
            const double value = GridTextToDouble(text);
            *textDecimals = std::max(*textDecimals, DecimalsOf(text));
            // The first number seeds both extremes, whatever its sign. The strict comparison keeps
            // the first of equal values, going down each column in turn.
            if (count == 0 || value > maxValue) {
                maxValue = value;
                maxCell = {col, row};
            }
            if (count == 0 || value < minValue) {
                minValue = value;
                minCell = {col, row};
            }
            sum += value;
            ++count;
        }
    }
    if (count == 0)
        return DBL_MAX;
    switch (type) {
    case GRID_CALC_SUM:
        return sum;
    case GRID_CALC_AVERAGE:
        return sum / static_cast<double>(count);
    case GRID_CALC_MAX:
        *cell = maxCell;
        return maxValue;
    case GRID_CALC_MIN:
        *cell = minCell;
        return minValue;
    default:
        return DBL_MAX;
    }
}

CString CGridData::GetStatisticsText(int type, POINT p1, POINT p2)
{
    const POINT from{std::min(p1.x, p2.x), std::min(p1.y, p2.y)};
    const POINT to{std::max(p1.x, p2.x), std::max(p1.y, p2.y)};
    CString value;
    // Rows are counted from the points themselves, before any cut to the table: rows 3 to 7 give
    // 5. No cell is read.
    if (type == GRID_CALC_ROWS) {
        const long long rows = static_cast<long long>(to.y) - from.y + 1;
        FormatGroupedNumber(&value, 0, static_cast<double>(rows), nullptr);
        CString text;
        text.Format(u"行数:%s", value.GetString());
        return text;
    }
    const Range r = ClampedRange(*this, from, to);
    if (r.left > r.right || r.top > r.bottom)
        return CString();

    bool numeric = false;
    int decimals = 0;
    for (int col = r.left; col <= r.right; ++col) {
        // Row 0 stands for the whole column, even when the range starts further down.
        if (GetCellType(0, col) != GRID_CELL_NUMBER)
            continue;
        numeric = true;
        const int scale = GetColScale(col);
        decimals = std::max(decimals, scale == GRID_SCALE_NONE ? 0 : scale);
    }

    // One numeric column is enough to take this path; text is compared only when there is none.
    if (numeric) {
        POINT cell{-1, -1};
        int textDecimals = 0;
        const double result = CalcStatistics(type, from, to, &cell, &textDecimals);
        if (result == DBL_MAX)
            return CString();
        // The texts may show more decimals than the column scale: scale 2 and a cell "1.234" give
        // 3.
        const int d = std::max(decimals, textDecimals);
        switch (type) {
        case GRID_CALC_SUM:
            FormatGroupedNumber(&value, d, result, nullptr);
            return Labelled(kLabelSum, value);
        case GRID_CALC_AVERAGE:
            // An average gets one decimal more than its inputs.
            FormatGroupedNumber(&value, d + 1, result, nullptr);
            return Labelled(kLabelAverage, value);
        case GRID_CALC_MAX:
        case GRID_CALC_MIN:
            // The extreme is shown from its cell's display text, so result and d count only if
            // that text is null. In cell, y is the row and x the column.
            FormatGroupedNumber(&value, d, result, GetCellDispText(cell.y, cell.x));
            return Labelled(type == GRID_CALC_MAX ? kLabelMax : kLabelMin, value);
        default:
            return CString();
        }
    }

    if (type != GRID_CALC_MAX && type != GRID_CALC_MIN)
        return CString();
    bool found = false;
    std::u16string best;
    for (int col = r.left; col <= r.right; ++col) {
        for (int row = r.top; row <= r.bottom; ++row) {
            if (IsCellNull(row, col))
                continue;
            const std::u16string_view text = GetCellDispText(row, col);
            const int c = text.compare(best);
            // found is needed because best starts empty, and no text compares below an empty one,
            // so a minimum would never be taken.
            if (!found || (type == GRID_CALC_MAX ? c > 0 : c < 0))
                best = text;
            found = true;
        }
    }
    if (!found)
        return CString();
    return Labelled(type == GRID_CALC_MAX ? kLabelMax : kLabelMin, CString(best));
}

// Returns 1 when all was written, 0 on a failed write or unknown separator, and -1 when a cell's
// export text could not be had.
int CGridData::WriteText(CTextFile* file, int separator, BOOL withHeader, BOOL quote)
{
    const WCHAR* sep;
    if (separator == 0)
        sep = u",";
    else if (separator == 1)
        sep = u"\t";
    else
        return 0;
    // Every write is checked: a full disk must not look like a finished export.
    int failed = 0;
    const int cols = GetColCount();
    if (withHeader) {
        for (int col = 0; col < cols; ++col) {
            if (col > 0)
                failed |= file->Write(sep);
            failed |= file->WriteField(GetColName(col), quote);
        }
        failed |= file->Write(file->GetLineEndStr());
    }
    const int rows = GetRowCount();
    std::u16string text;
    // A failure is remembered in failed and stops the loop before the next row.
    for (int row = 0; row < rows && failed == 0; ++row) {
        for (int col = 0; col < cols; ++col) {
            if (col > 0)
                failed |= file->Write(sep);
            // The separator is already out, so a NULL leaves an empty field and later columns keep
            // their places.
            if (IsCellNull(row, col))
                continue;
            if (!GetCellExportText(row, col, &text))
                return -1;
            failed |= file->WriteField(text.c_str(), quote);
        }
        failed |= file->Write(file->GetLineEndStr());
    }
    return failed == 0 ? 1 : 0;
}

UnencodableChars CGridData::FindLostChars(int kanjiCode, BOOL withHeader)
{
    UnencodableChars lost;
    const int cols = GetColCount();
    const int first = withHeader ? 1 : 0;
    for (int col = 0; col < cols && withHeader; ++col) {
        const WCHAR* name = GetColName(col);
        if (name != nullptr)
            AddUnencodableChars(lost, name, wstr_len(name), 0, kanjiCode);
    }
    const int rows = GetRowCount();
    std::u16string text;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            if (IsCellNull(row, col))
                continue;
            // A value that cannot be read here fails the write itself, with its reason.
            if (!GetCellExportText(row, col, &text))
                text = GetCellText(row, col);
            AddUnencodableChars(lost, text.c_str(), text.size(), row + first, kanjiCode);
        }
    }
    return lost;
}

// This implementation never reports failure; a result of 0 would make WriteText return -1.
int CGridData::GetCellExportText(int row, int col, std::u16string* text)
{
    *text = GetCellText(row, col);
    return 1;
}

CString CGridData::GetExportNote()
{
    return CString();
}

CString CGridData::GetConditionFault(const GridCopyRange&)
{
    return CString();
}

int CGridData::SaveToFile(const WCHAR* path, int kanjiCode, int lineEnd, int separator,
                          BOOL withHeader, BOOL quote)
{
    // Tested before the file is opened for writing, so a wrong separator does not touch an
    // existing file.
    if (separator != 0 && separator != 1)
        return 0;
    CTextFile file;
    if (!file.Open(path, u"w", kanjiCode, lineEnd)) {
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"Error: File can not open (%s)", path);
        return 0;
    }
    const int written = WriteText(&file, separator, withHeader, quote);
    // The file is aborted, not closed as finished, and g_msg_buf is left as it is.
    if (written < 0) {
        file.Abort();
        return 0;
    }
    // Close comes first in the test so that it runs even after a failed write, and its own failure
    // counts too.
    if (!file.Close() || !written) {
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"ファイルに書き込めません(ファイル名:%s)\n", path);
        return 0;
    }
    return 1;
}
