// CDialog: the base of the program's dialogs, made in code from an in-memory template, run
// modally in a loop of its own until EndDialog, with Enter and Esc (and the close box) turned
// into IDOK and IDCANCEL. Windows below a dialog ask for it by type (a control in a dialog is
// not in a frame). The dialog object belongs to its caller. UI thread only.
#pragma once

#include "platform/ui/wnd.h"

#include <string>

class CFont;
class QEventLoop;

inline constexpr DWORD DS_MODALFRAME = 0x80;

// The template a dialog is made from: no resources, the controls are made in OnInitDialog.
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
    // or -1 when the window cannot be made.
    virtual INT_PTR DoModal();
    // Ends the modal loop with result once the current message is handled.
    void EndDialog(int result);
    // The font the dialog and its controls draw with.
    CFont* GetFont() const;
    // Dialog units to pixels with the dialog's font.
    void MapDialogRect(RECT* rect) const;

    const DialogTemplate* m_template = nullptr;

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    QEventLoop* m_loop = nullptr;
    bool m_ended = false;
    int m_modalResult = 0;
};
