// Shared helpers of the regular-expression tests: run a pattern over a string and read the
// match and its groups as text.
#pragma once

#include "text/regex/regex.h"

#include <optional>
#include <string>
#include <vector>

struct RxOutcome {
    int rc = 0; // search result, or kCompileError
    int start = -1;
    int end = -1;
    std::vector<std::optional<std::u16string>> groups;
};

inline constexpr int kCompileError = -100;

RxOutcome rx_run(const char16_t* pattern, int flags, const char16_t* text, int from = 0);
// Same for an already compiled pattern.
RxOutcome rx_run(rx_pattern* pattern, const char16_t* text, int from = 0);
std::string describe(const RxOutcome& o);
