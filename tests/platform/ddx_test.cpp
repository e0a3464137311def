/*
 * Tests the exchange between a dialog's members and its controls, using one modeless dialog that
 * has a control of each exchanged kind. Creating the dialog fills the controls from the members;
 * UpdateData(TRUE), or OK, runs the same DoDataExchange the other way. A value that fails its
 * check raises a message box, which ModalRecorder captures, puts the focus on the control and
 * stops the exchange there. The remaining tests cover how the dialog hides and reappears and how
 * Tab and Enter move through it.
 */
#include "platform/ui/ddx.h"

#include "platform/base/virtual_keys.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/edit.h"
#include "platform/base/message_box.h"
#include "support/modal_recorder.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

namespace {

enum : UINT {
    IDC_COUNT = 100,
    IDC_NAME = 101,
    IDC_FLAG = 102,
    IDC_RADIO_A = 103,
    IDC_RADIO_B = 104,
    IDC_RADIO_C = 105,
    IDC_KIND = 106,
    IDC_LEVEL = 107,
};

// A modeless dialog with one control of each exchanged kind.
class ExchangeDlg : public CDialog {
public:
    ExchangeDlg()
    {
        m_page.cx = 200;
        m_page.cy = 120;
        m_page.title = u"exchange";
    }
    bool Make() { return CreateModeless(&m_page, nullptr) != FALSE; }

    int m_count = 5;
    CString m_name = u"abc";
    int m_flag = BST_CHECKED;
    // The position within the radio group, not an id: 0 is radioA and 2 is radioC.
    int m_radio = 2;
    // Only the beginning of an item, so that filling the list has to match "EUC" by its prefix.
    CString m_kind = u"EU";
    int m_level = 1;

    CEdit count;
    CEdit name;
    CButton flag;
    CButton radioA;
    CButton radioB;
    CButton radioC;
    CComboBox kind;
    CComboBox level;

protected:
    void OnCreateControls() override
    {
        const CRect r(0, 0, 80, 20);
        count.Create(WS_VISIBLE | WS_TABSTOP, r, this, IDC_COUNT);
        name.Create(WS_VISIBLE | WS_TABSTOP, r, this, IDC_NAME);
        flag.Create(u"flag", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, r, this, IDC_FLAG);
        // WS_GROUP opens the radio group here and the one on kind closes it. DDX_Radio is given
        // only the first id and relies on these marks to know which buttons belong together.
        radioA.Create(u"a", WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, r, this, IDC_RADIO_A);
        radioB.Create(u"b", WS_VISIBLE | BS_AUTORADIOBUTTON, r, this, IDC_RADIO_B);
        radioC.Create(u"c", WS_VISIBLE | BS_AUTORADIOBUTTON, r, this, IDC_RADIO_C);
        kind.Create(WS_VISIBLE | WS_GROUP | CBS_DROPDOWNLIST, r, this, IDC_KIND);
        level.Create(WS_VISIBLE | CBS_DROPDOWN, r, this, IDC_LEVEL);
        // The items have to be in place before the first exchange, which selects among them by
        // text and by index.
        for (const WCHAR* text : {u"SJIS", u"EUC", u"UTF8"})
            kind.AddString(text);
        for (const WCHAR* text : {u"low", u"mid", u"high"})
            level.AddString(text);
    }
    void DoDataExchange(CDataExchange* dx) override
    {
        // Order matters here. Each DDV check directly follows the DDX call for the same control,
        // since a refusal puts the focus on the control exchanged last. The count comes first, so
        // refusing it leaves all later members unread.
        DDX_Text(dx, IDC_COUNT, m_count);
        DDV_MinMaxInt(dx, m_count, 1, 10);
        DDX_Text(dx, IDC_NAME, m_name);
        DDV_MaxChars(dx, m_name, 5);
        DDX_Check(dx, IDC_FLAG, m_flag);
        DDX_Radio(dx, IDC_RADIO_A, m_radio);
        DDX_CBString(dx, IDC_KIND, m_kind);
        DDX_CBIndex(dx, IDC_LEVEL, m_level);
        DDX_Control(dx, IDC_LEVEL, level);
    }

private:
    DialogTemplate m_page;
};

TEST(DdxTest, FillsControlsThenReadsThemBack)
{
    EnsureTestApplication();
    ExchangeDlg dlg;
    ASSERT_TRUE(dlg.Make());
    EXPECT_EQ(dlg.count.GetWindowText(), u"5");
    EXPECT_EQ(dlg.name.GetWindowText(), u"abc");
    // Nothing but DDV_MaxChars sets this limit; it does so while the controls are being filled.
    EXPECT_EQ(dlg.name.GetLimitText(), 5u);
    EXPECT_EQ(dlg.flag.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dlg.radioC.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dlg.radioA.GetCheck(), BST_UNCHECKED);
    // A drop-down list selects the first item starting with the text.
    EXPECT_EQ(dlg.kind.GetCurSel(), 1);
    EXPECT_EQ(dlg.level.GetWindowText(), u"mid");

    // Blanks around a number are accepted, and 10 is the upper bound itself, which is allowed.
    dlg.SetDlgItemText(IDC_COUNT, u" 10 ");
    dlg.name.SetWindowText(u"toolongname");
    dlg.flag.Click();
    dlg.radioA.Click();
    dlg.kind.SetCurSel(2);
    dlg.level.SetCurSel(0);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_count, 10);
    EXPECT_EQ(dlg.m_name, CString(u"toolo")); // the edit's limit cut what was set
    EXPECT_EQ(dlg.m_flag, BST_UNCHECKED);
    EXPECT_EQ(dlg.m_radio, 0);
    EXPECT_EQ(dlg.radioC.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dlg.m_kind, CString(u"UTF8"));
    EXPECT_EQ(dlg.m_level, 0);
}

TEST(DdxTest, RefusedValueTellsTheUserFocusesTheControlAndKeepsTheDialogOpen)
{
    EnsureTestApplication();
    struct Case {
        const char16_t* text;
        const char16_t* message;
    };
    // 11 and 0 lie just outside the range and get the range message. "3x" is not a whole number
    // and 99999999999 does not fit in an int, so both fail while being read, before the range is
    // looked at.
    const Case kCases[] = {
        {u"11", u"1 から 10 までの整数を入力してください。"},
        {u"0", u"1 から 10 までの整数を入力してください。"},
        {u"3x", u"整数を入力してください。"},
        {u"", u"整数を入力してください。"},
        {u"99999999999", u"整数を入力してください。"},
    };
    for (const Case& c : kCases) {
        ExchangeDlg dlg;
        ASSERT_TRUE(dlg.Make());
        dlg.ShowWindow(SW_SHOW);
        // Unticks the box while m_flag stays checked, so the last check of the loop can tell
        // whether the exchange went on past the count.
        dlg.flag.Click();
        dlg.count.SetWindowText(c.text);
        ModalRecorder recorder;
        // Pressing OK runs the exchange, and sending the message makes it finish before the next
        // line looks at the results.
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
        ASSERT_EQ(recorder.requests().size(), 1u);
        EXPECT_EQ(recorder.requests()[0].text, c.message);
        EXPECT_EQ(recorder.requests()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
        EXPECT_EQ(CWnd::GetFocus(), &dlg.count);
        EXPECT_TRUE(dlg.IsWindowVisible());
        // Nothing after the refused member was read.
        EXPECT_EQ(dlg.m_flag, BST_CHECKED);
    }
}

TEST(DdxTest, TooLongTextIsRefusedWhenTheLimitWasNotSet)
{
    EnsureTestApplication();
    ExchangeDlg dlg;
    ASSERT_TRUE(dlg.Make());
    // Lifts the limit that filling the dialog had set. Otherwise the edit would cut "sixsix" to
    // five characters and DDV_MaxChars would have nothing to refuse.
    dlg.name.SetLimitText(0);
    dlg.name.SetWindowText(u"sixsix");
    ModalRecorder recorder;
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    ASSERT_EQ(recorder.requests().size(), 1u);
    EXPECT_EQ(recorder.requests()[0].text, u"5 文字以内で入力してください。");
    EXPECT_EQ(dlg.m_name, CString(u"sixsix")); // read before the check, as the member is
    EXPECT_EQ(CWnd::GetFocus(), &dlg.name);
}

TEST(DdxTest, ModelessDialogHidesOnOkAndCancelAndShowsAgain)
{
    EnsureTestApplication();
    ExchangeDlg dlg;
    ASSERT_TRUE(dlg.Make());
    EXPECT_FALSE(dlg.IsWindowVisible());
    dlg.ShowWindow(SW_SHOW);
    EXPECT_TRUE(dlg.IsWindowVisible());
    dlg.count.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0); // a control hands Esc to its dialog
    EXPECT_FALSE(dlg.IsWindowVisible());
    // Closing a modeless dialog only hides it: the window and its controls live on, which is what
    // lets it be shown again below.
    EXPECT_NE(dlg.m_hWnd, nullptr);
    dlg.ShowWindow(SW_SHOW);
    dlg.count.SetWindowText(u"7");
    // Enter acts as OK, so the count is read into its member before the dialog hides.
    dlg.count.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(dlg.m_count, 7);
}

TEST(DdxTest, TabMovesThroughTabStopsAndDefaultButtonTakesEnter)
{
    EnsureTestApplication();
    ExchangeDlg dlg;
    ASSERT_TRUE(dlg.Make());
    // Only count, name and flag have WS_TABSTOP, so the next stop after flag wraps round to count,
    // and going backwards from count gives flag.
    EXPECT_EQ(dlg.GetNextDlgTabItem(&dlg.count), &dlg.name);
    EXPECT_EQ(dlg.GetNextDlgTabItem(&dlg.flag), &dlg.count);
    EXPECT_EQ(dlg.GetNextDlgTabItem(&dlg.count, TRUE), &dlg.flag);
    dlg.SetDefID(IDC_FLAG);
    dlg.count.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(dlg.m_hWnd != nullptr);
    EXPECT_EQ(dlg.m_count, 5); // Enter pressed the flag button, not OK
}

} // namespace
