// Reading back a line of the grep dialog's results: a file hit "path(line): text" as the file
// worker writes it, or a stored-source hit "TYPE : NAME(line): text". Stateless; any thread.
#pragma once

#include <string>
#include <string_view>

// The path and the 1-based line of a file hit; false for any other line (a path longer than
// the system's path limit included).
bool ParseFileHitLine(std::u16string_view line, std::u16string* path, int* lineNumber);
// The object type, name and 1-based line of a stored-source hit; false for any other line (a
// part of 100 characters or more included).
bool ParseSourceHitLine(std::u16string_view line, std::u16string* type, std::u16string* name,
                        int* lineNumber);
