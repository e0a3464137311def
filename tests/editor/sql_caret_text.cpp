// Loading SQL with a caret mark into a text model.
#include "sql_caret_text.h"

#include "oracle/sql_str_token.h"
#include "text/edit_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// Splits the text at its first "|", works out the caret's row and column from the part before it,
// then joins both parts, loads them and sets the caret.
void SetSqlText(CEditData& data, std::u16string_view withCaret)
{
    const size_t mark = withCaret.find(u'|');
    ASSERT_NE(mark, std::u16string_view::npos);
    std::u16string text(withCaret.substr(0, mark));
    const int row = static_cast<int>(std::count(text.begin(), text.end(), u'\n'));
    const size_t rowStart = text.rfind(u'\n');
    // For "a\nb|c" the mark is 3 and the last line break 1, so the caret goes to row 1, column 1.
    const int column =
        static_cast<int>(rowStart == std::u16string::npos ? mark : mark - rowStart - 1);
    text += withCaret.substr(mark + 1);
    g_sql_token.initSqlToken();
    data.m_strToken = &g_sql_token;
    ASSERT_EQ(data.SetText(text), 0);
    int changed = 0;
    data.RecalcCommentState(0, -1, 0, &changed);
    data.SetCaretPos(row, column);
}
