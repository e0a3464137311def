// Run-time loading of shared libraries under the Windows names the program asks for (the
// client library above all). A Windows name maps to Linux names: "OCI.DLL" to the stand-in
// libocilite.so and the real client's libclntsh.so (then its versioned names). The folders are
// searched in turn: the client folder (SetDllDirectoryW, else the OCI_PATH environment
// variable), beside the executable, then the system's library path; in the client folder a real
// client comes before the stand-in, elsewhere after it. As on Windows, the first file found is
// the answer: when it cannot load, the search stops and module_load_error says why.
// Handles are owned by the caller until FreeLibrary. Any thread.
#pragma once

#include "platform/base/win_types.h"

#include <string>
#include <string_view>
#include <vector>

struct HINSTANCE__;
using HMODULE = HINSTANCE__*;

// Null when no candidate loads.
HMODULE LoadLibraryW(LPCWSTR name);
BOOL FreeLibrary(HMODULE module);
// The full path of a loaded library (null: the executable), cut to size - 1 characters and
// terminated; the length written, 0 when unknown.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
// Null when the library lacks the entry point.
void* GetProcAddress(HMODULE module, const char* name);
// The folder searched first; null or empty returns to the OCI_PATH environment variable.
BOOL SetDllDirectoryW(LPCWSTR folder);
// The folder SetDllDirectoryW set; empty when none is.
std::u16string module_dll_directory();

// Why this thread's last LoadLibraryW found a file but could not load it; empty otherwise.
std::string module_load_error();

enum class module_folder_kind { client_folder, elsewhere };
// The Linux file names tried for a library name in one kind of folder, in order.
std::vector<std::string> module_linux_names(std::u16string_view name, module_folder_kind kind);
// The executable's folder with a final '/'.
std::u16string module_program_folder();
