// Helpers shared by the regular-expression tests.
#include "regex_support.h"

#include "support/u16.h"

// Searches one string with a compiled pattern and copies positions and groups into an RxOutcome,
// which the other overload wraps with compile and free, and which describe() turns into text for
// failure messages.
RxOutcome rx_run(rx_pattern* p, const char16_t* text, int from)
{
    RxOutcome o;
    rx_string_source src;
    rx_init_string_ops(&src, text);
    rx_pos s{}, e{};
    o.rc = rx_search(p, &src.ops, {0, from}, {-1, -1}, &s, &e);
    if (o.rc != RX_FOUND)
        return o;
    o.start = s.col;
    o.end = e.col;
    for (int g = 0; g < p->group_count; ++g) {
        const rx_submatch& sm = p->last_submatches[g];
        // A negative length marks an unset group; zero is a group that matched empty.
        if (sm.length < 0)
            o.groups.emplace_back(std::nullopt);
        else
            o.groups.emplace_back(std::u16string(text + sm.start_col, text + sm.end_col));
    }
    return o;
}

RxOutcome rx_run(const char16_t* pattern, int flags, const char16_t* text, int from)
{
    rx_pattern* p = rx_compile(pattern, flags);
    if (p == nullptr)
        return {kCompileError, -1, -1, {}};
    RxOutcome o = rx_run(p, text, from);
    // Freeing here is fine because the outcome holds copies of the group text.
    rx_free(p);
    return o;
}

std::string describe(const RxOutcome& o)
{
    if (o.rc == kCompileError)
        return "compile error";
    std::string s = "rc=" + std::to_string(o.rc);
    if (o.rc != RX_FOUND)
        return s;
    s += " [" + std::to_string(o.start) + "," + std::to_string(o.end) + ")";
    for (const auto& g : o.groups)
        s += g ? " '" + to_utf8(*g) + "'" : " unset";
    return s;
}
