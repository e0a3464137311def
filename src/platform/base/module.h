// Run-time loading of shared libraries under the Windows names the program asks for (the
// client library above all): a Windows name maps to Linux names ("OCI.DLL" -> libocilite.so,
// then the real client's libclntsh.so), each searched in the DLL folder (SetDllDirectoryW, else
// the OCI_PATH environment variable), beside the executable, then in the system paths.
// Handles are owned by the caller until FreeLibrary. Any thread may call.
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
// Null when the library lacks the entry point.
void* GetProcAddress(HMODULE module, const char* name);
// The folder searched first; null or empty returns to the default.
BOOL SetDllDirectoryW(LPCWSTR folder);

// The Linux file names tried for a library name, in order.
std::vector<std::string> module_linux_names(std::u16string_view name);
// The executable's folder with a final '/'.
std::u16string module_program_folder();
