// Shows the main window with one document under a real X server (Xvfb) and saves a screenshot
// to the path given, for a person to look at: menu bar with the document menu, toolbar, the
// document window split into editor and result rows, and the status panes. Fails when the
// window does not show or the picture is blank.
#include "frame_fixture.h"

#include "app/status_texts.h"
#include "support/qt_app.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

namespace {

template <class Ready> bool RunUntil(Ready ready, int boundMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!ready() && timer.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return ready();
}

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
    ProfileSandbox sandbox;
    CTestFrameApp app;
    if (!app.InitInstance())
        return 1;
    CMainFrame* frame = app.Frame();
    frame->MoveWindow(0, 0, 1000, 700);
    g_session_status_text = u"未接続";
    CDocument* doc = app.OpenDocumentFile(nullptr);
    static_cast<CChildFrame*>(doc->GetViews().at(0)->GetParentFrame())->MDIMaximize();
    app.OnIdle(0);
    if (!RunUntil([frame] { return frame->GetWidget()->isVisible(); }, 5000)) {
        std::fprintf(stderr, "the main window did not show\n");
        return 1;
    }
    RunUntil([] { return false; }, 300);
    QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QDir().mkpath(QFileInfo(argv[1]).absolutePath());
    if (shot.isNull() || !shot.save(argv[1]) || ColourCount(shot) < 4) {
        std::fprintf(stderr, "no usable screenshot\n");
        return 1;
    }
    std::printf("screenshot: %s\n", argv[1]);
    frame->DestroyWindow();
    return 0;
}
