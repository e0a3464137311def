// A modal loop whose dialog is not shown yet (the execution dialog's first half second) keeps a
// person's keys and clicks from the other windows of the program, as a shown one does; the
// dialog itself still takes them, and everything reaches the windows again once the loop ends.
#include "platform/ui/modal_block.h"

#include "recording_wnd.h"
#include "support/qt_app.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

int Presses(const RecordingWnd& wnd)
{
    return static_cast<int>(wnd.Messages({WM_KEYDOWN, WM_LBUTTONDOWN}).size());
}

void PressKeyAndButton(RecordingWnd& wnd)
{
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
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
    PressKeyAndButton(below);
    EXPECT_EQ(Presses(below), 0) << "under the hidden dialog";
    PressKeyAndButton(dialog);
    EXPECT_EQ(Presses(dialog), 2) << "the dialog's own";

    // A loop inside it covers the dialog too, until it ends.
    ModalLoopStarted(inner.GetWidget());
    PressKeyAndButton(dialog);
    EXPECT_EQ(Presses(dialog), 2) << "under the inner loop";
    ModalLoopEnded(inner.GetWidget());
    PressKeyAndButton(dialog);
    EXPECT_EQ(Presses(dialog), 4);

    ModalLoopEnded(dialog.GetWidget());
    EXPECT_FALSE(IsBlockedByModal(below.GetClientWidget()));
    PressKeyAndButton(below);
    EXPECT_EQ(Presses(below), 2) << "after the loop";
    inner.DestroyWindow();
    dialog.DestroyWindow();
    below.DestroyWindow();
}

} // namespace
