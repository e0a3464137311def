// CSqlListMaker: the SQL editor's context-list builder. It reads the SQL around the caret and
// offers columns, schema objects, database links or tablespaces for what is being typed, and
// the table aliases in scope for keyword completion.
// The candidate lists it fills keep their own copies of the texts. UI thread only.
#pragma once

#include "controls/edit/code_assist_list_maker.h"
#include "editor/table_ref_scanner.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CSqlEditCtrl;

// The statement around the caret: it starts on the row after the last row above the caret that
// ends in ";" and ends with the first such row from there on (both positions inclusive).
int GetStatementRange(CEditData* text, POINT* start, POINT* end);
// The same where the rows from knownFirst up to before knownRow are known to hold no such end
// and knownFirst to be a statement's first row (after a ";"-ended row, or row 0): the search
// back from the caret stops at knownRow. firstRow gets the first row before comment rows are
// passed.
int GetStatementRange(CEditData* text, POINT* start, POINT* end, int knownFirst, int knownRow,
                      int* firstRow);

class CSqlListMaker : public CCodeAssistListMaker {
public:
    explicit CSqlListMaker(CSqlEditCtrl* owner);

    int MakeList(CCodeAssistData* list, CEditData* text) override;
    // Appends the table aliases in scope at the caret whose names begin with word.
    void AddAliasCandidates(CCodeAssistData* list, CEditData* text, const CString& word);

    // Fills result with the table references of the query block in scope at the caret, read
    // from start to end; names collects the WITH queries of the scanned level. Always 1.
    // A long statement is read once: the next scan from the same start (names empty) goes on
    // from where this one stood at the caret's row, while no edit touched a row up to there.
    static int ScanTableReferences(TableRefMap& result, CEditData* text, POINT start, POINT end,
                                   TableRefMap& names);
    // The same over the statement at the caret (GetStatementRange's), whose start is then
    // searched for only back to the place the last such scan kept.
    static int ScanStatementAtCaret(TableRefMap& result, CEditData* text, TableRefMap& names);

private:
    // What the name before the caret's "." stands for: columns, objects or a record's columns.
    int MakeNameList(CCodeAssistData* list, CEditData* text, const CString& name);
    // Column rows of a reference; FALSE when it has no columns to offer.
    BOOL AddColumnRows(CCodeAssistData* list, const CString& reference);

    CSqlEditCtrl* m_owner;
    TableRefMap m_aliasMap;
    TableRefMap m_aliasRowMap;
};
