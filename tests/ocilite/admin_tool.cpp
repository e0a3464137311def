// Starting ocilite-admin with a pipe on its standard input and its complaints silenced.
#include "admin_tool.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

extern char** environ;

int run_ocilite_admin(const std::vector<std::string>& args, const std::string& input)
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
    // A tool that exits before it reads all its input fails the call; SIGPIPE would end the
    // test program instead.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    bool fed = input.empty() ||
               write(in[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
    close(in[1]);
    sigaction(SIGPIPE, &previous, nullptr);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !fed)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
