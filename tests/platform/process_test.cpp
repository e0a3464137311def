/*
 * Starts real child programs and checks what they received, where they ran and how they ended.
 * Each test has a temporary folder from the fixture, which a child can take as its working folder
 * and leave its findings in. The exit code is final only once a wait on the process handle has
 * succeeded; before that it reads as STILL_ACTIVE.
 */
#include "platform/base/process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/process_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }
    std::string folder;
};

TEST_F(ProcessTest, ArgumentsArriveIntactAndTheExitCodeIsReported)
{
    // The child writes each argument it received on a line of its own, in its folder.
    const std::u16string script = u"printf '%s\\n' \"$@\" > args.txt; pwd > where.txt; exit 3";
    // Quotes, a command substitution and a star would all change if a shell parsed the argument
    // again.
    const std::u16string tricky = u"a \"quoted\" arg; $(rm -rf /) 'single' *";
    std::u16string dir(folder.begin(), folder.end());
    PROCESS_INFORMATION info;
    // After sh -c and the script, the next word becomes $0, so "$@" holds only the last three
    // arguments; the empty one gives the blank last line of args.txt.
    ASSERT_TRUE(CreateProcess({u"sh", u"-c", script, u"sh", tricky, u"two  blanks", u""},
                              dir.c_str(), &info));
    EXPECT_NE(info.dwProcessId, 0u);
    ASSERT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 3u);
    EXPECT_TRUE(CloseHandle(info.hProcess));
    EXPECT_EQ(ReadFile(folder + "/args.txt"),
              "a \"quoted\" arg; $(rm -rf /) 'single' *\ntwo  blanks\n\n");
    EXPECT_EQ(ReadFile(folder + "/where.txt"), folder + "\n");
}

TEST_F(ProcessTest, TimedWaitOnARunningChildAndAMissingProgram)
{
    PROCESS_INFORMATION info;
    ASSERT_TRUE(CreateProcess({u"sleep", u"60"}, nullptr, &info));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 20), WAIT_TIMEOUT);
    ASSERT_TRUE(TerminateProcess(info.hProcess, 1));
    ASSERT_EQ(WaitForSingleObject(info.hProcess, 60000), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    // The 1 given to TerminateProcess is not what comes back: a child ended by signal 9 reports
    // 128 + 9 = 137.
    EXPECT_EQ(code, 128u + 9u);
    CloseHandle(info.hProcess);

    EXPECT_FALSE(CreateProcess({u"/no/such/program"}, nullptr, &info));
    EXPECT_EQ(GetLastProcessError(), ENOENT);
    EXPECT_FALSE(CreateProcess({}, nullptr, &info));
}

} // namespace
