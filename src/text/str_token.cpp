// CStrToken character classes, tokens, quoted literals and comment markers.
#include "text/str_token.h"

#include "text/chars.h"

#include <algorithm>
#include <cstring>
#include <new>

// Cuts NUL-terminated UTF-16 text into tokens, quoted literals and comments. The rules live in
// each CStrToken: tables looked up by unit value up to 0xFF, and marker strings for comments;
// clearCharTables brings them to the base state from which they are filled. getToken and copyToken
// measure with getQuotedLength or getTokenLen and return where the next call continues, or null at
// the end. The comment tests and skipSpaceAndComments work directly on positions in a line.
CStrToken g_default_str_token;

namespace {

constexpr size_t kFirstTokenBufSize = 1024;

struct BracketPair {
    WCHAR open, close;
};
constexpr BracketPair kBracketPairs[] = {{u'(', u')'}, {u'[', u']'}, {u'{', u'}'}, {u'<', u'>'}};

bool starts_with(const WCHAR* text, const std::u16string& marker)
{
    if (marker.empty() || !text)
        return false;
    for (size_t i = 0; i < marker.size(); ++i)
        if (text[i] != marker[i])
            return false;
    return true;
}

} // namespace

int IsWideDelimiter(WCHAR c)
{
    return c == 0x3000 || c == 0x3001 || c == 0x3002 || c == 0xFF0C || c == 0xFF0E;
}

int IsAsciiAlnum(WCHAR c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

int IsSpaceWide(WCHAR c)
{
    return c == kTab || c == kLF || c == kCR || c == kSpace || c == 0x3000;
}

WCHAR GetOpenBracket(WCHAR close)
{
    for (const BracketPair& b : kBracketPairs)
        if (b.close == close)
            return b.open;
    return 0;
}

WCHAR GetCloseBracket(WCHAR open)
{
    for (const BracketPair& b : kBracketPairs)
        if (b.open == open)
            return b.close;
    return 0;
}

CStrToken::CStrToken()
{
    clearCharTables();
    resetIndex();
}

CStrToken::~CStrToken()
{
    freeKeywords();
}

void CStrToken::clearCharTables()
{
    std::memset(m_delimiter, 0, sizeof m_delimiter);
    std::memset(m_quote, 0, sizeof m_quote);
    std::memset(m_lex_start, 0, sizeof m_lex_start);
    std::memset(m_bracket, 0, sizeof m_bracket);
    std::memset(m_operator, 0, sizeof m_operator);
    std::memset(m_prefix, 0, sizeof m_prefix);
    for (WCHAR c : {WCHAR(0), kTab, kLF, kCR, kSpace})
        m_delimiter[c] = 1;
    m_close_brackets.clear();
    m_case_fold = 1;
    m_block_comment_start.clear();
    m_block_comment_end.clear();
    for (auto& marker : m_line_comments)
        marker.clear();
    m_line_comment_count = 0;
    m_escape = 0;
    m_double_quote = 0;
}

void CStrToken::addCommentMarkChars(const WCHAR* marker)
{
    // Marker units must be delimiters so that a token ends in front of a comment: with "//" added,
    // "a//b" gives "a" first. Units above 0xFF have no place in the tables.
    for (const WCHAR* p = marker; p && *p; ++p)
        if (*p <= 0xFF) {
            m_delimiter[*p] = 1;
            m_lex_start[*p] = 1;
        }
}

std::u16string CStrToken::getLexStartUnits() const
{
    std::u16string units;
    for (WCHAR c = 1; c <= 0xFF; ++c)
        if (isLexStart(c))
            units += c;
    // The first units of markers are added even above 0xFF, where the tables cannot hold them; a
    // unit may therefore appear twice.
    for (int i = 0; i < m_line_comment_count; ++i)
        units += m_line_comments[i].substr(0, 1);
    units += m_block_comment_start.substr(0, 1);
    return units;
}

int CStrToken::isQuote(const WCHAR* text)
{
    return text[0] <= 0xFF ? m_quote[text[0]] : 0;
}

// The step tells the caller how far to move. With a backslash as escape, a backslash and the quote
// give step 2 and result 0, so that quote is passed over as part of the literal.
int CStrToken::isQuoteEnd(const WCHAR* text, WCHAR quote, int* step)
{
    *step = 1;
    if (text[0] > 0xFF)
        return 0;
    if ((m_double_quote != 0 && text[0] == quote && text[1] == quote) ||
        (m_escape != 0 && text[0] == m_escape && text[1] == quote)) {
        *step = 2;
        return 0;
    }
    return text[0] == quote ? 1 : 0;
}

// Skips nothing, so with this version a leading space becomes a token of its own, one unit long.
const WCHAR* CStrToken::skipBlanks(const WCHAR* text)
{
    return text;
}

int CStrToken::useCompletionDetail()
{
    return 0;
}

// text[0] is the opening quote and the length includes both quotes; an unclosed literal runs up to
// the terminator, or to the LF with stopAtLf.
int CStrToken::getQuotedLength(const WCHAR* text, int stopAtLf)
{
    WCHAR quote = text[0];
    int len = 1;
    const WCHAR* p = text + 1;
    for (;;) {
        WCHAR c = *p;
        if (c == 0 || (stopAtLf && c == kLF))
            return len;
        // The unit after an escape or a high surrogate is taken along unseen, so an escaped quote
        // does not close the literal.
        if ((m_escape != 0 && c == m_escape) || IS_HIGH_SURROGATE(c)) {
            ++len;
            ++p;
            if (*p == 0)
                return len;
            ++len;
            ++p;
            continue;
        }
        if (c == quote) {
            // A doubled quote stays inside the literal: for 'a''b' in single quotes, len goes 1,
            // 2, 4, 5 and the result is 6.
            if (quote == m_double_quote && p[1] == quote) {
                len += 2;
                p += 2;
                continue;
            }
            return len + 1;
        }
        ++len;
        ++p;
    }
}

const WCHAR* CStrToken::skipSpace(const WCHAR* text) const
{
    while (*text == kTab || *text == kLF || *text == kCR || *text == kSpace)
        ++text;
    return text;
}

const WCHAR* CStrToken::skipSpaceWide(const WCHAR* text) const
{
    while (IsSpaceWide(*text))
        ++text;
    return text;
}

int CStrToken::getTokenLen(const WCHAR* text) const
{
    if (*text == 0)
        return 0;
    // A delimiter is a token by itself: with "+" as one, "ab+c" gives lengths 2, 1 and 1.
    if (isDelimiter(*text))
        return 1;
    const WCHAR* p = text;
    while (*p && !isDelimiter(*p))
        p += (IS_HIGH_SURROGATE(*p) && p[1] != 0) ? 2 : 1;
    return static_cast<int>(p - text);
}

const WCHAR* CStrToken::getToken(const WCHAR* text, const WCHAR** token, int skipFirst)
{
    // Shared by all instances on the thread: a returned token holds until the next getToken there.
    thread_local std::u16string buf;
    static const WCHAR kEmpty[] = u"";
    *token = kEmpty;
    if (skipFirst && text)
        text = skipBlanks(text);
    if (!text || *text == 0)
        return nullptr;
    int len = isQuote(text) ? getQuotedLength(text, 1) : getTokenLen(text);
    try {
        if (buf.capacity() < kFirstTokenBufSize)
            buf.reserve(kFirstTokenBufSize);
        size_t cap = buf.capacity();
        // The capacity doubles until it exceeds len: from 1024, a literal of 3000 units needs
        // 4096.
        while (cap <= static_cast<size_t>(len))
            cap *= 2;
        buf.reserve(cap);
        buf.assign(text, static_cast<size_t>(len));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    *token = buf.c_str();
    return text + len;
}

const WCHAR* CStrToken::copyToken(const WCHAR* text, WCHAR* buf, int bufSizeBytes)
{
    // The size is in bytes and one unit is kept for the terminator: 10 bytes leave room for 4
    // units, and fewer than 2 bytes give -1, which fails below.
    int room = bufSizeBytes / static_cast<int>(sizeof(WCHAR)) - 1;
    if (buf && room >= 0)
        buf[0] = 0;
    if (text)
        text = skipBlanks(text);
    if (!text || *text == 0 || !buf || room < 0)
        return nullptr;
    int len = isQuote(text) ? getQuotedLength(text, 1) : getTokenLen(text);
    int n = len < room ? len : room;
    if (n < len && n > 0 && IS_HIGH_SURROGATE(text[n - 1]))
        --n; // a truncated token never ends in half a pair
    if (n == 0)
        return nullptr; // nothing fits: the caller would never get past the token
    std::memcpy(buf, text, static_cast<size_t>(n) * sizeof(WCHAR));
    buf[n] = 0;
    return text + n;
}

int CStrToken::isBlockCommentStart(const WCHAR* text) const
{
    return starts_with(text, m_block_comment_start) ? 1 : 0;
}

int CStrToken::isBlockCommentEnd(const WCHAR* text) const
{
    return starts_with(text, m_block_comment_end) ? 1 : 0;
}

int CStrToken::isLineCommentStart(const WCHAR* text) const
{
    for (int i = 0; i < m_line_comment_count; ++i)
        if (starts_with(text, m_line_comments[i]))
            return 1;
    return 0;
}

int CStrToken::skipSpaceAndComments(const WCHAR* text, int len, int from, bool* inComment,
                                    int skipWideSpace, int commentsOnly) const
{
    const auto first = [](const std::u16string& marker) {
        return marker.empty() ? WCHAR(0) : marker[0];
    };
    const WCHAR openFirst = first(m_block_comment_start);
    const WCHAR closeFirst = first(m_block_comment_end);
    WCHAR lineFirst[kMaxLineComments];
    for (int i = 0; i < m_line_comment_count; ++i)
        lineFirst[i] = first(m_line_comments[i]);
    int pos = from;
    while (pos < len) {
        const WCHAR c = text[pos];
        if (*inComment) {
            if (c == closeFirst && isBlockCommentEnd(text + pos)) {
                pos += static_cast<int>(m_block_comment_end.size());
                *inComment = false;
            } else {
                pos += IS_HIGH_SURROGATE(c) && pos + 1 < len ? 2 : 1;
            }
            continue;
        }
        // Only the first unit of a marker is asked whether the whole marker starts there.
        if (c == openFirst && isBlockCommentStart(text + pos)) {
            pos += static_cast<int>(m_block_comment_start.size());
            *inComment = true;
            continue;
        }
        if (std::find(lineFirst, lineFirst + m_line_comment_count, c) !=
                lineFirst + m_line_comment_count &&
            isLineCommentStart(text + pos))
            return len;
        // commentsOnly makes spaces and TABs end the skipping; kWideSpace depends on skipWideSpace
        // alone.
        if (((c == kSpace || c == kTab) && !commentsOnly) || (c == kWideSpace && skipWideSpace)) {
            ++pos;
            continue;
        }
        return pos;
    }
    return len;
}
