// The result grid view offscreen over a small result: the cursor clamp on a new result, the
// sort by the cursor's column, the row and column swap keeping the cursor, the settings'
// style bits, the cell items of the context menu, and the editor font a new view copies.
#include "app/editor_font.h"
#include "app/option_data.h"
#include "document/grid_view.h"
#include "document/pevrane_doc.h"
#include "document/view_hints.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_dataset_ops.h"
#include "platform/ui/menu.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include <gtest/gtest.h>

namespace {

class GridViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        m_doc.m_bAutoDelete = FALSE;
        const WCHAR* names[] = {u"NAME", u"CODE"};
        const WCHAR* cells[3][2] = {{u"b", u"2"}, {u"a", u"1"}, {u"c", u"3"}};
        oci_dataset_builder* builder = nullptr;
        WCHAR msg[256] = {};
        ASSERT_EQ(oci_create_dataset(m_doc.m_dataset, names, 10, 2, &builder, msg), ORARC_OK);
        for (const auto& row : cells) {
            ASSERT_EQ(oci_add_row(m_doc.m_dataset, builder, msg), ORARC_OK);
            for (int c = 0; c < 2; ++c)
                ASSERT_EQ(oci_set_data(m_doc.m_dataset, builder, c, row[c], msg), ORARC_OK);
        }
        ASSERT_EQ(oci_complete_dataset(m_doc.m_dataset, &builder, msg), ORARC_OK);
        m_doc.OnResultDatasetFilled();
        ASSERT_TRUE(
            m_parent.Create(nullptr, u"frame", WS_OVERLAPPED, CRect(0, 0, 640, 480), nullptr, 0));
        m_doc.AddView(&m_view);
        ASSERT_TRUE(m_view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400),
                                  &m_parent, 1));
    }
    std::string Column(int col)
    {
        std::string text;
        for (int r = 0; r < m_doc.m_gridData.GetRowCount(); ++r)
            text += to_utf8(m_doc.m_gridData.GetCellText(r, col));
        return text;
    }

    CPevraneDoc m_doc;
    CWnd m_parent;
    CGridView m_view;
};

TEST_F(GridViewTest, NewResultClampsTheCursorAndRestartsTheSort)
{
    m_doc.m_gridData.m_cursor = {5, 9};
    m_doc.m_gridData.m_selStart = {0, 0};
    m_doc.m_gridData.m_selEnd = {1, 1};
    DispatchViewHint(&m_doc, HINT_GRID_RESULT, const_cast<char16_t*>(u"select 1"));
    EXPECT_EQ(m_doc.m_gridData.m_cursor.x, 1);
    EXPECT_EQ(m_doc.m_gridData.m_cursor.y, 2);
    EXPECT_FALSE(m_view.m_grid.HasSelection());
    EXPECT_EQ(to_utf8(m_view.m_resultSql.GetString()), "select 1");

    m_doc.m_gridData.m_cursor = {0, 0};
    m_view.SortByCurrentColumn();
    EXPECT_EQ(Column(0), "abc");
    m_view.SortByCurrentColumn();
    EXPECT_EQ(Column(0), "cba");
    DispatchViewHint(&m_doc, HINT_GRID_RESULT, nullptr);
    EXPECT_TRUE(m_view.m_resultMessage.IsEmpty());
    m_view.SortByCurrentColumn();
    EXPECT_EQ(Column(0), "abc");
}

TEST_F(GridViewTest, AnEmptyResultLeavesNoCursorCellAndNoCellItems)
{
    m_doc.m_gridData.SetDataset(nullptr);
    m_view.m_grid.SetGridData(&m_doc.m_gridData);
    DispatchViewHint(&m_doc, HINT_GRID_RESULT, nullptr);
    EXPECT_EQ(m_doc.m_gridData.m_cursor.x, -1);
    EXPECT_EQ(m_doc.m_gridData.m_cursor.y, -1);
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    m_view.InsertCellMenuItems(&popup);
    EXPECT_EQ(popup.GetMenuItemCount(), 0);
}

TEST_F(GridViewTest, SwapTransposesAndKeepsTheCursorCell)
{
    m_view.m_grid.SetGridData(m_doc.GetActiveGridData());
    POINT cell = {1, 2};
    m_view.m_grid.SetCursorCell(&cell, FALSE, FALSE);
    DispatchViewHint(&m_doc, HINT_GRID_SWAPPED, nullptr);
    EXPECT_EQ(m_doc.m_swapRowCol, 1);
    EXPECT_EQ(m_view.m_grid.GetGridData(), &m_doc.m_swapGridData);
    EXPECT_NE(m_view.m_grid.m_style & GS_TRANSPOSED, 0u);
    EXPECT_EQ(m_doc.m_swapGridData.m_cursor.x, 2);
    EXPECT_EQ(m_doc.m_swapGridData.m_cursor.y, 1);
    DispatchViewHint(&m_doc, HINT_GRID_SWAPPED, nullptr);
    EXPECT_EQ(m_view.m_grid.m_style & GS_TRANSPOSED, 0u);
    EXPECT_EQ(m_doc.m_gridData.m_cursor.x, 1);
    EXPECT_EQ(m_doc.m_gridData.m_cursor.y, 2);
}

TEST_F(GridViewTest, SettingsSetStyleBitsAndNullText)
{
    g_option.GRID_BG_COLOR = 0xFFFFFF;
    g_option.GRID_NULL_CELL_COLOR = 0xFFFFFF;
    g_option.END_KEY_LIKE_EXCEL = 1;
    g_option.NULL_TEXT = u"(null)";
    DispatchViewHint(&m_doc, HINT_APPLY_SETTINGS, nullptr);
    EXPECT_EQ(m_view.m_grid.m_style & GS_NULLCOLOR, 0u);
    EXPECT_NE(m_view.m_grid.m_style & GS_ENDMODE, 0u);
    EXPECT_EQ(m_view.m_grid.m_nullTextLen, 6);
    g_option.GRID_NULL_CELL_COLOR = 0xEEEEEE;
    g_option.END_KEY_LIKE_EXCEL = 0;
    DispatchViewHint(&m_doc, HINT_APPLY_SETTINGS, nullptr);
    EXPECT_NE(m_view.m_grid.m_style & GS_NULLCOLOR, 0u);
    EXPECT_EQ(m_view.m_grid.m_style & GS_ENDMODE, 0u);
}

TEST_F(GridViewTest, ContextMenuOffersTheCursorCellsSize)
{
    m_view.m_grid.SetGridData(m_doc.GetActiveGridData());
    POINT cell = {0, 1};
    m_view.m_grid.SetCursorCell(&cell, FALSE, FALSE);
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    m_view.InsertCellMenuItems(&popup);
    ASSERT_EQ(popup.GetMenuItemCount(), 2);
    CString text;
    popup.GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(to_utf8(text.GetString()), "データ参照(2byte)");
    EXPECT_EQ(popup.GetMenuItemID(0), ID_GRID_DATA_REFERENCE);
    EXPECT_EQ(to_utf8(FormatSizeText(1023).GetString()), "1023");
    EXPECT_EQ(to_utf8(FormatSizeText(4096).GetString()), "4k");
}

TEST_F(GridViewTest, NewViewCopiesTheEditorFont)
{
    ASSERT_TRUE(g_editor_font.CreatePointFont(140, u"Noto Sans Mono CJK JP"));
    LOGFONT editor;
    g_editor_font.GetLogFont(&editor);
    CGridView view;
    m_doc.AddView(&view);
    ASSERT_TRUE(
        view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &m_parent, 2));
    // The grid keeps its own copy: replacing the application's font leaves it alone.
    g_editor_font.DeleteObject();
    ASSERT_TRUE(view.m_grid.m_font.IsCreated());
    LOGFONT grid;
    view.m_grid.m_font.GetLogFont(&grid);
    EXPECT_EQ(grid.lfHeight, editor.lfHeight);
    EXPECT_EQ(to_utf8(grid.lfFaceName), to_utf8(editor.lfFaceName));
    m_doc.RemoveView(&view);
}

} // namespace
