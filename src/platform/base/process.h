// CreateProcess on posix_spawn: a program started with an argument vector (never a command line
// through a shell), waited for with a time limit, and its exit code read. A program name
// without "/" is looked up on PATH. Handles belong to the caller, who closes them. Any thread;
// one handle is used by one thread at a time.
#pragma once

#include "platform/base/win_types.h"

#include <string>
#include <vector>

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
inline constexpr DWORD STILL_ACTIVE = 259;

struct PROCESS_INFORMATION {
    HANDLE hProcess = nullptr;
    DWORD dwProcessId = 0;
};

// arguments[0] is the program; folder (may be null or empty) becomes the child's current
// folder. FALSE when the program cannot be started (GetLastProcessError tells why).
BOOL CreateProcess(const std::vector<std::u16string>& arguments, const WCHAR* folder,
                   PROCESS_INFORMATION* info);
// WAIT_OBJECT_0 once the process has ended, WAIT_TIMEOUT when it still runs after
// milliseconds, WAIT_FAILED for a bad handle.
DWORD WaitForSingleObject(HANDLE process, DWORD milliseconds);
// The exit code (a signal that ended it: 128 + the signal), or STILL_ACTIVE while it runs.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);
// Ends the process at once (SIGKILL; its exit code then reads 128 + 9, not exitCode).
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// Frees the handle; a process still running goes on and is reaped when it ends.
BOOL CloseHandle(HANDLE process);
// The errno of the last failed CreateProcess on this thread.
int GetLastProcessError();
