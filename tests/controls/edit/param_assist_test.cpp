// The parameter hint: "(" typed in code opens it with the routine's signature, the argument
// under the caret is selected, the command pages through overloads, and the hint closes when
// the caret leaves the call.
#include "code_assist_fixture.h"

#include "platform/base/virtual_keys.h"
#include "support/u16.h"

class ParamAssistTest : public CodeAssistTest {
protected:
    std::u16string HintText() { return Text(edit.m_hintWnd.m_text); }
    std::u16string Selected()
    {
        return std::u16string(edit.m_hintWnd.m_view.GetSelectedString().GetString());
    }
};

TEST_F(ParamAssistTest, OpenParenthesisInCodeShowsTheSignatureWithTheCurrentArgument)
{
    Make(u"");
    Type(u"f(");
    ASSERT_TRUE(edit.m_hintShown);
    EXPECT_TRUE(edit.m_hintWnd.IsWindowVisible());
    EXPECT_EQ(HintText(), u"PKG.F(A IN NUMBER, B OUT VARCHAR2) return NUMBER");
    // Arguments count from 1, and the first is current as soon as the parenthesis opens, before
    // any of it is typed.
    EXPECT_EQ(edit.m_hintWnd.m_currentArg, 1);
    EXPECT_EQ(Selected(), u"A");
    EXPECT_EQ(edit.m_hintWnd.GetPagingWidth(), 0) << "a single overload has no paging area";
    Type(u"1, ");
    EXPECT_EQ(edit.m_hintWnd.m_currentArg, 2);
    EXPECT_EQ(Selected(), u"B");
    // The open hint keeps one hook on the main frame; closing the call below must release it
    // again.
    EXPECT_EQ(MainFrameHookCount(), 1);

    // The colour is changed while the hint is open, so it has to reach the hint's own display data
    // as well. White keeps its red and green there, and blue drops from 255 to 229.
    edit.SetColor(kColorBackground, RGB(255, 255, 255));
    EXPECT_EQ(edit.m_hintWnd.m_text.m_disp.m_colors[kColorBackground], RGB(255, 255, 229))
        << "the hint's background is a little yellower than the editor's";

    Type(u")");
    EXPECT_FALSE(edit.m_hintShown) << "the call is closed";
    EXPECT_EQ(MainFrameHookCount(), 0);
}

TEST_F(ParamAssistTest, NoHintInsideALiteralOrAComment)
{
    // Each text gets a control and data of its own, so an unclosed quote or comment cannot affect
    // the next case.
    for (const char16_t* text : {u"'f(", u"-- f("}) {
        CEditData other;
        TestAssistEdit ctrl;
        Make(ctrl, other, u"");
        Type(ctrl, text);
        EXPECT_FALSE(ctrl.m_hintShown) << to_utf8(text);
        ctrl.DestroyWindow();
    }
}

TEST_F(ParamAssistTest, NestedCallsCountTheirCommasApartAndClosingOneShowsTheOuter)
{
    Make(u"");
    // The comma inside g(x, y) belongs to the inner call. For f, a is argument 1, g(x, y) is 2,
    // and the caret stands at 3, although the signature has two parameters.
    Type(u"f(a, g(x, y), ");
    ASSERT_TRUE(edit.m_hintShown);
    EXPECT_EQ(HintText(), u"PKG.F(A IN NUMBER, B OUT VARCHAR2) return NUMBER");
    EXPECT_EQ(edit.m_hintWnd.m_currentArg, 3);

    CEditData text;
    TestAssistEdit ctrl;
    Make(ctrl, text, u"x := ");
    Type(ctrl, u"f(a, g(b");
    EXPECT_NE(Text(ctrl.m_hintWnd.m_text).find(u"G(X NUMBER"), std::u16string::npos);
    Type(ctrl, u")");
    ASSERT_TRUE(ctrl.m_hintShown) << "the outer call's hint comes back";
    EXPECT_NE(Text(ctrl.m_hintWnd.m_text).find(u"PKG.F("), std::u16string::npos);
    // The caret now stands just after g(b), which is still the second argument of f.
    EXPECT_EQ(ctrl.m_hintWnd.m_currentArg, 2);
    ctrl.SendMessage(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_FALSE(ctrl.m_hintShown) << "caret before the routine name";
    ctrl.DestroyWindow();
}

TEST_F(ParamAssistTest, TheCommandStepsThroughOverloadsAndClicksPageBack)
{
    Make(u"");
    Type(u"ov(");
    ASSERT_TRUE(edit.m_hintShown);
    // The page label is taken once after opening and once after each of three ShowHint calls.
    // Three steps through three overloads come back to the first.
    std::vector<std::u16string> pages = {std::u16string(edit.m_hintWnd.m_pageText.GetString())};
    std::vector<std::u16string> texts = {HintText()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(edit.ShowHint());
        pages.emplace_back(edit.m_hintWnd.m_pageText.GetString());
        texts.push_back(HintText());
    }
    EXPECT_EQ(pages, (std::vector<std::u16string>{u"1 of 3", u"2 of 3", u"3 of 3", u"1 of 3"}));
    EXPECT_EQ(texts[1], u"OV(A NUMBER, B NUMBER)");
    EXPECT_EQ(texts[2], u"OV(S VARCHAR2)");
    EXPECT_GT(edit.m_hintWnd.GetPagingWidth(), 0);

    // The point x 1, y 3 lies on the left arrow of the paging area. The hint shows "1 of 3" at
    // this moment, so going back wraps to the last.
    edit.m_hintWnd.SendMessage(WM_LBUTTONDOWN, 0, static_cast<LPARAM>(MAKELONG(1, 3)));
    EXPECT_EQ(std::u16string(edit.m_hintWnd.m_pageText.GetString()), u"3 of 3")
        << "the left arrow goes backwards from the first to the last";
}

TEST_F(ParamAssistTest, LongSignaturesWrapOntoIndentedRows)
{
    std::u16string line = u"LONGPROC(";
    // Each argument adds 30 characters, which makes 9 + 8 * 30 = 249 in all, far over the 80
    // allowed in a row.
    for (int i = 0; i < 8; ++i)
        line += u"ARGUMENT_NUMBER_" + std::u16string(1, static_cast<char16_t>(u'A' + i)) +
                u" IN VARCHAR2" + (i < 7 ? u"," : u")");
    hints.routines.push_back({u"LONGPROC", {line}});
    Make(u"");
    Type(u"longproc(");
    ASSERT_TRUE(edit.m_hintShown);
    const CEditData& shown = edit.m_hintWnd.m_text;
    // With a single row the loop below would never reach the check of the indent, so the test
    // stops here instead.
    ASSERT_GT(shown.GetLineCount(), 1);
    for (int row = 0; row < shown.GetLineCount(); ++row) {
        EXPECT_LE(shown.GetLineLength(row), 80) << row;
        if (row > 0) {
            EXPECT_EQ(shown.GetLineText(row)[0], u'\t') << row;
        }
    }
    RECT rect;
    edit.m_hintWnd.GetWindowRect(&rect);
    // The window fits its rows exactly: the line height times the row count, plus 5 pixels.
    EXPECT_EQ(rect.bottom - rect.top,
              edit.m_hintWnd.m_view.m_lineHeight * shown.GetLineCount() + 5);
}

TEST_F(ParamAssistTest, EscClosesTheCompletionPopupFirstThenTheHint)
{
    Make(u"");
    // "f(" opens the hint and "x." the completion popup on top of it, so both are open at once.
    Type(u"f(x.");
    ASSERT_TRUE(edit.m_hintShown);
    ASSERT_TRUE(edit.m_popupShown);
    EXPECT_EQ(MainFrameHookCount(), 1) << "one watch for both popups";
    // Counts the open popups that share the hook: 2 now, and the hook goes when the count is back
    // at 0.
    EXPECT_EQ(edit.m_hookCount, 2);
    Key(VK_ESCAPE);
    EXPECT_FALSE(edit.m_popupShown);
    EXPECT_TRUE(edit.m_hintShown);
    Key(VK_ESCAPE);
    EXPECT_FALSE(edit.m_hintShown);
    EXPECT_EQ(edit.m_hookCount, 0);
    EXPECT_EQ(MainFrameHookCount(), 0);
}
