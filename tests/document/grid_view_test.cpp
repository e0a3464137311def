// The result grid view offscreen over a small result: the cursor clamp on a new result, the
// sort by the cursor's column, the row and column swap keeping the cursor, the settings'
// style bits, the cell items of the context menu, and the editor font a new view copies.
#include "controls/common/editor_font.h"
#include "document/grid_sort_dlg.h"
#include "document/grid_view.h"
#include "document/pevrane_doc.h"
#include "document/show_clob_dlg.h"
#include "document/view_hints.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_dataset_ops.h"
#include "platform/base/profile_store.h"
#include "platform/ui/menu.h"
#include "platform/ui/win_app.h"
#include "settings/option_data.h"
#include "support/modal_script.h"
#include "support/profile_sandbox.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs a real grid view on a document whose result has three rows and two columns, and checks what
// hints, commands and cursor moves do to it. The rows arrive as b/2, a/1, c/3, in no sorted order,
// so a sort in either direction is visible. Tests set the cursor or the selection, send a hint or
// a command, and read the cells back through Column or look at the view's grid. Cursor and
// selection points hold the column in x and the row in y, both from zero. The document, the parent
// window and the view are shared state that SetUp prepares in that order.
class GridViewTest : public ::testing::Test {
protected:
    // The dataset has to be completed and announced to the document before the view is attached,
    // so that the view starts on a finished result. Any failing step ends the setup, as the later
    // ones build on it.
    void SetUp() override
    {
        EnsureTestApplication();
        // The document is a member of the fixture, so it must not delete itself when its last view
        // goes.
        m_doc.m_bAutoDelete = FALSE;
        const WCHAR* names[] = {u"NAME", u"CODE"};
        const WCHAR* cells[3][2] = {{u"b", u"2"}, {u"a", u"1"}, {u"c", u"3"}};
        oci_dataset_builder* builder = nullptr;
        WCHAR msg[256] = {};
        ASSERT_EQ(oci_create_dataset(m_doc.m_dataset, names, 10, 2, &builder, msg), ORARC_OK);
        for (const auto& row : cells) {
            // A row has to be added before its cells are set; oci_set_data names only the column
            // and fills the row added last.
            ASSERT_EQ(oci_add_row(m_doc.m_dataset, builder, msg), ORARC_OK);
            for (int c = 0; c < 2; ++c)
                ASSERT_EQ(oci_set_data(m_doc.m_dataset, builder, c, row[c], msg), ORARC_OK);
        }
        ASSERT_EQ(oci_complete_dataset(m_doc.m_dataset, &builder, msg), ORARC_OK);
        m_doc.OnResultDatasetFilled();
        ASSERT_TRUE(
            m_parent.Create(nullptr, u"frame", WS_OVERLAPPED, CRect(0, 0, 640, 480), nullptr, 0));
        // Attached before its window is created, so that the view already has its document while
        // creation runs.
        m_doc.AddView(&m_view);
        ASSERT_TRUE(m_view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400),
                                  &m_parent, 1));
    }
    // Joins a column's cells from the top row down, which turns the row order into one short
    // string: column 0 reads "bac" before any sort.
    std::string Column(int col)
    {
        std::string text;
        for (int r = 0; r < m_doc.m_gridData.GetRowCount(); ++r)
            text += to_utf8(m_doc.m_gridData.GetCellText(r, col));
        return text;
    }

    // Members are destroyed in reverse order, so the view goes first, while its parent window and
    // its document still exist. Keep the declarations in this order.
    CPevraneDoc m_doc;
    CWnd m_parent;
    CGridView m_view;
};

TEST_F(GridViewTest, NewResultClampsTheCursorAndRestartsTheSort)
{
    // A cursor as an earlier, larger result might have left it. It is clamped to the last column
    // and row, {1, 2}, while the old selection is dropped altogether.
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
    // A second sort on the same column turns the direction round.
    m_view.SortByCurrentColumn();
    EXPECT_EQ(Column(0), "cba");
    // The rows still stand as "cba" here. The hint resets the remembered direction, so the next
    // sort is ascending again; without that reset it would depend on the sorts made on the
    // previous result.
    DispatchViewHint(&m_doc, HINT_GRID_RESULT, nullptr);
    EXPECT_TRUE(m_view.m_resultMessage.IsEmpty());
    m_view.SortByCurrentColumn();
    EXPECT_EQ(Column(0), "abc");
}

TEST_F(GridViewTest, SortDialogPresetsTheSelectedColumnsAndSortsByTheKeysChosen)
{
    auto field = [](ModalRequest& dialog, int id) {
        return to_utf8(dialog.fields["ctrl" + std::to_string(id)].c_str());
    };
    // No cells are selected, so the column under the cursor, CODE, becomes the first key and the
    // second stays blank.
    m_doc.m_gridData.m_cursor = {1, 0};
    // The script must exist before the command is sent, because SendMessage returns only after the
    // dialog has been answered.
    ModalScript byCursor({[&](ModalRequest& dialog) {
        EXPECT_EQ(to_utf8(dialog.title.c_str()), "Gridのソート");
        EXPECT_EQ(field(dialog, IDC_GRID_SORT_KEY1), "CODE");
        EXPECT_EQ(field(dialog, IDC_GRID_SORT_KEY2), "");
        return IDOK;
    }});
    m_view.SendMessage(WM_COMMAND, ID_GRID_SORT, 0);
    EXPECT_EQ(Column(1), "123");

    // The selection spans columns 0 and 1, which preset the first two keys from left to right. It
    // takes precedence over the cursor, which alone would give CODE as the first key.
    m_doc.m_gridData.m_selStart = {0, 0};
    m_doc.m_gridData.m_selEnd = {1, 2};
    ModalScript secondKeyDescending({[&](ModalRequest& dialog) {
        EXPECT_EQ(field(dialog, IDC_GRID_SORT_KEY1), "NAME");
        EXPECT_EQ(field(dialog, IDC_GRID_SORT_KEY2), "CODE");
        EXPECT_EQ(field(dialog, IDC_GRID_SORT_KEY3), "");
        EXPECT_EQ(field(dialog, IDC_GRID_SORT_DESC2), "0");
        // A blank first key is skipped and the second one still counts. The ascending and
        // descending buttons are separate fields, so both have to be changed to reverse the order.
        dialog.fields["ctrl" + std::to_string(IDC_GRID_SORT_KEY1)] = u"";
        dialog.fields["ctrl" + std::to_string(IDC_GRID_SORT_KEY2)] = u"NAME";
        dialog.fields["ctrl" + std::to_string(IDC_GRID_SORT_ASC2)] = u"0";
        dialog.fields["ctrl" + std::to_string(IDC_GRID_SORT_DESC2)] = u"1";
        return IDOK;
    }});
    m_view.SendMessage(WM_COMMAND, ID_GRID_SORT, 0);
    EXPECT_EQ(Column(0), "cba");

    std::vector<std::string> asked;
    // Three steps for one command: OK with no key brings up the message, after which the dialog
    // opens again and is cancelled. Clearing two keys is enough, since the two selected columns
    // leave the third blank.
    ModalScript noKeys({[&](ModalRequest& dialog) {
                            for (int id : {IDC_GRID_SORT_KEY1, IDC_GRID_SORT_KEY2})
                                dialog.fields["ctrl" + std::to_string(id)] = u"";
                            return IDOK;
                        },
                        [&](ModalRequest& box) {
                            asked.push_back(to_utf8(box.text.c_str()));
                            return IDOK;
                        },
                        [](ModalRequest&) { return IDCANCEL; }});
    m_view.SendMessage(WM_COMMAND, ID_GRID_SORT, 0);
    EXPECT_EQ(asked, std::vector<std::string>{"ソート条件が無効です"});
    // Neither the refused input nor the cancel touches the order of the previous sort.
    EXPECT_EQ(Column(0), "cba");
}

TEST_F(GridViewTest, ValueViewerFollowsTheCursorWhileShownAndStoresItsWrapModeOnlyOnOk)
{
    ProfileSandbox sandbox;
    CWinApp app(u"Tarnwick");
    // The viewer opens only while the application's main window is visible, so the fixture's
    // parent plays that part, hidden at first.
    app.m_pMainWnd = &m_parent;
    m_view.m_grid.SetGridData(&m_doc.m_gridData);
    m_doc.m_gridData.m_cursor = {0, 1};
    m_view.ShowDataReference();
    EXPECT_EQ(g_clob_dialog, nullptr) << "no viewer before the main window shows";

    m_parent.ShowWindow(SW_SHOW);
    m_view.ShowDataReference();
    ASSERT_NE(g_clob_dialog, nullptr);
    CShowCLobDlg* viewer = g_clob_dialog;
    EXPECT_TRUE(viewer->IsWindowVisible());
    EXPECT_EQ(to_utf8(viewer->m_text.GetAllText().GetString()), "a");
    m_doc.m_gridData.m_cursor = {1, 2};
    // Assigning m_cursor moves the cursor without telling anybody; the message is what makes the
    // view pass the new cell, "3", to the viewer.
    m_view.SendMessage(WM_GRID_CURSORMOVED, 1, 2);
    EXPECT_EQ(to_utf8(viewer->m_text.GetAllText().GetString()), "3");

    viewer->m_wrapCheck.Click();
    EXPECT_EQ(viewer->m_wrapRight, 1);
    viewer->SendMessage(WM_SHOW_CLOB_ESCAPE, 0, 0);
    EXPECT_FALSE(viewer->IsWindowVisible());
    // The default of -1 comes back, so closing with Escape has written nothing, although the check
    // box had been changed.
    EXPECT_EQ(GetProfileInt(u"SHOW_DATA_DLG", u"LINE_MODE_RIGHT", -1), -1);
    m_doc.m_gridData.m_cursor = {0, 0};
    m_view.SendMessage(WM_GRID_CURSORMOVED, 0, 0);
    EXPECT_EQ(to_utf8(viewer->m_text.GetAllText().GetString()), "3") << "hidden: left alone";

    // The hidden viewer is reused, not created anew. That is why the wrap choice is still set, and
    // showing it again loads the current cell, "b".
    m_view.ShowDataReference();
    EXPECT_EQ(viewer, g_clob_dialog);
    EXPECT_EQ(to_utf8(viewer->m_text.GetAllText().GetString()), "b");
    EXPECT_EQ(viewer->m_wrapCheck.GetCheck(), 1) << "the choice stays for this run";
    viewer->SendMessage(WM_COMMAND, MAKELONG(IDC_SHOW_CLOB_OK, BN_CLICKED), 0);
    EXPECT_EQ(GetProfileInt(u"SHOW_DATA_DLG", u"LINE_MODE_RIGHT", -1), 1);
    // The viewer is a global that would survive the test, so it is deleted while the application
    // and its main window are still in place.
    delete_clob_dialog();
    app.m_pMainWnd = nullptr;
}

TEST_F(GridViewTest, AnEmptyResultLeavesNoCursorCellAndNoCellItems)
{
    // With no dataset there is no valid cell to clamp to. The cursor becomes {-1, -1}, and the
    // menu code has to take that as "no cell" and insert nothing.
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
    // Column 1, row 2 is the cell "3". Transposed, the same cell lies at column 2, row 1, so the
    // swap must exchange the two coordinates; a second swap brings both back.
    POINT cell = {1, 2};
    m_view.m_grid.SetCursorCell(&cell, FALSE, FALSE);
    DispatchViewHint(&m_doc, HINT_GRID_SWAPPED, nullptr);
    EXPECT_EQ(m_doc.m_swapRowCol, 1);
    // The view changes over to a second grid data object that has a cursor of its own, so code
    // that holds on to m_gridData does not see the cursor of the swapped grid.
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
    // Null cells get their own colour only when it differs from the background: equal values clear
    // GS_NULLCOLOR, and 0xEEEEEE on white sets it. Both directions are tried, because applying the
    // settings must also remove a style bit that was set before.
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
    // The size is that of the UTF-16 text, two bytes for the single character "a".
    EXPECT_EQ(to_utf8(text.GetString()), "データ参照(2byte)");
    EXPECT_EQ(popup.GetMenuItemID(0), ID_GRID_DATA_REFERENCE);
    // Below 1024 the number is shown as it is; 4096 is divided by 1024 and becomes "4k".
    EXPECT_EQ(to_utf8(FormatSizeText(1023).GetString()), "1023");
    EXPECT_EQ(to_utf8(FormatSizeText(4096).GetString()), "4k");
}

TEST_F(GridViewTest, NewViewCopiesTheEditorFont)
{
    // The size is in tenths of a point, so 140 is 14 points. The fixture's own view was created
    // before this font, hence the second view below.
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
    // This view is local and ends before the document does, so it is taken off the document's list
    // first.
    m_doc.RemoveView(&view);
}

} // namespace
