// The table-reference scanner: one pass over the tokens of a statement with a small clause
// state machine. It descends only into the parentheses that hold the caret and reads every
// other parenthesised part as one piece, so the map describes the query block in scope there.
#include "editor/table_ref_scanner.h"

#include "editor/sql_list_maker.h"
#include "text/edit_data.h"
#include "text/regex/regex.h"
#include "text/str_token.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Parentheses around the caret nested deeper than this are not entered: the scan stops there
// instead of running out of stack on a machine-made text.
constexpr int kMaxNesting = 64;

constexpr WCHAR kFlashbackPattern[] = u"as\\s+of\\s+timestamp\\s+to_timestamp\\s*\\([^\\)]+\\)";

enum ClauseState {
    kNoClause = 0,
    kTableList = 1,
    kInsertTarget = 2,
    kJoinCondition = 3,
    kUsingList = 4,
};

struct Token {
    POINT start;
    int len;
    const WCHAR* text; // into the row; len units
};

// Keywords match case-insensitively and only as a token of their own length.
bool IsWord(const Token& t, std::u16string_view keyword)
{
    if (t.len != static_cast<int>(keyword.size()))
        return false;
    for (int i = 0; i < t.len; ++i) {
        WCHAR c = t.text[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<WCHAR>(c - u'A' + u'a');
        if (c != keyword[i])
            return false;
    }
    return true;
}

// The token begins with the keyword, in any case ("insert" of "INSERT" or "insert_log").
bool StartsWithWord(const Token& t, std::u16string_view keyword)
{
    const int len = static_cast<int>(keyword.size());
    return t.len >= len && IsWord({t.start, len, t.text}, keyword);
}

bool IsAnyWord(const Token& t, std::initializer_list<std::u16string_view> keywords)
{
    return std::any_of(keywords.begin(), keywords.end(),
                       [&t](std::u16string_view k) { return IsWord(t, k); });
}

bool IsChar(const Token& t, WCHAR c)
{
    return t.len == 1 && t.text[0] == c;
}

// Reads the tokens of a text forward from any position, after blanks, ideographic spaces and
// comments. The row being read is held, so that a long statement's rows are each looked up
// once rather than once for every token on them.
class TokenReader {
public:
    explicit TokenReader(CEditData* text)
        : m_text(text), m_token(text->GetStrToken()), m_last(text->GetLineCount() - 1)
    {
        for (WCHAR unit : m_token->getLexStartUnits()) {
            if (unit <= 0xFF)
                m_mayQuote[unit] = true;
            else
                m_wideMayQuote += unit;
        }
        for (int unit = 0; unit <= 0xFF; ++unit) {
            const auto c = static_cast<WCHAR>(unit);
            // A parenthesis counts only as a token of its own, which a delimiter always is.
            const bool delimiter = m_token->isDelimiter(c) != 0;
            m_units[unit] = static_cast<unsigned char>((delimiter ? kDelimiterUnit : 0) |
                                                       (m_mayQuote[unit] ? kLexUnit : 0) |
                                                       (c == u' ' || c == u'\t' ? kBlankUnit : 0) |
                                                       (delimiter && c == u'(' ? kOpenUnit : 0) |
                                                       (delimiter && c == u')' ? kCloseUnit : 0));
        }
    }

    CStrToken* Tokenizer() const { return m_token; }

    // The units of a row and their count.
    const WCHAR* Row(int row, int* len)
    {
        if (row != m_row) {
            m_row = row;
            m_rowText = m_text->GetLineText(row);
            m_rowLen = m_text->GetLineLength(row);
        }
        *len = m_rowLen;
        return m_rowText;
    }

    WCHAR CharAt(POINT p)
    {
        int len = 0;
        const WCHAR* row = Row(p.y, &len);
        return p.x >= 0 && p.x < len ? row[p.x] : WCHAR(0);
    }

    // The first position from `from` on outside blanks and comments; the end of the text when
    // none is.
    POINT Skip(POINT from)
    {
        POINT pos = {from.x, std::clamp<LONG>(from.y, 0, m_last)};
        int len = 0;
        const WCHAR* row = Row(pos.y, &len);
        pos.x = std::clamp<LONG>(pos.x, 0, len);
        // Never in the middle of a surrogate pair.
        if (pos.x > 0 && pos.x < len && IS_HIGH_SURROGATE(row[pos.x - 1]) &&
            IS_LOW_SURROGATE(row[pos.x]))
            --pos.x;
        bool inComment = false;
        for (;;) {
            // Blanks are passed here; the tokenizer is asked only where a comment may start.
            if (!inComment) {
                while (pos.x < len && (Kind(row[pos.x]) & kBlankUnit))
                    ++pos.x;
                if (pos.x < len && !(Kind(row[pos.x]) & kLexUnit))
                    return pos;
            }
            if (pos.x < len || inComment)
                pos.x = m_token->skipSpaceAndComments(row, len, pos.x, &inComment, 1, 0);
            if (pos.x < len || pos.y >= m_last)
                return pos;
            pos = {0, pos.y + 1};
            row = Row(pos.y, &len);
        }
    }

    // The next token from `from` on; false when it would start after end or the text ends
    // first.
    bool Read(POINT from, POINT end, Token* t)
    {
        const POINT p = Skip(from);
        int rowLen = 0;
        const WCHAR* row = Row(p.y, &rowLen);
        if (TextPosBefore(end, p) || p.x >= rowLen)
            return false;
        const WCHAR* s = row + p.x;
        const int len = MayQuote(*s) && m_token->isQuote(s) ? m_token->getQuotedLength(s, 1)
                                                            : m_token->getTokenLen(s);
        *t = {p, std::clamp(len, 1, rowLen - p.x), s};
        return true;
    }

    // Follows parentheses through the plain part of a row from `from` on (a token's start):
    // blanks, delimiters and words, one unit at a time. Stops at the ")" that brings *depth to 0
    // (setting *closed), before a token where a literal or comment may start, at the row's end,
    // or after the word under way where the next token would start after end; returns that
    // column.
    int CountParens(POINT from, POINT end, int* depth, bool* closed)
    {
        int len = 0;
        const WCHAR* row = Row(from.y, &len);
        if (from.y > end.y)
            return from.x;
        const int last = from.y == end.y ? std::min<int>(end.x, len - 1) : len - 1;
        int x = from.x;
        bool tokenStart = true;
        while (x <= last) {
            const WCHAR c = row[x];
            const unsigned kind = Kind(c);
            if (kind == 0 || (!tokenStart && !(kind & kDelimiterUnit))) {
                // A word's unit; a pair is passed whole as the tokenizer passes it.
                tokenStart = false;
                x += IS_HIGH_SURROGATE(c) && x + 1 < len ? 2 : 1;
            } else if (kind & kLexUnit) {
                break;
            } else if (kind & kDelimiterUnit) {
                if ((kind & kCloseUnit) && --*depth == 0) {
                    *closed = true;
                    return x;
                }
                *depth += (kind & kOpenUnit) != 0;
                tokenStart = true;
                ++x;
            } else {
                ++x; // a blank between tokens
            }
        }
        while (!tokenStart && x < len && !(Kind(row[x]) & kDelimiterUnit))
            x += IS_HIGH_SURROGATE(row[x]) && x + 1 < len ? 2 : 1;
        return std::min(x, len);
    }

private:
    // What the parenthesis count needs to know of a unit, from one table look-up below 256.
    enum : unsigned char {
        kDelimiterUnit = 1,
        kBlankUnit = 2,
        kLexUnit = 4, // a literal or comment may start here
        kOpenUnit = 8,
        kCloseUnit = 16,
    };
    unsigned Kind(WCHAR c) const
    {
        if (c <= 0xFF)
            return m_units[c];
        return (IsWideDelimiter(c) ? kDelimiterUnit : 0) | (c == 0x3000 ? kBlankUnit : 0) |
               (m_wideMayQuote.find(c) != std::u16string::npos ? kLexUnit : 0);
    }

    // Whether a literal may start at the unit: the tokenizer is asked only then.
    bool MayQuote(WCHAR c) const
    {
        return c <= 0xFF ? m_mayQuote[c] : m_wideMayQuote.find(c) != std::u16string::npos;
    }

    CEditData* m_text;
    CStrToken* m_token;
    bool m_mayQuote[256] = {};
    unsigned char m_units[256] = {};
    std::u16string m_wideMayQuote;
    int m_last;
    int m_row = -1;
    const WCHAR* m_rowText = nullptr;
    int m_rowLen = 0;
};

// The position of the ")" that closes the "(" at open, counting only parentheses in code; when
// none closes before rangeEnd, the first token position after it (or the end of the text).
POINT ClosingParen(TokenReader& reader, POINT open, POINT rangeEnd)
{
    int depth = 0;
    POINT pos = open;
    Token t;
    for (;;) {
        // The reader takes over only for literals, comments and the step to the next row.
        bool closed = false;
        pos.x = reader.CountParens(pos, rangeEnd, &depth, &closed);
        if (closed)
            return pos;
        if (!reader.Read(pos, rangeEnd, &t))
            return reader.Skip(pos);
        if (IsChar(t, u'(')) {
            ++depth;
        } else if (IsChar(t, u')') && --depth == 0) {
            return t.start;
        }
        pos = {t.start.x + t.len, t.start.y};
    }
}

// Length of the flashback clause that text begins with, or 0.
int FlashbackClauseLength(const WCHAR* text)
{
    static const RxPatternPtr pattern(rx_compile(kFlashbackPattern, RX_IGNORE_CASE));
    int index = 0;
    int length = 0;
    if (!pattern || rx_search_string(pattern.get(), text, 0, &index, &length) != 1 || index != 0)
        return 0;
    return length;
}

// Where the outermost scan of the statement at the caret stood before its first token on the
// caret's row, with what it had gathered: the next list in the same statement (the same word
// typed again, a qualifier added on the caret's row) goes on from there instead of reading
// every row before it again, as long as no edit touched a row up to that place.
struct KeptScan {
    const CEditData* text = nullptr;
    const CStrToken* token = nullptr;
    // When a scan of GetStatementRange's statement kept the place: that statement's first row
    // as it found it (before comment rows are passed); no row from there to pos's row ends in
    // ";". Else -1.
    int firstRow = -1;
    // Counts the places kept, so that a caller sees whether its scan kept one.
    unsigned keeps = 0;
    POINT start = {0, 0};
    POINT pos = {0, 0};
    TableRefMap names;
    TableRefMap local;
    TableRefMap sub;
    CString table;
    CString alias;
    int state = kNoClause;
    bool with = false;
    bool afterWith = false;
    bool afterInsert = false;

    // Whether the kept place holds for a scan of text with the caret where it is now.
    bool HoldsFor(CEditData* text) const
    {
        return this->text == text && token == text->GetStrToken() &&
               text->m_firstChangedRowForScan > pos.y && !TextPosBefore(text->m_caret, pos);
    }
};

// One kept place for the whole program: completion runs on the UI thread, in one editor at a
// time.
KeptScan g_keptScan;

class TableRefScan {
public:
    TableRefScan(CEditData* text, TokenReader& reader, POINT end, TableRefMap& names, int depth)
        : m_text(text), m_reader(reader), m_token(reader.Tokenizer()), m_end(end),
          m_caret(text->m_caret), m_names(names), m_depth(depth)
    {
    }

    int Run(TableRefMap& result, POINT start)
    {
        m_pos = start;
        return Continue(result);
    }

    // The outermost scan from start: from the kept place when that holds, and keeping its own.
    int RunKeeping(TableRefMap& result, POINT start)
    {
        const KeptScan& kept = g_keptScan;
        if (!m_names.empty())
            return Run(result, start);
        m_keep = true;
        m_start = start;
        if (!kept.HoldsFor(m_text) || kept.start.x != start.x || kept.start.y != start.y ||
            TextPosBefore(m_end, kept.pos))
            return Run(result, start);
        m_pos = kept.pos;
        m_names = kept.names;
        m_local = kept.local;
        m_sub = kept.sub;
        m_table = kept.table;
        m_alias = kept.alias;
        m_state = kept.state;
        m_with = kept.with;
        m_afterWith = kept.afterWith;
        m_afterInsert = kept.afterInsert;
        return Continue(result);
    }

private:
    int Continue(TableRefMap& result)
    {
        Token t;
        while (m_reader.Read(m_pos, m_end, &t)) {
            if (m_keep && t.start.y >= m_caret.y)
                Keep();
            m_pos = {t.start.x + t.len, t.start.y};
            int rc = 0;
            if (Step(t, result, &rc))
                return rc;
            m_afterInsert = StartsWithWord(t, u"insert");
        }
        return Finish(result);
    }

    void Keep()
    {
        m_keep = false;
        KeptScan& kept = g_keptScan;
        kept.text = m_text;
        kept.token = m_token;
        kept.firstRow = -1;
        ++kept.keeps;
        kept.start = m_start;
        kept.pos = m_pos;
        kept.names = m_names;
        kept.local = m_local;
        kept.sub = m_sub;
        kept.table = m_table;
        kept.alias = m_alias;
        kept.state = m_state;
        kept.with = m_with;
        kept.afterWith = m_afterWith;
        kept.afterInsert = m_afterInsert;
        // The rows up to here are as this scan read them.
        m_text->m_firstChangedRowForScan = kNoRowChanged;
    }

    int Finish(TableRefMap& result)
    {
        CopyNameMap(result, m_local);
        return 1;
    }

    int Nested(TableRefMap& result, POINT start, POINT end, TableRefMap& names)
    {
        TableRefScan inner(m_text, m_reader, end, names, m_depth + 1);
        return inner.Run(result, start);
    }

    // TRUE when the scan ends here with *rc.
    bool Step(const Token& t, TableRefMap& result, int* rc)
    {
        if (IsAnyWord(t, {u"union", u"minus", u"intersect"})) {
            if (!TextPosBefore(t.start, m_caret)) {
                *rc = Finish(result);
                return true;
            }
            // The caret lies in a later branch: the earlier branch's tables are out of scope.
            m_local.clear();
            m_state = kNoClause;
            m_table.Empty();
        }
        if (m_afterWith) {
            m_afterWith = false;
            if (IsChar(t, u',')) {
                m_with = true;
                return false;
            }
        }
        if (m_state != kNoClause)
            return ClauseToken(t, result, rc);
        if (m_with)
            return WithToken(t, result, rc);
        PlainToken(t);
        return false;
    }

    bool ClauseToken(const Token& t, TableRefMap& result, int* rc)
    {
        if (IsAnyWord(t, {u"left", u"full", u"join", u"right", u"natural"})) {
            m_state = kTableList;
            m_table.Empty();
        } else if (m_state == kTableList && IsWord(t, u"on")) {
            m_state = kJoinCondition;
        } else if (m_state == kTableList && IsWord(t, u"using")) {
            m_state = kUsingList;
        } else if (IsChar(t, u'(')) {
            return ClauseParen(t, result, rc);
        } else if (IsAnyWord(t, {u"set", u"where", u"order", u"group", u"select", u"values"})) {
            m_state = kNoClause;
            m_table.Empty();
        } else if (IsChar(t, u',')) {
            m_state = kTableList;
            m_table.Empty();
        } else if (!(t.len == 1 && m_token->isDelimiter(t.text[0]))) {
            ClauseWord(t);
        }
        return false;
    }

    bool ClauseParen(const Token& t, TableRefMap& result, int* rc)
    {
        const POINT close = ClosingParen(m_reader, t.start, m_end);
        const POINT inner = {t.start.x + 1, t.start.y};
        if (IsCaretInRange(m_text, inner, close)) {
            if (m_state == kInsertTarget || m_state == kUsingList || m_depth >= kMaxNesting) {
                *rc = Finish(result);
            } else if (m_state == kJoinCondition) {
                CopyNameMap(result, m_local);
                *rc = Nested(result, inner, close, m_sub);
            } else {
                // An inline view sees only its own references.
                *rc = Nested(result, inner, close, m_sub);
            }
            return true;
        }
        m_table = RangeText(inner, close);
        SkipClosingParen(close);
        if (m_state == kUsingList) {
            m_state = kTableList;
            m_table.Empty();
        }
        return false;
    }

    void ClauseWord(const Token& t)
    {
        int rowLen = 0;
        const WCHAR* row = m_reader.Row(t.start.y, &rowLen);
        int end = t.start.x + t.len;
        if (end < rowLen && (row[end] == u'.' || row[end] == u'@')) {
            // owner.table@link and the like make one reference.
            ++end;
            if (end < rowLen && row[end] == u'"') {
                end += std::clamp(m_token->getQuotedLength(row + end, 1), 1, rowLen - end);
            } else {
                while (end < rowLen &&
                       (row[end] == u'.' || row[end] == u'@' || !m_token->isDelimiter(row[end])))
                    ++end;
            }
            m_pos.x = end;
        } else if (IsWord(t, u"table") && end < rowLen && row[end] == u'(') {
            SkipClosingParen(ClosingParen(m_reader, {end, t.start.y}, m_end));
            m_table = RangeText(t.start, m_pos);
            return;
        }
        if (m_state == kJoinCondition)
            return;
        const CString word(row + t.start.x, end - t.start.x);
        if (m_table.IsEmpty()) {
            m_table = word;
            return;
        }
        if (end == t.start.x + t.len && IsWord(t, u"as")) {
            if (int skip = FlashbackClauseLength(row + t.start.x)) {
                m_pos.x = t.start.x + skip;
                return;
            }
        }
        m_alias = word;
        auto known = m_names.find(m_table);
        m_local[m_alias] = known != m_names.end() ? known->second : m_table;
        m_table.Empty();
    }

    bool WithToken(const Token& t, TableRefMap& result, int* rc)
    {
        if (m_alias.IsEmpty()) {
            m_alias = CString(t.text, t.len);
        } else if (IsChar(t, u'(')) {
            const POINT close = ClosingParen(m_reader, t.start, m_end);
            const POINT inner = {t.start.x + 1, t.start.y};
            if (IsCaretInRange(m_text, inner, close)) {
                // A WITH query sees the WITH queries before it.
                CopyNameMap(result, m_names);
                *rc = m_depth >= kMaxNesting ? 1 : Nested(result, inner, close, m_names);
                return true;
            }
            const CString body = RangeText(inner, close);
            m_local[m_alias] = body;
            m_names[m_alias] = body;
            m_with = false;
            m_afterWith = true;
            m_table.Empty();
            m_alias.Empty();
            SkipClosingParen(close);
        } else if (!IsWord(t, u"as")) {
            m_with = false;
            m_table.Empty();
            m_alias.Empty();
        }
        return false;
    }

    void PlainToken(const Token& t)
    {
        if (IsAnyWord(t, {u"from", u"update"})) {
            m_state = kTableList;
            m_table.Empty();
        } else if (IsWord(t, u"into") && m_afterInsert) {
            m_state = kInsertTarget;
            m_table.Empty();
        } else if (IsChar(t, u'(')) {
            const POINT close = ClosingParen(m_reader, t.start, m_end);
            const POINT inner = {t.start.x + 1, t.start.y};
            // A subquery at the caret sees its own tables and those of the enclosing query.
            if (IsCaretInRange(m_text, inner, close) && m_depth < kMaxNesting)
                Nested(m_local, inner, close, m_sub);
            SkipClosingParen(close);
        } else if (IsWord(t, u"with")) {
            m_with = true;
            m_table.Empty();
            m_alias.Empty();
        }
    }

    CString RangeText(POINT start, POINT end) const
    {
        return TextPosBefore(start, end) ? m_text->GetRangeString(start, end) : CString();
    }

    // Scanning goes on after the closing parenthesis at close, or at close when none is there.
    void SkipClosingParen(POINT close)
    {
        m_pos = close;
        if (m_reader.CharAt(close) == u')')
            ++m_pos.x;
    }

    CEditData* m_text;
    TokenReader& m_reader;
    CStrToken* m_token;
    POINT m_end;
    POINT m_caret;
    TableRefMap& m_names; // the WITH queries in scope, by name, shared with the enclosing levels
    int m_depth;
    POINT m_pos = {0, 0};
    TableRefMap m_local; // this level's FROM items: alias -> table or WITH query
    TableRefMap m_sub;   // the WITH queries of the nested levels
    CString m_table;     // the FROM item being read, until its alias
    CString m_alias;     // the alias just read, or the WITH query's name
    int m_state = kNoClause;
    bool m_with = false;
    bool m_afterWith = false;
    bool m_afterInsert = false; // the token before began with INSERT
    // The outermost scan notes its place at the caret's row for the next list.
    bool m_keep = false;
    POINT m_start = {0, 0};
};

} // namespace

BOOL IsCaretInRange(CEditData* text, POINT start, POINT end)
{
    const POINT caret = text->m_caret;
    return !TextPosBefore(caret, start) && !TextPosBefore(end, caret);
}

void CopyNameMap(TableRefMap& destination, const TableRefMap& source)
{
    for (const auto& [key, value] : source)
        destination[key] = value;
}

int CSqlListMaker::ScanTableReferences(TableRefMap& result, CEditData* text, POINT start, POINT end,
                                       TableRefMap& names)
{
    TokenReader reader(text);
    TableRefScan scan(text, reader, end, names, 0);
    return scan.RunKeeping(result, start);
}

int CSqlListMaker::ScanStatementAtCaret(TableRefMap& result, CEditData* text, TableRefMap& names)
{
    KeptScan& kept = g_keptScan;
    const bool known = kept.HoldsFor(text) && kept.firstRow >= 0;
    POINT start;
    POINT end;
    int firstRow = 0;
    GetStatementRange(text, &start, &end, known ? kept.firstRow : 0, known ? kept.pos.y : -1,
                      &firstRow);
    const unsigned keeps = kept.keeps;
    const int rc = ScanTableReferences(result, text, start, end, names);
    if (kept.keeps != keeps)
        kept.firstRow = firstRow;
    return rc;
}
