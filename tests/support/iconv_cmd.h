// Runs the system's iconv command for differential checks of our conversions.
#pragma once

#include <string>

// Converts bytes with `iconv -f from -t to`; false when the command fails.
bool run_iconv(const char* from, const char* to, const std::string& in, std::string& out);
