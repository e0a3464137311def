// Gathered appends of the result text and the rows its trimming drops.
#include "document/held_output.h"

#include "text/chars.h"
#include "text/wstr.h"

#include <algorithm>

void HeldOutput::Start(int lineCount, bool lastRowEmpty)
{
    Clear();
    m_rows = lineCount;
    m_earlierBreaks = lineCount - 1;
    m_lastRowEmpty = lastRowEmpty;
}

void HeldOutput::Add(const WCHAR* text, int keep, int slack)
{
    const size_t length = wstr_len(text);
    if (length == 0)
        return;
    m_text.append(text, length);
    m_rows += static_cast<int>(std::count(text, text + length, kLF));
    m_lastRowEmpty = text[length - 1] == kLF;
    if (m_rows <= keep + slack)
        return;
    const int drop = m_rows - keep;
    m_rows = keep;
    if (m_dropsEarlier) {
        DropHeldRows(drop);
        return;
    }
    m_dropRows += drop;
    // Past the earlier text's last break the earlier text goes whole (its last row joins the
    // first held row), and the rest of the drop comes off the held text.
    if (m_dropRows > m_earlierBreaks) {
        DropHeldRows(m_dropRows - m_earlierBreaks);
        m_dropRows = 0;
        m_dropsEarlier = true;
    }
}

void HeldOutput::DropHeldRows(int rows)
{
    for (; rows > 0; --rows)
        m_start = m_text.find(kLF, m_start) + 1;
    // The dropped front is given back once it outweighs what stays.
    if (m_start > m_text.size() / 2) {
        m_text.erase(0, m_start);
        m_start = 0;
    }
}

bool HeldOutput::LastRowEmpty() const
{
    return m_lastRowEmpty;
}

void HeldOutput::Clear()
{
    m_text.clear();
    m_start = 0;
    m_rows = 0;
    m_earlierBreaks = 0;
    m_dropRows = 0;
    m_dropsEarlier = false;
}
