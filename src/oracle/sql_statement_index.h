// The statement boundaries of a whole text, cut by CSqlBuffer::GetNextSql as the execution
// engine cuts them, computed a piece at a time (the document runs the pieces while the program
// is idle) and kept right across edits: the statements an edit may have changed are cut again.
// Ownership: the index points at a text it does not own. One thread (the text's) at a time.
#pragma once

#include "oracle/sql_buffer.h"
#include "oracle/sql_statement_list.h"

class CEditData;

// Rows cut in one step while the program is idle: a few milliseconds of work.
inline constexpr int kSqlIndexStepRows = 16384;

class CSqlStatementIndex {
public:
    // Starts over on a text (null: none).
    void Attach(CEditData* data);
    // Cuts the statements after the known ones until about `rows` more rows are covered;
    // true when the whole text is covered (or a buffer could not grow, which ends the work).
    bool Step(int rows);
    bool IsComplete();
    // The statement that the statement-at-caret command runs for a caret on `row`: the
    // statement that holds the row, or none when the row is on blank rows between two
    // statements or after the last. Cuts what is still missing up to the row.
    bool FindAt(int row, int* first, int* next);
    // The statements known so far, in order, and the row each one ends before.
    const CSqlStatementList& GetStatements() const { return m_statements; }

private:
    // Forgets the statements whose rows an edit touched.
    void DropChanged();

    CEditData* m_data = nullptr;
    CSqlBuffer m_buffer;
    CSqlStatementList m_statements;
    int m_resume = 0; // where the search for the next statement starts
    bool m_complete = false;
    bool m_failed = false;
};
