// The grid-control test fixture: recording parent, fixed-geometry grid, window set-up.
#include "grid_ctrl_fixture.h"

#include "platform/base/key_state.h"
#include "support/fixed_width_measurer.h"
#include "support/qt_app.h"

#include <string>

int GridParentWnd::Count(UINT message) const
{
    return CountMessages(received, message);
}

const RecordedMessage* GridParentWnd::Last(UINT message) const
{
    return LastMessage(received, message);
}

LRESULT GridParentWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before the message is passed on, so a notice caused by handling this one lands
    // after it. The base class still gets the message, so recording does not alter its handling.
    if (message >= WM_GRID_CURSORMOVED && message <= WM_GRID_EDITKEY)
        received.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
}

// Gives each character the same 8 pixels whatever fonts the machine has, which lets the tests work
// out pixel positions from character counts.
std::unique_ptr<CMeasureDC> TestGridCtrl::NewMeasureDC()
{
    return std::make_unique<FixedWidthMeasurer>(kGridCharW);
}

void TestGridCtrl::GetFontMetrics(TEXTMETRIC* metrics)
{
    // A text height of 16 leads to the row height of 19 on which the repaint tests rely.
    FixedFontMetrics(metrics, kGridTextH, kGridCharW);
}

LRESULT TestGridCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Keeps the messages between grids apart from the notices to the parent, then lets the control
    // handle them as usual.
    if (message >= WM_GRID_RELAYOUT && message <= WM_GRID_OTHERFOCUS)
        siblingReceived.push_back({message, wParam, lParam});
    return CGridCtrl::WindowProc(message, wParam, lParam);
}

void GridCtrlTest::SetUp()
{
    // Qt needs its application object before the first widget, so this comes before the parent
    // window is created.
    EnsureTestApplication();
    key_state_clear();
    ASSERT_TRUE(
        parent.Create(nullptr, u"parent", WS_OVERLAPPED, CRect(0, 0, 640, 480), nullptr, 0));
}

void GridCtrlTest::TearDown()
{
    // The key state outlives a test, so a modifier still held down must not reach the next one.
    key_state_clear();
}

void GridCtrlTest::Make(TestGridCtrl& g, CGridData* data, UINT style, int width, int height)
{
    // Scroll flags and style are in place before the window exists, and the data follows once it
    // does. A failed assertion here leaves Make but not the calling test.
    g.m_scrollFlags = SWF_HSCROLL_NOBAR | SWF_VSCROLL_NOBAR;
    g.SetGridStyle(style, FALSE);
    ASSERT_TRUE(
        g.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &parent, 1));
    if (data != nullptr)
        g.SetGridData(data);
    g.UpdateWindow();
}

TestGridModel* GridCtrlTest::Model(int rows, int cols)
{
    std::vector<std::u16string> names;
    // The digit wraps, so column 10 is again named C0; names are unique for up to ten columns.
    for (int c = 0; c < cols; ++c)
        names.push_back(u"C" + std::u16string(1, static_cast<char16_t>(u'0' + c % 10)));
    std::vector<std::vector<TestGridModel::Cell>> cells(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            std::string s = "r" + std::to_string(r) + "c" + std::to_string(c);
            cells[static_cast<size_t>(r)].push_back(std::u16string(s.begin(), s.end()));
        }
    return Own(std::make_unique<TestGridModel>(names, cells));
}

RECT GridCtrlTest::Dirty(CWnd& wnd)
{
    RECT rect = {0, 0, 0, 0};
    wnd.GetUpdateRect(&rect);
    return rect;
}
