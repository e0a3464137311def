// Combo type-ahead: arrows move the selection, printable characters search by prefix, and the
// parent hears CBN_SELCHANGE once, a moment after the user stopped; plus the item look-ups and
// the clipboard helper.
#include "controls/common/combo_helpers.h"

#include "platform/base/key_state.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/combo_box.h"

#include <chrono>

namespace {

// AttachComboTypeAhead hangs a heap-allocated state on the combo and routes its messages through
// TypeAheadProc, which frees the state at WM_DESTROY. Key presses only move the selection; a key
// release or the wheel starts a 200 ms timer, and when it fires, comparing the selection with
// notifiedSel decides whether the parent is told. The prefix and lastKeyTime carry typed
// characters from one key to the next. The item look-ups and the clipboard function do not use
// this state.
unsigned long long NowMs()
{
    using namespace std::chrono;
    // One more than the clock so that a real time is never the "no prefix" 0.
    return static_cast<unsigned long long>(
               duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()) +
           1;
}

// Folds ASCII letters only, which is enough for typed keys because Printable lets nothing else
// through.
char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Only text is folded; prefix must already be lower case, as TypeAheadStep builds it.
bool StartsWithLower(const std::u16string& text, const std::u16string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != prefix[i])
            return false;
    return true;
}

void ClearPrefix(ComboTypeAhead* ta)
{
    ta->prefix.clear();
    ta->lastKeyTime = 0;
}

// With "Apple", "Banana", "Blue" and Apple selected, "b" selects Banana, and a quick "l" makes the
// prefix "bl" and selects Blue. A second "b" instead of the "l" finds nothing for "bb", so the
// search restarts with "b" after Banana and also lands on Blue.
void TypeAheadStep(ComboTypeAhead* ta, char16_t ch)
{
    CComboBox* combo = ta->combo;
    const unsigned long long now = NowMs();
    if (ta->lastKeyTime == 0 || now - ta->lastKeyTime > kComboNoticeDelayMs)
        ta->prefix.clear();
    ta->lastKeyTime = now;
    ta->prefix += Lower(ch);
    // The 21st character drops the whole prefix and is itself ignored; the selection stays.
    if (static_cast<int>(ta->prefix.size()) > kComboMaxPrefix) {
        ClearPrefix(ta);
        return;
    }
    const bool backwards = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const int count = combo->GetCount();
    const int cur = combo->GetCurSel();
    // Adding count keeps the backward step from going negative: of 3 items, 0 steps to 2.
    auto step = [&](int i) { return backwards ? (i + count - 1) % count : (i + 1) % count; };
    int found = -1;
    if (count > 0) {
        // A first character starts beyond the current item, so repeating it moves on. A longer
        // prefix tests the current item first, as it may still match.
        int i = cur < 0 ? (backwards ? count - 1 : 0) : (ta->prefix.size() == 1 ? step(cur) : cur);
        for (int tests = 0; tests < count; ++tests) {
            if (StartsWithLower(combo->GetLBText(i), ta->prefix)) {
                found = i;
                break;
            }
            i = step(i);
            // With no selection cur is negative and never reached, so the tests counter ends the
            // loop.
            if (i == cur)
                break;
        }
    }
    if (found >= 0) {
        combo->SetCurSel(found);
        // Drops a notice still pending from an earlier key; the release of this key starts the
        // delay again.
        combo->KillTimer(kComboKeyTimer);
        ta->lastKeyTime = now;
        return;
    }
    // The same key twice: go on to the next item starting with it.
    if (ta->prefix.size() == 2 && ta->prefix[0] == ta->prefix[1]) {
        // Leaves a one-character prefix for the nested call, which therefore cannot recurse again.
        ta->prefix.clear();
        TypeAheadStep(ta, ch);
        return;
    }
    ClearPrefix(ta);
}

bool Printable(WPARAM c)
{
    return c >= 0x20 && c <= 0x7E;
}

LRESULT TypeAheadProc(ComboTypeAhead* ta, UINT message, WPARAM wParam, LPARAM lParam)
{
    CComboBox* combo = ta->combo;
    switch (message) {
    case WM_DESTROY:
        // Unhooked before the delete, so no later message reaches the freed state; combo is a
        // local copy and stays usable for the last call.
        combo->Subclass(nullptr);
        combo->m_userData = nullptr;
        delete ta;
        return combo->CallPrevious(message, wParam, lParam);
    case WM_GETDLGCODE:
        // Without this flag a dialog would use the arrow keys to move the focus.
        return combo->CallPrevious(message, wParam, lParam) | DLGC_WANTARROWS;
    case WM_KEYDOWN: {
        const int count = combo->GetCount();
        const bool back = wParam == VK_LEFT || wParam == VK_UP;
        const bool forward = wParam == VK_RIGHT || wParam == VK_DOWN;
        if ((!back && !forward) || count == 0)
            break;
        const int cur = combo->GetCurSel();
        int next;
        // Wraps at both ends: of 3 items, back from 0 gives 2 and forward from 2 gives 0. With
        // nothing selected, back gives the last item and forward the first.
        if (back)
            next = cur <= 0 ? count - 1 : cur - 1;
        else
            next = cur < 0 || cur >= count - 1 ? 0 : cur + 1;
        if (next != cur) {
            ClearPrefix(ta);
            combo->SetCurSel(next);
            combo->KillTimer(kComboKeyTimer);
        }
        return 0;
    }
    case WM_CHAR:
        if (!Printable(wParam))
            break;
        TypeAheadStep(ta, static_cast<char16_t>(wParam));
        return 0;
    case WM_KEYUP:
        if (Printable(wParam) && ta->lastKeyTime != 0)
            ta->lastKeyTime = NowMs();
        // Setting the timer again restarts its delay, so a run of quick keys ends in one notice.
        if (combo->GetCurSel() != ta->notifiedSel)
            combo->SetTimer(kComboKeyTimer, kComboNoticeDelayMs);
        break;
    case WM_MOUSEWHEEL:
        // The control moves the selection itself in CallPrevious below, so the comparison is left
        // to the timer.
        combo->SetTimer(kComboWheelTimer, kComboNoticeDelayMs);
        break;
    case WM_TIMER:
        if (wParam != kComboKeyTimer && wParam != kComboWheelTimer)
            break;
        // A window timer repeats until it is killed.
        combo->KillTimer(wParam);
        if (combo->GetCurSel() != ta->notifiedSel) {
            // Recorded before the send, so a timer that fires while the parent handles the notice
            // does not report the same selection again.
            ta->notifiedSel = combo->GetCurSel();
            if (CWnd* parent = combo->GetParent())
                parent->SendMessage(
                    WM_COMMAND, MAKELONG(static_cast<WORD>(combo->GetDlgCtrlID()), CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(combo->m_hWnd));
        }
        return 0;
    default:
        break;
    }
    return combo->CallPrevious(message, wParam, lParam);
}

} // namespace

// The selection at this moment counts as already notified. One set by the program later is
// reported after the next key release or wheel turn.
void AttachComboTypeAhead(CComboBox* combo)
{
    auto* ta = new ComboTypeAhead;
    ta->combo = combo;
    ta->notifiedSel = combo->GetCurSel();
    combo->m_userData = ta;
    combo->Subclass([ta](UINT message, WPARAM wParam, LPARAM lParam) {
        return TypeAheadProc(ta, message, wParam, lParam);
    });
}

int FindComboString(CComboBox* combo, const WCHAR* text)
{
    const std::u16string wanted = text ? text : u"";
    for (int i = 0; i < combo->GetCount(); ++i)
        if (combo->GetLBText(i) == wanted)
            return i;
    return -1;
}

std::u16string GetComboSelText(CComboBox* combo)
{
    return combo->GetLBText(combo->GetCurSel());
}

int CopyTextToClipboard(const WCHAR* text)
{
    if (!OpenClipboard(nullptr))
        return 0;
    // The clipboard must be emptied before it takes new data; if that fails, no text block is
    // made.
    const BOOL ok = EmptyClipboard() &&
                    SetClipboardData(CF_UNICODETEXT, clipboard_text_block(text ? text : u""));
    // CloseClipboard stands first so that it runs even when ok is false.
    return CloseClipboard() && ok ? 1 : 0;
}
