// A modal loop whose dialog is not shown yet (the execution dialog's first half second) keeps a
// person's keys and clicks from the other windows of the program, as a shown one does; the
// dialog itself still takes them. Once the loop ends, the keys typed meanwhile reach the windows
// they were typed into, in their order; the clicks are gone.
#include "platform/ui/modal_block.h"

#include "recording_wnd.h"
#include "support/pump_events.h"
#include "support/qt_app.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

namespace {

int Presses(const RecordingWnd& wnd)
{
    return static_cast<int>(wnd.Messages({WM_KEYDOWN, WM_LBUTTONDOWN}).size());
}

// The letters of the keys the window saw go down, in order.
std::string KeysDown(const RecordingWnd& wnd)
{
    std::string keys;
    for (const RecordedMessage& m : wnd.log)
        if (m.message == WM_KEYDOWN)
            keys += static_cast<char>(m.wParam);
    return keys;
}

void PressKeyAndButton(RecordingWnd& wnd, Qt::Key letter = Qt::Key_A)
{
    QKeyEvent key(QEvent::KeyPress, letter, Qt::NoModifier, QString(QChar(letter)).toLower());
    QApplication::sendEvent(wnd.GetClientWidget(), &key);
    const QPointF at(5, 5);
    QMouseEvent click(QEvent::MouseButtonPress, at, wnd.GetClientWidget()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(wnd.GetClientWidget(), &click);
}

TEST(ModalBlockTest, HiddenModalLoopKeepsInputFromTheWindowsBelowUntilItEnds)
{
    EnsureTestApplication();
    RecordingWnd below;
    ASSERT_TRUE(below.Create(nullptr, u"below", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 200, 100),
                             nullptr, 0));
    RecordingWnd dialog;
    ASSERT_TRUE(dialog.Create(nullptr, u"dialog", WS_POPUP | WS_CAPTION, CRect(0, 0, 100, 50),
                              nullptr, 0));
    RecordingWnd inner;
    ASSERT_TRUE(inner.Create(nullptr, u"inner", WS_POPUP | WS_CAPTION, CRect(0, 0, 80, 40),
                             nullptr, 0));
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);

    ModalLoopStarted(dialog.GetWidget());
    EXPECT_TRUE(IsBlockedByModal(below.GetClientWidget()));
    PressKeyAndButton(below, Qt::Key_B);
    PressKeyAndButton(below, Qt::Key_C);
    EXPECT_EQ(Presses(below), 0) << "under the hidden dialog";
    PressKeyAndButton(dialog);
    EXPECT_EQ(Presses(dialog), 2) << "the dialog's own";

    // A loop inside it covers the dialog too, until it ends.
    ModalLoopStarted(inner.GetWidget());
    PressKeyAndButton(dialog, Qt::Key_D);
    EXPECT_EQ(Presses(dialog), 2) << "under the inner loop";
    ModalLoopEnded(inner.GetWidget());
    PressKeyAndButton(dialog, Qt::Key_E);
    EXPECT_EQ(KeysDown(dialog), "AE") << "the inner loop's key waits for the outer one";

    ModalLoopEnded(dialog.GetWidget());
    EXPECT_FALSE(IsBlockedByModal(below.GetClientWidget()));
    EXPECT_TRUE(PumpEventsUntil([&] { return KeysDown(below).size() >= 2; },
                                std::chrono::seconds(5)));
    EXPECT_EQ(KeysDown(below), "BC") << "typed ahead";
    EXPECT_EQ(KeysDown(dialog), "AED");
    EXPECT_TRUE(below.Messages({WM_LBUTTONDOWN}).empty()) << "a click under the loop";
    PressKeyAndButton(below);
    EXPECT_EQ(Presses(below), 4) << "after the loop";
    inner.DestroyWindow();
    dialog.DestroyWindow();
    below.DestroyWindow();
}

} // namespace
