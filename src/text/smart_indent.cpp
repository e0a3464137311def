// Smart and copy indentation over the text model. Comments and quoted literals are told apart
// by the text's tokenizer markers and lexical classes; brackets are matched by the model.
#include "text/smart_indent.h"

#include "text/chars.h"
#include "text/edit_data.h"
#include "text/lex_class_cache.h"
#include "text/str_token.h"

#include <algorithm>

namespace {

// Re-indents the caret line after a character that shapes brace code has been typed.
// SmartIndentProc drops other characters, binds the single CSmartIndent to the text, refreshes the
// comment state and calls one handler. The handler chooses a reference row above the caret, by its
// last character or by bracket matching, and IndentLike copies that row's blanks. The member
// helpers read the text through m_data, so Get must come first.
constexpr int kTriggerCount = 256;

bool IsIndentBlank(WCHAR c)
{
    return c == kTab || c == kSpace || c == kWideSpace;
}

int CountIndent(const CEditData& d, int line)
{
    const WCHAR* text = d.GetLineText(line);
    int len = d.GetLineLength(line);
    int n = 0;
    while (n < len && IsIndentBlank(text[n]))
        ++n;
    return n;
}

// Stops at kWideSpace, which CountIndent counts: StripIndent removes just what is measured here.
int CountSpacesAndTabs(const CEditData& d, int line)
{
    const WCHAR* text = d.GetLineText(line);
    int len = d.GetLineLength(line);
    int n = 0;
    while (n < len && (text[n] == kSpace || text[n] == kTab))
        ++n;
    return n;
}

unsigned ReadCodePoint(const WCHAR* text, int len, int i, int* units)
{
    *units = 1;
    if (IS_HIGH_SURROGATE(text[i]) && i + 1 < len && IS_LOW_SURROGATE(text[i + 1])) {
        *units = 2;
        return utf16_pair_cp(text[i], text[i + 1]);
    }
    return text[i];
}

bool IsStatementEnd(unsigned c)
{
    return c == u':' || c == u';' || c == u'{' || c == u'}';
}

bool IsAsciiLetter(WCHAR c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

CSmartIndent::CSmartIndent()
{
    for (WCHAR c : {kCR, u':', u'{', u'}'})
        m_triggers[c] = true;
}

CSmartIndent& CSmartIndent::Instance()
{
    static CSmartIndent instance;
    return instance;
}

CSmartIndent& CSmartIndent::Get(CEditData* data)
{
    CSmartIndent& instance = Instance();
    instance.m_data = data;
    return instance;
}

bool CSmartIndent::IsTrigger(WCHAR c)
{
    return c < kTriggerCount && Instance().m_triggers[c];
}

unsigned CSmartIndent::GetLastChar(int line) const
{
    const CStrToken* token = m_data->GetStrToken();
    const WCHAR* text = m_data->GetLineText(line);
    int len = m_data->GetLineLength(line);
    int i = 0;
    // A line that begins inside a block comment has code only after the end marker; with no end
    // marker defined, the scan runs to the end and the result is 0.
    if (m_data->GetLineFlags(line, LINE_IN_COMMENT)) {
        int mark = static_cast<int>(token->getBlockCommentEnd().size());
        while (i < len && (mark == 0 || !token->isBlockCommentEnd(text + i)))
            ++i;
        if (i >= len)
            return 0;
        i += mark;
    }
    unsigned last = 0;
    while (i < len) {
        if (token->isLineCommentStart(text + i) || token->isBlockCommentStart(text + i))
            break;
        int units;
        unsigned c = ReadCodePoint(text, len, i, &units);
        if (c != kSpace && c != kTab)
            last = c;
        i += units;
    }
    return last;
}

unsigned CSmartIndent::GetFirstChar(int line) const
{
    int i = CountSpacesAndTabs(*m_data, line);
    if (i >= m_data->GetLineLength(line))
        return 0;
    int units;
    return ReadCodePoint(m_data->GetLineText(line), m_data->GetLineLength(line), i, &units);
}

void CSmartIndent::StripIndent(int line)
{
    int n = CountSpacesAndTabs(*m_data, line);
    if (n == 0)
        return;
    POINT caret = m_data->m_caret;
    if (m_data->DeleteRange({0, line}, {n, line}, 0, 1) != 0)
        return;
    // Keeps the caret on the same character: from column 6 with 4 blanks removed it goes to 2, and
    // from inside the blanks to 0.
    m_data->SetCaretPos(caret.y, std::max<int>(caret.x - n, 0));
}

// Searches upwards, leaving out the line itself. A line must hold code and also end as code; -1
// when there is none.
int CSmartIndent::FindCodeLine(int line) const
{
    for (int l = line - 1; l >= 0; --l)
        if (GetLastChar(l) != 0 &&
            m_data->GetLexClassAt(l, m_data->GetLineLength(l), nullptr) == LEX_CODE)
            return l;
    return -1;
}

// Climbs while the line above is unfinished. If rows 3 to 5 hold "a = b", "+ c" and "+ d;" and row
// 2 ends in ";", row 5 leads to row 3. A line above without code also stops the climb.
int CSmartIndent::FindStatementStart(int line) const
{
    while (line > 0) {
        unsigned above = GetLastChar(line - 1);
        if (above == 0 || IsStatementEnd(above))
            break;
        --line;
    }
    return std::max(line, 0);
}

void CSmartIndent::IndentLike(int model, int mode, int deeper, int strip)
{
    int row = m_data->m_caret.y;
    int c = CountIndent(*m_data, row);
    int m = CountIndent(*m_data, model);
    if (strip && m + (deeper ? 1 : 0) == c) {
        // Already indented so: the model's blanks, then the extra TAB.
        const WCHAR* mine = m_data->GetLineText(row);
        bool same =
            std::equal(mine, mine + m, m_data->GetLineText(model)) && (!deeper || mine[m] == kTab);
        if (same) {
            if (mode == 1)
                m_data->SetCaretPos(row, c);
            return;
        }
    }
    if (strip)
        StripIndent(row);
    // The blanks are typed at column 0, so the caret's own column is tracked here: caret 5 behind
    // four blanks and "}" becomes 1 after the strip and 3 after two TABs.
    int k = m_data->m_caret.x;
    m_data->SetCaretPos(row, 0);
    // The model's blanks are copied before typing, which may move the model's text.
    std::u16string blanks(m_data->GetLineText(model), static_cast<std::size_t>(m));
    if (deeper)
        blanks += kTab;
    for (WCHAR b : blanks) {
        if (m_data->TypeChar(b) != 0)
            break;
        ++k;
    }
    m_data->SetCaretPos(row, k);
}

void CSmartIndent::OnReturn()
{
    // The break is already in the text: the caret stands on the new row and p is the row above it.
    int p = m_data->m_caret.y - 1;
    if (p < 0)
        return;
    if (m_data->GetLexClassAt(p, m_data->GetLineLength(p), nullptr) == LEX_BLOCK_COMMENT) {
        IndentLike(p, 2, 0, 1);
        return;
    }
    if (GetLastChar(p) == 0) {
        if (m_data->IsBlankLine(p))
            StripIndent(p);
        p = FindCodeLine(p);
        if (p < 0)
            return;
    }
    if (GetFirstChar(p) == u'#') {
        IndentLike(p, 2, 0, 1);
        return;
    }
    if (GetFirstChar(m_data->m_caret.y) == u'}') {
        POINT open;
        if (m_data->FindMatchingBracket(u'{', u'}', 1, nullptr, 0, -1, &open))
            IndentLike(FindStatementStart(open.y), 2, 0, 1);
        return;
    }
    switch (GetLastChar(p)) {
    case u';':
        IndentLike(FindStatementStart(p), 2, 0, 1);
        break;
    case u':':
    case u'{':
        IndentLike(p, 2, 1, 1);
        break;
    case u'}':
        IndentLike(p, 2, 0, 1);
        break;
    default:
        // An unfinished statement is continued one TAB deeper than its first row, not its last, so
        // further continuation rows keep the same depth.
        IndentLike(FindStatementStart(p), 2, 1, 1);
        break;
    }
}

void CSmartIndent::OnColon()
{
    POINT caret = m_data->m_caret;
    const WCHAR* text = m_data->GetLineText(caret.y);
    int len = m_data->GetLineLength(caret.y);
    if (std::find(text, text + len, u'?') != text + len)
        return;
    // The typed colon is at caret.x - 1, so this finds the second one of "::", which is no label;
    // the line takes the indentation of the statement above.
    if (caret.x >= 2 && text[caret.x - 2] == u':') {
        int p = caret.y - 1;
        if (p < 0)
            return;
        if (GetLastChar(p) == 0)
            p = FindCodeLine(p);
        if (p < 0)
            return;
        IndentLike(FindStatementStart(p), 2, 0, 1);
        return;
    }
    int g = caret.y - 1;
    // A letter in column 0 is taken as the start of an outermost definition and limits the search
    // for the enclosing brace.
    while (g >= 0 && !IsAsciiLetter(m_data->GetLineText(g)[0]))
        --g;
    POINT limit = {0, g};
    POINT open;
    // A label lines up with the statement that owns the brace: "case 1:" gets the indentation of
    // its "switch".
    if (m_data->FindMatchingBracket(u'{', u'}', 1, &limit, 0, -1, &open))
        IndentLike(FindStatementStart(open.y), 2, 0, 1);
    else
        StripIndent(caret.y);
}

void CSmartIndent::OnOpenBrace()
{
    POINT b1;
    bool found1 = m_data->FindMatchingBracket(u'{', u'}', 0, nullptr, 0, -1, &b1) != 0;
    // The second search starts in front of the typed brace; the caret must be put back before
    // IndentLike, which works from its column.
    m_data->MoveCaretByChars(-1);
    POINT b2;
    bool found2 =
        m_data->FindMatchingBracket(u'{', u'}', 1, found1 ? &b1 : nullptr, 0, -1, &b2) != 0;
    m_data->MoveCaretByChars(1);
    // With b1 in row 7 and b2 in row 3 the line takes the depth of b1's statement; with both in
    // row 3 it goes one TAB deeper than b2's.
    if (found1 && (!found2 || b1.y > b2.y))
        IndentLike(FindStatementStart(b1.y), 2, 0, 1);
    else if (!found2)
        StripIndent(m_data->m_caret.y);
    else
        IndentLike(FindStatementStart(b2.y), 2, 1, 1);
}

void CSmartIndent::OnCloseBrace()
{
    POINT caret = m_data->m_caret;
    // Only a brace that is first in its line moves the line: after 4 blanks the caret must be at
    // column 5.
    if (caret.x != CountSpacesAndTabs(*m_data, caret.y) + 1)
        return;
    POINT open;
    if (m_data->FindMatchingBracket(u'{', u'}', 0, nullptr, 0, -1, &open))
        IndentLike(FindStatementStart(open.y), 2, 0, 1);
}

void SmartIndentProc(CEditData* data, WCHAR c)
{
    if (!CSmartIndent::IsTrigger(c))
        return;
    CSmartIndent& indent = CSmartIndent::Get(data);
    POINT caret = data->m_caret;
    // A line break hands the row's comment flag to the new row; the rows around the caret are
    // brought up to date before their lexical classes are asked.
    int changed = 0;
    data->RecalcCommentState(std::max<int>(caret.y - 1, 0), caret.y, EOPT_NOCOMMENTSTATE, &changed);
    if (c == kCR) {
        indent.OnReturn();
        return;
    }
    int cls = data->GetLexClassAt(caret.y, caret.x, nullptr);
    if (cls == LEX_BLOCK_COMMENT || cls == LEX_LINE_COMMENT || cls == LEX_QUOTED)
        return;
    if (data->RecordCaretUndo() != 0)
        return;
    // Taken before a handler edits, so that CancelRecord gets the caret's own record and not a
    // later one.
    CUndoRecord* caretRecord = data->GetUndoList()->m_curRecord;
    if (c == u':')
        indent.OnColon();
    else if (c == u'{')
        indent.OnOpenBrace();
    else
        indent.OnCloseBrace();
    // A re-indentation that changed nothing leaves no step behind, not even the caret.
    data->GetUndoList()->CancelRecord(caretRecord);
}
