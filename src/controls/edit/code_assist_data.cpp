// The candidate list: its text store, reset and row copies, the comment-width cap and the
// row colours (kind colour, blended half-way to the background for marked rows).
#include "controls/edit/code_assist_data.h"

#include "text/wstr.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

// Holds completion candidates as rows of text pointers, while the characters live in append-only
// stores. Adding a candidate copies its texts into the list's own store; copying rows between
// lists copies only pointers and shares ownership of the source's stores, so the texts outlive a
// reset of the source. MarkRows writes this mark into the rows that do not match, and
// GetCellTextColor reads it back to fade them.
const WCHAR g_codeAssistDisabledMark[] = u"DISABLE";

namespace {

constexpr int kInitialRows = 64;
constexpr size_t kBlockUnits = 64 * 1024;

int BlendChannel(int channel, int blend)
{
    // Half-way between the two, truncated: channel 200 over blend 255 gives 227.5, so 227.
    int value = static_cast<int>((channel - blend) * 0.5 + blend);
    return std::clamp(value, 0, 255);
}

} // namespace

// Append-only text store. A block is neither resized nor freed while the store lives, so the
// pointers from Add stay valid as long as someone holds the store.
class CCandidateTexts {
public:
    const WCHAR* Add(const WCHAR* text)
    {
        if (text == nullptr || *text == 0)
            return g_emptyGridText;
        size_t units = wstr_len(text) + 1;
        // The rest of the old block is given up. A text longer than kBlockUnits gets a block of
        // exactly its own size, and the next text then starts another.
        if (m_blocks.empty() || m_used + units > m_blockSize) {
            m_blockSize = std::max(kBlockUnits, units);
            m_blocks.push_back(std::make_unique<WCHAR[]>(m_blockSize));
            m_used = 0;
        }
        WCHAR* copy = m_blocks.back().get() + m_used;
        std::memcpy(copy, text, units * sizeof(WCHAR));
        m_used += units;
        return copy;
    }

private:
    std::vector<std::unique_ptr<WCHAR[]>> m_blocks;
    size_t m_used = 0;
    size_t m_blockSize = 0;
};

CCodeAssistData::CCodeAssistData() : m_texts(std::make_shared<CCandidateTexts>())
{
}

CCodeAssistData::~CCodeAssistData()
{
    FreeCells();
}

void CCodeAssistData::Reset(BOOL showComment)
{
    Init(CA_COL_COUNT, kInitialRows);
    // A new store instead of an emptied one: lists that copied rows from here share the old one,
    // and their cells still point into it.
    m_texts = std::make_shared<CCandidateTexts>();
    m_borrowed.clear();
    for (int col : {CA_COL_EXTRA, CA_COL_UNUSED, CA_COL_MARK})
        SetColVisible(col, FALSE);
    SetColVisible(CA_COL_COMMENT, showComment);
}

// The result lives as long as the current store, which Reset replaces.
const WCHAR* CCodeAssistData::Keep(const WCHAR* text)
{
    return m_texts->Add(text);
}

void CCodeAssistData::AddCandidate(const WCHAR* text, const WCHAR* kind, const WCHAR* comment)
{
    AddCandidateRow(text, kind, nullptr, comment);
}

int CCodeAssistData::AddCandidateRow(const WCHAR* text, const WCHAR* kind, const WCHAR* extra,
                                     const WCHAR* comment)
{
    // Sets up the columns on first use, with the comment column hidden; a caller that wants
    // comments shown calls Reset(TRUE) first.
    if (m_colCount != CA_COL_COUNT)
        Reset(FALSE);
    if (AddRow() != 0)
        return 1;
    const int row = m_rowCount - 1;
    SetCell(row, CA_COL_TEXT, Keep(text));
    SetCell(row, CA_COL_KIND, Keep(kind));
    SetCell(row, CA_COL_EXTRA, Keep(extra));
    SetCell(row, CA_COL_COMMENT, Keep(comment));
    return 0;
}

// Must accompany every copy of cell pointers from source, or they would dangle once source drops
// its stores. Borrowed stores are held until Reset.
void CCodeAssistData::ShareTexts(const CCodeAssistData* source)
{
    auto keep = [this](const std::shared_ptr<CCandidateTexts>& texts) {
        // AppendRowFrom calls this for each row, so without the duplicate check the list would
        // grow with every row.
        if (texts != m_texts &&
            std::find(m_borrowed.begin(), m_borrowed.end(), texts) == m_borrowed.end())
            m_borrowed.push_back(texts);
    };
    keep(source->m_texts);
    // The source's cells may themselves point into a third list's store, so its borrowed stores
    // are taken over too.
    for (const auto& texts : source->m_borrowed)
        keep(texts);
}

int CCodeAssistData::CopyRowsFrom(CCodeAssistData* source)
{
    // The rows here are cleared first, so source must be another list.
    ClearRows();
    const int rows = source->m_rowCount;
    if (rows == 0)
        return 0;
    ShareTexts(source);
    if (m_rowCapacity < rows && !AllocCells(rows, m_colCount))
        return 1;
    // Equal column counts mean the same cell layout, so the pointers can be copied as one block;
    // otherwise the rows go over cell by cell.
    if (m_colCount == source->m_colCount) {
        std::memcpy(m_cells, source->m_cells,
                    static_cast<size_t>(rows) * static_cast<size_t>(m_colCount) * sizeof(*m_cells));
        m_rowCount = rows;
        return 0;
    }
    for (int row = 0; row < rows; ++row)
        if (AppendRowFrom(source, row) != 0)
            return 1;
    return 0;
}

// The indices in rows must be valid rows of source, as the block copy does not check them; their
// order becomes the row order here.
int CCodeAssistData::CopyRowsFrom(CCodeAssistData* source, const std::vector<int>& rows)
{
    ClearRows();
    if (rows.empty())
        return 0;
    ShareTexts(source);
    const int count = static_cast<int>(rows.size());
    if (m_rowCapacity < count && !AllocCells(count, m_colCount))
        return 1;
    if (m_colCount != source->m_colCount) {
        for (int row : rows)
            if (AppendRowFrom(source, row) != 0)
                return 1;
        return 0;
    }
    // A narrowed popup copies thousands of rows a key: whole rows at a time.
    const size_t cols = static_cast<size_t>(m_colCount);
    // With 6 columns, k = 1 and rows[1] = 4, cells 24 to 29 of source go to cells 6 to 11.
    for (size_t k = 0; k < rows.size(); ++k)
        std::memcpy(m_cells + k * cols, source->m_cells + static_cast<size_t>(rows[k]) * cols,
                    cols * sizeof(*m_cells));
    m_rowCount = count;
    return 0;
}

int CCodeAssistData::AppendRowFrom(CCodeAssistData* source, int row)
{
    if (AddRow() != 0)
        return 1;
    ShareTexts(source);
    // Only the columns that both lists have are copied.
    const int cols = std::min(m_colCount, source->m_colCount);
    for (int col = 0; col < cols; ++col)
        SetCell(m_rowCount - 1, col, source->GetCellText(row, col));
    return 0;
}

// Stores the pointer, not a copy, so the text must outlive the cell: pass it through Keep or share
// its store first. Positions out of range are ignored, and null becomes the empty text.
void CCodeAssistData::SetCell(int row, int col, const WCHAR* text)
{
    if (row < 0 || row >= m_rowCount || col < 0 || col >= m_colCount)
        return;
    m_cells[static_cast<size_t>(row) * static_cast<size_t>(m_colCount) + static_cast<size_t>(col)] =
        text != nullptr ? text : g_emptyGridText;
}

// full lists the matching rows in ascending order without duplicates, because it is walked once
// alongside the rows. With 4 rows and full = {1, 3}, rows 0 and 2 get the mark. Null clears every
// mark; an empty list marks every row.
void CCodeAssistData::MarkRows(const std::vector<int>* full)
{
    if (m_colCount <= CA_COL_MARK)
        return;
    const size_t cols = static_cast<size_t>(m_colCount);
    const WCHAR** mark = m_cells + CA_COL_MARK;
    const size_t rows = static_cast<size_t>(m_rowCount);
    if (full == nullptr) {
        for (size_t row = 0; row < rows; ++row)
            mark[row * cols] = g_emptyGridText;
        return;
    }
    auto next = full->begin();
    for (size_t row = 0; row < rows; ++row) {
        const bool matches = next != full->end() && static_cast<size_t>(*next) == row;
        if (matches)
            ++next;
        mark[row * cols] = matches ? g_emptyGridText : g_codeAssistDisabledMark;
    }
}

void CCodeAssistData::SetColWidth(int col, int width)
{
    // Only the comment column is capped; the others take the width asked for.
    if (col == CA_COL_COMMENT)
        width = std::min(width, m_commentWidthCap);
    CGridData::SetColWidth(col, width);
}

COLORREF CCodeAssistData::GetCellTextColor(int row, int)
{
    const WCHAR* kind = GetCellText(row, CA_COL_KIND);
    COLORREF color = m_otherColor;
    if (std::u16string_view(kind) == u"KEYWORD")
        color = m_keywordColor;
    else if (std::u16string_view(kind) == u"KEYWORD2")
        color = m_keyword2Color;
    // The mark is compared by content. With m_grey off, marked rows keep their full colour.
    if (!m_grey || std::u16string_view(GetCellText(row, CA_COL_MARK)) != g_codeAssistDisabledMark)
        return color;
    return RGB(static_cast<BYTE>(BlendChannel(GetRValue(color), GetRValue(m_blendColor))),
               static_cast<BYTE>(BlendChannel(GetGValue(color), GetGValue(m_blendColor))),
               static_cast<BYTE>(BlendChannel(GetBValue(color), GetBValue(m_blendColor))));
}
