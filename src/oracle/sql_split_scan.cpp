// The splitter's resumable scanners. Rows are appended after an LF, and no marker, quote or
// word decision can reach across an LF except the ones kept in the state here (a comment or
// literal that goes on, a high surrogate that takes the next unit along), so resuming at the
// old end gives what a scan from the start would give. A NUL ends the text for good, as it
// does for the string routines the whole-buffer scan would use.
#include "oracle/sql_split_scan.h"

#include "oracle/sql_str_token.h"
#include "text/wstr.h"

namespace {

constexpr WCHAR kLF = u'\n';
constexpr WCHAR kApostrophe = u'\'';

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

void SqlTermWalk::Run(const WCHAR* buf, int len, CSQLStrToken& token)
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
