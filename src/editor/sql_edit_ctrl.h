// CSqlEditCtrl: the editor control of the SQL editor view, a parameter-hint and completion
// capable editor whose quoted identifiers are not coloured as strings. UI thread only.
#pragma once

#include "controls/edit/param_assist_edit_ctrl.h"
#include "editor/sql_list_maker.h"
#include "platform/base/cstring.h"

class CSqlEditCtrl : public CParamAssistEditCtrl {
public:
    CSqlEditCtrl();

    // The table name or query text behind a PL/SQL record name visible at the caret; empty
    // when there is none.
    CString ResolveRecordSource(const CString& name);

private:
    CSqlListMaker m_listMaker;
};
