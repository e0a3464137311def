// Dialog data exchange: DoDataExchange moves each member to its control (filling) or from it
// (saving, with validation). A refused value tells the user in a message box, gives the control
// the focus (an edit's text selected) and marks the exchange failed; the exchanges after it do
// nothing, and UpdateData answers FALSE so that the dialog stays open. UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <string>

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
    {
    }

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

    // The control with the id, remembered as the one a later failure focuses; null when the
    // dialog has none.
    CWnd* PrepareCtrl(int id);
    CWnd* PrepareEditCtrl(int id);
    // Tells the user text, focuses the last prepared control and fails the exchange.
    void Fail(const WCHAR* text);
    bool Failed() const { return m_failed; }
    CWnd* LastControl() const { return m_lastControl; }
    // True when the exchange runs: not failed before.
    bool Active() const { return !m_failed; }

private:
    CWnd* m_lastControl = nullptr;
    bool m_failed = false;
};

// Reads a decimal integer with optional blanks around it and an optional sign; false when the
// text is not one or does not fit in 64 bits.
bool ParseDialogInteger(const std::u16string& text, long long* value);

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
// Check box state BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked radio button in the group that starts at id; -1 when none is.
void DDX_Radio(CDataExchange* dx, int id, int& value);
// Saving: the combo's text (a drop-down list: its selected item). Filling: a drop-down list
// selects the first item that starts with the text, a drop-down shows the text.
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& value);
// Binds a control object to the dialog's control with the id: controls are made in code, so
// the object must already be that control; anything else fails the exchange.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

// Validation, right after the DDX_ call of the same member (saving only).
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue);
// Filling sets the edit's limit; saving refuses a longer text.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
