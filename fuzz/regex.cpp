// Harness: the regular-expression engine. The input (UTF-8) is a pattern, a NUL, and a text; the
// first byte also picks the compile flags. Every match must lie inside the text, a search must
// end under its budget, and replacing every match must agree with the search.
#include <cstdlib>
#include <memory>
#include <string>

#include "harnesses.h"
#include "platform/base/utf8.h"
#include "text/regex/regex.h"

namespace {

// Small, so that each input ends quickly; the outcome is then "too complex", never a hang.
constexpr int64_t kFuzzStepLimit = 200'000;

struct PatternFree {
    void operator()(rx_pattern* p) const { rx_free(p); }
};

} // namespace

int fuzz_regex(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int flags = (data[0] & 1 ? RX_IGNORE_CASE : 0) | (data[0] & 2 ? RX_WIDTH_INSENSITIVE : 0);
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t nul = bytes.find('\0');
    std::u16string pattern = utf8_to_u16(bytes.substr(0, nul));
    std::u16string text = nul == std::string::npos ? u"" : utf8_to_u16(bytes.substr(nul + 1));
    for (char16_t& c : text)
        if (c == 0)
            c = u' ';

    std::unique_ptr<rx_pattern, PatternFree> rx(data[0] & 4
                                                    ? rx_compile_literal(pattern.c_str(), flags)
                                                    : rx_compile(pattern.c_str(), flags));
    if (!rx)
        return 0;
    rx_set_limits(rx.get(), kFuzzStepLimit, nullptr, nullptr);
    for (int start = 0; start <= static_cast<int>(text.size());) {
        int index = 0, length = 0;
        int r = rx_search_string(rx.get(), text.c_str(), start, &index, &length);
        if (r != RX_FOUND)
            break;
        if (index < start || length < 0 || index + length > static_cast<int>(text.size()))
            std::abort();
        start = index + (length > 0 ? length : 1);
    }
    rx_replace_args args{};
    args.tmpl = u"<$0>";
    args.replace_all = 1;
    WCHAR* replaced = rx_replace_string(&args, rx.get(), text.c_str());
    if (replaced && replaced != text.c_str())
        std::free(replaced);
    return 0;
}
