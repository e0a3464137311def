// The X server's key map read for key_state_sample: virtual keys to key symbols, key symbols to
// the key codes of the keyboard's mapping (read once), and the map of keys down, asked again
// only when the last answer is older than a few milliseconds, so that a loop sampling often
// makes few round trips.
#include "platform/ui/x11_keyboard.h"

#include "platform/base/key_state.h"
#include "platform/ui/message_queue.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Answers whether a virtual key is down by asking the X server over Qt's own connection.
// InstallX11KeyboardReader builds the single reader, which loads the mapping in its constructor,
// and then registers ReadX11Key as the way in. A call goes from there to Read, which turns the key
// into symbols, has Refresh renew the bitmap of pressed codes, and looks for a pressed code that
// carries one of the symbols. The bitmap and its time stamp have no lock, so ReadX11Key turns away
// threads other than the UI one with -1.
constexpr auto kKeymapFreshFor = std::chrono::milliseconds(5);

using KeySym = std::uint32_t;

// Key symbols of the X protocol (keysymdef).
constexpr KeySym kShiftL = 0xffe1, kShiftR = 0xffe2, kControlL = 0xffe3, kControlR = 0xffe4,
                 kAltL = 0xffe9, kAltR = 0xffea, kMetaL = 0xffe7, kMetaR = 0xffe8;
constexpr KeySym kPause = 0xff13, kBreak = 0xff6b, kEscape = 0xff1b, kF1 = 0xffbe;

// The symbols whose keys make the virtual key; empty for a key this reader does not know.
std::vector<KeySym> SymbolsOf(int vk)
{
    // A letter key lists its small and capital symbols, which equal the character codes: 'A' gives
    // 97 and 65.
    if (vk >= 'A' && vk <= 'Z')
        return {static_cast<KeySym>(vk - 'A' + 'a'), static_cast<KeySym>(vk)};
    if (vk >= '0' && vk <= '9')
        return {static_cast<KeySym>(vk)};
    // Function key symbols are consecutive, as the virtual keys are: VK_F5 is 4 past VK_F1 and
    // gives 0xffc2.
    if (vk >= static_cast<int>(VK_F1) && vk <= static_cast<int>(VK_F24))
        return {kF1 + static_cast<KeySym>(vk - static_cast<int>(VK_F1))};
    switch (vk) {
    case VK_SHIFT:
        return {kShiftL, kShiftR};
    case VK_LSHIFT:
        return {kShiftL};
    case VK_RSHIFT:
        return {kShiftR};
    case VK_CONTROL:
        return {kControlL, kControlR};
    case VK_LCONTROL:
        return {kControlL};
    case VK_RCONTROL:
        return {kControlR};
    case VK_MENU:
        // Layouts may put Meta on the Alt keys, so either symbol counts as Alt.
        return {kAltL, kAltR, kMetaL, kMetaR};
    case VK_LMENU:
        return {kAltL, kMetaL};
    case VK_RMENU:
        return {kAltR, kMetaR};
    case VK_PAUSE:
        return {kPause, kBreak};
    case VK_ESCAPE:
        return {kEscape};
    case VK_RETURN:
        return {0xff0d};
    case VK_TAB:
        return {0xff09};
    case VK_BACK:
        return {0xff08};
    case VK_SPACE:
        return {0x20};
    case VK_INSERT:
        return {0xff63};
    case VK_DELETE:
        return {0xffff};
    case VK_HOME:
        return {0xff50};
    case VK_END:
        return {0xff57};
    case VK_PRIOR:
        return {0xff55};
    case VK_NEXT:
        return {0xff56};
    case VK_LEFT:
        return {0xff51};
    case VK_UP:
        return {0xff52};
    case VK_RIGHT:
        return {0xff53};
    case VK_DOWN:
        return {0xff54};
    default:
        return {};
    }
}

class X11Keyboard {
public:
    explicit X11Keyboard(xcb_connection_t* connection) : m_connection(connection) { ReadMapping(); }

    // 1 down, 0 up, -1 when the key or the server cannot say.
    int Read(int vk)
    {
        // Ctrl+Break is what Windows names the cancel key.
        if (vk == static_cast<int>(VK_CANCEL)) {
            const int brk = Read(static_cast<int>(VK_PAUSE));
            const int control = Read(static_cast<int>(VK_CONTROL));
            // An unknown half makes the whole answer unknown; otherwise both must be down, so
            // Pause without Control gives 0.
            return brk < 0 || control < 0 ? -1 : (brk && control ? 1 : 0);
        }
        const std::vector<KeySym> symbols = SymbolsOf(vk);
        // The symbols are tested first, so an unknown key costs no round trip.
        if (symbols.empty() || !Refresh())
            return -1;
        // Several keys can carry the same symbol, so the scan goes on until one of them is down.
        // The cheap bit test spares the symbol search for keys that are up.
        for (int code = m_minCode; code < m_minCode + m_codeCount; ++code)
            if (IsDown(code) && HasSymbol(code, symbols))
                return 1;
        return 0;
    }

private:
    void ReadMapping()
    {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        m_minCode = setup->min_keycode;
        // Both ends count: codes 8 to 255 make 248. The protocol starts codes at 8, so the count
        // fits the request's one byte.
        m_codeCount = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            m_connection,
            xcb_get_keyboard_mapping(m_connection, setup->min_keycode,
                                     static_cast<std::uint8_t>(m_codeCount)),
            nullptr);
        if (reply == nullptr)
            return;
        m_perCode = reply->keysyms_per_keycode;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
        const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
        // The symbols lie inside the reply, so they are copied before it is freed.
        m_symbols.assign(symbols, symbols + length);
        std::free(reply);
    }

    bool Refresh()
    {
        const auto now = std::chrono::steady_clock::now();
        if (m_haveKeys && now - m_readAt < kKeymapFreshFor)
            return true;
        xcb_query_keymap_reply_t* reply =
            xcb_query_keymap_reply(m_connection, xcb_query_keymap(m_connection), nullptr);
        // On failure the old bitmap and time stay as they were, so the next call asks again.
        if (reply == nullptr)
            return false;
        for (size_t i = 0; i < m_keys.size(); ++i)
            m_keys[i] = reply->keys[i];
        std::free(reply);
        m_haveKeys = true;
        m_readAt = now;
        return true;
    }

    // One bit for each code, lowest bit first: code 38 is bit 6 of byte 4.
    bool IsDown(int code) const { return (m_keys[code / 8] >> (code % 8)) & 1; }

    bool HasSymbol(int code, const std::vector<KeySym>& wanted) const
    {
        // Each code owns a run of m_perCode symbols: with a first code of 8 and 7 per code, code
        // 38 starts at 210. The whole run is compared, so a symbol on any shift level or layout
        // group matches. The size check in the loop covers an empty table.
        const size_t first = static_cast<size_t>(code - m_minCode) * m_perCode;
        for (size_t i = first; i < first + m_perCode && i < m_symbols.size(); ++i)
            for (KeySym symbol : wanted)
                if (m_symbols[i] == symbol)
                    return true;
        return false;
    }

    // Borrowed from Qt, which closes it.
    xcb_connection_t* m_connection;
    int m_minCode = 0;
    int m_codeCount = 0;
    size_t m_perCode = 0;
    std::vector<xcb_keysym_t> m_symbols;
    std::array<std::uint8_t, 32> m_keys{};
    bool m_haveKeys = false;
    std::chrono::steady_clock::time_point m_readAt;
};

std::unique_ptr<X11Keyboard>& Keyboard()
{
    static std::unique_ptr<X11Keyboard> keyboard;
    return keyboard;
}

// A worker's interpreter (the start-up scripts) reads the key table instead.
int ReadX11Key(int vk)
{
    return Keyboard() && IsUiThread() ? Keyboard()->Read(vk) : -1;
}

} // namespace

void InstallX11KeyboardReader()
{
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr || Keyboard())
        return;
    // The reader must exist before the callback is registered, since ReadX11Key answers -1 without
    // it.
    Keyboard() = std::make_unique<X11Keyboard>(x11->connection());
    key_state_set_keyboard_reader(&ReadX11Key);
}
