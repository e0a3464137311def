// Lexical classes of positions (code, block comment, line comment, quoted literal), the rows'
// carried block-comment and tag state, and the search for the bracket that balances another.
// The splitter, the painter, completion and the bracket marks read them.
#include "text/edit_data.h"

#include "text/lex_class_cache.h"
#include "text/str_token.h"
#include "text/unit_search.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Works out which text is code, comment or quoted literal by walking rows with the tokenizer.
// RecalcCommentState carries the comment and tag state down the rows and stores in a row's flags
// the state at its start. GetLexClassAt starts from the comment flag and reads tokens up to the
// asked column, so the flags must be current before it is called. FindMatchingBracket steps away
// from the caret and counts only brackets that GetLexClassAt classes as code.
constexpr WCHAR kTagOpen = u'<';
constexpr WCHAR kTagClose = u'>';
// Looked for as the end of a comment when the tokenizer has none.
constexpr WCHAR kNoEndMarker[] = u"X";

// Candidates come from first, which must hold the first unit of what. whatLen must be at least 1,
// so that a search that reaches the end leaves too few units and ends the loop.
const WCHAR* FindText(const WCHAR* text, int len, const WCHAR* what, int whatLen,
                      const CUnitSet& first)
{
    const WCHAR* end = text + len;
    for (const WCHAR* p = first.FindFirst(text, end); end - p >= whatLen;
         p = first.FindFirst(p + 1, end))
        if (std::memcmp(p, what, static_cast<size_t>(whatLen) * sizeof(WCHAR)) == 0)
            return p;
    return nullptr;
}

// The units at which the scan must ask the tokenizer: where a comment or a literal may start,
// and the tag brackets.
std::u16string ScanStops(const CStrToken* token, bool tags)
{
    std::u16string stops = token->getLexStartUnits();
    if (tags)
        stops += u"<>";
    return stops;
}

// Carries the block-comment and tag state across the text of one row. Runs of text without a
// unit that may matter are passed over by a vector search.
struct CommentStateScan {
    CStrToken* token;
    const WCHAR* close; // the end marker, or kNoEndMarker
    int closeLen;
    int openLen;
    bool tags;
    CUnitSet stops;
    CUnitSet closeStart;

    // inComment and inTag come in as the state at the row's start and go out as the state for the
    // next row. The tests run in the same order as in GetLexClassAt; change one without the other
    // and flags and classes disagree.
    void Row(const WCHAR* text, int len, bool* inComment, bool* inTag) const
    {
        for (int i = 0; i < len;) {
            if (*inComment) {
                const WCHAR* end = FindText(text + i, len - i, close, closeLen, closeStart);
                if (end == nullptr)
                    return;
                i = static_cast<int>(end - text) + closeLen;
                *inComment = false;
                continue;
            }
            i = static_cast<int>(stops.FindFirst(text + i, text + len) - text);
            if (i >= len)
                return;
            const WCHAR* p = text + i;
            if (token->isQuote(p)) {
                // A literal is passed over whole, so comment markers and brackets inside it do not
                // count. At least one unit is taken, or the scan would stand still.
                i += std::max(1, token->getQuotedLength(p, 1));
            } else if (token->isLineCommentStart(p)) {
                return;
            } else if (token->isBlockCommentStart(p)) {
                i += openLen;
                *inComment = true;
            } else {
                if (tags && *p == kTagOpen)
                    *inTag = true;
                else if (tags && *p == kTagClose && *inTag)
                    *inTag = false;
                ++i;
            }
        }
    }
};

} // namespace

// Grows the buffer by doubling and keeps the classes found so far. On failure it returns false and
// leaves the old buffer in use.
bool CLexClassCache::Reserve(int units)
{
    if (units <= m_capacity)
        return true;
    int capacity = m_heap ? m_capacity : kFirstHeapSize;
    while (capacity < units) {
        // The last doubling allowed gives 2^30, so capacity cannot overflow an int.
        if (capacity > (1 << 29))
            return false;
        capacity *= 2;
    }
    std::unique_ptr<unsigned char[]> grown(new (std::nothrow) unsigned char[capacity]);
    if (!grown)
        return false;
    std::memcpy(grown.get(), Classes(), static_cast<size_t>(m_len));
    m_heap = std::move(grown);
    m_capacity = capacity;
    return true;
}

// Reads tokens from the left until one covers column. A column past the end gets the class of the
// last token, and an empty row the state it starts in. The cache is matched by row number alone,
// so it must not be kept across a change to the row's text or flags.
int CEditData::GetLexClassAt(int row, int column, CLexClassCache* cache) const
{
    CStrToken* token = GetStrToken();
    const WCHAR* text = GetLineText(row);
    int len = GetLineLength(row);
    int pos = 0;
    int state = GetLineFlags(row, LINE_IN_COMMENT) ? LEX_BLOCK_COMMENT : LEX_CODE;
    int lastClass = state;
    if (cache != nullptr && cache->m_row == row) {
        if (column < cache->m_len)
            return cache->Classes()[std::max(column, 0)];
        pos = cache->m_pos;
        state = cache->m_state;
        if (cache->m_len > 0)
            lastClass = cache->Classes()[cache->m_len - 1];
    } else if (cache != nullptr) {
        cache->Reset(row);
        cache->m_state = state;
    }
    const int endLen = static_cast<int>(token->getBlockCommentEnd().size());
    const int startLen = static_cast<int>(token->getBlockCommentStart().size());

    while (pos < len && column >= pos) {
        const WCHAR* p = text + pos;
        int tokenLen;
        int cls;
        if (state == LEX_BLOCK_COMMENT) {
            if (token->isBlockCommentEnd(p)) {
                if (column < pos + endLen)
                    return LEX_BLOCK_COMMENT;
                tokenLen = endLen;
                cls = LEX_CODE;
                state = LEX_CODE;
            } else {
                tokenLen = token->getTokenLen(p);
                cls = LEX_BLOCK_COMMENT;
            }
        } else if (token->isQuote(p)) {
            tokenLen = token->getQuotedLength(p, 1);
            cls = LEX_QUOTED;
        } else if (token->isLineCommentStart(p)) {
            // The rest of the row is comment and column lies in it, so the answer is known. With a
            // cache, the class is filled in to the row's end.
            if (cache == nullptr)
                return LEX_LINE_COMMENT;
            tokenLen = len - pos;
            cls = LEX_LINE_COMMENT;
        } else if (token->isBlockCommentStart(p)) {
            tokenLen = startLen;
            cls = LEX_BLOCK_COMMENT;
            state = LEX_BLOCK_COMMENT;
        } else {
            tokenLen = token->getTokenLen(p);
            cls = state;
        }
        // A NUL inside the row ends a measured token early; never stand still on it.
        tokenLen = std::clamp(tokenLen, 1, len - pos);
        if (cache != nullptr) {
            if (!cache->Reserve(pos + tokenLen))
                return cls;
            std::memset(cache->Classes() + pos, cls, static_cast<size_t>(tokenLen));
            cache->m_len = pos + tokenLen;
            cache->m_pos = pos + tokenLen;
            cache->m_state = state;
        }
        if (column < pos + tokenLen)
            return cls;
        lastClass = cls;
        pos += tokenLen;
    }
    return lastClass;
}

// Scans from the row before first, takes that row's stored flags as right and rewrites the flags
// of the rows up to last. A negative or too large last means the final row.
int CEditData::RecalcCommentState(int first, int last, int options, int* changed)
{
    CStrToken* token = GetStrToken();
    const bool tags = (options & EOPT_TAGS) != 0;
    // Without EOPT_TAGS the tag flag is outside the mask, so a row keeps the one it has.
    const int mask = LINE_IN_COMMENT | (tags ? LINE_IN_TAG : 0);
    const std::u16string& closeMarker = token->getBlockCommentEnd();
    const WCHAR* close = closeMarker.empty() ? kNoEndMarker : closeMarker.c_str();
    const CommentStateScan scan{token,
                                close,
                                closeMarker.empty() ? 1 : static_cast<int>(closeMarker.size()),
                                static_cast<int>(token->getBlockCommentStart().size()),
                                tags,
                                CUnitSet(ScanStops(token, tags)),
                                CUnitSet(std::u16string_view(close, 1))};
    const int count = GetLineCount();
    if (changed != nullptr)
        *changed = 0;
    if (last < 0 || last >= count)
        last = count - 1;
    first = std::clamp(first, 0, count - 1);

    int row = first > 0 ? first - 1 : 0;
    bool inComment = first > 0 && GetLineFlags(row, LINE_IN_COMMENT) != 0;
    bool inTag = first > 0 && GetLineFlags(row, LINE_IN_TAG) != 0;
    for (;;) {
        bool anyChange = false;
        for (; row <= last; ++row) {
            CEditLine* line = GetLine(row);
            int flags = (line->m_flags & ~mask) | (inComment ? LINE_IN_COMMENT : 0) |
                        (tags && inTag ? LINE_IN_TAG : 0);
            if (flags != line->m_flags) {
                line->m_flags = flags;
                anyChange = true;
            }
            scan.Row(line->m_text, line->GetLength(), &inComment, &inTag);
        }
        if (anyChange && changed != nullptr)
            *changed = 1;
        // row is now the one behind last. If its stored flags match the carried state, the rows
        // below need no change and the work ends. If not, as when a comment opened in row 5 and
        // row 6 is still marked as code, a second pass runs to the end of the text.
        int expected = (inComment ? LINE_IN_COMMENT : 0) | (tags && inTag ? LINE_IN_TAG : 0);
        if (row >= count || (options & EOPT_NOCOMMENTSTATE) != 0 ||
            GetLineFlags(row, mask) == expected)
            return 0;
        last = count - 1;
        if (changed != nullptr)
            *changed = 0;
    }
}

// Starts one step from the caret; depth says how many brackets are already open. For (a(b)) with
// the caret at 0, target ), counterpart ( and depth 1, depth becomes 2 at column 2, 1 at column 4
// and 0 at column 5, which goes to out. Returns 0 and leaves out alone when stop or the end comes
// first.
int CEditData::FindMatchingBracket(WCHAR target, WCHAR counterpart, int depth, const POINT* limit,
                                   WCHAR stop, int direction, POINT* out) const
{
    const int lastRow = GetLineCount() - 1;
    POINT end;
    if (limit != nullptr && limit->y >= 0 && limit->y <= lastRow)
        end = *limit;
    else if (direction >= 1)
        end = {GetLineLength(lastRow), lastRow};
    else
        end = {0, 0};
    const int step = direction >= 1 ? 1 : -1;
    CLexClassCache cache;
    POINT pos = m_caret;
    // Tested before the step, so a bracket at end itself is still looked at.
    while (step > 0 ? TextPosBefore(pos, end) : TextPosBefore(end, pos)) {
        POINT before = pos;
        MovePos(&pos, step);
        if (pos.x == before.x && pos.y == before.y)
            break;
        unsigned c = GetCharAt(pos.y, pos.x);
        // The cheap comparison comes before the lexical class. Units above 0xFF are passed over,
        // so they cannot serve as target, counterpart or stop.
        if (c == 0 || c > 0xFF || (c != target && c != counterpart && (stop == 0 || c != stop)))
            continue;
        if (GetLexClassAt(pos.y, pos.x, &cache) != LEX_CODE)
            continue;
        if (c == counterpart)
            ++depth;
        else if (c == target)
            --depth;
        else
            return 0;
        if (depth == 0) {
            *out = pos;
            return 1;
        }
    }
    return 0;
}
