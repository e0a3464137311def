// The editor-control test fixture: recording parent, fixed-geometry control, window set-up.
#include "edit_ctrl_fixture.h"

#include "support/qt_app.h"

int RecordingWnd::Count(UINT message) const
{
    return CountMessages(received, message);
}

const RecordedMessage* RecordingWnd::Last(UINT message) const
{
    return LastMessage(received, message);
}

LRESULT RecordingWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The range test relies on the notices having consecutive values from WM_EDIT_DBLCLK to
    // WM_EDIT_SELCHANGED; a message outside that range is passed on unrecorded.
    if (message >= WM_EDIT_DBLCLK && message <= WM_EDIT_SELCHANGED)
        received.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
}

int TestEditCtrl::SyncCount(UINT message) const
{
    return CountMessages(syncReceived, message);
}

std::unique_ptr<CMeasureDC> TestEditCtrl::NewMeasureDC()
{
    return std::make_unique<FixedWidthMeasurer>(kCharW);
}

void TestEditCtrl::GetFontMetrics(TEXTMETRIC* metrics)
{
    FixedFontMetrics(metrics, kRowH, kCharW);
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
    // gtest skips the body of a test whose SetUp fails fatally, so no test runs without its parent
    // window.
    ASSERT_TRUE(
        parent.Create(nullptr, u"parent", WS_OVERLAPPED, CRect(0, 0, 640, 480), nullptr, 0));
}

void EditCtrlTest::Make(TestEditCtrl& ctrl, const std::u16string& text, int width, int height,
                        DWORD options)
{
    LoadText(data, text);
    // The text, the data pointer and the scroll flags are set before Create, so handlers that run
    // during creation already find them.
    ctrl.m_pData = &data;
    ctrl.m_scrollFlags = SWF_HSCROLL_NOBAR | SWF_VSCROLL_NOBAR;
    ASSERT_TRUE(ctrl.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height),
                            &parent, 1));
    ctrl.SetOptions(options);
    // Takes the row height and character width from the overridden GetFontMetrics, which gives 16
    // and 8 pixels.
    ctrl.RecalcFontMetrics();
}

std::u16string Lines(int n)
{
    std::u16string text;
    // The first row gets no LF in front, so Lines(3) is "line\nline\nline" without an empty row at
    // the end, and Lines(0) is empty.
    for (int i = 0; i < n; ++i)
        text += i == 0 ? u"line" : u"\nline";
    return text;
}
