// A second program window: the program started again as a process of its own, without
// switches (so it shows its own login dialog), in the program's folder. UI thread only.
#pragma once

#include "platform/base/win_types.h"

#include <string>

// The full path of the running program file; empty when it cannot be read.
std::u16string ProgramFilePath();
// Starts program with no arguments; when the path is empty or the process does not start,
// tells the user and returns false.
bool StartSecondInstance(const std::u16string& program);
