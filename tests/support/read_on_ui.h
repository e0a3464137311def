// A value read on the UI thread for a test's worker: what a window shows while the worker the
// test drives waits for the UI thread to answer.
#pragma once

#include "platform/ui/message_queue.h"

template <class Read> auto ReadOnUi(Read read)
{
    decltype(read()) value{};
    LRESULT ignored;
    RunOnUiThread(
        [&] {
            value = read();
            return LRESULT{0};
        },
        &ignored);
    return value;
}
