// Finding the control a mnemonic names among a dialog's controls (its pages' too) and acting
// on it.
#include "platform/ui/dialog_mnemonic.h"

#include "platform/base/key_state.h"
#include "platform/base/message_box.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/mnemonic_text.h"
#include "platform/ui/wnd_impl.h"

#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// The letter or digit the key types, upper case; 0 for any other key. Virtual keys of letters
// and digits are their upper-case characters.
char16_t KeyLetter(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return 0;
    const WPARAM vk = msg.wParam;
    return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') ? static_cast<char16_t>(vk) : 0;
}

bool IsLabel(CWnd* wnd)
{
    if (dynamic_cast<CStatic*>(wnd) != nullptr)
        return true;
    auto* button = dynamic_cast<CButton*>(wnd);
    return button != nullptr && (button->GetStyle() & BS_TYPEMASK) == BS_GROUPBOX;
}

// The letter a control's text marks, upper case; 0 when it marks none. An edit's or a list's
// text is its content, never a mnemonic.
char16_t MarkedLetter(CWnd* wnd)
{
    const bool button = dynamic_cast<CButton*>(wnd) != nullptr;
    const bool label = dynamic_cast<CStatic*>(wnd) != nullptr && !(wnd->GetStyle() & SS_NOPREFIX);
    if (!button && !label)
        return 0;
    const MnemonicText text = SplitMnemonic(wnd->GetWindowText());
    if (text.underline < 0)
        return 0;
    const char16_t letter = text.shown[static_cast<size_t>(text.underline)];
    return letter >= u'a' && letter <= u'z' ? static_cast<char16_t>(letter - u'a' + u'A') : letter;
}

bool Usable(CWnd* wnd)
{
    return wnd->IsWindowVisible() && wnd->IsWindowEnabled();
}

// The shown controls in their order, those of a page in the page's place.
void CollectControls(CWnd* parent, std::vector<CWnd*>* controls)
{
    for (CWnd* child : ChildWindows(*ImplOf(parent))) {
        if (!child->IsWindowVisible())
            continue;
        if (dynamic_cast<CDialog*>(child) != nullptr)
            CollectControls(child, controls);
        else
            controls->push_back(child);
    }
}

// Where a mnemonic takes the keys: a label hands them to the next control that takes them.
CWnd* TargetOf(const std::vector<CWnd*>& controls, size_t at)
{
    if (!IsLabel(controls[at]))
        return Usable(controls[at]) ? controls[at] : nullptr;
    for (size_t next = at + 1; next < controls.size(); ++next) {
        CWnd* candidate = controls[next];
        if (IsLabel(candidate))
            continue;
        return Usable(candidate) && (candidate->GetStyle() & WS_TABSTOP) ? candidate : nullptr;
    }
    return nullptr;
}

// The index of the control that holds the focus (a combo box holds its edit's); controls.size()
// when none does.
size_t FocusIndex(const std::vector<CWnd*>& controls)
{
    CWnd* focus = CWnd::GetFocus();
    if (focus == nullptr)
        return controls.size();
    for (size_t i = 0; i < controls.size(); ++i)
        if (focus == controls[i] || controls[i]->GetWidget()->isAncestorOf(focus->GetWidget()))
            return i;
    return controls.size();
}

void Press(CDialog* dialog, CWnd* target)
{
    auto* button = dynamic_cast<CButton*>(target);
    if (button == nullptr) {
        dialog->GotoDlgCtrl(target);
        return;
    }
    if (button->IsCheckable())
        dialog->GotoDlgCtrl(button);
    button->Click();
}

} // namespace

bool PressDialogMnemonic(CDialog* dialog, const MSG& msg)
{
    const char16_t letter = KeyLetter(msg);
    if (letter == 0 || (GetKeyState(VK_CONTROL) & 0x8000))
        return false;
    // A control that asks for every key (a key-capture box) keeps this one too.
    CWnd* focus = CWnd::GetFocus();
    if (focus != nullptr && focus != dialog &&
        (focus->SendMessage(WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)) &
         DLGC_WANTALLKEYS))
        return false;
    // Without Alt the letter belongs to a control that takes letters (an edit, a list).
    if (msg.message == WM_KEYDOWN && focus != dialog && dynamic_cast<CButton*>(focus) == nullptr)
        return false;
    std::vector<CWnd*> controls;
    CollectControls(dialog, &controls);
    std::vector<CWnd*> targets;
    std::vector<size_t> places;
    for (size_t i = 0; i < controls.size(); ++i)
        if (MarkedLetter(controls[i]) == letter)
            if (CWnd* target = TargetOf(controls, i)) {
                targets.push_back(target);
                places.push_back(i);
            }
    if (targets.empty()) {
        // As the platform's dialogs do, Alt+letter types nothing into a box and only beeps; the
        // program's own windows keep their Alt keys.
        if (msg.message != WM_SYSKEYDOWN || dynamic_cast<CDlgControl*>(focus) == nullptr)
            return false;
        MessageBeep(0);
        return true;
    }
    if (targets.size() == 1) {
        Press(dialog, targets.front());
        return true;
    }
    // Several share the letter: the next one after the focus takes it, and nothing is pressed.
    const size_t from = FocusIndex(controls);
    auto next =
        std::find_if(places.begin(), places.end(), [from](size_t place) { return place > from; });
    dialog->GotoDlgCtrl(targets[next == places.end() ? 0 : next - places.begin()]);
    return true;
}
