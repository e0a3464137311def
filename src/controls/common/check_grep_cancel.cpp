// The grep workers' cancel poll.
#include "controls/common/check_grep_cancel.h"

#include "controls/common/common_cancel_dlg.h"
#include "platform/base/progress_sink.h"
#include "platform/base/wformat.h"

#include <thread>

// Polls the dialog's state and holds the worker here while it is CANCEL_FLAG_PAUSE, so the result
// reflects the user's answer and not the open question; message is written only when the result is
// 1.
int CheckGrepCancel(ProgressSink* dialog, WCHAR* message, std::chrono::milliseconds pausePoll)
{
    if (dialog == nullptr)
        return 0;
    int state = dialog->GetState();
    while (state == CANCEL_FLAG_PAUSE) {
        std::this_thread::sleep_for(pausePoll);
        state = dialog->GetState();
    }
    if (state != CANCEL_FLAG_CANCEL)
        return 0;
    if (message != nullptr)
        wfmt_snprintf(message, kGrepMessageSize, u"中断されました\n");
    return 1;
}
