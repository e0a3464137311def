// ocilite-admin as a user runs it: passwords from standard input or a file, never from the
// command line; databases and the demo schema.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "sql_session.h"

extern char** environ;

namespace {

// Runs ocilite-admin with args, feeding `input` to its standard input; the exit code.
int admin(const std::vector<std::string>& args, const std::string& input = "")
{
    std::string tool =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ocilite-admin").string();
    int in[2];
    if (pipe(in) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{tool.data()};
    std::vector<std::string> copy = args;
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    if (rc != 0) {
        close(in[1]);
        return -1;
    }
    if (!input.empty()) {
        EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    }
    close(in[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OciliteAdmin, AccountsAndDemoFromTheCommandLine)
{
    OciliteDb db(false);
    ASSERT_TRUE(db.ok()) << db.error();
    EXPECT_EQ(admin({"create-user", OciliteDb::tns(), "alice"}, "wonder\n"), 0);
    EXPECT_EQ(db.login("ALICE", "wonder")->rc, OCI_SUCCESS);
    // A password on the command line is not taken.
    EXPECT_EQ(admin({"create-user", OciliteDb::tns(), "bob", "secret"}), 2);
    EXPECT_EQ(db.login("BOB", "secret")->rc, OCI_ERROR);
    std::string file = db.home() + "/pw.txt";
    std::ofstream(file) << "from-file\n";
    EXPECT_EQ(
        admin({"create-user", OciliteDb::tns(), "carol", "--sysdba", "--password-file", file}), 0);
    EXPECT_EQ(db.login("CAROL", "from-file", OCI_SYSDBA)->rc, OCI_SUCCESS);
    EXPECT_EQ(admin({"drop-user", OciliteDb::tns(), "carol"}), 0);
    EXPECT_EQ(db.login("CAROL", "from-file")->rc, OCI_ERROR);

    EXPECT_EQ(admin({"create-db", "SECOND"}), 0);
    EXPECT_EQ(admin({"load-demo", "SECOND"}), 0);
    EXPECT_EQ(admin({"load-demo", "NOSUCH"}), 1);
    EXPECT_TRUE(std::filesystem::exists(db.home() + "/SECOND/catalog.db"));
}

} // namespace
