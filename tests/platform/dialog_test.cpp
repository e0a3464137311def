#include "platform/ui/dialog.h"

#include "platform/base/message_box.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/dlg_controls.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

namespace {

// A dialog made in code with one button; the test's message arrives through the modal loop.
class ButtonDlg : public CDialog {
public:
    explicit ButtonDlg(UINT message, WPARAM wParam) : m_message(message), m_wParam(wParam)
    {
        m_dlgTemplate.cx = 100;
        m_dlgTemplate.cy = 40;
        m_dlgTemplate.title = u"t";
        m_template = &m_dlgTemplate;
    }
    CButton button;
    bool found = false;

protected:
    BOOL OnInitDialog() override
    {
        button.Create(u"OK", WS_VISIBLE, CRect(5, 5, 60, 25), this, 1234);
        found = GetDlgItem(1234) == &button;
        PostMessage(m_message, m_wParam, 0);
        return TRUE;
    }

private:
    DialogTemplate m_dlgTemplate;
    UINT m_message;
    WPARAM m_wParam;
};

TEST(DialogTest, ModalLoopEndsWithTheCommandOrKeyThatClosedIt)
{
    EnsureTestApplication();
    struct Case {
        UINT message;
        WPARAM wParam;
        INT_PTR result;
    };
    const Case kCases[] = {
        {WM_COMMAND, IDOK, IDOK},      {WM_COMMAND, IDCANCEL, IDCANCEL},
        {WM_KEYDOWN, VK_RETURN, IDOK}, {WM_KEYDOWN, VK_ESCAPE, IDCANCEL},
        {WM_CLOSE, 0, IDCANCEL},
    };
    for (const Case& c : kCases) {
        ButtonDlg dlg(c.message, c.wParam);
        EXPECT_EQ(dlg.DoModal(), c.result) << c.message << " " << c.wParam;
        EXPECT_TRUE(dlg.found);
        EXPECT_EQ(dlg.m_hWnd, nullptr);
    }
}

TEST(DialogTest, ButtonClickSendsCommandWithItsId)
{
    EnsureTestApplication();
    // The button is the dialog's only way out here: a click on it must reach OnCommand.
    class ClickDlg : public ButtonDlg {
    public:
        ClickDlg() : ButtonDlg(WM_NULL, 0) {}
        UINT clicked = 0;

    protected:
        BOOL OnInitDialog() override
        {
            ButtonDlg::OnInitDialog();
            button.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(3, 3));
            button.PostMessage(WM_LBUTTONUP, 0, MAKELONG(3, 3));
            return TRUE;
        }
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
                clicked = LOWORD(wParam);
                EndDialog(IDOK);
                return 0;
            }
            return ButtonDlg::WindowProc(message, wParam, lParam);
        }
    } click;
    EXPECT_EQ(click.DoModal(), IDOK);
    EXPECT_EQ(click.clicked, 1234u);
}

} // namespace
