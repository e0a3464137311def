/*
 * Builds a dialog whose controls start as one-pixel rectangles and checks where the layout puts
 * them. Creating the dialog runs OnCreateControls, which creates the controls, describes the grid
 * and applies it. The test then reads the rectangles, compares neighbours, enlarges the window and
 * compares again with the first readings. It checks relations and differences, not pixel
 * positions, so font and style sizes do not matter.
 */
#include "platform/ui/dialog_layout.h"

#include "platform/ui/dialog.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_box.h"
#include "platform/base/message_box.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

namespace {

// Two labelled fields, a list that takes the extra room, OK and Cancel.
class LaidOutDlg : public CDialog {
public:
    LaidOutDlg()
    {
        // Far too small for the controls, so the checks against the client area hold only if the
        // layout enlarges the dialog.
        m_page.cx = 10;
        m_page.cy = 10;
    }
    bool Make() { return CreateModeless(&m_page, nullptr) != FALSE; }
    CRect RectOf(CWnd& control) const
    {
        // Window rectangles are in screen coordinates; the conversion makes them comparable with
        // each other and with the client rectangle.
        CRect rect;
        control.GetWindowRect(&rect);
        ScreenToClient(&rect);
        return rect;
    }

    CStatic userLabel;
    CStatic passwordLabel;
    CEdit user;
    CEdit password;
    CListBox list;
    CButton ok;
    CButton cancel;

protected:
    void OnCreateControls() override
    {
        const CRect none(0, 0, 1, 1);
        userLabel.Create(u"ユーザー名", WS_VISIBLE, none, this, static_cast<UINT>(-1));
        user.Create(WS_VISIBLE | WS_TABSTOP, none, this, 1920);
        passwordLabel.Create(u"PASSWORD", WS_VISIBLE, none, this, static_cast<UINT>(-1));
        password.Create(WS_VISIBLE | WS_TABSTOP | ES_PASSWORD, none, this, 1922);
        list.Create(WS_VISIBLE | WS_TABSTOP, none, this, 1930);
        ok.Create(u"OK", WS_VISIBLE | WS_TABSTOP, none, this, IDOK);
        cancel.Create(u"キャンセル", WS_VISIBLE | WS_TABSTOP, none, this, IDCANCEL);
        DialogLayout layout(this);
        layout.Add(&userLabel, 0, 0);
        layout.Add(&user, 0, 1);
        layout.Add(&passwordLabel, 1, 0);
        layout.Add(&password, 1, 1);
        // Row 2, column 0, one row high and two columns wide, so the list lies under both labels
        // and fields.
        layout.Add(&list, 2, 0, 1, 2);
        layout.StretchColumn(1);
        layout.StretchRow(2);
        layout.AddButtons({&ok, &cancel});
        // The layout object ends with this function, yet later resizes must still be followed, so
        // what Apply sets up has to outlive it.
        layout.Apply();
    }

private:
    DialogTemplate m_page;
};

TEST(DialogLayoutTest, ControlsGetTheirRoomWithoutOverlapAndFollowTheDialogsSize)
{
    EnsureTestApplication();
    LaidOutDlg dlg;
    ASSERT_TRUE(dlg.Make());
    CRect client;
    dlg.GetClientRect(&client);
    const CRect label = dlg.RectOf(dlg.userLabel);
    const CRect user = dlg.RectOf(dlg.user);
    const CRect password = dlg.RectOf(dlg.password);
    const CRect list = dlg.RectOf(dlg.list);
    const CRect ok = dlg.RectOf(dlg.ok);
    const CRect cancel = dlg.RectOf(dlg.cancel);
    EXPECT_GE(label.Width(), PreferredControlSize(&dlg.userLabel).cx);
    EXPECT_LE(label.right, user.left);
    EXPECT_LE(user.bottom, password.top);
    EXPECT_EQ(user.left, password.left);
    EXPECT_LE(password.bottom, list.top);
    EXPECT_LE(list.bottom, ok.top);
    EXPECT_LE(ok.right, cancel.left);
    EXPECT_LE(cancel.right, client.right);
    EXPECT_LE(cancel.bottom, client.bottom);
    EXPECT_GE(client.Width(), label.Width() + user.Width());

    dlg.ShowWindow(SW_SHOW);
    CRect window;
    dlg.GetWindowRect(&window);
    // SWP_NOMOVE makes the two zeros ignored. The frame keeps its thickness, so 100 more outside
    // is 100 more inside, all for column 1.
    dlg.SetWindowPos(nullptr, 0, 0, window.Width() + 100, window.Height() + 80,
                     SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(dlg.RectOf(dlg.user).Width(), user.Width() + 100);
    EXPECT_EQ(dlg.RectOf(dlg.list).Height(), list.Height() + 80);
    EXPECT_EQ(dlg.RectOf(dlg.userLabel).Width(), label.Width());
    EXPECT_EQ(dlg.RectOf(dlg.cancel).right, cancel.right + 100);
}

} // namespace
