#include "platform/base/message_box.h"
#include "platform/ui/message_queue.h"

#include "support/key_burst.h"
#include "support/modal_deadline.h"
#include "support/modal_recorder.h"
#include "support/pump_events.h"
#include "support/qt_app.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

TEST(MessageBox, AnswererRepliesAndRecordsEachBox)
{
    ModalRecorder recorder(IDOK);
    recorder.QueueAnswer(IDNO);
    EXPECT_EQ(MessageBox(nullptr, u"保存しますか?", u"確認", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(AfxMessageBox(u"メモリが確保できません", MB_ICONINFORMATION), IDOK);
    ASSERT_EQ(recorder.requests().size(), 2u);
    const ModalRequest& first = recorder.requests()[0];
    EXPECT_EQ(first.kind, "MessageBox");
    EXPECT_EQ(first.title, u"確認");
    EXPECT_EQ(first.text, u"保存しますか?");
    EXPECT_EQ(first.type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(first.type & MB_ICONMASK, MB_ICONQUESTION);
    EXPECT_EQ(recorder.requests()[1].title, kAppTitle);
}

TEST(MessageBox, RecorderRestoresThePreviousAnswerer)
{
    ModalRecorder outer(IDYES);
    {
        ModalRecorder inner(IDCANCEL);
        EXPECT_EQ(MessageBox(nullptr, u"x", u"t", MB_YESNOCANCEL), IDCANCEL);
    }
    EXPECT_EQ(MessageBox(nullptr, u"y", u"t", MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(outer.requests().size(), 1u);
}

TEST(MessageBox, WorkerThreadIsAnsweredOnTheUiThread)
{
    QApplication& app = EnsureTestApplication();
    InitWindowLayer();
    std::thread::id answered_on;
    ModalAnswerer previous = SetModalAnswerer([&](ModalRequest&) {
        answered_on = std::this_thread::get_id();
        return IDRETRY;
    });
    std::atomic<int> result{0};
    std::thread worker([&] { result = MessageBox(nullptr, u"x", u"Error", MB_RETRYCANCEL); });
    QDeadlineTimer deadline(30000);
    while (result == 0 && !deadline.hasExpired())
        app.processEvents(QEventLoop::AllEvents, 50);
    worker.join();
    SetModalAnswerer(std::move(previous));
    EXPECT_EQ(result, IDRETRY);
    EXPECT_EQ(answered_on, std::this_thread::get_id());
}

namespace {

// Asks a real box (no answerer) and runs act on it once it shows, with the keys in it.
int AskAndAct(const std::u16string& text, UINT type, const std::function<void(QWidget*)>& act)
{
    EnsureTestApplication();
    InitWindowLayer();
    ModalDeadline deadline;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr || !box->isVisible())
            return;
        poll.stop();
        box->activateWindow();
        PumpEventsUntil([box] { return box->isActiveWindow(); }, std::chrono::seconds(5));
        act(box);
    });
    poll.start(1);
    return MessageBox(nullptr, text.c_str(), u"確認", type);
}

} // namespace

// Each button's letter presses it, typed alone or with Alt, in every set of buttons.
TEST(MessageBox, LetterOrAltLetterPressesTheButtonItMarks)
{
    const struct {
        UINT type;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int answer;
    } kCases[] = {
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION, Qt::Key_N, Qt::NoModifier, IDNO},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION, Qt::Key_N, Qt::AltModifier, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, Qt::Key_Y, Qt::NoModifier, IDYES},
        {MB_YESNO, Qt::Key_Y, Qt::AltModifier, IDYES},
        {MB_ABORTRETRYIGNORE, Qt::Key_I, Qt::NoModifier, IDIGNORE},
        {MB_ABORTRETRYIGNORE, Qt::Key_A, Qt::AltModifier, IDABORT},
        {MB_RETRYCANCEL, Qt::Key_R, Qt::NoModifier, IDRETRY},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(AskAndAct(u"保存しますか?", c.type,
                            [&](QWidget* box) {
                                QWidget* keys = QApplication::focusWidget();
                                QTest::keyClick(keys != nullptr ? keys : box, c.key, c.modifiers);
                                // A box the letter left open is closed, so the answer tells.
                                if (!PumpEventsUntil(
                                        [box] { return QApplication::activeModalWidget() != box; },
                                        std::chrono::seconds(5)))
                                    QTest::keyClick(box, Qt::Key_Escape);
                            }),
                  c.answer)
            << c.type << " " << c.key;
}

// Tab Return typed with the key that asks the question, still queued in the window system when
// the box comes, are the box's: the second button is pressed, and the document they were typed
// into gets none of them.
TEST(MessageBox, KeysQueuedBeforeTheBoxShowsAreItsOwn)
{
    EnsureTestApplication();
    InitWindowLayer();
    QLineEdit document;
    document.show();
    document.activateWindow();
    ASSERT_TRUE(PumpEventsUntil([&] { return document.hasFocus(); }, std::chrono::seconds(5)));
    QueueKeyFromWindowSystem(document.windowHandle(), Qt::Key_Tab);
    QueueKeyFromWindowSystem(document.windowHandle(), Qt::Key_Return);
    const int answer = AskAndAct(u"保存しますか?", MB_YESNOCANCEL, [](QWidget* box) {
        // A box the keys left open is closed, so the answer tells.
        if (!PumpEventsUntil([box] { return QApplication::activeModalWidget() != box; },
                             std::chrono::seconds(5)))
            QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(answer, IDNO);
    EXPECT_TRUE(document.text().isEmpty()) << document.text().toStdString();
}

// A text far taller than the screen (a macro's) keeps the box on the screen with its buttons in
// it, whether the text is one long word or many lines.
TEST(MessageBox, TallTextKeepsTheBoxAndItsButtonsOnTheScreen)
{
    std::u16string lines;
    for (int i = 0; i < 2000; ++i)
        lines += u"line\n";
    const std::u16string kTexts[] = {std::u16string(20000, u'x'), lines};
    for (const std::u16string& text : kTexts) {
        QRect shown;
        QRect screen;
        std::vector<QRect> buttons;
        EXPECT_EQ(AskAndAct(text, MB_OK,
                            [&](QWidget* box) {
                                shown = box->frameGeometry();
                                screen = box->screen()->availableGeometry();
                                for (QPushButton* b : box->findChildren<QPushButton*>())
                                    buttons.push_back(QRect(b->mapTo(box, QPoint(0, 0)), b->size()));
                                QTest::keyClick(box, Qt::Key_Return);
                            }),
                  IDOK);
        EXPECT_LE(shown.height(), screen.height()) << text.size();
        EXPECT_LE(shown.width(), screen.width()) << text.size();
        ASSERT_FALSE(buttons.empty());
        for (const QRect& b : buttons)
            EXPECT_TRUE(QRect(QPoint(0, 0), shown.size()).contains(b)) << text.size();
    }
}
