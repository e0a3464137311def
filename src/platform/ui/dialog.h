// CDialog: the base of the program's dialogs, made in code from an in-memory template, run
// modally in a loop of its own until EndDialog, or modeless beside the rest of the program.
// Its keys follow the platform's dialog manager (IsDialogMessage): Enter presses the push button
// that has the keys, else the default button; Esc (and the close box) is IDCANCEL; Tab and
// Shift+Tab move among the controls; a control keeps the keys its WM_GETDLGCODE asks for; the
// controls' mnemonics act (dialog_mnemonic.h). Controls are made in OnCreateControls, then OnInitDialog fills them
// through dialog data exchange (UpdateData / DoDataExchange).
// Windows below a dialog ask for it by type. The dialog object belongs to its caller, a
// modeless one may delete itself in PostNcDestroy. UI thread only.
#pragma once

#include "platform/ui/keys_return.h"
#include "platform/ui/wnd.h"

#include <string>

class CDataExchange;
class CFont;
class QEventLoop;

inline constexpr DWORD DS_MODALFRAME = 0x80;
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;
inline constexpr int kMaxModalAnswers = 20;

// The template a dialog is made from: no resources, the controls are made in code.
// Sizes are dialog units (a quarter of the average character width, an eighth of its height).
struct DialogTemplate {
    DWORD style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    std::u16string title;
};

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(const DialogTemplate* dialogTemplate) : m_template(dialogTemplate) {}

    // Makes the window, runs OnInitDialog and the modal loop; the value given to EndDialog,
    // or -1 when the window cannot be made. With a modal answerer installed (modal.h) the
    // answerer plays the user instead of the loop: each request "Dialog" (title: the caption,
    // fields: dialog_fields.h) is answered with the id of the button to press, after the
    // answerer's fields were put into the controls; it is asked again while the dialog stays
    // open, at most kMaxModalAnswers times, after which the dialog is cancelled.
    virtual INT_PTR DoModal();
    // Makes a modeless dialog (WS_CHILD in the template: a page inside parent); it shows when
    // the template has WS_VISIBLE. FALSE when the window cannot be made. Hidden by any road
    // (EndDialog, ShowWindow) while it has the keys, it gives them back as EndDialog does.
    BOOL CreateModeless(const DialogTemplate* dialogTemplate, CWnd* parent = nullptr);
    // Ends the modal loop with result once the current message is handled; a modeless dialog
    // is only hidden. Either way the window that was active when it opened gets the keys back.
    void EndDialog(int result);

    // TRUE to read the controls into the members (with validation), FALSE to fill them.
    // FALSE when a value was refused: the user has been told and the control has the focus.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // The button Enter presses while no push button has the keys (IDOK until set).
    void SetDefID(UINT id) { m_defId = id; }
    UINT GetDefID() const { return m_defId; }

    // What a key press in one of the dialog's controls (msg->hwnd, the window with the keys)
    // does in the dialog; TRUE when the dialog took it. Enter, Esc and Tab are the dialog's
    // unless the control's WM_GETDLGCODE (lParam: msg) wants them; Ctrl+Tab is the dialog's
    // only when the control does not take it as a tab. A top-level dialog also takes its
    // mnemonics here. Offered every key before dispatch; controls hand on those that reach them.
    BOOL IsDialogMessage(MSG* msg);

    // Control helpers by id; the calls on a missing control do nothing (texts read empty).
    void SetDlgItemText(int id, LPCWSTR text);
    std::u16string GetDlgItemText(int id) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    // The control's text as a number; *ok FALSE (and 0) when it is not one.
    UINT GetDlgItemInt(int id, BOOL* ok = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    // Checks check and clears the other radio buttons with ids first..last.
    void CheckRadioButton(int first, int last, int check);
    // Focuses the control; an edit gets its whole text selected, as Tab does.
    void GotoDlgCtrl(CWnd* control);
    // The next (or previous) enabled, visible control with WS_TABSTOP after current.
    CWnd* GetNextDlgTabItem(CWnd* current, BOOL previous = FALSE) const;
    // Where the keys go when the dialog opens and its OnInitDialog left the choice here: the
    // first tab stop a person types into, else the first tab stop.
    CWnd* GetFirstField() const;

    // The font the dialog and its controls draw with.
    CFont* GetFont() const;
    // Dialog units to pixels with the dialog's font.
    void MapDialogRect(RECT* rect) const;
    // The pixel rectangle of a control placed at x, y with the size cx, cy in dialog units.
    CRect DialogUnitsRect(int x, int y, int cx, int cy) const;

    const DialogTemplate* m_template = nullptr;
    // False for a dialog that waits for a worker rather than for a person (no seam request).
    bool m_askModalAnswerer = true;
    // False for a modal dialog that shows itself later (DoModal runs its loop hidden).
    bool m_showWhenModal = true;

protected:
    // Makes the dialog's controls (what a resource template would hold).
    virtual void OnCreateControls() {}
    // Fills the controls from the members (UpdateData(FALSE)); TRUE: focus the first control.
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* dx);
    // Reads and validates the controls, then ends with IDOK (a modeless dialog hides).
    virtual void OnOK();
    virtual void OnCancel();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    // Enter, Esc or Tab as the dialog's own key, the keys being in control.
    void PressDialogKey(UINT vk, CWnd* control);
    BOOL MakeWindow(const DialogTemplate& t, CWnd* parent);
    // True when an answerer played the dialog to its end.
    bool AnswerThroughSeam();

    QEventLoop* m_loop = nullptr;
    KeysReturn m_keysReturn;
    bool m_ended = false;
    int m_modalResult = 0;
    UINT m_defId = 1; // IDOK
};

// The dialog a control sits in (the outermost one, for a page inside a sheet); null outside
// a dialog.
CDialog* OwningDialog(CWnd* control);
