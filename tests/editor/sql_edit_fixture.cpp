// The SQL editor control's fixture.
#include "sql_edit_fixture.h"

#include "oracle/sql_str_token.h"
#include "settings/option_data.h"
#include "support/edit_text.h"
#include "support/qt_app.h"

#include <algorithm>

namespace {

// Builds and initialises one tokenizer on the first call and hands the same one to every later
// test; it is never deleted, so the pointer a text keeps stays valid until the program ends.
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

void SqlEditCtrlTest::SetUp()
{
    EnsureTestApplication();
    g_option.PLSQL_COMPLETION = 1;
    g_option.TABLE_ALIAS_NAME_COMPLETION = 0;
    ASSERT_TRUE(
        parent.Create(nullptr, u"parent", WS_OVERLAPPED, CRect(0, 0, 640, 480), nullptr, 0));
    // The text gets its tokenizer and the control its text before the window is created, so
    // whatever runs during creation finds both in place.
    data.m_strToken = &SqlToken();
    edit.m_pData = &data;
    ASSERT_TRUE(
        edit.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &parent, 1));
}

void SqlEditCtrlTest::TearDown()
{
    edit.DestroyWindow();
    parent.DestroyWindow();
    // g_option outlives the fixture, so the completion that SetUp switched on is switched off
    // again for later tests.
    g_option.PLSQL_COMPLETION = 0;
}

void SqlEditCtrlTest::Make(const std::u16string& text)
{
    std::u16string plain = text;
    // Searches from the end so that earlier "|" characters stay in the text: "a||b|" loads "a||b"
    // with the caret at column 4.
    const size_t mark = plain.rfind(u'|');
    ASSERT_NE(mark, std::u16string::npos);
    plain.erase(mark, 1);
    const std::u16string before = plain.substr(0, mark);
    const size_t lineStart = before.rfind(u'\n');
    const int row = static_cast<int>(std::count(before.begin(), before.end(), u'\n'));
    const int column =
        static_cast<int>(lineStart == std::u16string::npos ? mark : mark - lineStart - 1);
    LoadText(data, plain);
    int changed = 0;
    data.RecalcCommentState(0, data.GetLineCount() - 1, 0, &changed);
    data.SetCaretPos(row, column);
    edit.UpdateCaret(TRUE, FALSE);
}

std::u16string SqlEditCtrlTest::Text() const
{
    return AllText(data);
}

std::vector<std::u16string> SqlEditCtrlTest::Names(const char16_t* word, BOOL cursorQueries)
{
    CCodeAssistData list;
    list.Reset(FALSE);
    // Kept so that the check after the scan can tell whether the caret was moved for good.
    const POINT caret = data.m_caret;
    edit.ScanPlsqlNames(&list, word, cursorQueries);
    EXPECT_TRUE(TextPosEqual(caret, data.m_caret)) << "the scan puts the caret back";
    std::vector<std::u16string> rows;
    for (int row = 0; row < list.GetRowCount(); ++row)
        rows.push_back(std::u16string(list.GetCellText(row, CA_COL_TEXT)) + u"|" +
                       list.GetCellText(row, CA_COL_KIND) + u"|" +
                       list.GetCellText(row, CA_COL_EXTRA));
    return rows;
}
