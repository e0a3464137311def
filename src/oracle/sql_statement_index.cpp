// The statement index: each statement is cut by the one splitter from the row where the one
// before it ended, blank rows skipped. A cut reads only the rows of its statement, or every row
// when the text ran out, so an edit at a row keeps every statement that ended before it.
#include "oracle/sql_statement_index.h"

#include "text/edit_data.h"

namespace {

// Rows cut between two looks at whether the caret's statement is there yet.
constexpr int kFindChunkRows = 4096;

} // namespace

void CSqlStatementIndex::Attach(CEditData* data)
{
    m_data = data;
    m_statements.Clear();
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
    m_statements.DropEndingAfter(changed);
    m_resume = m_statements.IsEmpty() ? 0 : m_statements.Back().next;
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
        m_statements.Append({s, next});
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
    while (!m_complete && (m_statements.IsEmpty() || m_statements.Back().next <= row))
        Step(kFindChunkRows);
    if (m_failed)
        return false;
    const int holds = m_statements.FindEndingAfter(row);
    if (holds == m_statements.GetCount())
        return false;
    const CSqlStatementList::Statement s = m_statements.Get(holds);
    if (s.first > row)
        return false;
    *first = s.first;
    *next = s.next;
    return true;
}
