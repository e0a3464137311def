// The SQL editor control offscreen: how an accepted candidate is written (keywords and PL/SQL
// names as they stand, dictionary names quoted or lower-cased by the options, capitals
// following the typed word), which characters open the context list, and the code-assist
// command's choice between the context list and keyword completion.
#include "sql_edit_fixture.h"

#include "support/u16.h"

namespace {

// A context list of fixed rows that leaves the caret where the control put it.
class FixedListMaker : public CCodeAssistListMaker {
public:
    int MakeList(CCodeAssistData* list, CEditData*) override
    {
        list->Reset(FALSE);
        list->AddCandidate(u"ENAME", u"VARCHAR2(10)", nullptr);
        list->AddCandidate(u"EMPNO", u"NUMBER(4)", nullptr);
        return 1;
    }
};

} // namespace

TEST_F(SqlEditCtrlTest, AcceptedCandidatesAreQuotedAndCasedByOptionsAndTyping)
{
    struct Case {
        const char16_t* typed;
        const char16_t* text;
        const char16_t* kind;
        const char16_t* extra;
        int lower, quote;
        const char16_t* inserted;
    } const cases[] = {
        {u"sel", u"SELECT", u"KEYWORD", nullptr, 1, 1, u"SELECT"},
        {u"Sel", u"SELECT", u"KEYWORD", nullptr, 0, 0, u"SELECT"},
        {u"em", u"EMP", u"TABLE", nullptr, 1, 0, u"emp"},
        {u"Em", u"EMP", u"TABLE", nullptr, 1, 0, u"EMP"},
        {u"em", u"EMP", u"TABLE", nullptr, 0, 1, u"\"EMP\""},
        {u"My", u"My Table", u"TABLE", nullptr, 1, 0, u"\"My Table\""},
        {u"m", u"MixedCase", u"TABLE", nullptr, 0, 0, u"\"MixedCase\""},
        {u"M", u"MixedCase", u"TABLE", nullptr, 1, 1, u"\"MixedCase\""},
        {u"a", u"a\"b", u"TABLE", nullptr, 0, 0, u"\"a\"\"b\""},
        {u"V", u"v_count", u"number", kPlsqlVarExtra, 1, 1, u"V_COUNT"},
        {u"v", u"v_count", u"number", kPlsqlVarExtra, 0, 1, u"v_count"},
        {u"p", u"p_Id", u"in number", kPlsqlArgExtra, 0, 1, u"p_Id"},
        {u"e", u"e1", u"ALIAS NAME", u"TABLE ALIAS NAME", 0, 1, u"e1"},
        {u"", u"EMP", nullptr, nullptr, 1, 0, u"emp"},
    };
    for (const Case& c : cases) {
        const std::u16string typed = c.typed;
        Make(u"select " + typed + u"|");
        edit.m_lowerNames = c.lower;
        edit.m_quoteNames = c.quote;
        edit.SetSelection(7, 0, 7 + static_cast<int>(typed.size()), 0, FALSE);
        edit.InsertCompletion(c.text, c.kind, c.extra);
        EXPECT_EQ(Text(), u"select " + std::u16string(c.inserted))
            << to_utf8(c.typed) << " " << to_utf8(c.text);
    }
}

TEST_F(SqlEditCtrlTest, WordAlreadyTypedAsChosenIsLeftAloneWithTheCaretBehindIt)
{
    Make(u"select EMP|");
    const int undoStep = data.GetUndoList()->GetCurrentId();
    edit.SetSelection(7, 0, 10, 0, FALSE);
    edit.InsertCompletion(u"EMP", u"TABLE", nullptr);
    EXPECT_EQ(Text(), u"select EMP");
    EXPECT_FALSE(edit.HasSelection());
    EXPECT_EQ(data.m_caret.x, 10);
    EXPECT_EQ(data.GetUndoList()->GetCurrentId(), undoStep) << "nothing was edited";
    edit.InsertCompletion(nullptr, u"TABLE", nullptr);
    EXPECT_EQ(Text(), u"select EMP");
}

TEST_F(SqlEditCtrlTest, DotAndAtOpenTheListByThemselvesOnlyWhenTheOptionsSaySo)
{
    EXPECT_TRUE(edit.IsListTriggerChar(u'.'));
    EXPECT_TRUE(edit.IsListTriggerChar(u'@'));
    EXPECT_FALSE(edit.IsListTriggerChar(u'('));
    edit.m_autoListOnDot = 1;
    edit.m_autoListOnAt = 0;
    EXPECT_TRUE(edit.IsAutoPopupChar(u'.'));
    EXPECT_FALSE(edit.IsAutoPopupChar(u'@'));
    edit.m_autoListOnDot = 0;
    edit.m_autoListOnAt = 1;
    EXPECT_FALSE(edit.IsAutoPopupChar(u'.'));
    EXPECT_TRUE(edit.IsAutoPopupChar(u'@'));
}

// A script line's file name holds dots (and may hold "@"): no list opens by itself there, so
// the Return typed after the name ends the line as typed, while a dot in a statement still opens
// the list.
TEST_F(SqlEditCtrlTest, NoListOpensByItselfInsideTheFileNameOfAScriptLine)
{
    FixedListMaker maker;
    edit.m_pListMaker = &maker;
    edit.m_autoPopup = 1;
    edit.m_autoListOnDot = 1;
    edit.m_autoListOnAt = 1;
    auto type = [this](const std::u16string& text) {
        for (char16_t c : text)
            edit.SendMessage(WM_CHAR, c, 1);
    };
    Make(u"|");
    type(u"  @dir/r2.sql");
    EXPECT_FALSE(edit.m_popupShown);
    type(u"\rselect e.");
    EXPECT_TRUE(edit.m_popupShown) << "a dot in a statement";
    edit.HideCodeAssist();
    EXPECT_EQ(Text(), u"  @dir/r2.sql\nselect e.");
    edit.m_pListMaker = &edit.m_listMaker;
}

TEST_F(SqlEditCtrlTest, CodeAssistCommandChoosesTheContextListAfterDotAtOrTablespace)
{
    struct Case {
        const char16_t* text;
        bool contextList;
        int caretAfter;
    } const cases[] = {
        {u"select e.|", true, 9},
        {u"select e.na|", true, 9},
        {u"select * from t@li|", true, 16},
        {u"create table t (a number) TABLESPACE us|", true, 39},
        {u"create table t (a number) tablespace |", true, 37},
        {u"create table t (a number) TABLESPACES us|", false, 40},
        {u"select na|", false, 9},
        {u"|", false, 0},
    };
    for (const Case& c : cases) {
        Make(c.text);
        EXPECT_EQ(edit.UseListMaker() != FALSE, c.contextList) << to_utf8(c.text);
        EXPECT_EQ(data.m_caret.x, c.caretAfter) << to_utf8(c.text);
    }
}

TEST_F(SqlEditCtrlTest, ContextListAfterAPartlyTypedNameReplacesThatName)
{
    FixedListMaker maker;
    edit.m_pListMaker = &maker;
    Make(u"select e.na|");
    edit.RunCodeAssist();
    ASSERT_TRUE(edit.m_popupShown);
    EXPECT_EQ(edit.GetTypedWord().str(), u"na");
    EXPECT_EQ(data.m_caret.x, 11) << "the caret stays behind the typed word";
    edit.m_popup.MoveCursorTo(0, 0);
    edit.m_popup.SetSoftSelection(0);
    ASSERT_TRUE(edit.AcceptCompletion());
    EXPECT_EQ(Text(), u"select e.ENAME");
    edit.m_pListMaker = &edit.m_listMaker;
}
