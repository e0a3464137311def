#include "platform/base/message_box.h"
#include "platform/ui/message_queue.h"

#include "support/modal_recorder.h"
#include "support/qt_app.h"

#include <QApplication>
#include <QDeadlineTimer>

#include <atomic>
#include <thread>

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
