// A modal loop whose dialog is not shown yet (a run's first half second) keeps the window
// manager's close from the windows below it, as a shown modal dialog does; after the loop the
// same close acts again.
#include "platform/ui/dialog.h"

#include "support/modal_deadline.h"
#include "support/qt_app.h"

#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Waits for its worker rather than a person, and shows itself only when told.
class HiddenWaitDlg : public CDialog {
public:
    explicit HiddenWaitDlg(std::function<void()> inLoop) : m_inLoop(std::move(inLoop))
    {
        m_dlgTemplate.cx = 100;
        m_dlgTemplate.cy = 40;
        m_dlgTemplate.title = u"wait";
        m_template = &m_dlgTemplate;
        m_askModalAnswerer = false;
        m_showWhenModal = false;
    }

protected:
    BOOL OnInitDialog() override
    {
        QTimer::singleShot(0, [this] {
            m_inLoop();
            EndDialog(IDOK);
        });
        return TRUE;
    }

private:
    DialogTemplate m_dlgTemplate;
    std::function<void()> m_inLoop;
};

TEST(HiddenModalCloseTest, WindowManagerCloseBelowAHiddenModalLoopIsRefused)
{
    EnsureTestApplication();
    QWidget below;
    below.setWindowTitle("below");
    below.resize(200, 100);
    below.show();
    ASSERT_NE(below.windowHandle(), nullptr);

    bool closeAccepted = true;
    bool stillShown = false;
    HiddenWaitDlg dialog([&] {
        // What the window manager's close box and Alt+F4 end in.
        closeAccepted = below.windowHandle()->close();
        stillShown = below.isVisible();
    });
    {
        ModalDeadline deadline;
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    EXPECT_FALSE(closeAccepted);
    EXPECT_TRUE(stillShown);

    EXPECT_TRUE(below.windowHandle()->close()) << "no modal loop any more";
    EXPECT_FALSE(below.isVisible());
}

} // namespace
