// The SQL tokenizer: SQL's character tables, alternative quoting, blank-and-comment skipping
// with REM lines, and the recognisers for PL/SQL units, queries, object names and FROM items.
#include "oracle/sql_str_token.h"

#include "settings/option_data.h"
#include "text/chars.h"
#include "text/wstr.h"

#include <cstring>
#include <string_view>

// Adapts the base tokenizer to SQL and builds small recognisers on it. initSqlToken fills the
// character tables and comment markers that the scanning depends on, so it has to run before text
// is read. The recognisers take words with copyToken, upper-case them and compare them by Is,
// while skipBlankAndComment steps over what lies between tokens. A null pointer from either reader
// ends the recognition, and scanPlsqlBlock also reports through stop that its answer may change
// once more text arrives. GetFromClauseItem works through the shared g_sql_token.
CSQLStrToken g_sql_token;

namespace {

constexpr WCHAR kDoubleQuote = u'"';
// Units of the word buffers of the FROM-item reader, terminator included.
constexpr int kFromWordSize = 1024;
// Units of a first-word buffer, terminator included.
constexpr int kWordSize = 100;

// The comparison is exact, so the word must already be upper-cased.
bool Is(const WCHAR* word, std::u16string_view what)
{
    return std::u16string_view(word) == what;
}

// Copies src into a buffer of `size` units, cut to fit.
void CopyBounded(WCHAR* out, int size, std::u16string_view src)
{
    if (out == nullptr || size <= 0)
        return;
    size_t n = src.size() < static_cast<size_t>(size - 1) ? src.size() : size - 1;
    // When the cut would fall inside a surrogate pair, the high half is dropped too, so the copy
    // never ends in half a character.
    if (n > 0 && n < src.size() && IS_HIGH_SURROGATE(src[n - 1]))
        --n;
    std::memcpy(out, src.data(), n * sizeof(WCHAR));
    out[n] = 0;
}

// A name as the dictionary stores it: quotes removed with the case kept, else upper-cased.
void NormaliseName(WCHAR* name)
{
    if (name[0] != kDoubleQuote) {
        wstr_toupper(name);
        return;
    }
    size_t len = wstr_len(name);
    // A missing closing quote is tolerated: "Ab" and "Ab without its last quote both become Ab. A
    // lone quote becomes an empty name.
    size_t end = len >= 2 && name[len - 1] == kDoubleQuote ? len - 1 : len;
    std::memmove(name, name + 1, (end - 1) * sizeof(WCHAR));
    name[end - 1] = 0;
}

} // namespace

WCHAR CSQLStrToken::altQuoteClose(WCHAR open)
{
    // A bracket closes with its partner and other characters close with themselves: q'[it's]' ends
    // at ]' and q'!it's!' at !'.
    WCHAR close = GetCloseBracket(open);
    return close != 0 ? close : open;
}

bool CSQLStrToken::isSqlLineComment(const WCHAR* text, bool withRem) const
{
    if (text[0] == u'-' && text[1] == u'-')
        return true;
    // The unit after REM must be a delimiter, so a word such as REMARK is not taken for a comment.
    // Only the text at the pointer is examined, not whether it starts a line.
    return withRem && (text[0] == u'R' || text[0] == u'r') &&
           (text[1] == u'E' || text[1] == u'e') && (text[2] == u'M' || text[2] == u'm') &&
           isDelimiter(text[3]);
}

bool CSQLStrToken::isAltQuote(const WCHAR* text)
{
    // The third unit must exist because callers read it as the opening character.
    return (text[0] == u'q' || text[0] == u'Q') && text[1] == kApostrophe && text[2] != 0;
}

std::u16string CSQLStrToken::getLexStartUnits() const
{
    // A literal may start with the letter q, so scanners that pass quickly over plain units, such
    // as SqlUnitClasses, must stop there for the full quote test.
    return CStrToken::getLexStartUnits() + u"qQ";
}

int CSQLStrToken::isQuote(const WCHAR* text)
{
    // Oracle takes both letter cases; missing the capital one would cut a statement at a ';'
    // inside the literal.
    if (isAltQuote(text))
        return 1;
    return CStrToken::isQuote(text);
}

int CSQLStrToken::completeKeyword(const WCHAR* prefix, int index, WCHAR* out, int outSize,
                                  int direction)
{
    // Completion calls on this tokenizer run one at a time. The mutex is not recursive, so the
    // base version must not be entered through a path that takes this lock again.
    std::lock_guard<std::mutex> lock(m_completionLock);
    return CStrToken::completeKeyword(prefix, index, out, outSize, direction);
}

const WCHAR* CSQLStrToken::skipBlanks(const WCHAR* text)
{
    // REM is left as an ordinary word here; only callers that ask for it get REM lines skipped.
    return skipBlankAndComment(text, 0);
}

int CSQLStrToken::fillCompletionList(CompletionListSink& list, const WCHAR* prefix)
{
    std::lock_guard<std::mutex> lock(m_completionLock);
    return CStrToken::fillCompletionList(list, prefix);
}

int CSQLStrToken::getQuotedLength(const WCHAR* text, int stopAtLf)
{
    if (!isAltQuote(text))
        return CStrToken::getQuotedLength(text, stopAtLf);
    const WCHAR* open = text + 2;
    int openUnits = wstr_char_units(open);
    // An opening character outside the BMP takes two units, and both must match at the close.
    WCHAR close[2] = {altQuoteClose(open[0]), openUnits == 2 ? open[1] : WCHAR(0)};
    const WCHAR* p = open + openUnits;
    for (;;) {
        // An unterminated literal yields the length up to the end of the text, or up to the LF
        // without counting it.
        if (*p == 0 || (stopAtLf && *p == kLF))
            return static_cast<int>(p - text);
        // The tests run left to right, so a later unit is read only after the earlier ones
        // matched. For q'[a]' the match is at offset 4, and 4 + 1 + 1 gives the full length 6.
        if (p[0] == close[0] && (openUnits == 1 || p[1] == close[1]) && p[openUnits] == kApostrophe)
            return static_cast<int>(p - text) + openUnits + 1;
        p += wstr_char_units(p);
    }
}

int CSQLStrToken::useCompletionDetail()
{
    return g_option.DISP_COMMENT_ON_CODE_ASSIST;
}

void CSQLStrToken::initSqlToken()
{
    // The tables are emptied first, since the loops below only set entries and would leave old
    // ones standing.
    clearCharTables();
    m_block_comment_start = u"/*";
    m_block_comment_end = u"*/";
    addCommentMarkChars(m_block_comment_start.c_str());
    addCommentMarkChars(m_block_comment_end.c_str());
    if (m_line_comment_count < kMaxLineComments) {
        m_line_comments[m_line_comment_count++] = u"--";
        addCommentMarkChars(u"--");
    }
    for (WCHAR q : {kApostrophe, kDoubleQuote}) {
        m_quote[q] = 1;
        m_delimiter[q] = 1;
        m_lex_start[q] = 1;
    }
    // Only the apostrophe is named as the quote that is escaped by doubling.
    m_double_quote = kApostrophe;
    for (WCHAR c : std::u16string_view(u" ,;'\".%()=><|@"))
        m_delimiter[c] = 1;
    m_close_brackets.assign(1, u')');
    m_bracket[u')'] = 1;
    // The table tells the sides apart: 1 marks a closing bracket, 2 an opening one.
    m_bracket[u'('] = 2;
    m_delimiter[u')'] = 1;
    m_delimiter[u'('] = 1;
    for (WCHAR c : std::u16string_view(u"=!*/+-%;.,(){}|^")) {
        m_operator[c] = 1;
        m_delimiter[c] = 1;
    }
    m_prefix[u':'] = 1;
}

// Returns the first unit that is neither blank nor comment, or null when the text is null or runs
// out first. A comment left open also gives null, so a caller cannot tell it from an empty rest.
const WCHAR* CSQLStrToken::skipBlankAndComment(const WCHAR* text, int skipRem)
{
    if (text == nullptr)
        return nullptr;
    const WCHAR* p = text;
    for (;;) {
        p = skipSpaceWide(p);
        if (*p == 0)
            return nullptr;
        if (isSqlLineComment(p, skipRem != 0)) {
            while (*p != 0 && *p != kLF)
                ++p;
            if (*p == 0)
                return nullptr;
            ++p;
            continue;
        }
        if (isBlockCommentStart(p)) {
            const WCHAR* q = p + m_block_comment_start.size();
            while (*q != 0 && !isBlockCommentEnd(q))
                ++q;
            if (*q == 0)
                return nullptr;
            p = q + m_block_comment_end.size();
            continue;
        }
        return p;
    }
}

// Splits SCOTT.EMP into owner SCOTT and name EMP; a single word leaves the owner empty. Both
// buffers must hold kSqlObjectNameSize units. Names come back as written, quotes included, and
// parts after the second are left unread at the returned pointer.
const WCHAR* CSQLStrToken::getObjectName(const WCHAR* text, WCHAR* owner, WCHAR* name)
{
    owner[0] = 0;
    name[0] = 0;
    WCHAR first[kSqlObjectNameSize];
    // copyToken takes its size in bytes, whereas CopyBounded counts units.
    const WCHAR* p = copyToken(text, first, sizeof first);
    if (p == nullptr)
        return nullptr;
    if (*p != u'.') {
        CopyBounded(name, kSqlObjectNameSize, first);
        return p;
    }
    CopyBounded(owner, kSqlObjectNameSize, first);
    // If nothing follows the dot the result is null, though the owner has already been filled.
    return copyToken(p + 1, name, kSqlObjectNameSize * static_cast<int>(sizeof(WCHAR)));
}

int CSQLStrToken::isPlsqlBlock(const WCHAR* text, WCHAR* type, WCHAR* owner, WCHAR* name)
{
    const WCHAR* stop = nullptr;
    return scanPlsqlBlock(text, type, owner, name, &stop);
}

// Walks the leading words and returns 1 for an anonymous block or a CREATE of a listed unit, else
// 0. A non-null stop means the text ended too early for the answer to be final, and points to
// where reading stopped.
int CSQLStrToken::scanPlsqlBlock(const WCHAR* text, WCHAR* type, WCHAR* owner, WCHAR* name,
                                 const WCHAR** stop)
{
    WCHAR typeBuf[kSqlObjectTypeSize];
    WCHAR ownerBuf[kSqlObjectNameSize];
    WCHAR nameBuf[kSqlObjectNameSize];
    // Callers may pass null for outputs they do not want; local buffers stand in, so the code
    // below writes without checks.
    type = type ? type : typeBuf;
    owner = owner ? owner : ownerBuf;
    name = name ? name : nameBuf;
    type[0] = owner[0] = name[0] = 0;
    *stop = nullptr;
    if (text == nullptr)
        return 0;

    const WCHAR* last = text;
    // Reads the next word upper-cased; false (and *stop set) at the end of the text.
    WCHAR word[kWordSize];
    auto next = [&]() {
        const WCHAR* p = copyToken(last, word, sizeof word);
        if (p == nullptr) {
            *stop = last;
            return false;
        }
        last = p;
        wstr_toupper(word);
        return true;
    };
    // A decision taken on a word that touches the end of the text may change with more text.
    auto decide = [&](int result) {
        if (*last == 0)
            *stop = last;
        return result;
    };

    if (!next())
        return 0;
    // The label test looks at the very first units of text, so a label behind leading blanks is
    // not seen by it.
    if (Is(word, u"BEGIN") || Is(word, u"DECLARE") ||
        (text[0] == u'<' && text[1] == u'<' && wstr_str(text + 2, u">>") != nullptr)) {
        CopyBounded(type, kSqlObjectTypeSize, u"PL/SQL BLOCK");
        return decide(1);
    }
    if (!Is(word, u"CREATE"))
        return decide(0);
    if (!next())
        return 0;
    if (Is(word, u"OR")) {
        if (!next())
            return 0;
        if (!Is(word, u"REPLACE"))
            return decide(0);
        if (!next())
            return 0;
    }
    static const std::u16string_view kUnits[] = {u"FUNCTION",  u"JAVA",    u"LIBRARY", u"PACKAGE",
                                                 u"PROCEDURE", u"TRIGGER", u"TYPE"};
    bool unit = false;
    for (std::u16string_view u : kUnits)
        unit = unit || Is(word, u);
    if (!unit)
        return decide(0);
    std::u16string kind(word);
    // In CREATE PACKAGE BODY the first name read is BODY itself, so it joins the type and the real
    // name is read after it.
    const WCHAR* p = getObjectName(last, owner, name);
    if (p == nullptr) {
        *stop = last;
    } else {
        last = p;
        WCHAR upper[kSqlObjectNameSize];
        // Compared in a copy, because the case of a quoted name must survive for NormaliseName.
        CopyBounded(upper, kSqlObjectNameSize, name);
        wstr_toupper(upper);
        if (Is(upper, u"BODY")) {
            kind += u" BODY";
            p = getObjectName(last, owner, name);
            if (p == nullptr)
                *stop = last;
            else
                last = p;
        }
    }
    CopyBounded(type, kSqlObjectTypeSize, kind);
    NormaliseName(owner);
    NormaliseName(name);
    // A stop set by a missing name is kept; the unit is still recognised, with an empty name.
    return *stop != nullptr ? 1 : decide(1);
}

// Opening parentheses are passed over first, so ((SELECT ...) UNION ...) counts as a query.
// Comments between them are skipped as well.
int CSQLStrToken::isSelectSql(const WCHAR* text)
{
    const WCHAR* p = text;
    for (;;) {
        p = skipBlankAndComment(p, 0);
        if (p == nullptr)
            return 0;
        if (*p != u'(')
            break;
        ++p;
    }
    WCHAR word[kWordSize];
    if (copyToken(p, word, sizeof word) == nullptr)
        return 0;
    wstr_toupper(word);
    return Is(word, u"SELECT") || Is(word, u"WITH") ? 1 : 0;
}

// Reads one item and returns where to go on, or null when nothing usable is left. A plain name
// yields its last part only, while a parenthesised item is copied whole together with the word
// after it, its alias.
const WCHAR* GetFromClauseItem(const WCHAR* text, WCHAR* out, int sizeBytes)
{
    CSQLStrToken& tok = g_sql_token;
    const int size = sizeBytes / static_cast<int>(sizeof(WCHAR));
    if (text == nullptr || *text == 0)
        return nullptr;
    const WCHAR* p = tok.skipBlankAndComment(text, 0);
    if (p == nullptr)
        return nullptr;
    WCHAR word[kFromWordSize];
    if (*p != u'(') {
        const WCHAR* q = tok.copyToken(p, word, sizeof word);
        if (q == nullptr)
            return nullptr;
        // Each part overwrites the one before, so SCOTT.EMP leaves EMP in word.
        while (*q == u'.') {
            const WCHAR* next = tok.copyToken(q + 1, word, sizeof word);
            if (next == nullptr)
                return nullptr;
            q = next;
        }
        CopyBounded(out, size, word);
        // The result is always beyond text, so a loop over the items moves forward.
        return q > text ? q : text + 1;
    }

    const WCHAR* q = p;
    int depth = 0;
    do {
        const WCHAR* t = tok.skipBlankAndComment(q, 0);
        // The parentheses never closed: the item then runs to the end of the text.
        if (t == nullptr) {
            q += wstr_len(q);
            break;
        }
        // Literals are passed as one token so that parentheses inside them do not change the
        // depth.
        int len = tok.isQuote(t) ? tok.getQuotedLength(t, 1) : tok.getTokenLen(t);
        if (*t == u'(')
            ++depth;
        else if (*t == u')')
            --depth;
        q = t + (len > 0 ? len : 1);
    } while (depth > 0);

    const WCHAR* itemEnd = q;
    const WCHAR* next = tok.skipBlankAndComment(q, 0);
    if (next != nullptr) {
        itemEnd = next;
        if (*next != u',') {
            const WCHAR* after = tok.copyToken(next, word, sizeof word);
            if (after == nullptr)
                return nullptr;
            // For (SELECT 1 FROM DUAL) T the end moves past T; a following FROM is no alias, so
            // the end stays before it.
            if (wstr_icmp(word, u"FROM") != 0)
                itemEnd = after;
        }
    }
    size_t len = static_cast<size_t>(itemEnd - p);
    // An item that does not fit is refused, not cut, unlike a plain name.
    if (out == nullptr || len + 1 > static_cast<size_t>(size > 0 ? size : 0))
        return nullptr;
    std::memcpy(out, p, len * sizeof(WCHAR));
    out[len] = 0;
    return itemEnd;
}
