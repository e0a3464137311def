// Keyboard input on the text model: typed characters with their undo grouping and
// auto-indent, the Tab key and padding to a pixel x, Backspace and Delete. The editor window
// decides which key means what; these work at the caret.
#include "text/edit_data.h"

#include "text/chars.h"
#include "text/smart_indent.h"
#include "text/str_token.h"

#include <optional>

namespace {

// Whether the unit continues the open insert record of the previous typed unit.
bool ContinuesTyping(const CEditData& data, WCHAR c)
{
    return UndoTypingContinues(data.GetUndoList()->m_recType, c,
                               static_cast<WCHAR>(data.m_lastTypedChar), *data.GetStrToken());
}

// Pixel x of the caret in its row.
int CaretPixelX(CEditData& data, CMeasureDC* dc)
{
    return MeasureTextWidth(data.GetLineText(data.m_caret.y), data.m_disp.m_widthCache, dc,
                            data.m_caret.x);
}

} // namespace

int CEditData::TypeChar(WCHAR c)
{
    ++m_editCount;
    bool indents = (m_autoIndent == 1 || m_autoIndent == 2) && c == kCR;
    std::optional<CUndoGroupGuard> group;
    CUndoRecord* started = nullptr;
    // A line break that gets indentation always starts a step of its own, so that one Undo
    // takes back the break together with the indentation typed for it.
    if (indents || !ContinuesTyping(*this, c)) {
        if (indents) {
            group.emplace(m_undo.get(), 0);
            if (group->GetResult() != 0)
                return 1;
        }
        if (m_undo->NewRecord(UNDO_INSERT, 0) != 0)
            return 1;
        started = m_undo->m_curRecord;
        started->m_row = m_caret.y;
        started->m_column = m_caret.x;
    }
    m_lastTypedChar = c;
    int result = InsertChar(c);
    if (result != 0)
        m_undo->CancelRecord(started); // a refused unit leaves no empty step behind
    if (result == 0 && m_autoIndent == 2 && CSmartIndent::IsTrigger(c)) {
        if (c != kCR && m_undo->m_groupDepth == 0)
            group.emplace(m_undo.get(), 0);
        SmartIndentProc(this, c);
    } else if (result == 0 && m_autoIndent == 1 && c == kCR && m_caret.y > 0) {
        CSmartIndent& indent = CSmartIndent::Get(this);
        int above = m_caret.y - 1;
        indent.IndentLike(above, 1, 0, indent.GetLastChar(above) != 0 ? 1 : 0);
    }
    m_colMemory = -1;
    NotifyListener();
    return result;
}

void CEditData::PadToPixel(int x, CMeasureDC* dc)
{
    CCharWidthCache& cache = m_disp.m_widthCache;
    int x0 = CaretPixelX(*this, dc);
    int space = cache.GetAdvance(dc, kSpace);
    if (space <= 0 || space / 2 >= x - x0)
        return;
    for (int n = (x - x0) / space; n > 0; --n)
        if (TypeChar(kSpace) != 0)
            return;
}

int CEditData::InputTab(CMeasureDC* dc)
{
    if (!m_tabAsSpaces)
        return TypeChar(kTab);
    CCharWidthCache& cache = m_disp.m_widthCache;
    int space = cache.GetAdvance(dc, kSpace);
    int x = CaretPixelX(*this, dc);
    int stop = cache.GetTabStop();
    long long target = static_cast<long long>(x) + space;
    if (stop > 0)
        target = (target + stop - 1) / stop * stop;
    PadToPixel(static_cast<int>(target), dc);
    m_colMemory = -1;
    return 0;
}

int CEditData::Backspace()
{
    ++m_editCount;
    if (m_undo->m_recType != UNDO_BACKSPACE && m_undo->NewRecord(UNDO_BACKSPACE, 0) != 0)
        return 1;
    CUndoRecord* record = m_undo->m_curRecord;
    int result = DeletePrevChar();
    if (result == 0 && m_caret.x > 0 && IS_HIGH_SURROGATE(GetLineText(m_caret.y)[m_caret.x - 1]))
        result = DeletePrevChar();
    // At the very start nothing goes, and a step that holds nothing would only make one Undo
    // do nothing visible.
    m_undo->CancelRecord(record);
    m_colMemory = -1;
    if (m_undo->m_recType == UNDO_BACKSPACE) {
        record->m_row = m_caret.y;
        record->m_column = m_caret.x;
    }
    NotifyListener();
    return result;
}

int CEditData::DeleteChar()
{
    ++m_editCount;
    if (IsCaretAtEnd())
        return 0;
    if (m_undo->m_recType != UNDO_DELETE && m_undo->NewRecord(UNDO_DELETE, 0) != 0)
        return 1;
    CUndoRecord* record = m_undo->m_curRecord;
    POINT start = m_caret;
    const WCHAR* text = GetLineText(m_caret.y);
    int result = 0;
    if (IS_HIGH_SURROGATE(text[m_caret.x]) && m_caret.x + 1 < GetLineLength(m_caret.y) &&
        IS_LOW_SURROGATE(text[m_caret.x + 1])) {
        for (int i = 0; i < 2 && result == 0; ++i) {
            m_caret.x = start.x + 1;
            result = DeletePrevChar();
        }
    } else {
        MovePos(&m_caret, 1);
        result = DeletePrevChar();
    }
    if (result != 0)
        m_caret = start;
    m_undo->CancelRecord(record);
    m_colMemory = -1;
    if (m_undo->m_recType == UNDO_DELETE) {
        record->m_row = m_caret.y;
        record->m_column = m_caret.x;
    }
    NotifyListener();
    return result;
}
