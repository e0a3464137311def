// The statement index: each statement is cut by the one splitter from the row where the one
// before it ended, blank rows skipped. A cut reads only the rows of its statement, or every row
// when the text ran out, so an edit at a row keeps every statement that ended before it.
#include "oracle/sql_statement_index.h"

#include "text/edit_data.h"

#include <algorithm>

namespace {

// Rows cut between two looks at whether the caret's statement is there yet.
constexpr int kFindChunkRows = 4096;

} // namespace

void CSqlStatementIndex::Attach(CEditData* data)
{
    m_data = data;
    m_statements.clear();
    m_buffer.FreeSqlBuf();
    m_resume = 0;
    m_complete = data == nullptr;
    m_failed = false;
    if (data != nullptr)
        data->m_firstChangedRow = kNoRowChanged;
}

void CSqlStatementIndex::DropChanged()
{
    if (m_data == nullptr || m_failed)
        return;
    const int changed = m_data->m_firstChangedRow;
    if (changed == kNoRowChanged)
        return;
    m_data->m_firstChangedRow = kNoRowChanged;
    // A statement that ran to the end of the text ends after the last row, so any edit drops it.
    while (!m_statements.empty() && m_statements.back().next > changed)
        m_statements.pop_back();
    m_resume = m_statements.empty() ? 0 : m_statements.back().next;
    m_complete = false;
}

bool CSqlStatementIndex::Step(int rows)
{
    DropChanged();
    if (m_complete)
        return true;
    const int count = m_data->GetLineCount();
    for (int covered = 0; covered < rows;) {
        int s = m_resume;
        while (s < count && m_data->IsBlankLine(s))
            ++s;
        covered += s - m_resume;
        m_resume = s;
        if (s >= count)
            break;
        const int next = m_buffer.GetNextSql(s, m_data);
        if (next <= s) {
            m_failed = true;
            break;
        }
        m_statements.push_back({s, next});
        covered += next - s;
        m_resume = next;
    }
    m_complete = m_failed || m_resume >= count;
    if (m_complete)
        m_buffer.FreeSqlBuf();
    return m_complete;
}

bool CSqlStatementIndex::IsComplete()
{
    DropChanged();
    return m_complete;
}

bool CSqlStatementIndex::FindAt(int row, int* first, int* next)
{
    DropChanged();
    while (!m_complete && (m_statements.empty() || m_statements.back().next <= row))
        Step(kFindChunkRows);
    if (m_failed)
        return false;
    auto holds = std::upper_bound(m_statements.begin(), m_statements.end(), row,
                                  [](int r, const Statement& s) { return r < s.next; });
    if (holds == m_statements.end() || holds->first > row)
        return false;
    *first = holds->first;
    *next = holds->next;
    return true;
}
