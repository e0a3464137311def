// CGridCtrl and the clipboard: copying a rectangle of cells in one of the copy layouts (a size
// pass, one buffer of exactly that size, a fill pass), cutting and pasting cells.
#include "controls/edit/edit_ctrl.h"
#include "controls/grid/grid_ctrl.h"
#include "platform/base/message_box.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/cursor.h"
#include "text/alloc_fail_hook.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>

namespace {

// Copies of more cells than this show the wait cursor.
constexpr long long kQuietCopyCells = 100;

// The extra unit is the terminating zero: a text of 5 units takes (5 + 1) * 2 = 12 bytes.
size_t BytesOf(size_t units)
{
    return (units + 1) * sizeof(WCHAR);
}

} // namespace

// Joins what the caller asks for with the two style bits that shape the text. The size pass and
// the fill pass must get the same layout, or their lengths differ.
GridCopyLayout CGridCtrl::CopyLayout(int format, int flags) const
{
    GridCopyLayout layout;
    layout.format = format;
    layout.flags = flags;
    layout.quoteIfNeeded = (m_style & GS_QUOTEIFNEEDED) != 0;
    layout.transposed = (m_style & GS_TRANSPOSED) != 0;
    return layout;
}

// Runs the writer with a sink that has no buffer and so only counts. An empty text still gives 2
// bytes for its terminator, so 0 can only mean that the writer failed.
size_t CGridCtrl::GetCopyTextSize(int format, int firstRow, int lastRow, int firstCol, int lastCol,
                                  int flags)
{
    CCopyTextSink counter;
    GridCopyRange range = {firstRow, lastRow, firstCol, lastCol};
    if (!WriteGridCopyText(m_pGridData, CopyLayout(format, flags), range, counter))
        return 0;
    return BytesOf(counter.Length());
}

size_t CGridCtrl::FormatCopyText(char* buffer, size_t bytes, int format, int firstRow, int lastRow,
                                 int firstCol, int lastCol, int flags)
{
    // Room for the terminator is the least that is accepted; with less, the subtraction below
    // would wrap around to a huge capacity.
    if (buffer == nullptr || bytes < sizeof(WCHAR))
        return 0;
    // The sink counts units without the terminator: 12 bytes give it room for 5.
    CCopyTextSink sink(buffer, bytes / sizeof(WCHAR) - 1);
    GridCopyRange range = {firstRow, lastRow, firstCol, lastCol};
    if (!WriteGridCopyText(m_pGridData, CopyLayout(format, flags), range, sink) ||
        sink.Overflowed())
        return 0;
    // The buffer is addressed in bytes, so the closing zero unit is written as two of them.
    buffer[2 * sink.Length()] = 0;
    buffer[2 * sink.Length() + 1] = 0;
    return BytesOf(sink.Length());
}

BOOL CGridCtrl::Copy(int format, int flags)
{
    const CGridData* data = m_pGridData;
    int firstRow = data->m_cursor.y;
    int lastRow = data->m_cursor.y;
    int firstCol = data->m_cursor.x;
    int lastCol = data->m_cursor.x;
    // While a cell is being edited the range stays the cursor cell; CopyToClipboard then leaves
    // the work to the editor and ignores it.
    if (!IsEditing() && HasSelection()) {
        firstRow = data->m_selStart.y;
        lastRow = data->m_selEnd.y;
        // The rows of a selection are in order but its columns need not be: dragging from column
        // 5, row 1 to column 2, row 4 leaves 5 in m_selStart.x and 2 in m_selEnd.x.
        firstCol = std::min(data->m_selStart.x, data->m_selEnd.x);
        lastCol = std::max(data->m_selStart.x, data->m_selEnd.x);
    }
    std::optional<CWaitCursor> wait;
    // The product is taken in 64 bits, since rows times columns can exceed an int. 10 rows of 10
    // columns are still quiet, 101 cells are not.
    if (static_cast<long long>(lastRow - firstRow + 1) * (lastCol - firstCol + 1) > kQuietCopyCells)
        wait.emplace();
    return CopyToClipboard(format, firstRow, lastRow, firstCol, lastCol, flags);
}

// The whole text is built before the clipboard is opened, so a failure up to then leaves the
// previous clipboard content in place.
BOOL CGridCtrl::CopyToClipboard(int format, int firstRow, int lastRow, int firstCol, int lastCol,
                                int flags)
{
    if (m_pGridData->m_cursor.y < 0)
        return FALSE;
    if (IsEditing()) {
        m_pEdit->Copy();
        return TRUE;
    }
    const GridCopyLayout layout = CopyLayout(format, flags);
    const GridCopyRange range = {firstRow, lastRow, firstCol, lastCol};
    // A condition on a text that is only part of the value selects other rows than the ones
    // copied, without a word: such a copy is refused instead.
    if (format == GCF_WHERE || format == GCF_QUOTED_LIST5)
        if (const CString fault = m_pGridData->GetConditionFault(range); !fault.IsEmpty()) {
            const CString text =
                u"表示が値の一部の列があるため、条件としてコピーできません。\n" + fault;
            AfxMessageBox(text.GetString(), MB_OK | MB_ICONWARNING);
            return FALSE;
        }
    CCopyTextSink counter;
    if (!WriteGridCopyText(m_pGridData, layout, range, counter))
        return FALSE;
    // The text goes straight into the string the clipboard publishes: one pass to size it, one
    // to write it, no block in between.
    std::optional<ClipboardText> text;
    try {
        if (AllocShouldFail())
            throw std::bad_alloc();
        text.emplace(counter.Length());
    } catch (const std::bad_alloc&) {
        AfxMessageBox(u"メモリ確保に失敗しました");
        return FALSE;
    }
    CCopyTextSink sink(text->Data(), text->Size());
    // The second pass must fill the string exactly; a shorter text would leave unwritten units at
    // its end.
    if (!WriteGridCopyText(m_pGridData, layout, range, sink) || sink.Overflowed() ||
        sink.Length() != text->Size())
        return FALSE;
    // From here on each way out must close the clipboard, because no other program can open it
    // until then.
    if (!OpenClipboard(m_hWnd)) {
        AfxMessageBox(u"Cannot open the Clipboard");
        return FALSE;
    }
    if (!EmptyClipboard()) {
        AfxMessageBox(u"Cannot empty the Clipboard");
        CloseClipboard();
        return FALSE;
    }
    if (!SetClipboardText(std::move(*text))) {
        AfxMessageBox(u"Unable to set Clipboard data");
        CloseClipboard();
        return FALSE;
    }
    return CloseClipboard();
}

CString CGridCtrl::GetQuotedListText(int firstRow, int lastRow, int firstCol, int lastCol)
{
    size_t bytes = GetCopyTextSize(GCF_QUOTED_LIST, firstRow, lastRow, firstCol, lastCol, 0);
    if (bytes == 0)
        return CString();
    std::string block(bytes, '\0');
    FormatCopyText(block.data(), bytes, GCF_QUOTED_LIST, firstRow, lastRow, firstCol, lastCol, 0);
    return CString(clipboard_block_text(block));
}

// The copy comes first and decides whether anything is cleared; in an open editor the cut concerns
// its text, not the cells.
void CGridCtrl::Cut()
{
    if (IsEditing()) {
        m_pEdit->Cut();
        return;
    }
    // Cells whose text did not reach the clipboard would be lost: they stay.
    if (!Copy(GCF_TAB, 0))
        return;
    ClearCells();
    POINT cursor = m_pGridData->m_cursor;
    PostToParent(WM_GRID_DATACHANGED, static_cast<WPARAM>(cursor.x), cursor.y);
}

void CGridCtrl::Paste()
{
    CGridData* data = m_pGridData;
    if (!data->IsEditable())
        return;
    if (IsEditing()) {
        m_pEdit->Paste(FALSE);
        return;
    }
    std::string block;
    if (!GetClipboardData(CF_UNICODETEXT, &block))
        return;
    std::u16string text = clipboard_block_text(block);
    // The raw bytes are released before the paste, so a large text is not held twice while the
    // cells are filled.
    block = std::string();
    // A nonzero result means failure; a message appears only if the data has an error text for it.
    if (PasteAtCursor(text.c_str()) != 0) {
        CString error = data->GetErrorText();
        if (!error.IsEmpty())
            MessageBox(m_hWnd, error.GetString(), u"Error", MB_ICONERROR);
    }
    // Read after the paste, which may have clamped the cursor to the new size of the grid.
    POINT cursor = data->m_cursor;
    PostToParent(WM_GRID_DATACHANGED, static_cast<WPARAM>(cursor.x), cursor.y);
}
