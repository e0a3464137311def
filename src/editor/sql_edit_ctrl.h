// CSqlEditCtrl: the editor control of the SQL editor view, a parameter-hint and completion
// capable editor whose quoted identifiers are not coloured as strings. UI thread only.
#pragma once

#include "controls/edit/param_assist_edit_ctrl.h"

class CSqlEditCtrl : public CParamAssistEditCtrl {
public:
    CSqlEditCtrl();
};
