// CParamAssistListMaker: what finds the routine whose call surrounds the caret and its
// signatures, one line per overload (the SQL editor's builder asks the dictionary).
// The maker fills the buffers it is handed and owns nothing of them. UI thread only.
#pragma once

#include "platform/base/win_types.h"

class CEditData;

class CParamAssistListMaker {
public:
    virtual ~CParamAssistListMaker() = default;
    // Fills signatures with one line per overload of the routine whose call surrounds the
    // caret of text; nameStart gets the start of its name and parenPos the call's "(" (column,
    // row). The caret is the same afterwards. FALSE when there is no such routine.
    virtual BOOL FindRoutine(CEditData* signatures, CEditData* text, POINT* nameStart,
                             POINT* parenPos) = 0;
};
