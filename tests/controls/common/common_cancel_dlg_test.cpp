/*
 * Runs the cancel dialog modally on the test's thread while a worker thread drives it through a
 * ProgressSink. RunDialog gives the dialog a thread that is still suspended and a slot to publish
 * itself in; the worker reads that slot when it starts. Each worker finishes with Done, which lets
 * DoModal return. Workers look at controls through RunOnUiThread and leave their findings in
 * locals, which the test checks after the thread has been joined.
 */
#include "controls/common/common_cancel_dlg.h"

#include "platform/base/message_box.h"
#include "platform/base/suspended_thread.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/message_queue.h"
#include "support/modal_deadline.h"
#include "support/modal_recorder.h"
#include "support/pump_events.h"
#include "support/qt_app.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Runs the dialog with a worker that reaches it only through the slot, as the greps do.
struct DialogRun {
    // Null until the dialog fills it in, which has to happen before the worker runs.
    ProgressSink* slot = nullptr;
    INT_PTR modal = 0;
};

class RecordingDlg : public CCommonCancelDlg {
public:
    std::atomic<bool> done_seen{false};

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Raised before the base class handles the message, so a waiting answerer learns that Done
        // has arrived even if closing is put off.
        if (message == WM_CANCELDLG_DONE)
            done_seen = true;
        return CCommonCancelDlg::WindowProc(message, wParam, lParam);
    }
};

DialogRun RunDialog(CCommonCancelDlg& dlg, int style,
                    const std::function<void(ProgressSink*)>& work)
{
    DialogRun run;
    // The lambda reads run.slot when the thread starts, not here, where it is still null.
    SuspendedThread thread([&] { work(run.slot); });
    dlg.m_style = style;
    // The dialog receives pointers to locals of this function, so they serve this one run only.
    dlg.m_workerSlot = &run.slot;
    dlg.m_workerThread = &thread;
    ModalDeadline deadline;
    run.modal = dlg.DoModal();
    // Joining before returning ensures that everything the worker wrote to the caller's locals is
    // complete when the caller checks it.
    thread.Join();
    return run;
}

// Reads the dialog's windows on the UI thread while the worker waits.
CRect ControlRect(CCommonCancelDlg& dlg, UINT id)
{
    CRect rect;
    LRESULT ignored;
    RunOnUiThread(
        [&] {
            CWnd* control = dlg.GetDlgItem(static_cast<int>(id));
            // A control the style leaves out keeps the default rectangle, which the layout test
            // compares with CRect().
            if (control == nullptr)
                return LRESULT{0};
            // Window rectangles are in screen coordinates; converting them makes the result
            // independent of where the dialog opened.
            control->GetWindowRect(&rect);
            dlg.ScreenToClient(&rect);
            return LRESULT{1};
        },
        &ignored);
    return rect;
}

// Copies the text on the UI thread and returns an empty string if the control does not exist.
std::u16string ControlText(CCommonCancelDlg& dlg, UINT id)
{
    std::u16string text;
    LRESULT ignored;
    RunOnUiThread(
        [&] {
            if (CWnd* control = dlg.GetDlgItem(static_cast<int>(id)))
                text = control->GetWindowText();
            return LRESULT{0};
        },
        &ignored);
    return text;
}

class CommonCancelDlgTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestApplication(); }
};

TEST_F(CommonCancelDlgTest, WorkerSetsTextsAndBarAndEndsDialogWithItsResult)
{
    CCommonCancelDlg dlg;
    std::u16string line1, line2;
    LRESULT ignoredLine = 0;
    int state = -1;
    bool sawSlot = false;
    DialogRun run =
        RunDialog(dlg, CANCELDLG_STYLE_CANCEL | CANCELDLG_STYLE_PROGRESS | CANCELDLG_STYLE_LINE2,
                  [&](ProgressSink* sink) {
                      sawSlot = sink == &dlg;
                      EXPECT_EQ(ControlText(dlg, IDC_CANCELDLG_LINE1), u"msg");
                      sink->SetText(1, u"フォルダ: /tmp");
                      sink->SetText(2, u"ファイル: a.txt");
                      ignoredLine = ::SendMessage(dlg.m_hWnd, WM_CANCELDLG_SETTEXT, 3,
                                                  reinterpret_cast<LPARAM>(u"x"));
                      // After this range, two steps leave the bar at 10, which is checked once the
                      // dialog has closed.
                      sink->SetRange(5, 20);
                      sink->Step();
                      sink->Step();
                      line1 = ControlText(dlg, IDC_CANCELDLG_LINE1);
                      line2 = ControlText(dlg, IDC_CANCELDLG_LINE2);
                      state = sink->GetState();
                      // The 7 ends up in m_result, while DoModal itself returns IDOK whatever the
                      // worker's result.
                      sink->Done(7);
                  });
    EXPECT_TRUE(sawSlot);
    EXPECT_EQ(run.modal, IDOK);
    EXPECT_EQ(dlg.m_result, 7);
    EXPECT_EQ(line1, u"フォルダ: /tmp");
    EXPECT_EQ(line2, u"ファイル: a.txt");
    EXPECT_EQ(ignoredLine, 1);
    EXPECT_EQ(state, CANCEL_FLAG_RUN);
    EXPECT_EQ(dlg.m_progress.GetPos(), 10);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(CommonCancelDlgTest, LayoutFollowsStyle)
{
    struct Case {
        int style;
        bool line2, bar, button;
    };
    const Case kCases[] = {
        {CANCELDLG_STYLE_LINE2, true, false, false},
        {CANCELDLG_STYLE_PROGRESS, false, true, false},
        {CANCELDLG_STYLE_CANCEL | CANCELDLG_STYLE_LINE2, true, false, true},
    };
    for (const Case& c : kCases) {
        CCommonCancelDlg dlg;
        CRect client, line1, line2, bar, button;
        RunDialog(dlg, c.style, [&](ProgressSink* sink) {
            LRESULT ignored;
            RunOnUiThread(
                [&] {
                    dlg.GetClientRect(&client);
                    return LRESULT{0};
                },
                &ignored);
            line1 = ControlRect(dlg, IDC_CANCELDLG_LINE1);
            line2 = ControlRect(dlg, IDC_CANCELDLG_LINE2);
            bar = ControlRect(dlg, IDC_CANCELDLG_PROGRESS);
            button = ControlRect(dlg, IDCANCEL);
            // Done must come last, because the rectangles can only be read while the controls
            // exist.
            sink->Done(0);
        });
        SCOPED_TRACE(c.style);
        EXPECT_EQ(line1, CRect(10, 10, client.Width() - 10, 30));
        EXPECT_EQ(line2, c.line2 ? CRect(10, 40, client.Width() - 10, 60) : CRect());
        EXPECT_EQ(bar, c.bar ? CRect(10, 40, client.Width() - 10, 50) : CRect());
        // The button is 80 wide and centred, 20 high, with 10 left beneath it: a client width of
        // 300 puts it from 110 to 190.
        const int middle = client.Width() / 2;
        EXPECT_EQ(button,
                  c.button ? CRect(middle - 40, client.bottom - 30, middle + 40, client.bottom - 10)
                           : CRect());
    }
}

TEST_F(CommonCancelDlgTest, EnterNeverClosesAndEscAsksOnlyWithCancelButton)
{
    struct Case {
        int style;
        UINT key;
        int answer;
        size_t questions;
        int state;
    };
    // Esc without a cancel button asks nothing, and with one the answer decides between cancelling
    // and running on.
    const Case kCases[] = {
        {CANCELDLG_STYLE_CANCEL, VK_RETURN, IDYES, 0, CANCEL_FLAG_RUN},
        {CANCELDLG_STYLE_LINE2, VK_ESCAPE, IDYES, 0, CANCEL_FLAG_RUN},
        {CANCELDLG_STYLE_CANCEL, VK_ESCAPE, IDYES, 1, CANCEL_FLAG_CANCEL},
        {CANCELDLG_STYLE_CANCEL, VK_ESCAPE, IDNO, 1, CANCEL_FLAG_RUN},
    };
    for (const Case& c : kCases) {
        ModalRecorder modal;
        // Queued even where no question is expected, so the count of recorded requests alone shows
        // whether the dialog asked.
        modal.QueueAnswer(c.answer);
        CCommonCancelDlg dlg;
        int state = -1;
        DialogRun run = RunDialog(dlg, c.style, [&](ProgressSink* sink) {
            ::SendMessage(dlg.m_hWnd, WM_KEYDOWN, c.key, 0);
            // The key was sent, not posted, so any question has already been answered when the
            // state is read.
            state = sink->GetState();
            sink->Done(1);
        });
        SCOPED_TRACE(testing::Message() << c.style << " key " << c.key);
        EXPECT_EQ(run.modal, IDOK);
        EXPECT_EQ(state, c.state);
        // Asserted rather than expected, since the first request is indexed next.
        ASSERT_EQ(modal.requests().size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(modal.requests()[0].text, u"キャンセルしますか");
            EXPECT_EQ(modal.requests()[0].title, u"確認");
            EXPECT_EQ(modal.requests()[0].type, MB_YESNO | MB_ICONQUESTION);
        }
    }
}

TEST_F(CommonCancelDlgTest, CancelButtonClickAsksAndWorkerSeesPauseWhileAsking)
{
    CCommonCancelDlg dlg;
    // The -1 means the worker has not yet read the state; the answerer holds the question open
    // until this changes.
    std::atomic<int> stateWhileAsking{-1};
    std::atomic<bool> asking{false};
    ModalAnswerer previous = SetModalAnswerer([&](ModalRequest&) {
        asking = true;
        PumpEventsUntil([&] { return stateWhileAsking.load() != -1; });
        return IDYES;
    });
    int after = -1;
    RunDialog(dlg, CANCELDLG_STYLE_CANCEL, [&](ProgressSink* sink) {
        LRESULT ignored;
        RunOnUiThread(
            [&] {
                CWnd* button = dlg.GetDlgItem(IDCANCEL);
                // Posted so that this callback returns before the question opens. A sent click
                // would keep the worker waiting here while the answerer waits for the worker.
                button->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(5, 5));
                button->PostMessage(WM_LBUTTONUP, 0, MAKELONG(5, 5));
                return LRESULT{0};
            },
            &ignored);
        ASSERT_TRUE(WaitUntil([&] { return asking.load(); }));
        stateWhileAsking = sink->GetState();
        // The pause lasts until the answer is returned, so the state is read again only after it
        // ends.
        ASSERT_TRUE(WaitUntil([&] { return sink->GetState() != CANCEL_FLAG_PAUSE; }));
        after = sink->GetState();
        sink->Done(1);
    });
    // The answerer captures locals by reference, so the previous one is put back before they go
    // out of scope.
    SetModalAnswerer(previous);
    EXPECT_EQ(stateWhileAsking.load(), CANCEL_FLAG_PAUSE);
    EXPECT_EQ(after, CANCEL_FLAG_CANCEL);
}

TEST_F(CommonCancelDlgTest, DoneDuringQuestionClosesOnceAnsweredAndAnswerIsIgnored)
{
    RecordingDlg dlg;
    std::atomic<bool> asking{false};
    ModalAnswerer previous = SetModalAnswerer([&](ModalRequest&) {
        asking = true;
        // Answers only after Done has reached the dialog, which forces the overlap of question and
        // completion.
        EXPECT_TRUE(PumpEventsUntil([&] { return dlg.done_seen.load(); }));
        // Still open: the dialog waits for the answer.
        EXPECT_NE(dlg.m_hWnd, nullptr);
        return IDYES;
    });
    // Esc is posted, leaving the worker free to call Done while the question is still open.
    DialogRun run = RunDialog(dlg, CANCELDLG_STYLE_CANCEL, [&](ProgressSink* sink) {
        ::PostMessage(dlg.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
        ASSERT_TRUE(WaitUntil([&] { return asking.load(); }));
        sink->Done(3);
    });
    SetModalAnswerer(previous);
    EXPECT_EQ(run.modal, IDOK);
    EXPECT_EQ(dlg.m_result, 3);
    // The Yes came after Done, so it does not turn the state into a cancel.
    EXPECT_EQ(dlg.m_state, CANCEL_FLAG_RUN);
}

TEST(SuspendedThreadTest, RunsOnlyOnceResumedAndNeverWhenJoinedFirst)
{
    std::atomic<int> runs{0};
    {
        // Joined without Resume, the thread ends without ever calling its function.
        SuspendedThread never([&] { ++runs; });
        never.Join();
    }
    EXPECT_EQ(runs.load(), 0);
    SuspendedThread once([&] { ++runs; });
    once.Resume();
    once.Join();
    EXPECT_EQ(runs.load(), 1);
}

} // namespace
