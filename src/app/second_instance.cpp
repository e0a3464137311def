// The second program window.
#include "app/second_instance.h"

#include "platform/base/message_box.h"
#include "platform/base/module.h"
#include "platform/base/process.h"

#include <vector>

// Reads the running program's path and starts a given program as a separate process, reporting a
// failed start in a message box.
std::u16string ProgramFilePath()
{
    std::vector<WCHAR> path(4096);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A failed call returns length 0, which gives the empty path that StartSecondInstance refuses.
    return std::u16string(path.data(), length);
}

bool StartSecondInstance(const std::u16string& program)
{
    PROCESS_INFORMATION info;
    if (program.empty() || !CreateProcess({program}, module_program_folder().c_str(), &info)) {
        MessageBox(nullptr, u"新しいウィンドウの作成に失敗しました", u"Error",
                   MB_OK | MB_ICONERROR);
        return false;
    }
    CloseHandle(info.hProcess);
    return true;
}
