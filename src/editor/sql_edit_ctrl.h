// CSqlEditCtrl: the editor control of the SQL editor view, a parameter-hint and completion
// capable editor whose quoted identifiers are not coloured as strings. It decides which typed
// characters open the SQL context list, adds the PL/SQL names visible at the caret to keyword
// completion, resolves PL/SQL record names for the context list, and writes an accepted
// candidate as the user's options and typing ask. UI thread only.
#pragma once

#include "controls/edit/param_assist_edit_ctrl.h"
#include "editor/sql_list_maker.h"
#include "editor/sql_param_maker.h"
#include "platform/base/cstring.h"

// Column 2 of the candidate rows the PL/SQL scan makes.
inline constexpr WCHAR kPlsqlArgExtra[] = u"PL/SQL ARG";
inline constexpr WCHAR kPlsqlVarExtra[] = u"PL/SQL VAR";

class PlsqlKeywordIndex;

class CSqlEditCtrl : public CParamAssistEditCtrl {
public:
    CSqlEditCtrl();

    void InsertCompletion(const WCHAR* text, const WCHAR* kind, const WCHAR* extra) override;
    BOOL IsAutoPopupChar(WCHAR ch) override;
    BOOL IsListTriggerChar(WCHAR ch) override;
    BOOL UseListMaker() override;
    void AddCandidates(CCodeAssistData* list, const WCHAR* word) override;

    // Adds the PL/SQL names visible at the caret that begin with word (case-sensitive); with
    // cursorQueries the hidden column 3 of a cursor row holds its query. TRUE when rows were
    // added (the list is then sorted).
    BOOL ScanPlsqlNames(CCodeAssistData* list, const WCHAR* word, BOOL cursorQueries);
    // The table name or query text behind a PL/SQL record name visible at the caret (a cursor
    // FOR-loop record, a %ROWTYPE variable, a cursor, :new or :old in a trigger); empty when
    // there is none. PL/SQL names in a query are replaced by the bind :X0.
    CString ResolveRecordSource(const CString& name);

    int m_lowerNames = 0;
    int m_quoteNames = 0;
    int m_autoListOnDot = 0;
    int m_autoListOnAt = 0;
    CSqlListMaker m_listMaker;
    CSqlParamMaker m_paramMaker;

protected:
    void OnChar(UINT nChar, UINT repCnt, UINT flags) override;

private:
    void CollectEnclosingRoutine(PlsqlKeywordIndex* keywords, CCodeAssistData* list,
                                 const WCHAR* word, BOOL cursorQueries);
    void CollectParameters(CCodeAssistData* list, const WCHAR* word);
    void CollectDeclarations(CCodeAssistData* list, const WCHAR* word, BOOL cursorQueries);
    // One declaration of a section from the caret; FALSE when the section ends there.
    BOOL CollectDeclaration(CCodeAssistData* list, const WCHAR* word, BOOL cursorQueries);
    void CollectTypeOrCursor(CCodeAssistData* list, const WCHAR* word, BOOL cursorQueries,
                             const CString& keyword);
    CString ResolveTriggerTable();
    CString ResolveForLoopSource(const CString& name);
};

// text with every name of the list's PL/SQL argument and variable rows replaced by :X0 where
// it stands alone (after a blank, "(" or ",", before a blank, ")", "," or the end).
CString BindPlsqlNames(const CString& text, CCodeAssistData* list);
