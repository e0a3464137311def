/*
 * Checks that g_msg_buf is separate for each thread: a worker starts with zero and its write stays
 * its own.
 */
#include "platform/base/msg_buf.h"

#include <gtest/gtest.h>

#include <thread>

TEST(MsgBuf, EachThreadWritesItsOwnBuffer)
{
    g_msg_buf[0] = u'U';
    WCHAR seen_by_worker = 0;
    std::thread worker([&] {
        seen_by_worker = g_msg_buf[0];
        g_msg_buf[0] = u'W';
    });
    worker.join();
    EXPECT_EQ(seen_by_worker, 0);
    EXPECT_EQ(g_msg_buf[0], u'U');
}
