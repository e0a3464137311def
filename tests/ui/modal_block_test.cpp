// A modal loop whose dialog is not shown yet (the execution dialog's first half second) keeps a
// person's keys and clicks from the other windows of the program, as a shown one does; the
// dialog itself still takes them. Once the loop ends, the keys typed meanwhile reach the windows
// they were typed into, in their order, each making its shortcut check then; the clicks are
// gone, and with them the keys typed after a click. A dialog that shows takes the keys typed
// while it was coming up; so does the end of long work that only sampled the keys hand them
// back in order, after the ones held before.
#include "platform/ui/modal_block.h"

#include "platform/base/key_state.h"
#include "platform/ui/message_queue.h"

#include "recording_wnd.h"
#include "support/pump_events.h"
#include "support/qt_app.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>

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

void PressKey(RecordingWnd& wnd, Qt::Key letter)
{
    QKeyEvent key(QEvent::KeyPress, letter, Qt::NoModifier, QString(QChar(letter)).toLower());
    QApplication::sendEvent(wnd.GetClientWidget(), &key);
}

void PressKeyAndButton(RecordingWnd& wnd, Qt::Key letter = Qt::Key_A)
{
    PressKey(wnd, letter);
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
    ASSERT_TRUE(
        dialog.Create(nullptr, u"dialog", WS_POPUP | WS_CAPTION, CRect(0, 0, 100, 50), nullptr, 0));
    RecordingWnd inner;
    ASSERT_TRUE(
        inner.Create(nullptr, u"inner", WS_POPUP | WS_CAPTION, CRect(0, 0, 80, 40), nullptr, 0));
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);

    ModalLoopStarted(dialog.GetWidget());
    EXPECT_TRUE(IsBlockedByModal(below.GetClientWidget()));
    PressKey(below, Qt::Key_B);
    PressKey(below, Qt::Key_C);
    EXPECT_EQ(Presses(below), 0) << "under the hidden dialog";
    PressKeyAndButton(dialog);
    EXPECT_EQ(Presses(dialog), 2) << "the dialog's own";

    // A loop inside it covers the dialog too, until it ends.
    ModalLoopStarted(inner.GetWidget());
    PressKey(dialog, Qt::Key_D);
    EXPECT_EQ(Presses(dialog), 2) << "under the inner loop";
    ModalLoopEnded(inner.GetWidget());
    PressKeyAndButton(dialog, Qt::Key_E);
    EXPECT_EQ(KeysDown(dialog), "AE") << "the inner loop's key waits behind the outer one's";
    PressKeyAndButton(below, Qt::Key_X);
    PressKey(below, Qt::Key_Y);

    ModalLoopEnded(dialog.GetWidget());
    EXPECT_FALSE(IsBlockedByModal(below.GetClientWidget()));
    EXPECT_TRUE(
        PumpEventsUntil([&] { return KeysDown(dialog).size() >= 3; }, std::chrono::seconds(5)));
    EXPECT_EQ(KeysDown(below), "BCX") << "typed ahead; Y came after a click";
    EXPECT_EQ(KeysDown(dialog), "AED");
    EXPECT_TRUE(below.Messages({WM_LBUTTONDOWN}).empty()) << "a click under the loop";
    PressKeyAndButton(below);
    EXPECT_EQ(Presses(below), 5) << "after the loop";
    inner.DestroyWindow();
    dialog.DestroyWindow();
    below.DestroyWindow();
}

// A key typed ahead makes its shortcut check when it is handed back, as it would have when typed:
// a shortcut takes it, and the window never sees it go down.
TEST(ModalBlockTest, KeysTypedAheadKeepTheirShortcutsWhenHandedBack)
{
    EnsureTestApplication();
    RecordingWnd below;
    ASSERT_TRUE(below.Create(nullptr, u"below", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 200, 100),
                             nullptr, 0));
    RecordingWnd dialog;
    ASSERT_TRUE(
        dialog.Create(nullptr, u"dialog", WS_POPUP | WS_CAPTION, CRect(0, 0, 100, 50), nullptr, 0));
    int fired = 0;
    // The window owns its shortcut.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), below.GetClientWidget());
    shortcut->setContext(Qt::ApplicationShortcut);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++fired; });

    ModalLoopStarted(dialog.GetWidget());
    PressKey(below, Qt::Key_B);
    QKeyEvent ctrlK(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier, QString(QChar(11)));
    QApplication::sendEvent(below.GetClientWidget(), &ctrlK);
    PressKey(below, Qt::Key_C);
    EXPECT_EQ(fired, 0) << "under the hidden dialog";
    ModalLoopEnded(dialog.GetWidget());
    EXPECT_TRUE(
        PumpEventsUntil([&] { return KeysDown(below).size() >= 2; }, std::chrono::seconds(5)));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(KeysDown(below), "BC");
    dialog.DestroyWindow();
    below.DestroyWindow();
}

// Save's question comes up slowly: Tab Tab Return typed meanwhile into the document are the
// question's, as they would be had it shown at once.
TEST(ModalBlockTest, KeysTypedWhileADialogComesUpAreItsOwnOnceShown)
{
    EnsureTestApplication();
    RecordingWnd below;
    ASSERT_TRUE(below.Create(nullptr, u"below", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 200, 100),
                             nullptr, 0));
    RecordingWnd dialog;
    ASSERT_TRUE(
        dialog.Create(nullptr, u"dialog", WS_POPUP | WS_CAPTION, CRect(0, 0, 100, 50), nullptr, 0));
    dialog.GetWidget()->setWindowModality(Qt::ApplicationModal);
    ModalLoopStarted(dialog.GetWidget());
    PressKey(below, Qt::Key_B);
    PressKey(below, Qt::Key_C);
    dialog.ShowWindow(SW_SHOW);
    dialog.SetFocus();
    EXPECT_TRUE(
        PumpEventsUntil([&] { return KeysDown(dialog).size() >= 2; }, std::chrono::seconds(5)));
    EXPECT_EQ(KeysDown(dialog), "BC");
    EXPECT_EQ(KeysDown(below), "");
    ModalLoopEnded(dialog.GetWidget());
    dialog.DestroyWindow();
    below.DestroyWindow();
}

// A click on a document while long work runs is dropped (it was meant for what is under the
// mouse then); the keys typed after it would land where the person did not put them, so they go
// with it. Keys typed before the click are kept, and keys typed once the work is over arrive.
TEST(ModalBlockTest, KeysTypedAfterAClickDroppedDuringLongWorkGoWithIt)
{
    EnsureTestApplication();
    InitWindowLayer();
    RecordingWnd wnd;
    ASSERT_TRUE(
        wnd.Create(nullptr, u"wnd", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    QWidget* client = wnd.GetClientWidget();
    auto post = [client](Qt::Key key) {
        QCoreApplication::postEvent(client, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier,
                                                          QString(QChar(key)).toLower()));
    };
    post(Qt::Key_A);
    const QPointF at(5, 5);
    QCoreApplication::postEvent(client, new QMouseEvent(QEvent::MouseButtonPress, at,
                                                        client->mapToGlobal(at), Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    post(Qt::Key_Q);
    post(Qt::Key_Q);
    key_state_pump();
    key_state_clear();
    EXPECT_TRUE(PumpEventsUntil([&] { return !KeysDown(wnd).empty(); }, std::chrono::seconds(5)));
    EXPECT_EQ(KeysDown(wnd), "A");
    EXPECT_TRUE(wnd.Messages({WM_LBUTTONDOWN}).empty());
    PressKeyAndButton(wnd, Qt::Key_D);
    EXPECT_EQ(KeysDown(wnd), "AD") << "after the work";
    wnd.DestroyWindow();
}

} // namespace
