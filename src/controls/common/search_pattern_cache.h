// CSearchPatternCache: the last compiled search pattern of a window with its options, so that
// repeated searches compile once. One per editor and grid window; UI thread only. The compiled
// pattern is owned by the cache: callers must not free it, and it lives until the next
// GetPattern with other text or options.
#pragma once

#include "platform/base/cstring.h"
#include "text/regex/regex.h"

class CSearchPatternCache {
public:
    CSearchPatternCache() = default;
    ~CSearchPatternCache();
    CSearchPatternCache(const CSearchPatternCache&) = delete;
    CSearchPatternCache& operator=(const CSearchPatternCache&) = delete;

    // Null when the pattern does not compile (the stored text and options stay as they were).
    rx_pattern* GetPattern(const WCHAR* pattern, BOOL matchCase, BOOL matchWidth, BOOL isRegex);
    void Free();

    BOOL m_marksOn = FALSE;
    CString m_pattern;
    BOOL m_matchCase = FALSE;
    BOOL m_matchWidth = FALSE;
    BOOL m_isRegex = FALSE;
    rx_pattern* m_compiled = nullptr;
};

// The compile flags of the three search options; the caller owns the result (rx_free). The
// pattern's searches stop with RX_CANCELLED when Esc is down (UI thread only).
rx_pattern* CompileSearchPattern(const WCHAR* pattern, BOOL matchCase, BOOL matchWidth,
                                 BOOL isRegex);
