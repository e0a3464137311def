// The calling thread's last error code, which the platform calls that fail leave behind (the
// printer services, the printer context), and the text a person is shown for it. Each thread
// has its own code.
#pragma once

#include "platform/base/win_types.h"

#include <string>

inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_WRITE_FAULT = 29;
inline constexpr DWORD ERROR_OPEN_FAILED = 110;
inline constexpr DWORD ERROR_DISK_FULL = 112;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_CANCELLED = 1223;
inline constexpr DWORD ERROR_INVALID_PRINTER_NAME = 1801;
inline constexpr DWORD ERROR_PRINT_CANCELLED = 63;

DWORD GetLastError();
void SetLastError(DWORD code);
// The text for a code, one line without a final line break; a code without a text of its own
// gives its number.
std::u16string SystemErrorText(DWORD code);
