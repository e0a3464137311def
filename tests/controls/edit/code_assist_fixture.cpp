// The completion-editor fixture: test list makers, the fixed-geometry editor and typing.
#include "code_assist_fixture.h"

#include "oracle/sql_str_token.h"
#include "support/qt_app.h"
#include "text/wstr.h"

#include <cwctype>

namespace {

// Succeeds when the case-folded match covers the whole prefix, so "se" fits SELECT, SET and
// SESSION but not UPDATE.
bool StartsWithFolded(const std::u16string& text, const WCHAR* prefix)
{
    const int n = static_cast<int>(wstr_len(prefix));
    return wstr_imatch_len(text.c_str(), prefix, n) == n;
}

// The tokenizer is set up once, on first use, and is not deleted, so the pointers that Make stores
// in each text stay valid until the process ends.
CSQLStrToken& SqlToken()
{
    static CSQLStrToken* token = [] {
        auto* t = new CSQLStrToken;
        t->initSqlToken();
        return t;
    }();
    return *token;
}

} // namespace

int WordListMaker::MakeList(CCodeAssistData* list, CEditData* text)
{
    // A reference, so the loop below moves the text's own caret.
    POINT& caret = text->m_caret;
    const WCHAR* line = text->GetLineText(caret.y);
    // With "x.ab" and the caret at 4 this stops at 2, since the dot is not alphanumeric; an
    // underscore ends the word too. The test for column 0 keeps the index from going negative.
    while (caret.x > 0 && std::iswalnum(static_cast<wint_t>(line[caret.x - 1])))
        --caret.x;
    list->Reset(FALSE);
    // Candidates are not filtered by the typed word here, unlike in AddCandidates.
    for (const auto& c : candidates)
        list->AddCandidate(c.text.c_str(), c.kind.c_str(), nullptr);
    return 1;
}

BOOL TestHintMaker::FindRoutine(CEditData* signatures, CEditData* text, POINT* nameStart,
                                POINT* parenPos)
{
    // The caret serves as a scratch position during the search, so it is saved here and put back
    // before either result is returned.
    const POINT caret = text->m_caret;
    POINT open;
    const int found = text->FindMatchingBracket(u'(', u')', 1, nullptr, u';', -1, &open);
    text->m_caret = open;
    if (found) {
        text->MoveCaretToDelimiter(-1);
        *nameStart = text->m_caret;
    }
    text->m_caret = caret;
    if (!found)
        return FALSE;
    // The length is a difference of columns, so the name and its bracket must lie on one row. For
    // "f(1" the columns 0 and 1 give "f".
    std::u16string name(text->GetLineText(nameStart->y) + nameStart->x,
                        static_cast<size_t>(open.x - nameStart->x));
    // Only ASCII letters are raised, which is enough to match the upper-case keys in routines.
    for (auto& ch : name)
        if (ch >= u'a' && ch <= u'z')
            ch = static_cast<char16_t>(ch - u'a' + u'A');
    for (const auto& [routine, lines] : routines) {
        if (routine != name)
            continue;
        // Overloads become one signature per line, with no line break after the last; OV gives
        // three lines.
        std::u16string all;
        for (const auto& line : lines)
            all += (all.empty() ? u"" : u"\n") + line;
        signatures->SetText(all);
        *parenPos = open;
        return TRUE;
    }
    // An unknown routine leaves parenPos unwritten, although nameStart has already been set.
    return FALSE;
}

void TestAssistEdit::AddCandidates(CCodeAssistData* list, const WCHAR* word)
{
    for (const auto& c : words)
        if (StartsWithFolded(c.text, word))
            list->AddCandidate(c.text.c_str(), c.kind.c_str(), nullptr);
}

// Uses the same character width as GetFontMetrics, so measured text and font metrics agree.
std::unique_ptr<CMeasureDC> TestAssistEdit::NewMeasureDC()
{
    return std::make_unique<FixedWidthMeasurer>(kCharW);
}

void TestAssistEdit::GetFontMetrics(TEXTMETRIC* metrics)
{
    FixedFontMetrics(metrics, kRowH, kCharW);
}

void CodeAssistTest::SetUp()
{
    // Qt needs its application object before the parent window is created.
    EnsureTestApplication();
    ASSERT_TRUE(
        parent.Create(nullptr, u"parent", WS_OVERLAPPED, CRect(0, 0, 640, 480), nullptr, 0));
    maker.candidates = {{u"AAA", u"VARCHAR2(10)"}, {u"ABC", u"NUMBER"}, {u"BBB", u"DATE"}};
    hints.routines = {
        {u"F", {u"PKG.F(A IN NUMBER,B OUT VARCHAR2)return NUMBER"}},
        {u"G", {u"G(X NUMBER,Y NUMBER)"}},
        {u"OV", {u"OV(A NUMBER)", u"OV(A NUMBER,B NUMBER)", u"OV(S VARCHAR2)"}},
    };
}

void CodeAssistTest::TearDown()
{
    SetMainFrameWnd(nullptr);
}

void CodeAssistTest::Make(TestAssistEdit& ctrl, CEditData& text, const std::u16string& content,
                          int x, int y)
{
    text.m_strToken = &SqlToken();
    LoadText(text, content);
    ctrl.m_pData = &text;
    ctrl.m_pListMaker = &maker;
    ctrl.m_hintMaker = &hints;
    ctrl.m_autoPopup = 1;
    ctrl.m_scrollFlags = SWF_HSCROLL_NOBAR | SWF_VSCROLL_NOBAR;
    ctrl.words = {{u"SELECT", u"KEYWORD"},
                  {u"SET", u"KEYWORD"},
                  {u"UPDATE", u"KEYWORD"},
                  {u"SESSION", u"KEYWORD2"}};
    // A failed assertion leaves only Make; the calling test goes on unless it checks for the
    // failure.
    ASSERT_TRUE(ctrl.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(x, y, x + 320, y + 160),
                            &parent, 1));
    ctrl.RecalcFontMetrics();
    text.MoveCaretToEnd();
    // The second TRUE forces the update, because the control gets the focus only on the next line.
    ctrl.UpdateCaret(TRUE, TRUE);
    ctrl.SetFocus();
}

void CodeAssistTest::Type(TestAssistEdit& ctrl, const std::u16string& keys)
{
    // SendMessage returns after the character is handled, so each key sees the text and popup left
    // by the one before.
    for (char16_t ch : keys)
        ctrl.SendMessage(WM_CHAR, ch, 0);
}

std::u16string CodeAssistTest::Text(const CEditData& text) const
{
    std::u16string all;
    for (int row = 0; row < text.GetLineCount(); ++row) {
        if (row > 0)
            all += u'\n';
        all.append(text.GetLineText(row), static_cast<size_t>(text.GetLineLength(row)));
    }
    return all;
}

std::vector<std::u16string> CodeAssistTest::Shown(TestAssistEdit& ctrl) const
{
    std::vector<std::u16string> rows;
    CGridData* list = ctrl.m_popup.GetGridData();
    for (int row = 0; row < list->GetRowCount(); ++row)
        rows.emplace_back(list->GetCellText(row, CA_COL_TEXT));
    return rows;
}
