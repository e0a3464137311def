// The node arena of a compiled pattern: nodes, class records, names and tables are cut from
// 1 KB blocks and released together with the pattern.
#include "text/regex/node.h"

#include <cstdlib>
#include <cstring>

namespace {
// Allocation moves an offset through the newest block, and a request that does not fit starts a
// new block linked to the older ones. rx_new_node takes its memory the same way, and rx_arena_free
// follows the links back. The offset and capacity live in the pattern, so one pattern's
// allocations must not overlap in time.
constexpr size_t kBlockSize = 1024;
constexpr size_t kAlign = alignof(std::max_align_t);

size_t header_size()
{
    // Rounded up so that the data after the header stays aligned: with an alignment of 16, a size
    // of 8 becomes 16.
    return (sizeof(rx_arena_block) + kAlign - 1) & ~(kAlign - 1);
}
} // namespace

void* rx_arena_alloc(rx_pattern* pattern, size_t bytes)
{
    bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
    if (pattern->arena == nullptr || static_cast<size_t>(pattern->arena_used) + bytes >
                                         static_cast<size_t>(pattern->arena_capacity)) {
        // The unused tail of the previous block is given up.
        size_t capacity = bytes > kBlockSize ? bytes : kBlockSize;
        if (capacity > 0x7FFFFFFF)
            return nullptr;
        auto* block = static_cast<rx_arena_block*>(std::malloc(header_size() + capacity));
        if (block == nullptr)
            return nullptr;
        block->prev = pattern->arena;
        pattern->arena = block;
        pattern->arena_capacity = static_cast<int32_t>(capacity);
        pattern->arena_used = 0;
    }
    char* base = reinterpret_cast<char*>(pattern->arena) + header_size();
    void* p = base + pattern->arena_used;
    pattern->arena_used += static_cast<int32_t>(bytes);
    std::memset(p, 0, bytes);
    return p;
}

rx_node* rx_new_node(rx_pattern* pattern, int32_t kind)
{
    auto* node = static_cast<rx_node*>(rx_arena_alloc(pattern, sizeof(rx_node)));
    if (node == nullptr)
        return nullptr;
    node->kind = kind;
    // A negative max means no upper limit on a repeat.
    node->max = -1;
    node->id = pattern->node_counter++;
    return node;
}

void rx_arena_free(rx_pattern* pattern)
{
    rx_arena_block* block = pattern->arena;
    while (block) {
        rx_arena_block* prev = block->prev;
        std::free(block);
        block = prev;
    }
    // A null arena makes the next allocation start a block, whatever the old counts say.
    pattern->arena = nullptr;
}
