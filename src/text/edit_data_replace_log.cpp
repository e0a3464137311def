// The undo records of ReplaceAll: the replacements of one run packed into a few large records,
// so that a million replacements cost their texts and 16 bytes each rather than two records and
// two buffers each. Undo and Redo replay the entries like the delete and insert records they
// stand for.
#include "text/edit_data.h"

#include "platform/base/message_box.h"
#include "text/chars.h"

#include <algorithm>
#include <vector>

namespace {

// Each entry: row, column, deleted units, inserted units (two units each, low half first),
// then the deleted and the inserted text with a line break as one CR.
constexpr int kHeaderUnits = 8;
// A log fills records of about this size one after the other, so that growing one never
// copies more than this.
constexpr int kLogRecordUnits = 1 << 18;

void PutInt(WCHAR* at, int value)
{
    at[0] = static_cast<WCHAR>(static_cast<unsigned>(value) & 0xFFFF);
    at[1] = static_cast<WCHAR>(static_cast<unsigned>(value) >> 16);
}

int GetInt(const WCHAR* at)
{
    return static_cast<int>(at[0] | (static_cast<unsigned>(at[1]) << 16));
}

struct Entry {
    POINT pos;
    int deleted;
    int inserted;
    const WCHAR* text; // deleted units, then inserted units
};

Entry ReadEntry(const WCHAR* at)
{
    return {{GetInt(at + 2), GetInt(at)}, GetInt(at + 4), GetInt(at + 6), at + kHeaderUnits};
}

} // namespace

int CEditData::ReplaceLogged(CUndoRecord** logRecord, POINT start, POINT end,
                             std::u16string_view text)
{
    long long deleted = end.x - start.x;
    if (end.y > start.y) {
        deleted = static_cast<long long>(GetLineLength(start.y)) - start.x + end.x;
        for (int r = start.y + 1; r < end.y; ++r)
            deleted += GetLineLength(r);
        deleted += end.y - start.y;
    }
    long long inserted = static_cast<long long>(text.size());
    long long breaks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kCR && i + 1 < text.size() && text[i + 1] == kLF)
            --inserted;
        if (text[i] == kCR || (text[i] == kLF && (i == 0 || text[i - 1] != kCR)))
            ++breaks;
    }
    if (m_maxLength > 0) {
        long long removed = deleted + (m_lineEndLen - 1) * static_cast<long long>(end.y - start.y);
        long long added = inserted + (m_lineEndLen - 1) * breaks;
        if (GetTextLength() - removed + added > m_maxLength) {
            MessageBeep(MB_ICONEXCLAMATION);
            return 1;
        }
    }
    long long units = kHeaderUnits + deleted + inserted;
    CUndoRecord* log = *logRecord;
    if (log == nullptr || (log->m_length > 0 && log->m_length + units > kLogRecordUnits)) {
        if (m_undo->NewRecord(UNDO_REPLACE_LOG, 0) != 0)
            return 1;
        log = *logRecord = m_undo->m_curRecord;
        log->m_row = start.y;
        log->m_column = start.x;
    }
    if (units > INT_MAX - log->m_length || log->ReserveAppend(static_cast<int>(units)) != 0)
        return 1;
    WCHAR header[kHeaderUnits];
    PutInt(header, start.y);
    PutInt(header + 2, start.x);
    PutInt(header + 4, static_cast<int>(deleted));
    PutInt(header + 6, static_cast<int>(inserted));
    log->AppendText(header, kHeaderUnits);
    POINT after;
    if (ReplaceCore(start, end, text, log, log, &after) != 0) {
        log->m_length -= kHeaderUnits;
        return 1;
    }
    int id = m_undo->GetCurrentId();
    for (int r = start.y; r <= after.y; ++r)
        m_lines.Get(r)->m_changeMark = id;
    m_caret = after;
    return 0;
}

int CEditData::ReplayReplaceLog(const CUndoRecord* r, bool undo)
{
    std::vector<int> offsets;
    for (int at = 0; at + kHeaderUnits <= r->m_length;) {
        offsets.push_back(at);
        Entry e = ReadEntry(r->m_text + at);
        at += kHeaderUnits + e.deleted + e.inserted;
    }
    if (undo)
        std::reverse(offsets.begin(), offsets.end());
    for (int at : offsets) {
        Entry e = ReadEntry(r->m_text + at);
        std::u16string_view deletedText(e.text, static_cast<std::size_t>(e.deleted));
        std::u16string_view insertedText(e.text + e.deleted, static_cast<std::size_t>(e.inserted));
        POINT end = e.pos;
        AdvancePos(&end, undo ? e.inserted : e.deleted);
        POINT after;
        if (ReplaceCore(e.pos, end, undo ? deletedText : insertedText, nullptr, nullptr, &after) !=
            0)
            return 1;
        for (int row = e.pos.y; row <= after.y; ++row)
            MarkLineChanged(row);
        m_caret = undo ? e.pos : after;
    }
    return 0;
}
