// The clipboard with Windows semantics over QClipboard: open by one owner at a time, emptied,
// filled format by format, published on close; formats registered by name get stable ids.
// The data object and drag and drop (drag_drop.h) speak the same formats. Blocks are byte
// strings owned by the clipboard once handed over. UI thread only.
#pragma once

#include "platform/base/win_types.h"

#include <cstddef>
#include <memory>
#include <string>

class QMimeData;
class QString;

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_OEMTEXT = 7;
inline constexpr UINT CF_UNICODETEXT = 13;

// The same name always gives the same id (0xC000 and up); 0 for an empty or null name.
UINT RegisterClipboardFormat(const WCHAR* name);

// FALSE while another owner has it open.
BOOL OpenClipboard(HWND owner);
// FALSE unless this caller has it open.
BOOL EmptyClipboard();
// Replaces the block of one format; FALSE unless open and emptied, or for format 0.
BOOL SetClipboardData(UINT format, std::string block);
// Text for CF_UNICODETEXT written in place into the string the clipboard publishes, so that a
// copy of a whole result set is made once, without a byte block beside it.
class ClipboardText {
public:
    // Room for units characters, not yet written; throws std::bad_alloc.
    explicit ClipboardText(size_t units);
    ~ClipboardText();
    ClipboardText(ClipboardText&&) noexcept;
    ClipboardText& operator=(ClipboardText&&) noexcept;
    WCHAR* Data();
    size_t Size() const;

private:
    friend BOOL SetClipboardText(ClipboardText text);
    std::unique_ptr<QString> m_text;
};
// Replaces the CF_UNICODETEXT block with the text; FALSE unless open and emptied.
BOOL SetClipboardText(ClipboardText text);
// Publishes what was set since EmptyClipboard; FALSE when not open.
BOOL CloseClipboard();
BOOL IsClipboardFormatAvailable(UINT format);
// The block of one format as the system clipboard holds it now; FALSE when it holds none.
BOOL GetClipboardData(UINT format, std::string* block);

// The Qt form of the formats: CF_UNICODETEXT is plain text (UTF-16 with its NUL), every other
// format a MIME type of its own carrying the bytes as they are.
void clipboard_put_block(QMimeData* mime, UINT format, const std::string& block);
BOOL clipboard_has_block(const QMimeData* mime, UINT format);
// FALSE when the data does not hold the format.
BOOL clipboard_get_block(const QMimeData* mime, UINT format, std::string* block);

// UTF-16 text with a terminating NUL, as the text formats carry it, and back (up to the NUL).
std::string clipboard_text_block(std::u16string_view text);
std::u16string clipboard_block_text(const std::string& block);
