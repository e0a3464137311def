// CSqlParamMaker: the SQL editor's parameter-hint builder. It finds the stored or built-in
// routine whose call surrounds the caret and writes one signature line per overload, read
// from the data dictionary within a short time limit, through the process-wide cache and the
// set of routines known to have no hint (param_list_cache.h). No data of its own; UI thread.
#pragma once

#include "controls/edit/param_assist_list_maker.h"
#include "platform/base/cstring.h"

class CSqlParamMaker : public CParamAssistListMaker {
public:
    BOOL FindRoutine(CEditData* signatures, CEditData* text, POINT* nameStart,
                     POINT* parenPos) override;
    // With the caret on a call's "(" (or where it would be), reads the routine name before it
    // and fills signatures; FALSE when no hint applies. The caret is left moved.
    BOOL BuildHints(CEditData* signatures, CEditData* text, POINT* nameStart, POINT* parenPos);
};

// The routine key "NAME.QUALIFIER1.QUALIFIER2": each part without its double quotes as
// written, or upper-cased when it has none.
CString MakeRoutineKey(const CString& name, const CString& q1, const CString& q2);
