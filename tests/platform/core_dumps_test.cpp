/*
 * Calls DisableCoreDumps in a forked child, which checks its own core limits and dumpable flag and
 * hands the verdict to the parent as its exit status.
 */
#include "platform/base/core_dumps.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In a child, so that the test program itself keeps its settings.
TEST(CoreDumps, TheProcessLeavesNoCoreAndNoReadableMemory)
{
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{};
        bool ok = DisableCoreDumps() && getrlimit(RLIMIT_CORE, &limit) == 0 &&
                  limit.rlim_cur == 0 && limit.rlim_max == 0 && prctl(PR_GET_DUMPABLE) == 0;
        // _exit skips the exit handlers and stream flushing inherited from the parent, which must
        // run only there.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
