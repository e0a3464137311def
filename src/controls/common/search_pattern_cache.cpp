// CSearchPatternCache: compiles a search pattern only when its text or options change.
#include "controls/common/search_pattern_cache.h"

#include <chrono>

#include "platform/base/key_state.h"

namespace {

// How often a running search lets pending input reach the key table.
constexpr auto kInputPollInterval = std::chrono::milliseconds(50);

// The engine's cancel hook for searches on the UI thread: Esc stops them.
int EscapeCancelsSearch(void*)
{
    static auto nextPump = std::chrono::steady_clock::time_point{};
    auto now = std::chrono::steady_clock::now();
    if (now >= nextPump) {
        nextPump = now + kInputPollInterval;
        key_state_pump();
    }
    return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) ? 1 : 0;
}

} // namespace

rx_pattern* CompileSearchPattern(const WCHAR* pattern, BOOL matchCase, BOOL matchWidth,
                                 BOOL isRegex)
{
    int flags = (matchCase ? 0 : RX_IGNORE_CASE) | (matchWidth ? 0 : RX_WIDTH_INSENSITIVE);
    rx_pattern* compiled =
        isRegex ? rx_compile(pattern, flags) : rx_compile_literal(pattern, flags);
    rx_set_limits(compiled, 0, EscapeCancelsSearch, nullptr);
    return compiled;
}

CSearchPatternCache::~CSearchPatternCache()
{
    Free();
}

void CSearchPatternCache::Free()
{
    rx_free(m_compiled);
    m_compiled = nullptr;
}

rx_pattern* CSearchPatternCache::GetPattern(const WCHAR* pattern, BOOL matchCase, BOOL matchWidth,
                                            BOOL isRegex)
{
    if (pattern == nullptr)
        return nullptr;
    bool same = m_pattern.str() == pattern && !matchCase == !m_matchCase &&
                !matchWidth == !m_matchWidth && !isRegex == !m_isRegex;
    if (m_compiled != nullptr && same)
        return m_compiled;
    Free();
    m_compiled = CompileSearchPattern(pattern, matchCase, matchWidth, isRegex);
    if (m_compiled == nullptr)
        return nullptr;
    m_pattern = pattern;
    m_matchCase = matchCase;
    m_matchWidth = matchWidth;
    m_isRegex = isRegex;
    return m_compiled;
}
