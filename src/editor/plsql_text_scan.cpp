// Backward searches of the PL/SQL scans and the escaping of names put into their patterns.
#include "editor/plsql_text_scan.h"

#include "text/lex_class_cache.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

// Searches editor text backwards and reports the result by moving the caret. SearchBack runs a
// compiled pattern over the caret's row and then the rows above. PlsqlKeywordIndex instead gathers
// block keywords once, in blocks of rows loaded on demand, and answers each Previous call from
// that list. Its list runs from the last keyword to the first, and both the search and the loading
// of further blocks rely on that order.
constexpr std::u16string_view kPatternOperators = u"\\^$.|?*+()[]{}";
constexpr std::u16string_view kBlanks = u" \t\r\f\v";
bool IsWordUnit(unsigned c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           c == u'_';
}

bool IsSpaceUnit(unsigned c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v';
}

bool KeywordIs(std::u16string_view word, std::u16string_view lower)
{
    if (word.size() != lower.size())
        return false;
    // Setting bit 0x20 turns an ASCII capital into its small letter, 'B' (0x42) into 'b' (0x62).
    // Digits already have the bit and '_' becomes 0x7F, so neither can pass for a letter; lower
    // must hold small letters only.
    for (size_t i = 0; i < word.size(); ++i)
        if ((word[i] | 0x20) != lower[i])
            return false;
    return true;
}

unsigned KeywordKind(std::u16string_view word)
{
    constexpr std::pair<std::u16string_view, unsigned> kKinds[] = {
        {u"begin", kKeywordBegin},       {u"declare", kKeywordDeclare},
        {u"package", kKeywordPackage},   {u"end", kKeywordEnd},
        {u"function", kKeywordFunction}, {u"procedure", kKeywordProcedure},
    };
    for (const auto& [name, kind] : kKinds)
        if (KeywordIs(word, name))
            return kind;
    return 0;
}

// Whether the END that ends at (column, row) closes a block: not END IF, END LOOP, END CASE,
// nor an END before ")", blanks and line ends between them.
bool EndClosesBlock(const CEditData* text, int row, int column)
{
    // Records that a blank or a line end separates END from the next word. "END LOOP" gives false
    // even when LOOP is on a later row, "END;" leaves an empty word and gives true, and so does
    // "END my_proc". Running out of text also counts as closing.
    bool spaced = false;
    for (; row < text->GetLineCount(); ++row, column = 0, spaced = true) {
        const WCHAR* line = text->GetLineText(row);
        const int length = text->GetLineLength(row);
        while (column < length && IsSpaceUnit(line[column])) {
            ++column;
            spaced = true;
        }
        if (column == length)
            continue;
        if (line[column] == u')')
            return false;
        int end = column;
        while (end < length && IsWordUnit(line[end]))
            ++end;
        const std::u16string_view word(line + column, static_cast<size_t>(end - column));
        const bool closes =
            word.size() >= 2 && word.size() <= 4 &&
            (KeywordIs(word, u"if") || KeywordIs(word, u"loop") || KeywordIs(word, u"case"));
        return !(spaced && closes);
    }
    return true;
}

} // namespace

CString EscapePatternLiteral(const CString& text)
{
    CString escaped;
    for (int i = 0; i < text.GetLength(); ++i) {
        const WCHAR c = text[i];
        if (kPatternOperators.find(c) != std::u16string_view::npos)
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

bool SearchBack(CEditData* text, rx_pattern* pattern)
{
    if (pattern == nullptr)
        return false;
    const POINT caret = text->m_caret;
    POINT found = caret;
    int length = -1;
    if (caret.x > 0) {
        const int column = text->SearchInLine(caret.y, caret.x, -1, &length, pattern);
        if (column >= 0)
            found = {column, caret.y};
        else
            length = -1;
        // A search that stopped for another reason than finding nothing ends here. Going on to the
        // rows above could return a match that is not the nearest one.
        if (column < 0 && text->m_searchStatus != RX_NOT_FOUND)
            return false;
    }
    // A negative length means the caret's own row gave no match, so a match found there is never
    // replaced by one from above.
    if (length < 0)
        length = text->SearchLines(&found, -1, caret.y - 1, caret.y, pattern);
    if (length < 0)
        return false;
    text->m_caret = found;
    return true;
}

bool IsSlashLine(const CEditData* text, int row)
{
    const std::u16string_view line(text->GetLineText(row),
                                   static_cast<size_t>(text->GetLineLength(row)));
    return line.starts_with(u'/') &&
           line.find_first_not_of(kBlanks, 1) == std::u16string_view::npos;
}

PlsqlKeywordIndex::PlsqlKeywordIndex(CEditData* text) : m_text(text)
{
}

void PlsqlKeywordIndex::Load(int first, int last)
{
    std::vector<Match> block;
    CLexClassCache lex;
    for (int row = first; row <= last; ++row) {
        if (IsSlashLine(m_text, row)) {
            if (m_text->GetLexClassAt(row, 0, &lex) == LEX_CODE)
                block.push_back({{0, row}, {m_text->GetLineLength(row), row}, kKeywordSlashLine});
            continue;
        }
        const WCHAR* line = m_text->GetLineText(row);
        const int length = m_text->GetLineLength(row);
        for (int column = 0; column < length;) {
            if (!IsWordUnit(line[column])) {
                ++column;
                continue;
            }
            // The word is taken whole before it is compared, so begin_date is one word and does
            // not count as BEGIN.
            int end = column;
            while (end < length && IsWordUnit(line[end]))
                ++end;
            const unsigned kind =
                KeywordKind(std::u16string_view(line + column, static_cast<size_t>(end - column)));
            if (kind != 0 && (kind != kKeywordEnd || EndClosesBlock(m_text, row, end)) &&
                m_text->GetLexClassAt(row, column, &lex) == LEX_CODE)
                block.push_back({{column, row}, {end, row}, kind});
            column = end;
        }
    }
    // The block was gathered from top to bottom and lies above the rows already kept. Appending it
    // reversed keeps m_matches in descending order throughout, which Previous needs for its binary
    // search.
    m_matches.insert(m_matches.end(), block.rbegin(), block.rend());
    m_firstRow = first;
}

unsigned PlsqlKeywordIndex::Previous(unsigned mask)
{
    constexpr int kBlockRows = 512;
    const POINT caret = m_text->m_caret;
    // The first call fixes the lowest row the index covers, so callers must walk upwards from
    // there. With the caret in row 999 this loads rows 488 to 999, and the next load takes rows 0
    // to 487.
    if (m_firstRow < 0)
        Load(std::max(0, caret.y - kBlockRows + 1), caret.y);
    for (;;) {
        // Skips the keywords that start at or after the caret. The search is repeated after each
        // Load because inserting into the vector can invalidate the iterator.
        auto it = std::partition_point(m_matches.begin(), m_matches.end(), [&](const Match& m) {
            return !TextPosBefore(m.start, caret);
        });
        for (; it != m_matches.end(); ++it) {
            // The end is tested too, so a keyword the caret stands inside is passed over.
            if ((it->kind & mask) != 0 && !TextPosBefore(caret, it->end)) {
                m_text->m_caret = it->start;
                return it->kind;
            }
        }
        if (m_firstRow == 0)
            return 0;
        Load(std::max(0, m_firstRow - kBlockRows), m_firstRow - 1);
    }
}
