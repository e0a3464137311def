// The result text's appends gathered while a run of queued output is delivered: one paste and
// one caret move for the lot instead of one per append. It counts line breaks as the pane's own
// trimming would have, so the rows it drops after the paste leave exactly the text that the
// appends one at a time would have left.
#pragma once

#include "platform/base/win_types.h"

#include <string>

class HeldOutput {
public:
    // Starts gathering after a text of lineCount rows whose last row is empty or not.
    void Start(int lineCount, bool lastRowEmpty);
    // Adds one append; keep rows stay once the text grows slack rows beyond them.
    void Add(const WCHAR* text, int keep, int slack);
    // Whether the text so far, with what is held, ends with an empty row.
    bool LastRowEmpty() const;
    bool Empty() const { return m_text.empty(); }
    const std::u16string& Text() const { return m_text; }
    // Rows to delete from the top once the held text is pasted.
    int RowsToDrop() const { return m_dropRows; }
    void Clear();

private:
    std::u16string m_text;
    int m_rows = 0;
    int m_dropRows = 0;
    bool m_lastRowEmpty = true;
};
