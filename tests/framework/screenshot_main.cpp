// Shows the sample application under a real X server (Xvfb), opens its "サンプル" menu with a
// greyed item, a check mark and a sub-menu, and saves a screenshot to the path given, for a
// person to look at. Fails when the menu does not open or the picture is blank.
#include "sample_app.h"

#include "support/qt_app.h"
#include "support/screenshot.h"

#include <QMenu>
#include <QMenuBar>

#include <cstdio>


int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <png path>\n", argv[0]);
        return 2;
    }
    EnsureTestApplication();
    CSampleApp sample;
    if (!sample.InitInstance())
        return 1;
    CSampleMainFrame* frame = sample.MainFrame();
    frame->MoveWindow(0, 0, 900, 600);
    sample.OpenDocumentFile(nullptr);
    auto* active = static_cast<CSampleDoc*>(sample.OpenDocumentFile(nullptr));
    active->m_locked = true;
    frame->SendMessage(WM_COMMAND, ID_MARK_FIRST + 1, 0);
    sample.OnIdle(0);
    RunUntil([frame] { return frame->GetWidget()->isVisible(); }, 5000);

    QMenu* menu = nullptr;
    auto* bar = frame->GetWidget()->findChild<QMenuBar*>();
    for (QAction* action : bar->actions())
        if (action->text() == "サンプル(&S)") {
            menu = action->menu();
            bar->setActiveAction(action);
        }
    if (menu == nullptr || !RunUntil([menu] { return menu->isVisible(); }, 5000)) {
        std::fprintf(stderr, "the menu did not open\n");
        return 1;
    }
    if (!SaveScreenshot(argv[1]))
        return 1;
    menu->hide();
    frame->DestroyWindow();
    return 0;
}
