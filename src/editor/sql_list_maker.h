// CSqlListMaker: the SQL editor's context-list builder. It reads the SQL around the caret and
// offers columns, schema objects, database links or tablespaces for what is being typed.
// UI thread only.
#pragma once

#include "controls/edit/code_assist_list_maker.h"
#include "platform/base/cstring.h"

class CSqlEditCtrl;

class CSqlListMaker : public CCodeAssistListMaker {
public:
    explicit CSqlListMaker(CSqlEditCtrl* owner);

    int MakeList(CCodeAssistData* list, CEditData* text) override;
    // Appends the table aliases in scope at the caret whose names begin with word.
    void AddAliasCandidates(CCodeAssistData* list, CEditData* text, const CString& word);

private:
    CSqlEditCtrl* m_owner;
};
