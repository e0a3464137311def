// The result text's appends gathered while a run of queued output is delivered: one paste and
// one caret move for the lot instead of one per append. It counts line breaks as the pane's own
// trimming would have, so the rows it drops leave exactly the text that the appends one at a
// time would have left; rows that trimming would drop before they are ever shown are dropped
// from the gathered text itself, so a long run pastes only what stays.
#pragma once

#include "platform/base/win_types.h"

#include <cstddef>
#include <string>

class HeldOutput {
public:
    // Starts gathering after a text of lineCount rows whose last row is empty or not.
    void Start(int lineCount, bool lastRowEmpty);
    // Adds one append; keep rows stay once the text grows slack rows beyond them.
    void Add(const WCHAR* text, int keep, int slack);
    // Whether the text so far, with what is held, ends with an empty row.
    bool LastRowEmpty() const;
    bool Empty() const { return m_start == m_text.size(); }
    // What to paste, and its length.
    const WCHAR* Text() const { return m_text.data() + m_start; }
    size_t Length() const { return m_text.size() - m_start; }
    // Whether the whole text before the gathering goes (its last row included) before the
    // paste; else the rows to delete from the top once the held text is pasted.
    bool DropsEarlierText() const { return m_dropsEarlier; }
    int RowsToDrop() const { return m_dropRows; }
    void Clear();

private:
    void DropHeldRows(int rows);

    std::u16string m_text;
    // Units at the front of m_text already dropped.
    size_t m_start = 0;
    int m_rows = 0;
    int m_earlierBreaks = 0;
    int m_dropRows = 0;
    bool m_dropsEarlier = false;
    bool m_lastRowEmpty = true;
};
