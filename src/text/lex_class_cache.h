// Lexical classes of text positions (code, comments, quoted literals) and the per-row cache
// that lets the bracket search, the splitter and the painter ask CEditData::GetLexClassAt for
// many columns of one row without rescanning it. The caller owns the cache; one thread at a time.
#pragma once

#include <memory>

inline constexpr int LEX_CODE = 1;
inline constexpr int LEX_BLOCK_COMMENT = 2;
inline constexpr int LEX_LINE_COMMENT = 3;
inline constexpr int LEX_QUOTED = 4;

class CLexClassCache {
public:
    static constexpr int kInlineSize = 256;
    static constexpr int kFirstHeapSize = 1024;

    CLexClassCache() = default;
    CLexClassCache(const CLexClassCache&) = delete;
    CLexClassCache& operator=(const CLexClassCache&) = delete;

    // Forgets the row; the heap buffer is kept for the next one.
    void Reset(int row)
    {
        m_row = row;
        m_len = 0;
        m_pos = 0;
    }
    unsigned char* Classes() { return m_heap ? m_heap.get() : m_inline; }
    // Makes room for `units` classes; false when the buffer cannot grow.
    bool Reserve(int units);

    int m_row = -1;  // the row described, -1 none
    int m_len = 0;   // units whose class is recorded
    int m_pos = 0;   // scan point: the next token starts here
    int m_state = 0; // LEX_* in force at the scan point

private:
    unsigned char m_inline[kInlineSize] = {};
    std::unique_ptr<unsigned char[]> m_heap;
    int m_capacity = kInlineSize;
};
