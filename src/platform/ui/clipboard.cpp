// The clipboard on QClipboard: ownership, the pending set of formats, registered names and the
// MIME form of the formats shared with drag and drop.
#include "platform/ui/clipboard.h"

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QMimeData>
#include <QString>

#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

namespace {

constexpr UINT kFirstRegisteredFormat = 0xC000;

// What is set between opening and closing. emptied tells a writer from a mere reader: only after
// EmptyClipboard are formats accepted and published on close. Text waits either in pending or in
// pendingText, never in both, because each setter drops the other's value.
struct ClipboardState {
    bool open = false;
    HWND owner = nullptr;
    bool emptied = false;
    std::map<UINT, std::string> pending;
    std::unique_ptr<QString> pendingText; // CF_UNICODETEXT set in place, instead of its block
    std::map<std::u16string, UINT> registered;
};

// Built at first use, so it is ready even for a caller running during static initialisation.
ClipboardState& State()
{
    static ClipboardState state;
    return state;
}

QString MimeTypeOf(UINT format)
{
    return QStringLiteral("application/x-tarnwick-clipboard-%1").arg(format);
}

// Unit i from two bytes, low byte first: AC 20 gives 0x20AC. The casts to unsigned char matter
// where char is signed, as a byte such as E9 would otherwise spread its sign over the high byte.
char16_t UnitAt(const std::string& block, size_t i)
{
    return static_cast<char16_t>(static_cast<unsigned char>(block[2 * i]) |
                                 static_cast<unsigned char>(block[2 * i + 1]) << 8);
}

// Units of a little-endian text block before its NUL (all of them without one). Four units
// are tested at a time: copies of whole result sets pass through here.
size_t TextBlockUnits(const std::string& block)
{
    // An odd last byte is ignored: a block of 7 bytes has 3 units.
    const size_t limit = block.size() / 2;
    constexpr uint64_t kLow = 0x0001000100010001ull;
    constexpr uint64_t kHigh = 0x8000800080008000ull;
    size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 4 <= limit; i += 4) {
            uint64_t word;
            std::memcpy(&word, block.data() + 2 * i, sizeof word);
            // Nonzero exactly when one of the four units is 0: 0x0000 - 1 borrows and sets the top
            // bit, while ~word rules out units that had it set already, such as 0x8001. It does
            // not say which unit, so the loop below finds it. With the NUL at unit 6, this loop
            // stops at i = 4 and the next one steps to 6.
            if (((word - kLow) & ~word & kHigh) != 0)
                break;
        }
    }
    while (i < limit && UnitAt(block, i) != 0)
        ++i;
    return i;
}

// The first units of a little-endian text block, into out.
void ReadUnits(const std::string& block, size_t units, char16_t* out)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, block.data(), units * 2);
    } else {
        for (size_t i = 0; i < units; ++i)
            out[i] = UnitAt(block, i);
    }
}

// Null without an application object. Opening and reading then return FALSE instead of touching
// QClipboard.
QClipboard* SystemClipboard()
{
    return QApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

UINT RegisterClipboardFormat(const WCHAR* name)
{
    if (name == nullptr || *name == 0)
        return 0;
    auto& registered = State().registered;
    auto found = registered.find(name);
    if (found != registered.end())
        return found->second;
    // The id comes from the count before insertion: 0xC000 for the first name, 0xC001 for the
    // second. Entries must never be removed, or a later name would get an id already in use.
    UINT id = kFirstRegisteredFormat + static_cast<UINT>(registered.size());
    registered.emplace(name, id);
    return id;
}

BOOL OpenClipboard(HWND owner)
{
    ClipboardState& state = State();
    // There is no nesting: a second open fails even for the same owner, until CloseClipboard.
    if (state.open || SystemClipboard() == nullptr)
        return FALSE;
    state.open = true;
    state.owner = owner;
    state.emptied = false;
    state.pending.clear();
    state.pendingText.reset();
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipboardState& state = State();
    if (!state.open)
        return FALSE;
    state.pending.clear();
    state.pendingText.reset();
    state.emptied = true;
    return TRUE;
}

BOOL SetClipboardData(UINT format, std::string block)
{
    ClipboardState& state = State();
    if (!state.open || !state.emptied || format == 0)
        return FALSE;
    // The newer text wins. CloseClipboard applies pendingText after the blocks, so a leftover one
    // would override this block.
    if (format == CF_UNICODETEXT)
        state.pendingText.reset();
    state.pending[format] = std::move(block);
    return TRUE;
}

// The characters start out uninitialised; the caller must write all Size() units through Data()
// before handing the text over. No terminating NUL is counted or needed.
ClipboardText::ClipboardText(size_t units)
    : m_text(std::make_unique<QString>(static_cast<qsizetype>(units), Qt::Uninitialized))
{
}

// Defaulted here and not in the header, where QString is only declared: unique_ptr needs the
// complete type to delete it.
ClipboardText::~ClipboardText() = default;
ClipboardText::ClipboardText(ClipboardText&&) noexcept = default;
ClipboardText& ClipboardText::operator=(ClipboardText&&) noexcept = default;

WCHAR* ClipboardText::Data()
{
    return reinterpret_cast<WCHAR*>(m_text->data());
}

size_t ClipboardText::Size() const
{
    return static_cast<size_t>(m_text->size());
}

BOOL SetClipboardText(ClipboardText text)
{
    ClipboardState& state = State();
    // m_text is null in a ClipboardText that has been moved from, and such an object is refused.
    if (!state.open || !state.emptied || !text.m_text)
        return FALSE;
    state.pending.erase(CF_UNICODETEXT);
    state.pendingText = std::move(text.m_text);
    return TRUE;
}

BOOL CloseClipboard()
{
    ClipboardState& state = State();
    if (!state.open)
        return FALSE;
    state.open = false;
    state.owner = nullptr;
    QClipboard* clipboard = SystemClipboard();
    // A caller that opened the clipboard only to read leaves the system's contents alone. One that
    // emptied it and set nothing publishes an empty set, which clears them.
    if (state.emptied && clipboard != nullptr) {
        auto mime = std::make_unique<QMimeData>();
        for (const auto& [format, block] : state.pending)
            clipboard_put_block(mime.get(), format, block);
        if (state.pendingText)
            mime->setText(*state.pendingText);
        // QClipboard takes ownership of the data, hence the release.
        clipboard->setMimeData(mime.release());
    }
    state.pending.clear();
    state.pendingText.reset();
    state.emptied = false;
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    QClipboard* clipboard = SystemClipboard();
    return clipboard != nullptr && clipboard_has_block(clipboard->mimeData(), format);
}

// Reads what the system clipboard holds, and needs no OpenClipboard. Formats set but not yet
// published by CloseClipboard are not seen here.
BOOL GetClipboardData(UINT format, std::string* block)
{
    QClipboard* clipboard = SystemClipboard();
    return clipboard != nullptr && clipboard_get_block(clipboard->mimeData(), format, block);
}

void clipboard_put_block(QMimeData* mime, UINT format, const std::string& block)
{
    if (format == CF_UNICODETEXT) {
        // Straight from the bytes: a large copy must not pass through a second UTF-16 string.
        const size_t units = TextBlockUnits(block);
        QString text(static_cast<qsizetype>(units), Qt::Uninitialized);
        ReadUnits(block, units, reinterpret_cast<char16_t*>(text.data()));
        mime->setText(text);
        return;
    }
    mime->setData(MimeTypeOf(format),
                  QByteArray(block.data(), static_cast<qsizetype>(block.size())));
}

BOOL clipboard_has_block(const QMimeData* mime, UINT format)
{
    if (mime == nullptr)
        return FALSE;
    if (format == CF_UNICODETEXT)
        return mime->hasText();
    return mime->hasFormat(MimeTypeOf(format));
}

BOOL clipboard_get_block(const QMimeData* mime, UINT format, std::string* block)
{
    // On FALSE the caller's block is left unchanged.
    if (!clipboard_has_block(mime, format))
        return FALSE;
    if (format == CF_UNICODETEXT) {
        *block = clipboard_text_block(mime->text().toStdU16String());
        return TRUE;
    }
    QByteArray bytes = mime->data(MimeTypeOf(format));
    block->assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return TRUE;
}

std::string clipboard_text_block(std::u16string_view text)
{
    // Zero-filled with room for one unit more, which is the terminating NUL: "A" becomes 41 00 00
    // 00. Bytes are written low first whatever the machine's own order, matching UnitAt.
    std::string block((text.size() + 1) * sizeof(char16_t), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        block[2 * i] = static_cast<char>(text[i] & 0xFF);
        block[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return block;
}

std::u16string clipboard_block_text(const std::string& block)
{
    std::u16string text(TextBlockUnits(block), u'\0');
    ReadUnits(block, text.size(), text.data());
    return text;
}
