// Shows the main window with one document under a real X server (Xvfb) and saves a screenshot
// to the path given, for a person to look at: menu bar with the document menu, toolbar, the
// document window split into editor and result rows, and the status panes. Fails when the
// window does not show or the picture is blank.
#include "frame_fixture.h"

#include "controls/common/status_texts.h"
#include "support/qt_app.h"
#include "support/screenshot.h"


#include <cstdio>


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
    if (!SaveScreenshot(argv[1]))
        return 1;
    frame->DestroyWindow();
    return 0;
}
