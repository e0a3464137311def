// CCodeAssistData: the candidate list of the completion popup, six columns per candidate (text,
// kind, extra, unused, mark, comment), with the colours the editor gives it and the pale colour
// of candidates marked as not matching the typed word.
// Ownership: the list keeps its own copies of every text added; lists that share rows share the
// copies, so a row stays readable after its source list was reset. UI thread only.
#pragma once

#include "controls/grid/ptr_grid_data.h"
#include "text/item_sink.h"

#include <memory>
#include <vector>

inline constexpr int CA_COL_TEXT = 0;
inline constexpr int CA_COL_KIND = 1;
inline constexpr int CA_COL_EXTRA = 2;
inline constexpr int CA_COL_UNUSED = 3;
inline constexpr int CA_COL_MARK = 4;
inline constexpr int CA_COL_COMMENT = 5;
inline constexpr int CA_COL_COUNT = 6;

// Column 4 of a candidate that does not start with the typed word.
extern const WCHAR g_codeAssistDisabledMark[];

// Append-only store of the list's texts; shared by the lists whose cells point into it.
class CCandidateTexts;

class CCodeAssistData : public CPtrGridData, public CompletionListSink {
public:
    CCodeAssistData();
    ~CCodeAssistData() override;

    // An empty list of six columns; the comment column shows only when asked. Rows added
    // before stay readable in lists that copied them.
    void Reset(BOOL showComment) override;
    // Appends a candidate with copies of the texts (null counts as empty).
    void AddCandidate(const WCHAR* text, const WCHAR* kind, const WCHAR* comment) override;
    // As AddCandidate with the extra text handed to the insertion: 0, or 1 when out of memory.
    int AddCandidateRow(const WCHAR* text, const WCHAR* kind, const WCHAR* extra,
                        const WCHAR* comment);
    // Replaces this list's rows by every row of source, sharing source's texts.
    int CopyRowsFrom(CCodeAssistData* source);
    // Replaces this list's rows by the given rows of source (valid row numbers), in that order.
    int CopyRowsFrom(CCodeAssistData* source, const std::vector<int>& rows);
    // Appends source's row, sharing source's texts: 0, or 1 when out of memory.
    int AppendRowFrom(CCodeAssistData* source, int row);
    // Points a cell at text, which must be a static text or one of this list's own.
    void SetCell(int row, int col, const WCHAR* text);
    // The candidate's text of a row in range, without the grid's checks: for loops over every row.
    const WCHAR* CandidateText(int row) const
    {
        return m_cells[static_cast<size_t>(row) * static_cast<size_t>(m_colCount) + CA_COL_TEXT];
    }
    // Marks every row as not matching but those of full (ascending row numbers), or every row as
    // matching when full is null, in one pass over the rows.
    void MarkRows(const std::vector<int>* full);

    void SetColWidth(int col, int width) override;
    COLORREF GetCellTextColor(int row, int col) override;

    COLORREF m_keywordColor = 0;
    COLORREF m_keyword2Color = 0;
    COLORREF m_otherColor = 0;
    COLORREF m_blendColor = 0xFFFFFF;
    int m_grey = 0;
    int m_commentWidthCap = 240;

private:
    const WCHAR* Keep(const WCHAR* text);
    void ShareTexts(const CCodeAssistData* source);

    std::shared_ptr<CCandidateTexts> m_texts;
    // Stores of other lists that rows copied from them point into.
    std::vector<std::shared_ptr<CCandidateTexts>> m_borrowed;
};
