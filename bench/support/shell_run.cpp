// Starting the sqlite3 shell on a script and timing it.
#include "shell_run.h"

#include "bench_time.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

extern char** environ;

double RunSqliteShell(const std::string& db, const std::string& script, double* cpu)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The shell takes its commands from standard input; the file is opened in the child, so a
    // missing script also ends in -1.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, script.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // argv needs writable char pointers, so these strings hold copies, which must live until the
    // spawn call returns.
    std::string prog = "sqlite3";
    std::string path = db;
    std::vector<char*> argv = {prog.data(), path.data(), nullptr};
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    // A failed spawn leaves no child, so || skips wait4, which is used because it also reports the
    // usage of this one child. On -1, *cpu keeps its old value.
    if (rc != 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    const double seconds = SecondsSince(t0);
    auto of = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    if (cpu != nullptr)
        *cpu = of(usage.ru_utime) + of(usage.ru_stime);
    return seconds;
}
