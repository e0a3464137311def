// Gathered appends of the result text and the rows its trimming drops.
#include "document/held_output.h"

#include "text/chars.h"
#include "text/wstr.h"

#include <algorithm>

void HeldOutput::Start(int lineCount, bool lastRowEmpty)
{
    m_text.clear();
    m_rows = lineCount;
    m_dropRows = 0;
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
    if (m_rows > keep + slack) {
        m_dropRows += m_rows - keep;
        m_rows = keep;
    }
}

bool HeldOutput::LastRowEmpty() const
{
    return m_lastRowEmpty;
}

void HeldOutput::Clear()
{
    m_text.clear();
    m_rows = 0;
    m_dropRows = 0;
}
