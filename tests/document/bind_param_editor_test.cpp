// The bind-variable editor offscreen: one row per variable of the statement (first spelling,
// case ignored) seeded from the declared and the last typed values, Tab and Enter walking the
// value column, and OK writing the values back into both maps.
#include "document/bind_param_editor_dlg.h"
#include "oracle/sql_str_token.h"
#include "platform/base/key_state.h"
#include "platform/base/virtual_keys.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include <gtest/gtest.h>

namespace {

TEST(BindParamEditorTest, ValueColumnIsWalkedAndOkWritesBothMaps)
{
    EnsureTestApplication();
    g_sql_token.initSqlToken();
    exec_bind_map vars{{u"ABC", u"declared"}};
    exec_bind_map values{{u"b", u"typed before"}, {u"stale", u"gone"}};
    CBindParamEditorDlg dialog(&g_sql_token, u"select :abc, :A, ':z', :b, :a from dual", &vars,
                               &values);
    ASSERT_TRUE(dialog.CreateModeless(dialog.m_template));
    CEditableStrGridData& data = dialog.GetGridData();
    ASSERT_EQ(data.GetRowCount(), 3);
    const char* const kRows[3][2] = {{"abc", "declared"}, {"A", ""}, {"b", "typed before"}};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(to_utf8(data.GetCellText(row, 0)), kRows[row][0]);
        EXPECT_EQ(to_utf8(data.GetCellText(row, 1)), kRows[row][1]);
    }
    EXPECT_FALSE(data.IsCellEditable(0, 0));
    EXPECT_TRUE(data.IsCellEditable(0, 1));

    CWnd* grid = dialog.GetDlgItem(0);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(data.m_cursor.x, 1);
    EXPECT_EQ(data.m_cursor.y, 0);
    grid->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(data.m_cursor.y, 1);
    data.m_cursor.x = 0;
    grid->SendMessage(WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(data.m_cursor.x, 1);
    EXPECT_EQ(data.m_cursor.y, 2);
    key_state_set(VK_SHIFT, true);
    grid->SendMessage(WM_KEYDOWN, VK_TAB, 0);
    key_state_clear();
    EXPECT_EQ(data.m_cursor.y, 1);

    ASSERT_EQ(data.SetCellText(0, 1, u"new", -1), 0);
    ASSERT_EQ(data.SetCellText(1, 1, u"typed", -1), 0);
    EXPECT_EQ(to_utf8(data.GetCellText(1, 0)), "A");
    dialog.SendMessage(WM_COMMAND, IDC_BIND_PARAM_OK, 0);
    EXPECT_EQ(values, (exec_bind_map{{u"abc", u"new"}, {u"A", u"typed"}, {u"b", u"typed before"}}));
    EXPECT_EQ(vars, (exec_bind_map{{u"ABC", u"new"}}));
}

} // namespace
