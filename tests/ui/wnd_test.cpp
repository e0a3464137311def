/*
 * Sends Qt events and direct calls to windows and checks what comes out: messages, focus, capture,
 * cursors, timers, pixels, update areas and scroll bars. The fixture makes a top window and a
 * visible child in it, both of which log each message before anything else happens to it. A test
 * can set a window's answer function to watch a message and return false, which leaves the normal
 * processing to run, or to handle it and return true. Painting tests validate a window first, so
 * that only their own changes count as out of date.
 */
#include "platform/ui/wnd.h"

#include "platform/base/key_state.h"
#include "platform/ui/caret.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"
#include "platform/ui/ime.h"
#include "platform/ui/paint_pacing.h"
#include "recording_wnd.h"
#include "support/qt_app.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class WndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        // Key state belongs to no window (GetAsyncKeyState takes none), so a key left down by an
        // earlier test would still show here.
        key_state_clear();
        ASSERT_TRUE(top.Create(nullptr, u"top", WS_OVERLAPPED, CRect(0, 0, 300, 200), nullptr, 0));
        // The client area is 100 x 50, which the pixel and update area tests below rely on.
        ASSERT_TRUE(
            child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 20, 110, 70), &top, 5));
        // Drops the messages of creation itself, so that tests see only what they cause.
        top.log.clear();
        child.log.clear();
    }
    // sendEvent delivers before it returns and does not take ownership, so events can live on the
    // stack and the log can be read straight away.
    void Send(QEvent* event) { QApplication::sendEvent(child.GetClientWidget(), event); }

    RecordingWnd top;
    RecordingWnd child;
};

TEST_F(WndTest, CreateSendsCreateThenSizeAndDestroyReachesChildren)
{
    RecordingWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, nullptr, WS_OVERLAPPED, CRect(0, 0, 200, 100), nullptr, 0));
    RecordingWnd inner;
    ASSERT_TRUE(inner.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 60, 40), &parent, 9));
    EXPECT_EQ(inner.Messages({WM_CREATE, WM_SIZE}), (std::vector<UINT>{WM_CREATE, WM_SIZE}));
    // WM_SIZE packs the client width in the low word and the height in the high word.
    EXPECT_EQ(inner.Last(WM_SIZE)->lParam, MAKELONG(60, 40));
    EXPECT_EQ(parent.GetDlgItem(9), &inner);
    EXPECT_EQ(inner.GetParent(), &parent);

    // Copied before the destruction, which sets m_hWnd to null, so that the old handle can still
    // be tested with IsWindow.
    HWND innerHandle = inner.m_hWnd;
    parent.DestroyWindow();
    EXPECT_NE(inner.Last(WM_DESTROY), nullptr);
    EXPECT_FALSE(IsWindow(innerHandle));
    EXPECT_EQ(inner.m_hWnd, nullptr);

    RecordingWnd refused;
    // An answer of -1 to WM_CREATE refuses the creation. The result is set for every message but
    // counts only where the function returns true, which is for WM_CREATE.
    refused.answer = [](UINT message, WPARAM, LPARAM, LRESULT* result) {
        *result = -1;
        return message == WM_CREATE;
    };
    EXPECT_FALSE(refused.Create(nullptr, nullptr, WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_EQ(refused.m_hWnd, nullptr);
}

// A window whose WM_DESTROY destroys it (or its parent) again: the destruction runs once.
TEST_F(WndTest, DestroyWindowDuringItsOwnDestructionDoesNothing)
{
    RecordingWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, nullptr, WS_OVERLAPPED, CRect(0, 0, 200, 100), nullptr, 0));
    RecordingWnd inner;
    ASSERT_TRUE(inner.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 60, 40), &parent, 9));
    // Both start as TRUE, so finding FALSE at the end proves that the nested call was made and
    // refused.
    BOOL againSelf = TRUE;
    BOOL againParent = TRUE;
    parent.answer = [&](UINT message, WPARAM, LPARAM, LRESULT*) {
        // The message is logged before this runs, so the count is 1 during the first WM_DESTROY.
        // If the nested call did send a second one, the count of 2 would stop the recursion and
        // the size checks below would report it.
        if (message == WM_DESTROY && parent.Messages({WM_DESTROY}).size() == 1)
            againSelf = parent.DestroyWindow();
        return false;
    };
    // The child is destroyed as part of its parent's destruction, so this calls back into a
    // destruction already under way further up the stack.
    inner.answer = [&](UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_DESTROY && inner.Messages({WM_DESTROY}).size() == 1)
            againParent = parent.DestroyWindow();
        return false;
    };
    EXPECT_TRUE(parent.DestroyWindow());
    EXPECT_FALSE(againSelf);
    EXPECT_FALSE(againParent);
    EXPECT_EQ(parent.Messages({WM_DESTROY}).size(), 1u);
    EXPECT_EQ(inner.Messages({WM_DESTROY}).size(), 1u);
    EXPECT_EQ(parent.m_hWnd, nullptr);
    EXPECT_EQ(inner.m_hWnd, nullptr);
}

TEST_F(WndTest, KeysBecomeKeyDownCharAndKeyUp)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* text;
        UINT downMessage;
        UINT vk;
        std::u16string chars;
    };
    // The text of a Qt key event does not settle the characters: Delete carries \x7f but must
    // produce none, while Ctrl+A does produce character 1. Alt turns the key into its WM_SYS form.
    const Case kCases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", WM_KEYDOWN, 'A', u"a"},
        {Qt::Key_A, Qt::ControlModifier, "\x01", WM_KEYDOWN, 'A', u"\x01"},
        {Qt::Key_Return, Qt::NoModifier, "\r", WM_KEYDOWN, VK_RETURN, u"\r"},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", WM_KEYDOWN, VK_DELETE, u""},
        {Qt::Key_Left, Qt::ShiftModifier, "", WM_KEYDOWN, VK_LEFT, u""},
        {Qt::Key_Tab, Qt::NoModifier, "\t", WM_KEYDOWN, VK_TAB, u"\t"},
        {Qt::Key_F, Qt::AltModifier, "f", WM_SYSKEYDOWN, 'F', u"f"},
        // Shift+8 gives the symbol; the key is 8, and only the keypad's is MULTIPLY.
        {Qt::Key_Asterisk, Qt::ShiftModifier, "*", WM_KEYDOWN, '8', u"*"},
        {Qt::Key_Asterisk, Qt::KeypadModifier, "*", WM_KEYDOWN, VK_MULTIPLY, u"*"},
    };
    SHORT stateInHandler = 0;
    // The state has to be sampled while the key message is being handled; by the time both events
    // are sent, the release has cleared it.
    child.answer = [&](UINT message, WPARAM wParam, LPARAM, LRESULT*) {
        if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
            stateInHandler = GetAsyncKeyState(static_cast<int>(wParam));
        return false;
    };
    for (const auto& c : kCases) {
        child.log.clear();
        stateInHandler = 0;
        QKeyEvent press(QEvent::KeyPress, c.key, c.mods, QString::fromLatin1(c.text));
        Send(&press);
        QKeyEvent release(QEvent::KeyRelease, c.key, c.mods, QString::fromLatin1(c.text));
        Send(&release);
        // Must be an ASSERT: front() and back() below are undefined on an empty log.
        ASSERT_FALSE(child.log.empty()) << c.vk;
        EXPECT_EQ(child.log.front().message, c.downMessage);
        EXPECT_EQ(child.log.front().wParam, c.vk);
        std::u16string chars;
        // Both character messages are gathered, since Alt+F may deliver its f as WM_SYSCHAR.
        for (const auto& m : child.log)
            if (m.message == WM_CHAR || m.message == WM_SYSCHAR)
                chars.push_back(static_cast<char16_t>(m.wParam));
        EXPECT_EQ(chars, c.chars) << c.vk;
        EXPECT_TRUE(child.log.back().message == WM_KEYUP ||
                    child.log.back().message == WM_SYSKEYUP);
        // The event filter saw the key before the window did.
        EXPECT_EQ(stateInHandler & 0x8000, 0x8000) << c.vk;
    }
    EXPECT_EQ(GetAsyncKeyState('A'), 0); // released again
}

TEST_F(WndTest, MouseButtonsCarryClientPointsAndFlags)
{
    QPointF at(12, 7);
    QMouseEvent press(QEvent::MouseButtonPress, at, child.GetClientWidget()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    Send(&press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, child.GetClientWidget()->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    Send(&release);
    // Qt sends the second press of a double click as its own event type. It has to become
    // WM_LBUTTONDBLCLK alone: an extra WM_LBUTTONDOWN would break the exact list below.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, child.GetClientWidget()->mapToGlobal(at),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    Send(&dbl);
    EXPECT_EQ(child.Messages({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}));
    const RecordedMessage* down = child.Last(WM_LBUTTONDOWN);
    // wParam combines the buttons held with the modifiers, here 1 for the left button and 4 for
    // Shift.
    EXPECT_EQ(down->wParam, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(CPoint(down->lParam), CPoint(12, 7));
    EXPECT_NE(child.Last(WM_SETCURSOR), nullptr);
}

TEST_F(WndTest, UnhandledWheelAndContextMenuTravelToTheParent)
{
    QPointF at(5, 5);
    // An angle delta of -120 is one wheel notch towards the person. The child has no answer
    // function, so the message goes on to its parent.
    QWheelEvent wheel(at, child.GetClientWidget()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    Send(&wheel);
    const RecordedMessage* atParent = top.Last(WM_MOUSEWHEEL);
    ASSERT_NE(atParent, nullptr);
    // The delta is signed but sits in an unsigned high word: -120 is stored as 0xFF88, or 65416,
    // until the cast to short restores it.
    EXPECT_EQ(static_cast<short>(HIWORD(atParent->wParam)), -120);

    // It is the release of the right button that brings up WM_CONTEXTMENU, so no press is needed.
    QMouseEvent release(QEvent::MouseButtonRelease, at, child.GetClientWidget()->mapToGlobal(at),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    Send(&release);
    ASSERT_NE(child.Last(WM_CONTEXTMENU), nullptr);
    const RecordedMessage* menu = top.Last(WM_CONTEXTMENU);
    ASSERT_NE(menu, nullptr);
    // The parent's copy still names the child in wParam, which tells a handler where the click
    // happened.
    EXPECT_EQ(reinterpret_cast<HWND>(menu->wParam), child.m_hWnd);
    // WM_CONTEXTMENU carries screen coordinates, unlike the button messages, so the client point
    // is converted before comparing.
    CPoint screen(5, 5);
    child.ClientToScreen(&screen);
    EXPECT_EQ(CPoint(menu->lParam), screen);
}

TEST_F(WndTest, InputMethodResultArrivesAsCharacters)
{
    std::vector<std::u16string> seen;
    child.answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT*) {
        if (message != WM_IME_COMPOSITION)
            return false;
        HIMC context = ImmGetContext(child.m_hWnd);
        // A commit marks its message with GCS_RESULTSTR; without that flag the text is still being
        // composed and is read from the composition string.
        DWORD index = (lParam & GCS_RESULTSTR) ? GCS_RESULTSTR : GCS_COMPSTR;
        // With no buffer the call answers the length in bytes, not characters: the three
        // characters of the preedit take 6 bytes, hence the division by 2. The second call fills
        // the string.
        LONG bytes = ImmGetCompositionStringW(context, index, nullptr, 0);
        std::u16string text(static_cast<size_t>(bytes) / 2, u'\0');
        ImmGetCompositionStringW(context, index, text.data(), static_cast<DWORD>(bytes));
        seen.push_back(text);
        EXPECT_TRUE(ImmGetOpenStatus(context));
        ImmReleaseContext(child.m_hWnd, context);
        return false;
    };
    QInputMethodEvent preedit(QString::fromUtf16(u"にほん"), {});
    Send(&preedit);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf16(u"日本"));
    Send(&commit);
    // Preedit and commit each give one WM_IME_COMPOSITION, and both fall inside a single start and
    // end pair.
    EXPECT_EQ(child.Messages({WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION}),
              (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
                                 WM_IME_ENDCOMPOSITION}));
    std::u16string chars;
    for (const auto& m : child.log)
        if (m.message == WM_CHAR)
            chars.push_back(static_cast<char16_t>(m.wParam));
    // Only the committed text turns into WM_CHAR, one for each UTF-16 unit; the preedit text must
    // not appear among them.
    EXPECT_EQ(chars, u"日本");
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"にほん", u"日本"}));
    EXPECT_FALSE(ImmGetOpenStatus(ImmGetContext(child.m_hWnd)));
}

TEST_F(WndTest, FocusAndCaptureChangesAreAnnounced)
{
    RecordingWnd other;
    ASSERT_TRUE(
        other.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(120, 20, 200, 70), &top, 6));
    child.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &child);
    // SetFocus returns the window that had the focus before.
    EXPECT_EQ(other.SetFocus(), &child);
    // Each message names the other side: WM_KILLFOCUS the window that gains the focus, WM_SETFOCUS
    // the one that loses it.
    EXPECT_EQ(reinterpret_cast<HWND>(child.Last(WM_KILLFOCUS)->wParam), other.m_hWnd);
    EXPECT_EQ(reinterpret_cast<HWND>(other.Last(WM_SETFOCUS)->wParam), child.m_hWnd);

    child.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &child);
    other.SetCapture();
    // For a capture change the new owner is in lParam, not in wParam as with the focus.
    EXPECT_EQ(reinterpret_cast<HWND>(child.Last(WM_CAPTURECHANGED)->lParam), other.m_hWnd);
    ReleaseCapture();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_NE(other.Last(WM_CAPTURECHANGED), nullptr);

    // other holds the focus at this point; destroying it leaves no window focused instead of
    // handing the focus back to child.
    other.DestroyWindow();
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
}

TEST_F(WndTest, CursorsGoToTheWindowUnderTheMouse)
{
    HCURSOR beam = LoadCursor(nullptr, IDC_IBEAM);
    ASSERT_NE(beam, nullptr);
    // An identifier that names no standard cursor gives null, not a fallback arrow.
    EXPECT_EQ(LoadCursor(nullptr, reinterpret_cast<CursorName>(1)), nullptr);
    // Returning true with TRUE as the result skips the normal processing, so the beam set here is
    // the cursor that has to last.
    child.answer = [&](UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (message != WM_SETCURSOR)
            return false;
        SetCursor(beam);
        *result = TRUE;
        return true;
    };
    QPointF at(3, 3);
    QMouseEvent move(QEvent::MouseMove, at, child.GetClientWidget()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    Send(&move);
    EXPECT_EQ(GetCursor(), beam);
    EXPECT_EQ(child.GetClientWidget()->cursor().shape(), Qt::IBeamCursor);
    {
        // The wait cursor lasts as long as this object: the end of the block removes the override
        // again, which the last check confirms.
        CWaitCursor wait;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WndTest, TimersTickUntilKilled)
{
    QEventLoop loop;
    int ticks = 0;
    child.answer = [&](UINT message, WPARAM wParam, LPARAM, LRESULT*) {
        // The increment comes last in the condition, so only a WM_TIMER with id 7 is counted, and
        // the second one ends the loop.
        if (message == WM_TIMER && wParam == 7 && ++ticks == 2)
            loop.quit();
        return false;
    };
    EXPECT_EQ(child.SetTimer(7, 5), 7u);
    // A way out after ten seconds: a timer that never ticks fails the count below instead of
    // hanging the run.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(child.KillTimer(7));
    // The timer is already gone, so killing it again has to answer FALSE.
    EXPECT_FALSE(child.KillTimer(7));
}

TEST_F(WndTest, PaintRepaintsWhatWasInvalidatedAndTheCaretShowsOverIt)
{
    child.answer = [&](UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message != WM_PAINT)
            return false;
        CPaintDC dc(&child);
        EXPECT_EQ(CRect(dc.m_ps.rcPaint), CRect(0, 0, 40, 30));
        // Fills the whole 100 x 50 client area on purpose, more than is out of date, so that the
        // pixel at (60, 40) can show the clipping.
        dc.FillSolidRect(0, 0, 100, 50, RGB(0, 0, 255));
        return true;
    };
    top.ShowWindow(SW_SHOW);
    // Showing the window can leave all of the child out of date; validating it leaves only the
    // area below for WM_PAINT to report.
    child.ValidateRect(nullptr);
    CRect area(0, 0, 40, 30);
    child.InvalidateRect(&area);
    child.UpdateWindow();
    // WM_PAINT comes first because the erase is sent from inside its handler, when CPaintDC begins
    // the paint.
    EXPECT_EQ(child.Messages({WM_ERASEBKGND, WM_PAINT}),
              (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    CClientDC dc(&child);
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(60, 40), RGB(255, 255, 255)); // clipped to what was invalid
    EXPECT_FALSE(child.GetUpdateRect(nullptr));

    child.CreateSolidCaret(2, 10);
    child.SetCaretPos(CPoint(20, 5));
    child.ShowCaret();
    EXPECT_EQ(GetCaretOwner(), &child);
    QImage shown = child.GetClientWidget()->grab().toImage();
    // The caret is 2 wide and 10 high at (20, 5), so it covers x 20 to 21 and y 5 to 14. Pixel
    // (20, 10) is inside it and (22, 10) just past its edge.
    EXPECT_EQ(shown.pixelColor(20, 10), QColor(255, 255, 0)); // blue inverted
    EXPECT_EQ(shown.pixelColor(22, 10), QColor(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(20, 10), RGB(0, 0, 255)); // the window's own pixels stay
    child.HideCaret();
    child.HideCaret();
    child.ShowCaret();
    // Two hides need two shows; after only one the caret must still be hidden.
    EXPECT_FALSE(IsCaretShown()); // hiding nests
    child.DestroyWindow();
    EXPECT_EQ(GetCaretOwner(), nullptr);
}

// While a run paces the paints, a window that takes part paints once in a frame however often
// it is invalidated, the others at once; what waits is painted when the pacing ends.
TEST_F(WndTest, PacedWindowPaintsOncePerFrameAndWhatWaitsWhenPacingEnds)
{
    RecordingWnd other;
    ASSERT_TRUE(
        other.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(120, 20, 220, 70), &top, 6));
    int paced = 0, unpaced = 0;
    // Makes an answer function that counts the paints of one window. The CPaintDC is needed even
    // though nothing is drawn: it validates the window, without which the update area would never
    // empty.
    auto counting = [](RecordingWnd& wnd, int& paints) {
        return [&wnd, &paints](UINT message, WPARAM, LPARAM, LRESULT*) {
            if (message != WM_PAINT)
                return false;
            CPaintDC dc(&wnd);
            ++paints;
            return true;
        };
    };
    child.answer = counting(child, paced);
    other.answer = counting(other, unpaced);
    top.ShowWindow(SW_SHOW);
    child.ValidateRect(nullptr);
    other.ValidateRect(nullptr);
    // Only child takes part in the pacing; other is the control that has to paint at each of its
    // 50 updates.
    PacePaints(&child);
    BeginPaintPacing();
    constexpr int kChanges = 50;
    for (int i = 0; i < kChanges; ++i) {
        child.InvalidateRect(nullptr);
        child.UpdateWindow();
        other.InvalidateRect(nullptr);
        other.UpdateWindow();
    }
    EXPECT_EQ(unpaced, kChanges);
    // How many frames pass during the loop depends on the speed of the machine, so the test asks
    // only for fewer than 25 paints, not for an exact number.
    EXPECT_LT(paced, kChanges / 2);
    EXPECT_TRUE(child.GetUpdateRect(nullptr)) << "the last change waits for its frame";
    EndPaintPacing();
    // The waiting paint may arrive through the event loop, so events are processed until the
    // update area is empty.
    EXPECT_TRUE(WaitUntil([&] {
        QApplication::processEvents();
        return !child.GetUpdateRect(nullptr);
    }));
    other.DestroyWindow();
}

TEST_F(WndTest, ScrollWindowMovesPixelsOnlyInsideTheClip)
{
    CClientDC dc(&child); // client area 100 x 50
    dc.FillSolidRect(0, 0, 100, 10, RGB(255, 0, 0));
    // Drawing is done, and validating now means that the update area read at the end comes from
    // the scroll alone.
    child.ValidateRect(nullptr);
    CRect area(0, 0, 100, 50);
    CRect clip(0, 0, 50, 50);
    // Rows 0 to 9 are red across the full width. Moving down by 20 puts them at rows 20 to 29, but
    // only for x below 50, where the clip ends.
    child.ScrollWindow(0, 20, &area, &clip);
    EXPECT_EQ(dc.GetPixel(10, 25), RGB(255, 0, 0)); // moved down inside the clip
    EXPECT_EQ(dc.GetPixel(70, 5), RGB(255, 0, 0));  // outside it nothing moved
    EXPECT_EQ(dc.GetPixel(70, 25), RGB(255, 255, 255));
    CRect update;
    ASSERT_TRUE(child.GetUpdateRect(&update));
    // The area is as wide as the clip, 50, and as high as the distance moved, 20.
    EXPECT_EQ(update, CRect(0, 0, 50, 20)); // what the move uncovered
}

TEST_F(WndTest, GrowingKeepsThePixelsAndTheNewPartIsWhite)
{
    // Small pixels and pixels of a megabyte and more, which are made another way.
    for (const CSize start : {CSize(100, 50), CSize(700, 500)}) {
        SCOPED_TRACE(start.cx);
        child.MoveWindow(0, 0, start.cx, start.cy);
        CClientDC dc(&child);
        // The far corner is white before the fill, so the red found there later can only be a
        // pixel that was kept.
        EXPECT_EQ(dc.GetPixel(start.cx - 1, start.cy - 1), RGB(255, 255, 255));
        dc.FillSolidRect(0, 0, start.cx, start.cy, RGB(255, 0, 0));
        child.ValidateRect(nullptr);
        child.MoveWindow(0, 0, start.cx + 300, start.cy + 200);
        // A context made after the growth, so that the reads cover the new size: first the old
        // corner, then a point to the right of the old area and one below it.
        CClientDC grown(&child);
        EXPECT_EQ(grown.GetPixel(start.cx - 1, start.cy - 1), RGB(255, 0, 0));
        EXPECT_EQ(grown.GetPixel(start.cx + 10, 5), RGB(255, 255, 255));
        EXPECT_EQ(grown.GetPixel(5, start.cy + 10), RGB(255, 255, 255));
        // The window is made afresh at 10 x 10, so that the second round does not start from the
        // large pixels left by the first.
        child.DestroyWindow();
        ASSERT_TRUE(
            child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &top, 5));
    }
}

// A pane squeezed to no width while hidden (a splitter's lower pane switched away) misses what
// was invalidated meanwhile: given its size back, all of it is painted again.
TEST_F(WndTest, RegainedSizeIsPaintedAgainWhereASmallerSizeCutItOff)
{
    child.MoveWindow(0, 0, 100, 50);
    {
        CClientDC dc(&child);
        dc.FillSolidRect(0, 0, 100, 50, RGB(255, 0, 0));
    }
    child.ValidateRect(nullptr);
    // At width 0 there is no client area for the next invalidation to mark, so the whole 100 x 50
    // has to become out of date when the width returns.
    child.MoveWindow(0, 0, 0, 50);
    child.InvalidateRect(nullptr);
    child.MoveWindow(0, 0, 100, 50);
    CRect update;
    ASSERT_TRUE(child.GetUpdateRect(&update));
    EXPECT_EQ(update, CRect(0, 0, 100, 50));

    // Laid out again at the same size, nothing more is out of date.
    child.ValidateRect(nullptr);
    child.MoveWindow(0, 0, 100, 50);
    EXPECT_FALSE(child.GetUpdateRect(nullptr));
    // Shrinking to 60 and growing back loses only columns 60 to 99, so just that strip is out of
    // date and the rest stays valid.
    child.MoveWindow(0, 0, 60, 50);
    child.MoveWindow(0, 0, 100, 50);
    ASSERT_TRUE(child.GetUpdateRect(&update));
    EXPECT_EQ(update, CRect(60, 0, 100, 50));
}

// A framed pop-up keeps the size the program gives it unless it has a sizing border, so that
// the window manager offers no resize handle on a fixed dialog.
TEST_F(WndTest, OnlyPopUpsWithASizingBorderCanBeResizedByThePerson)
{
    for (const DWORD sizing : {DWORD{0}, WS_THICKFRAME}) {
        CWnd popup;
        ASSERT_TRUE(popup.CreateEx(0, nullptr, u"box", WS_POPUP | WS_CAPTION | sizing,
                                   CRect(10, 10, 210, 110), &top, 0));
        // The program itself must be able to resize both kinds, so the fixed one has to move its
        // limits from the original 200 x 100 to the new size.
        popup.MoveWindow(10, 10, 300, 150);
        const QWidget* frame = popup.GetWidget();
        EXPECT_EQ(frame->size(), QSize(300, 150)) << sizing;
        // Qt treats a widget with equal minimum and maximum sizes as fixed; with WS_THICKFRAME the
        // two have to differ.
        EXPECT_EQ(frame->minimumSize() == frame->maximumSize(), sizing == 0) << sizing;
        popup.DestroyWindow();
    }
}

TEST_F(WndTest, StandardBarsFollowTheirInfo)
{
    RecordingWnd wnd;
    ASSERT_TRUE(
        wnd.Create(nullptr, nullptr, WS_CHILD | WS_VSCROLL, CRect(0, 0, 100, 100), &top, 7));
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 10;
    info.nPos = 95;
    wnd.SetScrollInfo(SB_VERT, &info);
    // The limit is nMax - nPage + 1, here 99 - 10 + 1 = 90, so the requested 95 is pulled back to
    // 90.
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 90); // clamped to the scroll limit
    EXPECT_EQ(wnd.GetScrollLimit(SB_VERT), 90);
    EXPECT_EQ(wnd.GetStyle() & WS_VSCROLL, WS_VSCROLL);

    // The bar is found by its object name. The pointer is used again after later SetScrollInfo
    // calls, so those have to keep this widget and not replace it.
    QWidget* bar = wnd.GetWidget()->findChild<QWidget*>("SB_VERT");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isEnabled());

    // The page now covers the range: the bar stays but is disabled, and the window keeps
    // its size (no WM_SIZE to lay bars out again).
    size_t sizes = wnd.Messages({WM_SIZE}).size();
    // Only the range is passed on, so the page stays 10. The range 0 to 5 has 6 positions, fewer
    // than one page, which leaves nothing to scroll and moves the position to 0.
    info.fMask = SIF_RANGE;
    info.nMax = 5;
    wnd.SetScrollInfo(SB_VERT, &info);
    EXPECT_EQ(wnd.GetStyle() & WS_VSCROLL, WS_VSCROLL);
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 0);
    EXPECT_EQ(wnd.Messages({WM_SIZE}).size(), sizes);

    // The mask is still SIF_RANGE: 201 positions against a page of 10 make the bar usable again.
    info.nMax = 200;
    wnd.SetScrollInfo(SB_VERT, &info);
    EXPECT_TRUE(bar->isEnabled());

    wnd.ShowScrollBar(SB_VERT, FALSE);
    EXPECT_EQ(wnd.GetStyle() & WS_VSCROLL, 0u);
    CRect client;
    wnd.GetClientRect(&client);
    // Hiding the bar, unlike disabling it, gives its width back to the client area and is
    // announced with a WM_SIZE.
    EXPECT_EQ(client.Width(), 100);
    EXPECT_EQ(wnd.Last(WM_SIZE)->lParam, MAKELONG(100, 100));
}

} // namespace
