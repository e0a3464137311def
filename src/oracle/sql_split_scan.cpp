// The splitter's resumable scanners. Rows are appended after an LF, and no marker, quote or
// word decision can reach across an LF except the ones kept in the state here (a comment or
// literal that goes on, a high surrogate that takes the next unit along), so resuming at the
// old end gives what a scan from the start would give. A NUL ends the text for good, as it
// does for the string routines the whole-buffer scan would use.
#include "oracle/sql_split_scan.h"

#include "oracle/sql_str_token.h"
#include "text/chars.h"
#include "text/wstr.h"

#include <string>

namespace {

// One step inside a line or block comment; true when the step leaves the comment.
bool StepComment(bool block, const WCHAR* p, int* pos, CSQLStrToken& token, int closeLen)
{
    if (block && token.isBlockCommentEnd(p)) {
        *pos += closeLen;
        return true;
    }
    ++*pos;
    return !block && *p == kLF;
}

} // namespace

void SqlUnitClasses::Build(CSQLStrToken& token)
{
    std::u16string stops = token.getLexStartUnits();
    stops += u"-;";
    stops += token.getBlockCommentStart().substr(0, 1);
    const std::u16string& close = token.getBlockCommentEnd();
    blockCommentEnd = close.empty() ? WCHAR(0) : close[0];
    for (int c = 0; c < kUnits; ++c) {
        const WCHAR unit = static_cast<WCHAR>(c);
        continuesWord[c] = c != 0 && !token.isDelimiter(unit);
        if (c == 0 || stops.find(unit) != std::u16string::npos)
            inCode[c] = kStep;
        else if (IsSpaceWide(unit))
            inCode[c] = kBlank;
        else if (token.isDelimiter(unit))
            inCode[c] = kDelimiter;
        else
            inCode[c] = kWordStart;
    }
}

int SqlSkipScan::Run(const WCHAR* buf, int len, CSQLStrToken& token)
{
    const int openLen = static_cast<int>(token.getBlockCommentStart().size());
    const int closeLen = static_cast<int>(token.getBlockCommentEnd().size());
    while (m_pos < len) {
        const WCHAR* p = buf + m_pos;
        if (*p == 0)
            return -1;
        switch (m_state) {
        case kLine:
        case kBlock:
            if (StepComment(m_state == kBlock, p, &m_pos, token, closeLen))
                m_state = kNormal;
            break;
        case kNormal:
            if (IsSpaceWide(*p)) {
                ++m_pos;
            } else if (token.isSqlLineComment(p, m_skipRem)) {
                m_state = kLine;
            } else if (token.isBlockCommentStart(p)) {
                m_pos += openLen;
                m_state = kBlock;
            } else {
                return m_pos;
            }
            break;
        }
    }
    return -1;
}

void SqlTermWalk::SkipPlainUnits(const WCHAR* buf, int len, const SqlUnitClasses& units)
{
    // Units at or above 0x80 (wide blanks and delimiters, surrogates) and the ones that may
    // end the state are left to the full step.
    constexpr WCHAR kAscii = SqlUnitClasses::kUnits;
    int pos = m_pos;
    switch (m_state) {
    case kCode:
    case kWord:
        for (; pos < len && buf[pos] < kAscii; ++pos) {
            const WCHAR c = buf[pos];
            if (m_state == kWord) {
                if (!units.continuesWord[c])
                    m_state = kCode;
                else
                    continue;
            }
            const unsigned char cls = units.inCode[c];
            if (cls == SqlUnitClasses::kStep)
                break;
            if (cls == SqlUnitClasses::kBlank)
                continue;
            m_semicolon = -1;
            if (cls == SqlUnitClasses::kWordStart)
                m_state = kWord;
        }
        break;
    case kLine:
        while (pos < len && buf[pos] != kLF && buf[pos] != 0)
            ++pos;
        break;
    case kBlock:
        while (pos < len && buf[pos] != units.blockCommentEnd && buf[pos] != 0)
            ++pos;
        break;
    case kQuote:
    case kAltQuote: {
        const WCHAR close = m_state == kQuote ? m_quote : m_close[0];
        while (pos < len && buf[pos] != close && buf[pos] != 0 && !IS_HIGH_SURROGATE(buf[pos]))
            ++pos;
        break;
    }
    case kStopped:
        break;
    }
    m_pos = pos;
}

void SqlTermWalk::Run(const WCHAR* buf, int len, CSQLStrToken& token, const SqlUnitClasses& units)
{
    const int openLen = static_cast<int>(token.getBlockCommentStart().size());
    const int closeLen = static_cast<int>(token.getBlockCommentEnd().size());
    m_pendingAltQuote = false;
    while (m_pos < len && m_state != kStopped) {
        const WCHAR* p = buf + m_pos;
        if (*p == 0) {
            m_state = kStopped;
            break;
        }
        if (m_skipUnit) {
            m_skipUnit = false;
            ++m_pos;
            continue;
        }
        SkipPlainUnits(buf, len, units);
        if (m_pos >= len)
            break;
        p = buf + m_pos;
        if (*p == 0) {
            m_state = kStopped;
            break;
        }
        switch (m_state) {
        case kCode:
            if (IsSpaceWide(*p)) {
                ++m_pos;
            } else if (token.isSqlLineComment(p, false)) {
                m_pos += 2;
                m_state = kLine;
            } else if (token.isBlockCommentStart(p)) {
                m_pos += openLen;
                m_state = kBlock;
            } else if ((p[0] == u'q' || p[0] == u'Q') && p[1] == kApostrophe &&
                       (m_pos + 2 == len || (IS_HIGH_SURROGATE(p[2]) && m_pos + 3 == len))) {
                // Whether this opens a literal, and with which character, is known only once
                // the next row is there.
                m_pendingAltQuote = true;
                return;
            } else if (token.isQuote(p)) {
                m_semicolon = -1;
                if (CSQLStrToken::isAltQuote(p)) {
                    m_closeUnits = wstr_char_units(p + 2);
                    m_close[0] = CSQLStrToken::altQuoteClose(p[2]);
                    m_close[1] = m_closeUnits == 2 ? p[3] : WCHAR(0);
                    m_pos += 2 + m_closeUnits;
                    m_state = kAltQuote;
                } else {
                    m_quote = *p;
                    ++m_pos;
                    m_state = kQuote;
                }
            } else if (token.isDelimiter(*p)) {
                m_semicolon = *p == u';' ? m_pos : -1;
                ++m_pos;
            } else {
                m_semicolon = -1;
                m_state = kWord;
            }
            break;
        case kWord:
            if (token.isDelimiter(*p)) {
                m_state = kCode;
            } else if (IS_HIGH_SURROGATE(*p) && m_pos + 1 == len) {
                m_skipUnit = true;
                ++m_pos;
            } else {
                m_pos += IS_HIGH_SURROGATE(*p) && p[1] != 0 ? 2 : 1;
            }
            break;
        case kLine:
        case kBlock:
            if (StepComment(m_state == kBlock, p, &m_pos, token, closeLen))
                m_state = kCode;
            break;
        case kQuote:
            if (IS_HIGH_SURROGATE(*p)) {
                ++m_pos;
                if (m_pos == len)
                    m_skipUnit = true;
                else if (buf[m_pos] != 0)
                    ++m_pos;
            } else if (*p == m_quote) {
                // The apostrophe is SQL's doubled-quote character.
                if (m_quote == kApostrophe && p[1] == kApostrophe) {
                    m_pos += 2;
                } else {
                    ++m_pos;
                    m_state = kCode;
                }
            } else {
                ++m_pos;
            }
            break;
        case kAltQuote:
            if (p[0] == m_close[0] && (m_closeUnits == 1 || p[1] == m_close[1]) &&
                p[m_closeUnits] == kApostrophe) {
                m_pos += m_closeUnits + 1;
                m_state = kCode;
            } else if (IS_HIGH_SURROGATE(*p) && m_pos + 1 == len) {
                m_skipUnit = true;
                ++m_pos;
            } else {
                m_pos += wstr_char_units(p);
            }
            break;
        case kStopped:
            break;
        }
    }
}

int SqlTermWalk::LastSemicolon() const
{
    return m_pendingAltQuote ? -1 : m_semicolon;
}
