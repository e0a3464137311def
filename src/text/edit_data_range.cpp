// Text of a range or of the selection, the columns and text of a box selection, and box
// pasting and deleting. The clipboard, drag and drop and box editing of the editor use them.
#include "text/edit_data.h"

#include "text/chars.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Flattens ranges and box selections into one buffer, and splits pasted box text back into rows. A
// size method counts bytes including the closing NUL, the caller provides that much, and the
// matching text method writes without a bounds check, so the two must be changed together. Box
// edges are kept as pixel positions, and GetBoxColumns turns them into columns for one row at a
// time.
constexpr long long kRangeUnitBytes = static_cast<long long>(sizeof(WCHAR));

// Box text comes from the clipboard as rows each ended by LF, so the empty remainder after a
// final LF is no row of the box.
std::vector<std::u16string> BoxPieces(std::u16string_view text)
{
    // An LF ends a piece and a CR right before it is dropped; a CR at the very end without an LF
    // is kept. The text ab CR LF LF cd gives "ab", an empty piece and "cd".
    std::vector<std::u16string> pieces;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t lf = text.find(kLF, pos);
        std::size_t stop = lf == std::u16string_view::npos ? text.size() : lf;
        std::size_t end = stop > pos && text[stop - 1] == kCR && lf != std::u16string_view::npos
                              ? stop - 1
                              : stop;
        pieces.emplace_back(text.substr(pos, end - pos));
        if (lf == std::u16string_view::npos)
            break;
        pos = lf + 1;
    }
    return pieces;
}

} // namespace

// start must not lie behind end. From column 1 of "abc" over "de" to column 2 of "fgh", with a
// two-unit line end, it counts 1 + 4 + 2 + 4 = 11 units, 22 bytes.
long long CEditData::GetRangeSize(POINT start, POINT end) const
{
    long long units = 1;
    if (start.y == end.y)
        return (units + std::max(end.x - start.x, 0)) * kRangeUnitBytes;
    units += GetLineLength(start.y) - start.x + end.x;
    for (int r = start.y + 1; r < end.y; ++r)
        units += GetLineLength(r);
    units += static_cast<long long>(end.y - start.y) * m_lineEndLen;
    return units * kRangeUnitBytes;
}

void CEditData::GetRangeText(POINT start, POINT end, WCHAR* buffer) const
{
    WCHAR* out = buffer;
    for (int r = start.y; r <= end.y; ++r) {
        int from = r == start.y ? start.x : 0;
        int to = r == end.y ? end.x : GetLineLength(r);
        if (to > from) {
            std::memcpy(out, GetLineText(r) + from,
                        static_cast<std::size_t>(to - from) * kRangeUnitBytes);
            out += to - from;
        }
        if (r < end.y)
            for (int i = 0; i < m_lineEndLen; ++i)
                *out++ = m_lineEndChars[i];
    }
    *out = 0;
}

CString CEditData::GetRangeString(POINT start, POINT end) const
{
    std::u16string text(static_cast<std::size_t>(GetRangeSize(start, end) / kRangeUnitBytes),
                        u'\0');
    GetRangeText(start, end, text.data());
    // Drops the NUL that GetRangeText wrote, which the size includes.
    text.pop_back();
    return CString(std::move(text));
}

CString CEditData::GetAllText() const
{
    int last = GetLineCount() - 1;
    return GetRangeString({0, 0}, {GetLineLength(last), last});
}

CString CEditData::GetSelectedString() const
{
    POINT start;
    POINT end;
    if (!m_disp.GetOrderedSelection(&start, &end))
        return CString();
    // Changes only the local copies, not the selection; GetRangeText does not check positions
    // itself.
    NormalizePos(&start);
    NormalizePos(&end);
    return GetRangeString(start, end);
}

void CEditData::GetBoxColumns(int row, int* start, int* end)
{
    // The anchor can be the right edge as well as the left one, so the two are put in order here.
    int left = std::min(m_disp.m_anchorX, m_disp.m_boxRightX);
    int right = std::max(m_disp.m_anchorX, m_disp.m_boxRightX);
    const WCHAR* text = GetLineText(row);
    int len = GetLineLength(row);
    CMeasureDC* dc = m_disp.m_measureDC.get();
    *start = CharIndexFromX(text, m_disp.m_widthCache, dc, left, len);
    *end = CharIndexFromX(text, m_disp.m_widthCache, dc, right, len);
}

long long CEditData::GetBoxSelectionSize()
{
    POINT start;
    POINT end;
    long long units = 1;
    if (m_disp.GetOrderedSelection(&start, &end)) {
        for (int r = start.y; r <= end.y; ++r) {
            int c0;
            int c1;
            GetBoxColumns(r, &c0, &c1);
            // Counts m_lineEndLen per row although GetBoxSelectionText writes a single LF, so with
            // a two-unit line end the size exceeds the text.
            units += c1 - c0 + m_lineEndLen;
        }
    }
    return units * kRangeUnitBytes;
}

// Each row ends in LF, the last and the empty ones too, so BoxPieces gets the same number of rows
// back.
void CEditData::GetBoxSelectionText(WCHAR* buffer)
{
    POINT start;
    POINT end;
    WCHAR* out = buffer;
    if (m_disp.GetOrderedSelection(&start, &end)) {
        for (int r = start.y; r <= end.y; ++r) {
            int c0;
            int c1;
            GetBoxColumns(r, &c0, &c1);
            if (c1 > c0) {
                std::memcpy(out, GetLineText(r) + c0,
                            static_cast<std::size_t>(c1 - c0) * kRangeUnitBytes);
                out += c1 - c0;
            }
            *out++ = kLF;
        }
    }
    *out = 0;
}

CString CEditData::GetBoxSelectedString()
{
    POINT start;
    POINT end;
    if (!m_disp.GetOrderedSelection(&start, &end))
        return CString();
    std::u16string text(static_cast<std::size_t>(GetBoxSelectionSize() / kRangeUnitBytes), u'\0');
    GetBoxSelectionText(text.data());
    // Cuts off the NULs left over where the size was larger than the text.
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return CString(std::move(text));
}

// Puts one piece in each selected row, from the top. Selected rows beyond the last piece only lose
// their box text; extra pieces go into the rows below, and new rows are added at the end of the
// text. A failure returns 1 with the rows before it already changed.
int CEditData::PasteBox(std::u16string_view text)
{
    std::vector<std::u16string> pieces = BoxPieces(text);
    int left = std::min(m_disp.m_anchorX, m_disp.m_boxRightX);
    bool hasWidth = m_disp.m_anchorX != m_disp.m_boxRightX;
    CMeasureDC* dc = m_disp.m_measureDC.get();
    POINT start = m_disp.m_selStart;
    POINT end = m_disp.m_selEnd;
    if (start.y < 0 || end.y < 0)
        start = end = m_caret;
    int first = std::min(start.y, end.y);
    int last = std::max(start.y, end.y);
    CUndoGroupGuard group(m_undo.get(), 0);
    if (group.GetResult() != 0)
        return 1;
    std::size_t next = 0;
    for (int r = first; r <= last && r < GetLineCount(); ++r) {
        int c0;
        int c1;
        GetBoxColumns(r, &c0, &c1);
        // A box of no width only marks where to insert, so nothing is deleted.
        if (hasWidth && c1 > c0 && DeleteRange({c0, r}, {c1, r}, 0, 1) != 0)
            return 1;
        SetCaretPos(r, c0);
        if (next < pieces.size()) {
            PadToPixel(left, dc);
            if (InsertText(pieces[next++], 0) != 0)
                return 1;
        }
    }
    for (; next < pieces.size(); ++next) {
        if (m_caret.y + 1 < GetLineCount()) {
            int c0;
            int c1;
            GetBoxColumns(m_caret.y + 1, &c0, &c1);
            SetCaretPos(m_caret.y + 1, c0);
        } else {
            // On the last row, a line break at its end makes the row that the piece goes into.
            SetCaretPos(m_caret.y, GetLineLength(m_caret.y));
            if (InsertText(u"\n", 0) != 0)
                return 1;
        }
        PadToPixel(left, dc);
        if (InsertText(pieces[next], 0) != 0)
            return 1;
    }
    return 0;
}

int CEditData::DeleteBoxSelection()
{
    POINT start;
    POINT end;
    if (!m_disp.GetOrderedSelection(&start, &end))
        return 0;
    CUndoGroupGuard group(m_undo.get(), 0);
    if (group.GetResult() != 0)
        return 1;
    // Runs from the bottom up and measures each row just before cutting it. The start is limited
    // to the last row, in case end.y lies past it.
    for (int r = std::min<int>(end.y, GetLineCount() - 1); r >= start.y; --r) {
        int c0;
        int c1;
        GetBoxColumns(r, &c0, &c1);
        if (c1 > c0 && DeleteRange({c0, r}, {c1, r}, 0, 1) != 0)
            return 1;
    }
    m_colMemory = -1;
    return 0;
}
