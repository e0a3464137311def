// Shows the sample application under a real X server (Xvfb), opens its "サンプル" menu with a
// greyed item, a check mark and a sub-menu, and saves a screenshot to the path given, for a
// person to look at. Fails when the menu does not open or the picture is blank.
#include "sample_app.h"

#include "support/qt_app.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

namespace {

// Runs events until ready() holds or the bound passes.
template <class Ready> bool RunUntil(Ready ready, int boundMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!ready() && timer.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return ready();
}

// Distinct colours in the picture: a blank or failed grab has one or two.
int ColourCount(const QImage& image)
{
    QList<QRgb> seen;
    for (int y = 0; y < image.height() && seen.size() < 16; y += 7)
        for (int x = 0; x < image.width() && seen.size() < 16; x += 7)
            if (!seen.contains(image.pixel(x, y)))
                seen.append(image.pixel(x, y));
    return static_cast<int>(seen.size());
}

} // namespace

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
    // Let the popup paint before the grab.
    RunUntil([] { return false; }, 300);
    QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QDir().mkpath(QFileInfo(argv[1]).absolutePath());
    if (shot.isNull() || !shot.save(argv[1]) || ColourCount(shot) < 4) {
        std::fprintf(stderr, "no usable screenshot\n");
        return 1;
    }
    std::printf("screenshot: %s\n", argv[1]);
    menu->hide();
    frame->DestroyWindow();
    return 0;
}
