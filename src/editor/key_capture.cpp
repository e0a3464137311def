// The key-capture procedure of the key dialogs' key field.
#include "editor/key_capture.h"

#include "platform/base/key_state.h"
#include "platform/ui/accel_table.h"
#include "platform/ui/dlg_controls.h"

namespace {

// Turns key presses in an edit box into key names. The hook set by SubclassKeyCapture sends each
// key-down to ShowCapturedKey, which reads the modifiers' state at that moment and replaces the
// whole text.
bool IsDown(int virtualKey)
{
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

LRESULT KeyCaptureProc(CEdit* edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        ShowCapturedKey(edit, static_cast<UINT>(wParam));
        return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
        // The character that follows a key-down is swallowed, or it would be typed into the key's
        // name.
        return 0;
    default:
        return edit->CallPrevious(message, wParam, lParam);
    }
}

} // namespace

void SubclassKeyCapture(CEdit* edit)
{
    edit->Subclass([edit](UINT message, WPARAM wParam, LPARAM lParam) {
        return KeyCaptureProc(edit, message, wParam, lParam);
    });
}

void ShowCapturedKey(CEdit* edit, UINT virtualKey)
{
    const CString text = FormatKeyName(static_cast<WORD>(virtualKey), IsDown(VK_MENU),
                                       IsDown(VK_CONTROL), IsDown(VK_SHIFT));
    edit->SetWindowText(text);
}

bool IsAssignableKeyText(const CString& keyText)
{
    // "F5" passes; "A" is too short, and "Ctrl+" ends in a plus sign.
    return keyText.GetLength() > 1 && keyText[keyText.GetLength() - 1] != u'+';
}
