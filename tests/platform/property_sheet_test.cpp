/*
 * Runs property sheets modally with no user at hand and checks how pages, tab control and buttons
 * work together. The number pages write each show, leave and apply into a log that the test owns,
 * so the order of calls can be compared afterwards. A test acts on the sheet while DoModal is
 * running, in one of two ways: through the script set on the sheet, or through an answerer that
 * changes the fields of a request and returns the command that was "pressed". Scripts, flags and
 * pages are therefore set before DoModal is called.
 */
#include "platform/ui/property_sheet.h"

#include "platform/base/message_box.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/ddx.h"
#include "platform/ui/edit.h"
#include "platform/ui/tab_ctrl.h"
#include "support/modal_deadline.h"
#include "support/modal_recorder.h"
#include "support/qt_app.h"
#include "support/scripted_sheet.h"

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT IDC_VALUE = 200;

// A page with one number in 1..100; editing it marks the page modified.
class NumberPage : public CPropertyPage {
public:
    // The base class gets the address of m_page before that member is constructed, so the template
    // is complete only after this body has run. The log is borrowed and has to outlive the page.
    NumberPage(const char16_t* caption, std::vector<std::string>* log, const char* name)
        : CPropertyPage(&m_page), m_log(log), m_name(name)
    {
        m_page.cx = 150;
        m_page.cy = 80;
        m_page.title = caption;
    }
    int m_value = 10;
    CEdit edit;

    BOOL OnSetActive() override
    {
        // The entry is written before the base class runs, here and in the two methods below, so a
        // call that the base class refuses is logged as well.
        m_log->push_back(m_name + ":show");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        m_log->push_back(m_name + ":leave");
        return CPropertyPage::OnKillActive();
    }
    BOOL OnApply() override
    {
        m_log->push_back(m_name + ":apply");
        return CPropertyPage::OnApply();
    }

protected:
    // The edit tells EN_CHANGE while it is filled too; only the user's edits count.
    BOOL OnInitDialog() override
    {
        BOOL result = CPropertyPage::OnInitDialog();
        // Set after the base class is done, because WindowProc must still see false while the box
        // gets its first text. Otherwise a page would count as modified from the start.
        m_ready = true;
        return result;
    }
    void OnCreateControls() override
    {
        edit.Create(WS_VISIBLE | WS_TABSTOP, CRect(5, 5, 80, 25), this, IDC_VALUE);
    }
    void DoDataExchange(CDataExchange* dx) override
    {
        // The range check reads m_value, so it has to follow the transfer that fills it. 1 and 100
        // pass, 0 and 500 are refused.
        DDX_Text(dx, IDC_VALUE, m_value);
        DDV_MinMaxInt(dx, m_value, 1, 100);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The low word of wParam is the control and the high word its notification. The message
        // goes on to the base class whether or not it marks the page.
        if (m_ready && message == WM_COMMAND && LOWORD(wParam) == IDC_VALUE &&
            HIWORD(wParam) == EN_CHANGE)
            SetModified(TRUE);
        return CPropertyPage::WindowProc(message, wParam, lParam);
    }

private:
    DialogTemplate m_page;
    std::vector<std::string>* m_log;
    std::string m_name;
    bool m_ready = false;
};

TEST(PropertySheetTest, ApplyRunsOnTheShownPagesAndClearsTheModifiedMark)
{
    EnsureTestApplication();
    std::vector<std::string> log;
    NumberPage first(u"一", &log, "first");
    NumberPage second(u"二", &log, "second");
    NumberPage never(u"三", &log, "never");
    never.m_value = 500; // out of range, but never shown: kept as given
    ScriptedSheet sheet(u"オプション");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&never);
    CWnd* apply = nullptr;
    sheet.script = [&] {
        apply = sheet.GetDlgItem(ID_APPLY_NOW);
        ASSERT_NE(apply, nullptr);
        EXPECT_FALSE(apply->IsWindowEnabled());
        EXPECT_EQ(sheet.GetTabControl()->GetItemCount(), 3);
        // The page is initialised by now, so this text counts as an edit: WindowProc calls
        // SetModified, and that enables the Apply button.
        first.edit.SetWindowText(u"42");
        EXPECT_TRUE(first.IsModified());
        EXPECT_TRUE(apply->IsWindowEnabled());
        // SendMessage returns after the command has been handled, so the value and the cleared
        // mark can be checked at once.
        sheet.SendMessage(WM_COMMAND, ID_APPLY_NOW, 0);
        EXPECT_EQ(first.m_value, 42);
        EXPECT_FALSE(first.IsModified());
        EXPECT_FALSE(apply->IsWindowEnabled());
        EXPECT_TRUE(sheet.SetActivePage(1));
        second.edit.SetWindowText(u"7");
        // OK comes last because it ends DoModal. The new 7 is still in the box and reaches m_value
        // as the page is left.
        sheet.SendMessage(WM_COMMAND, IDOK, 0);
    };
    ModalDeadline deadline;
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(first.m_value, 42);
    EXPECT_EQ(second.m_value, 7);
    EXPECT_EQ(never.m_value, 500);
    // Apply gives the first leave and apply, the change of page gives leave and show, and OK
    // leaves the second page before it applies both shown pages in order. The third page has no
    // entry.
    const std::vector<std::string> expected = {
        "first:show",  "first:leave",  "first:apply", "first:leave",
        "second:show", "second:leave", "first:apply", "second:apply",
    };
    EXPECT_EQ(log, expected);
}

TEST(PropertySheetTest, RefusedPageKeepsTheSheetOpenUntilCancelled)
{
    EnsureTestApplication();
    std::vector<std::string> log;
    NumberPage first(u"一", &log, "first");
    NumberPage second(u"二", &log, "second");
    ScriptedSheet sheet(u"s");
    sheet.script = [] {};
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    // The answerer plays the user: a refused number and OK, then Cancel.
    std::vector<std::string> asked;
    ModalRecorder recorder;
    // The request is logged before anything is decided, so asked.size() is 1 in the first round.
    // The message box about the refused 0 is answered with OK, and the dialog that follows with
    // Cancel.
    SetModalAnswerer([&](ModalRequest& request) {
        asked.push_back(request.kind);
        if (request.kind != "Dialog")
            return IDOK;
        EXPECT_EQ(request.title, u"s");
        EXPECT_EQ(request.fields.count("ctrl200"), 1u); // only the page that was shown
        if (asked.size() == 1) {
            EXPECT_EQ(request.fields["ctrl200"], u"10");
            request.fields["ctrl200"] = u"0";
            return IDOK;
        }
        return IDCANCEL;
    });
    ModalDeadline deadline;
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(asked, (std::vector<std::string>{"Dialog", "MessageBox", "Dialog"}));
    // A refused OK stops before the apply step, and cancelling must not run it either.
    EXPECT_EQ(std::count(log.begin(), log.end(), "first:apply"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "second:show"), 0);
}

} // namespace

namespace {

TEST(PropertySheetTest, AnswererChangesPagesThroughTheTabControlAsAClickWould)
{
    EnsureTestApplication();
    std::vector<std::string> log;
    NumberPage first(u"一", &log, "first");
    NumberPage second(u"二", &log, "second");
    ScriptedSheet sheet(u"s");
    sheet.script = [] {};
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    // Request fields are keyed by "ctrl" and the control's number, as in "ctrl200" for the box.
    // The tab control's field holds the page index as text.
    const std::string tabs = "ctrl" + std::to_string(AFX_IDC_TAB_CONTROL);
    int round = 0;
    ModalRecorder recorder;
    SetModalAnswerer([&](ModalRequest& request) {
        if (request.kind != "Dialog")
            return IDOK;
        // Message boxes have returned above, so round counts dialogs alone. 500 leaves the tab at
        // 0, 5 lets it move to 1, and OK then takes the 6.
        switch (round++) {
        case 0: // a refused value keeps the user on the first page
            EXPECT_EQ(request.fields[tabs], u"0");
            request.fields["ctrl200"] = u"500";
            request.fields[tabs] = u"1";
            // Returning the tab control's number makes the answer a change of page instead of a
            // button that closes the sheet.
            return static_cast<int>(AFX_IDC_TAB_CONTROL);
        case 1:
            EXPECT_EQ(request.fields[tabs], u"0");
            request.fields["ctrl200"] = u"5";
            request.fields[tabs] = u"1";
            return static_cast<int>(AFX_IDC_TAB_CONTROL);
        case 2:
            EXPECT_EQ(request.fields[tabs], u"1");
            request.fields["ctrl200"] = u"6";
            return IDOK;
        default:
            // A dialog too many is cancelled, so DoModal ends and the check for IDOK fails.
            return IDCANCEL;
        }
    });
    ModalDeadline deadline;
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(first.m_value, 5);
    EXPECT_EQ(second.m_value, 6);
}

} // namespace

namespace {

// Two boxes, one below the other.
class TwoBoxPage : public CPropertyPage {
public:
    explicit TwoBoxPage(const char16_t* caption) : CPropertyPage(&m_page)
    {
        m_page.cx = 150;
        m_page.cy = 80;
        m_page.title = caption;
    }
    CEdit upper;
    CEdit lower;

protected:
    void OnCreateControls() override
    {
        upper.Create(WS_VISIBLE | WS_TABSTOP, CRect(5, 5, 80, 25), this, IDC_VALUE);
        lower.Create(WS_VISIBLE | WS_TABSTOP, CRect(5, 30, 80, 50), this, IDC_VALUE + 1);
    }

private:
    DialogTemplate m_page;
};

// Tab, as a person presses it, goes from the tabs through the boxes of the page shown, then to
// the buttons, and Shift+Tab back; a page not shown has no stop.
TEST(PropertySheetTest, TabStepsThroughTheShownPageBetweenTheTabsAndTheButtons)
{
    EnsureTestApplication();
    TwoBoxPage first(u"一");
    TwoBoxPage second(u"二");
    ScriptedSheet sheet(u"s");
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    std::vector<CWnd*> visited;
    std::vector<CWnd*> expected;
    sheet.script = [&] {
        CWnd* ok = sheet.GetDlgItem(IDOK);
        CWnd* cancel = sheet.GetDlgItem(IDCANCEL);
        CWnd* tabs = sheet.GetTabControl();
        // Five Tabs go through both boxes and both buttons and wrap round to the tabs. Three
        // Shift+Tabs then go back over Cancel and OK to the lower box.
        expected = {&first.upper, &first.lower, ok, cancel, tabs, cancel, ok, &first.lower};
        sheet.GotoDlgCtrl(tabs);
        const Qt::KeyboardModifiers keys[] = {Qt::NoModifier, Qt::NoModifier, Qt::NoModifier,
                                              Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier,
                                              Qt::ShiftModifier, Qt::ShiftModifier};
        for (Qt::KeyboardModifiers modifiers : keys) {
            // The focus is looked up again for each key, because the press before has moved it. If
            // it is lost, the loop ends and the shorter list fails the comparison.
            QWidget* focus = sheet.GetWidget()->focusWidget();
            if (focus == nullptr)
                break;
            QTest::keyClick(focus, Qt::Key_Tab, modifiers);
            visited.push_back(CWnd::GetFocus());
        }
        sheet.EndDialog(IDCANCEL);
    };
    ModalDeadline deadline;
    sheet.DoModal();
    EXPECT_EQ(visited, expected);
}

} // namespace
