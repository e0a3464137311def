// Large blocks of UTF-16 that the rows of a loaded text are slices of (LINE_BLOCK_TEXT): a few
// allocations of megabytes instead of one pool block, header and rounding per row. Owned by one
// text model and freed with its rows (ClearText, destruction). One thread at a time.
#pragma once

#include "platform/base/win_types.h"

#include <cstddef>
#include <vector>

class CTextBlocks {
public:
    CTextBlocks() = default;
    ~CTextBlocks();
    CTextBlocks(const CTextBlocks&) = delete;
    CTextBlocks& operator=(const CTextBlocks&) = delete;

    // Room for n units after what was taken last (in a new block when they do not fit); null
    // when out of memory.
    WCHAR* Take(std::size_t n);
    // Units that the next Take can have without starting a new block.
    std::size_t Room() const { return m_blocks.empty() ? 0 : m_blocks.back().size - m_used; }
    // Gives the pages of the newest block that no slice reached back to the system (a huge page
    // is made resident whole); a later Take may still use them.
    void ReleaseSpare();
    // Every slice taken becomes invalid.
    void FreeAll();

private:
    struct Block {
        WCHAR* units;
        std::size_t size;
    };
    std::vector<Block> m_blocks;
    std::size_t m_used = 0; // units taken from the newest block
};
