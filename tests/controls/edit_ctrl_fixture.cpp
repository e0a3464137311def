// The editor-control test fixture: recording parent, fixed-geometry control, window set-up.
#include "edit_ctrl_fixture.h"

#include "support/qt_app.h"

int RecordingWnd::Count(UINT message) const
{
    int n = 0;
    for (const auto& m : received)
        n += m.message == message ? 1 : 0;
    return n;
}

const RecordedMessage* RecordingWnd::Last(UINT message) const
{
    // Searches from the newest record backwards. The returned pointer refers into received, so it
    // goes stale once another message is recorded.
    for (auto it = received.rbegin(); it != received.rend(); ++it)
        if (it->message == message)
            return &*it;
    return nullptr;
}

LRESULT RecordingWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Compares by number, so the notifications to be recorded must lie between these two ids.
    // Recorded messages still go on to the base class.
    if (message >= WM_EDIT_DBLCLK && message <= WM_EDIT_SELCHANGED)
        received.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
}

int TestEditCtrl::SyncCount(UINT message) const
{
    int n = 0;
    for (const auto& m : syncReceived)
        n += m.message == message ? 1 : 0;
    return n;
}

std::unique_ptr<CMeasureDC> TestEditCtrl::NewMeasureDC()
{
    // A constant character width makes pixel positions in the tests computable and independent of
    // the installed fonts.
    return std::make_unique<FixedWidthMeasurer>(kCharW);
}

void TestEditCtrl::GetFontMetrics(TEXTMETRIC* metrics)
{
    *metrics = TEXTMETRIC{};
    metrics->tmHeight = kRowH;
    metrics->tmAscent = 13;
    metrics->tmDescent = 3;
    metrics->tmAveCharWidth = kCharW;
    metrics->tmMaxCharWidth = 2 * kCharW;
}

LRESULT TestEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_EDIT_SYNC_REDRAW && message <= WM_EDIT_SYNC_RELAYOUT)
        syncReceived.push_back({message, wParam, lParam});
    return CEditCtrl::WindowProc(message, wParam, lParam);
}

void EditCtrlTest::SetUp()
{
    EnsureTestApplication();
    ASSERT_TRUE(
        parent.Create(nullptr, u"parent", WS_OVERLAPPED, CRect(0, 0, 640, 480), nullptr, 0));
}

void EditCtrlTest::Make(TestEditCtrl& ctrl, const std::u16string& text, int width, int height,
                        DWORD options)
{
    // The data belongs to the fixture, so a second call replaces the text of a control made
    // earlier with it. Text and scroll flags are set before Create so that the window starts with
    // them.
    LoadText(data, text);
    ctrl.m_pData = &data;
    ctrl.m_scrollFlags = SWF_HSCROLL_NOBAR | SWF_VSCROLL_NOBAR;
    // A failure here leaves Make but not the calling test, which goes on with a control that has
    // no window.
    ASSERT_TRUE(ctrl.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height),
                            &parent, 1));
    ctrl.SetOptions(options);
    ctrl.RecalcFontMetrics();
}
