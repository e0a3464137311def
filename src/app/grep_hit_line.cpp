// The grep result lines read back for a jump.
#include "app/grep_hit_line.h"

#include <climits>

namespace {

constexpr size_t kMaxPath = 4095;
constexpr size_t kMaxSourcePart = 99;

// The number of a run of decimal digits; false for none or one too large.
bool ReadNumber(std::u16string_view digits, int* value)
{
    if (digits.empty())
        return false;
    long long number = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return false;
        number = number * 10 + (c - u'0');
        if (number > INT_MAX)
            return false;
    }
    *value = static_cast<int>(number);
    return true;
}

} // namespace

bool ParseFileHitLine(std::u16string_view line, std::u16string* path, int* lineNumber)
{
    // The first "(digits):" ends the path: a path may hold ":" and "(" itself, the worker
    // writes the line number right after it.
    for (size_t open = line.find(u'('); open != std::u16string_view::npos;
         open = line.find(u'(', open + 1)) {
        const size_t close = line.find(u')', open + 1);
        if (close == std::u16string_view::npos)
            return false;
        if (close + 1 >= line.size() || line[close + 1] != u':')
            continue;
        if (open == 0 || open > kMaxPath ||
            !ReadNumber(line.substr(open + 1, close - open - 1), lineNumber))
            continue;
        *path = std::u16string(line.substr(0, open));
        return true;
    }
    return false;
}

bool ParseSourceHitLine(std::u16string_view line, std::u16string* type, std::u16string* name,
                        int* lineNumber)
{
    const size_t separator = line.find(u" : ");
    if (separator == std::u16string_view::npos)
        return false;
    const size_t nameStart = separator + 3;
    const size_t open = line.find(u'(', nameStart);
    if (open == std::u16string_view::npos)
        return false;
    const size_t close = line.find(u')', open + 1);
    if (close == std::u16string_view::npos)
        return false;
    if (separator > kMaxSourcePart || open - nameStart > kMaxSourcePart ||
        close - open - 1 > kMaxSourcePart)
        return false;
    if (!ReadNumber(line.substr(open + 1, close - open - 1), lineNumber))
        return false;
    *type = std::u16string(line.substr(0, separator));
    *name = std::u16string(line.substr(nameStart, open - nameStart));
    return true;
}
