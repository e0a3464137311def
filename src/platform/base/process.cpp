// Processes on posix_spawn and waitpid; a timed wait polls a pidfd where the kernel has one.
#include "platform/base/process.h"

#include "platform/base/utf8.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts child programs and tracks each through a heap-allocated handle that holds its pid and,
// once collected, its wait status. Waiting and reading the exit code both go through Reap, which
// takes the status from the system once and keeps it in the handle for later calls. A timed wait
// only watches for the end and leaves the collecting to Reap. Closing a handle whose child still
// runs passes the collecting to a detached thread.
extern char** environ;

namespace {

struct ProcessHandle {
    pid_t pid = 0;
    // Once set, the pid is spent: the system may give the number to another process, so it must
    // not be waited for or signalled again.
    bool ended = false;
    int status = 0;
};

thread_local int t_process_error = 0;

// Collects the child's status; true once it has ended.
bool Reap(ProcessHandle* process, bool block)
{
    if (process->ended)
        return true;
    int status = 0;
    pid_t got;
    do {
        got = waitpid(process->pid, &status, block ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    // 0 means the child still runs and -1 that waitpid failed; both leave the handle unchanged.
    if (got != process->pid)
        return false;
    process->ended = true;
    process->status = status;
    return true;
}

// Waits until the child's pidfd is readable (it ended) or the time is up.
void WaitReadable(pid_t pid, DWORD milliseconds)
{
    int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        pollfd entry{fd, POLLIN, 0};
        while (poll(&entry, 1, static_cast<int>(milliseconds)) < 0 && errno == EINTR) {
        }
        close(fd);
        return;
    }
    // Kernels without pidfd: look every few milliseconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    int status = 0;
    // WNOWAIT leaves the ended child waitable; without it this loop would consume the status that
    // Reap collects afterwards.
    while (std::chrono::steady_clock::now() < deadline &&
           waitpid(pid, &status, WNOHANG | WNOWAIT) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace

BOOL CreateProcess(const std::vector<std::u16string>& arguments, const WCHAR* folder,
                   PROCESS_INFORMATION* info)
{
    if (arguments.empty() || arguments[0].empty() || info == nullptr) {
        t_process_error = EINVAL;
        return FALSE;
    }
    std::vector<std::string> narrow;
    for (const std::u16string& argument : arguments)
        narrow.push_back(u16_to_utf8(argument));
    // The pointers are taken only after narrow is complete, since growing that vector moves its
    // strings and would leave earlier pointers dangling.
    std::vector<char*> argv;
    for (std::string& argument : narrow)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string dir = folder && *folder ? u16_to_utf8(folder) : std::string();
    if (!dir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = 0;
    const bool onPath = narrow[0].find('/') == std::string::npos;
    // The spawn functions return the error number instead of setting errno, so it is kept from
    // here.
    int error = onPath ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                       : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        t_process_error = error;
        return FALSE;
    }
    auto* process = new ProcessHandle;
    process->pid = pid;
    info->hProcess = process;
    info->dwProcessId = static_cast<DWORD>(pid);
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    auto* process = static_cast<ProcessHandle*>(handle);
    if (process == nullptr)
        return WAIT_FAILED;
    if (Reap(process, milliseconds == INFINITE))
        return WAIT_OBJECT_0;
    // A blocking Reap comes back false only when waitpid failed, so this is an error and not a
    // timeout.
    if (milliseconds == INFINITE)
        return WAIT_FAILED;
    if (milliseconds == 0)
        return WAIT_TIMEOUT;
    WaitReadable(process->pid, milliseconds);
    return Reap(process, false) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL GetExitCodeProcess(HANDLE handle, DWORD* exitCode)
{
    auto* process = static_cast<ProcessHandle*>(handle);
    if (process == nullptr || exitCode == nullptr)
        return FALSE;
    if (!Reap(process, false)) {
        *exitCode = STILL_ACTIVE;
        return TRUE;
    }
    // A child that exits with 3 gives 3; one ended by SIGKILL (9) gives 128 + 9 = 137.
    const int status = process->status;
    *exitCode = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status))
                                  : static_cast<DWORD>(128 + WTERMSIG(status));
    return TRUE;
}

BOOL TerminateProcess(HANDLE handle, UINT)
{
    auto* process = static_cast<ProcessHandle*>(handle);
    if (process == nullptr || process->ended)
        return FALSE;
    return kill(process->pid, SIGKILL) == 0 ? TRUE : FALSE;
}

BOOL CloseHandle(HANDLE handle)
{
    auto* process = static_cast<ProcessHandle*>(handle);
    if (process == nullptr)
        return FALSE;
    if (!Reap(process, false)) {
        // No zombie left behind: a helper waits for the child that is still running.
        pid_t pid = process->pid;
        // The pid is captured by value because the handle is deleted while the thread may still be
        // waiting.
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
    delete process;
    return TRUE;
}

int GetLastProcessError()
{
    return t_process_error;
}
