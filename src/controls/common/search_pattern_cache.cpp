// CSearchPatternCache: compiles a search pattern only when its text or options change.
#include "controls/common/search_pattern_cache.h"

rx_pattern* CompileSearchPattern(const WCHAR* pattern, BOOL matchCase, BOOL matchWidth,
                                 BOOL isRegex)
{
    int flags = (matchCase ? 0 : RX_IGNORE_CASE) | (matchWidth ? 0 : RX_WIDTH_INSENSITIVE);
    return isRegex ? rx_compile(pattern, flags) : rx_compile_literal(pattern, flags);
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
