// Words of the text model as the editor and completion see them: character classes with the
// Japanese scripts, word-wise caret moves, delimiter-bounded words, the word at the caret and
// the one before it, and skipping blanks and comments. The tokenizer decides what delimits.
#include "text/edit_data.h"

#include "platform/base/cstring.h"
#include "text/chars.h"
#include "text/str_token.h"

#include <string>

namespace {

// Sorts characters into classes and builds caret moves, word lookup and blank skipping on them.
// MoveWord compares neighbouring classes through WordEqual, while MoveCaretToDelimiter asks the
// tokenizer alone. Both work directly on m_caret, so GetCaretWord and GetPrevWord call them in
// sequence, note the positions reached and cut out the text between. A direction of 1 or more is
// forward; anything lower is backward.
constexpr int kProlongedMark = 16;

// The mark matches both 12 and 13, yet these do not match each other, so the result depends on
// which character of a run is compared.
bool WordEqual(int a, int b)
{
    if (a == b)
        return true;
    if (a == kProlongedMark)
        return b == 12 || b == 13;
    if (b == kProlongedMark)
        return a == 12 || a == 13;
    return false;
}

bool IsBlank(unsigned c)
{
    return c == kSpace || c == kTab;
}

bool IsDelimiter(const CStrToken* token, unsigned cp)
{
    // Larger code points are refused before the cast, which would cut 0x1002C down to 0x2C and ask
    // about a comma.
    return cp <= 0xFFFF && token->isDelimiter(static_cast<WCHAR>(cp));
}

} // namespace

CStrToken* CEditData::GetStrToken() const
{
    return m_strToken != nullptr ? m_strToken : &g_default_str_token;
}

int CEditData::CharClass(unsigned cp) const
{
    if (cp == 0)
        return 0;
    // The order of the tests matters: a blank that also delimits still gets 2, a delimiter from a
    // later range gets 1, and 0x30FC must be caught before the range that contains it.
    if (IsBlank(cp))
        return 2;
    if (IsDelimiter(GetStrToken(), cp))
        return 1;
    if (cp <= 0xFF)
        return 3;
    if (cp >= 0x3040 && cp <= 0x309F)
        return 12;
    if (cp == 0x30FC)
        return kProlongedMark;
    if ((cp >= 0x30A0 && cp <= 0x30FF) || (cp >= 0x31F0 && cp <= 0x31FF))
        return 13;
    if ((cp >= 0xFF01 && cp <= 0xFF0F) || (cp >= 0xFF1A && cp <= 0xFF20) ||
        (cp >= 0xFF3B && cp <= 0xFF40) || (cp >= 0xFF5B && cp <= 0xFF60))
        return 10;
    if ((cp >= 0xFF10 && cp <= 0xFF19) || (cp >= 0xFF21 && cp <= 0xFF3A) ||
        (cp >= 0xFF41 && cp <= 0xFF5A))
        return 11;
    if (cp >= 0xFF61 && cp <= 0xFF9F)
        return 14;
    return 15;
}

void CEditData::MoveWord(int direction)
{
    EndUndoRecording();
    m_colMemory = -1;
    if (direction >= 1) {
        unsigned c = GetCharAt(m_caret.y, m_caret.x);
        for (;;) {
            POINT before = m_caret;
            MovePos(&m_caret, 1);
            if (TextPosEqual(before, m_caret))
                return;
            unsigned d = GetCharAt(m_caret.y, m_caret.x);
            if (d == 0 || !WordEqual(CharClass(d), CharClass(c)))
                return;
            // A run that starts with the mark takes on the script of the next character. With ーあア,
            // c becomes あ after one step, so ア ends the word; were c still the mark, both would
            // match.
            if (CharClass(c) == kProlongedMark)
                c = d;
        }
    }
    if (m_caret.x == 0 && m_caret.y == 0)
        return;
    MovePos(&m_caret, -1);
    unsigned c = GetCharAt(m_caret.y, m_caret.x);
    while (m_caret.x != 0 || m_caret.y != 0) {
        // A boundary shows only once the caret has passed it, hence the step forward again before
        // returning.
        MovePos(&m_caret, -1);
        unsigned d = GetCharAt(m_caret.y, m_caret.x);
        if (d == 0 || !WordEqual(CharClass(d), CharClass(c))) {
            MovePos(&m_caret, 1);
            return;
        }
        if (CharClass(c) == kProlongedMark)
            c = d;
    }
}

void CEditData::MoveCaretToDelimiter(int direction)
{
    EndUndoRecording();
    m_colMemory = -1;
    const CStrToken* token = GetStrToken();
    if (direction >= 1) {
        for (;;) {
            POINT before = m_caret;
            MovePos(&m_caret, 1);
            if (TextPosEqual(before, m_caret) ||
                IsDelimiter(token, GetCharAt(m_caret.y, m_caret.x)))
                return;
        }
    }
    if (m_caret.x == 0)
        return;
    for (;;) {
        // Going back stays within the row, and a delimiter right before the caret leaves the caret
        // where it was.
        MovePos(&m_caret, -1);
        if (IsDelimiter(token, GetCharAt(m_caret.y, m_caret.x))) {
            MovePos(&m_caret, 1);
            return;
        }
        if (m_caret.x == 0)
            return;
    }
}

void CEditData::SkipBlanks(int direction)
{
    m_colMemory = -1;
    if (direction >= 1) {
        while (IsBlank(GetCharAt(m_caret.y, m_caret.x)))
            ++m_caret.x;
        return;
    }
    while (m_caret.x != 0 || m_caret.y != 0) {
        POINT p = m_caret;
        MovePos(&p, -1);
        if (!IsBlank(GetCharAt(p.y, p.x)))
            return;
        m_caret = p;
    }
}

CString CEditData::GetCaretWord(int atEnd, int mode, int flags)
{
    CEditCaretRestorer saved(this);
    POINT start = m_caret;
    POINT end = m_caret;
    CStrToken* token = GetStrToken();
    bool quoted = false;
    if ((flags & 2) != 0 && token->isQuote(GetCaretText())) {
        quoted = true;
        WCHAR quote = GetCaretText()[0];
        const WCHAR alone[2] = {quote, 0};
        if (!token->isQuote(alone)) {
            // A literal opened by more than its quote character (SQL's q'[...]') closes only
            // where the tokenizer says; such literals are taken within the row.
            m_caret.x += token->getQuotedLength(GetCaretText(), 1);
            NormalizePos(&m_caret);
        } else {
            MovePos(&m_caret, 1);
            while (!IsCaretAtEnd()) {
                int step = 1;
                // The tokenizer can change step, so that several characters are passed at once. A
                // literal that is never closed runs to the end of the text.
                if (token->isQuoteEnd(GetCaretText(), quote, &step)) {
                    MovePos(&m_caret, 1);
                    break;
                }
                MovePos(&m_caret, step);
            }
        }
        end = m_caret;
    } else {
        auto move = [this, mode](int direction) {
            if (mode == 1)
                MoveCaretToDelimiter(direction);
            else
                MoveWord(direction);
        };
        // With atEnd the caret already marks the end. Otherwise, for "foo bar" with the caret at
        // 1, MoveWord gives end 3 and then start 0. Both moves end undo recording, even if the
        // caret is put back afterwards.
        if (!atEnd)
            move(1);
        end = m_caret;
        move(0);
        start = m_caret;
    }

    if ((flags & 1) != 0)
        SetCaretPos(end.y, end.x);
    else
        saved.Restore();

    // Only a quoted literal may span rows; an unquoted range that does so yields an empty string
    // below.
    if (quoted && !TextPosEqual(start, end)) {
        CString word;
        for (int row = start.y; row <= end.y; ++row) {
            int from = row == start.y ? start.x : 0;
            int to = row == end.y ? end.x : GetLineLength(row);
            if (row != start.y)
                word.Append(m_lineEndChars);
            word.Append(GetLineText(row) + from, to - from);
        }
        return word;
    }
    if (start.y != end.y || start.x >= end.x)
        return CString();
    return CString(GetLineText(start.y) + start.x, end.x - start.x);
}

CString CEditData::GetPrevWord()
{
    CEditCaretRestorer saved(this);
    // For "foo.bar" with the caret at 5 and the dot a delimiter, the three moves reach 4, 3 and 0:
    // start of the current word, start of the run before it, start of the previous word. The
    // result is columns 0 to 3, "foo".
    MoveCaretToDelimiter(0);
    MoveWord(0);
    POINT s = m_caret;
    MoveWord(0);
    POINT p = m_caret;
    saved.Restore();
    if (p.y != s.y || p.x >= s.x)
        return CString();
    return CString(GetLineText(p.y) + p.x, s.x - p.x);
}

void CEditData::SkipSpaceAndComments(POINT* out, int column, int row, int skipWideSpace,
                                     int commentsOnly) const
{
    const CStrToken* token = GetStrToken();
    const int last = GetLineCount() - 1;
    POINT pos = {column, row};
    NormalizePos(&pos);
    // Kept across rows, so a comment opened on one row is still skipped on the next. It starts
    // false, so the given position counts as outside a comment.
    bool inComment = false;
    for (;;) {
        const CEditLine* line = m_lines.Get(pos.y);
        const int len = line->GetLength();
        pos.x = token->skipSpaceAndComments(line->m_text, len, pos.x, &inComment, skipWideSpace,
                                            commentsOnly);
        // Stopping short of the row's length means other text was found; on the last row its end
        // is the answer.
        if (pos.x < len || pos.y >= last) {
            *out = pos;
            return;
        }
        pos = {0, pos.y + 1};
    }
}

void CEditData::SkipCaretSpaceAndComments()
{
    POINT pos;
    SkipSpaceAndComments(&pos, m_caret.x, m_caret.y, 0, 0);
    m_caret = pos;
    EndUndoRecording();
    m_colMemory = -1;
}
