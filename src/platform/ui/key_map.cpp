// Qt key codes to virtual-key codes. Shifted symbols map to the key that produces them on a
// US layout, since Qt reports the symbol and the platform reports the key.
#include "platform/ui/key_map.h"

#include <QKeyEvent>

namespace {

struct KeyPair {
    int qt;
    UINT vk;
};

// Searched from the top by VirtualKeyFromQt, first match wins. Several Qt keys share one virtual
// key (Key_Plus and Key_Equal both give VK_OEM_PLUS), so the table cannot be read backwards to
// recover the Qt key. Unshifted letters, digits and function keys are not listed, because they are
// computed before the search.
const KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Cancel, VK_CANCEL},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Kana_Shift, VK_KANA},
    {Qt::Key_Katakana, VK_KANA},
    {Qt::Key_Hiragana_Katakana, VK_KANA},
    {Qt::Key_Zenkaku_Hankaku, VK_KANJI},
    {Qt::Key_Kanji, VK_KANJI},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Henkan, VK_CONVERT},
    {Qt::Key_Muhenkan, VK_NONCONVERT},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Super_R, VK_RWIN},
    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
    {Qt::Key_yen, VK_OEM_5},
};

// X11 keysyms of Ctrl+Pause and of the sided modifiers, as Qt passes them in nativeVirtualKey.
constexpr quint32 kXkBreak = 0xFF6B;
constexpr quint32 kXkShiftL = 0xFFE1;
constexpr quint32 kXkShiftR = 0xFFE2;
constexpr quint32 kXkControlL = 0xFFE3;
constexpr quint32 kXkControlR = 0xFFE4;
constexpr quint32 kXkAltL = 0xFFE9;
constexpr quint32 kXkAltR = 0xFFEA;

} // namespace

UINT VirtualKeyFromQt(int qtKey)
{
    // Qt's codes for these keys are the ASCII values of the capital letters and digits, which are
    // also their virtual-key codes: Key_A is 0x41 in both, so the number passes through unchanged.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<UINT>(qtKey);
    // Both sets number the function keys without gaps, so the distance from F1 carries over:
    // Key_F5 is 4 past Key_F1 and gives 0x70 + 4 = 0x74. The range stops at F24, the last one with
    // a virtual-key code, although Qt goes further; later ones fall through to 0.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(qtKey - Qt::Key_F1);
    for (const auto& pair : kKeys)
        if (pair.qt == qtKey)
            return pair.vk;
    return 0;
}

// The tests run from the most special to the most general: the cancel key, then the numeric pad,
// then the plain code mapping. The result is 0 when none of them knows the key, and callers have
// to expect that.
UINT VirtualKeyFromEvent(const QKeyEvent& event)
{
    int key = event.key();
    // Ctrl+Break: the key Windows names the cancel key.
    if ((key == Qt::Key_Pause && (event.modifiers() & Qt::ControlModifier)) ||
        event.nativeVirtualKey() == kXkBreak)
        return VK_CANCEL;
    // Qt gives pad keys the same codes as the main keys and tells them apart by this modifier
    // alone, so the pad has to be handled before VirtualKeyFromQt. Without this step a pad 5 would
    // come out as '5' instead of VK_NUMPAD5, and the pad's asterisk as '8', the key that carries
    // it on a US layout.
    if (event.modifiers() & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return VK_NUMPAD0 + static_cast<UINT>(key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk:
            return VK_MULTIPLY;
        case Qt::Key_Plus:
            return VK_ADD;
        case Qt::Key_Minus:
            return VK_SUBTRACT;
        case Qt::Key_Period:
            return VK_DECIMAL;
        case Qt::Key_Slash:
            return VK_DIVIDE;
        // Pad keys that have no code of their own here go on to the general mapping: the pad's
        // Enter becomes VK_RETURN, and its arrows become the ordinary arrow codes.
        default:
            break;
        }
    }
    return VirtualKeyFromQt(key);
}

// Qt's own key code is the same for both sides, so the side is read from the native keysym. The
// key-state filter sets this code in addition to the one from VirtualKeyFromEvent, so that both
// the plain and the sided entry follow the key; 0 means there is no sided entry to set.
UINT SidedModifierKey(const QKeyEvent& event)
{
    switch (event.nativeVirtualKey()) {
    case kXkShiftL:
        return VK_LSHIFT;
    case kXkShiftR:
        return VK_RSHIFT;
    case kXkControlL:
        return VK_LCONTROL;
    case kXkControlR:
        return VK_RCONTROL;
    case kXkAltL:
        return VK_LMENU;
    case kXkAltR:
        return VK_RMENU;
    default:
        return 0;
    }
}

bool IsExtendedKey(const QKeyEvent& event)
{
    // On the pad it is the other way round: only Enter and the slash count as extended there,
    // while the arrows and other navigation keys do not. So Left from the separate arrow block
    // gives true and Left from the pad gives false, which is how a receiver can tell two keys with
    // the same virtual-key code apart.
    if (event.modifiers() & Qt::KeypadModifier)
        return event.key() == Qt::Key_Enter || event.key() == Qt::Key_Slash;
    switch (event.key()) {
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}
