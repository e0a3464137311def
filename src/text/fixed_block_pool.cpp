// Fixed-size block pools: blocks cut from the newest chunk in turn, freed ones kept on a list.
#include "text/fixed_block_pool.h"

#include "platform/base/large_region.h"
#include "platform/base/message_box.h"
#include "text/alloc_fail_hook.h"

#include <sanitizer/asan_interface.h>

#include <cstdlib>
#include <cstring>

// Hands out equal blocks from large chunks under one lock per pool. Alloc and AllocMany take freed
// blocks first, then cut from the newest chunk, and call GrowLocked when that is used up. A free
// block stores the link to the next one in its own first bytes, so the list needs no extra memory.
// Chunks go back to the heap only in FreeAll.
constinit CFixedBlockPool g_SmallBlockPool(kSmallBlockSize, kSmallBlocksPerChunk);

// A block must have room for the link and keep pointers aligned: with 8-byte pointers, a size of 5
// gives 8 and 20 gives 24.
std::size_t CFixedBlockPool::GetBlockStride() const
{
    constexpr std::size_t link = sizeof(void*);
    std::size_t size = m_blockSize < link ? link : m_blockSize;
    return (size + link - 1) / link * link;
}

// The caller must hold m_lock, which is not recursive. On failure it returns 1 and the pool stays
// as it was.
int CFixedBlockPool::GrowLocked(bool bulk)
{
    const std::size_t stride = GetBlockStride();
    const std::size_t blocks =
        bulk && kBulkChunkBytes / stride > static_cast<std::size_t>(m_blocksPerChunk)
            ? kBulkChunkBytes / stride
            : static_cast<std::size_t>(m_blocksPerChunk);
    // A whole number of strides, so m_cut lands exactly on m_cutEnd and a test for equality is
    // enough.
    const std::size_t bytes = stride * blocks;
    auto* node = static_cast<Node*>(std::malloc(sizeof(Node)));
    void* memory = bulk ? AllocHugeAligned(bytes) : std::malloc(bytes);
    if (node == nullptr || memory == nullptr) {
        std::free(node);
        std::free(memory);
        return 1;
    }
    char* chunk = static_cast<char*>(memory);
    node->chunk = chunk;
    node->bytes = bytes;
    node->next = m_chunks;
    m_chunks = node;
    // What is left of the chunk being cut goes on the free list.
    for (; m_cut != m_cutEnd; m_cut += stride) {
        std::memcpy(m_cut, &m_free, sizeof(void*));
        m_free = m_cut;
    }
    // Blocks are cut from the new chunk as they are asked for: loading a big file then touches
    // each record's memory once, when it is filled.
    m_cut = chunk;
    m_cutEnd = chunk + bytes;
    // Free blocks are poisoned for the address sanitizer, so a use after free shows.
    ASAN_POISON_MEMORY_REGION(chunk, bytes);
    return 0;
}

int CFixedBlockPool::Grow()
{
    if (AllocShouldFail())
        return 1;
    std::lock_guard<std::mutex> guard(m_lock);
    return GrowLocked(false);
}

void* CFixedBlockPool::Alloc()
{
    if (AllocShouldFail())
        return nullptr;
    std::lock_guard<std::mutex> guard(m_lock);
    const std::size_t stride = GetBlockStride();
    if (m_free != nullptr) {
        void* block = m_free;
        // The link lies inside the poisoned block, so access must be opened before it is read.
        ASAN_UNPOISON_MEMORY_REGION(block, stride);
        std::memcpy(&m_free, block, sizeof(void*));
        return block;
    }
    if (m_cut == m_cutEnd && GrowLocked(false) != 0)
        return nullptr;
    void* block = m_cut;
    m_cut += stride;
    ASAN_UNPOISON_MEMORY_REGION(block, stride);
    return block;
}

// Takes the lock once for the whole batch. A result below n means memory ran out part way; the
// blocks already made stay with the caller.
int CFixedBlockPool::AllocMany(void** blocks, int n)
{
    if (AllocShouldFail())
        return 0;
    std::lock_guard<std::mutex> guard(m_lock);
    const std::size_t stride = GetBlockStride();
    int made = 0;
    for (; made < n; ++made) {
        void* block = m_free;
        if (block != nullptr) {
            ASAN_UNPOISON_MEMORY_REGION(block, stride);
            std::memcpy(&m_free, block, sizeof(void*));
        } else {
            if (m_cut == m_cutEnd && GrowLocked(true) != 0)
                break;
            block = m_cut;
            m_cut += stride;
            ASAN_UNPOISON_MEMORY_REGION(block, stride);
        }
        blocks[made] = block;
    }
    return made;
}

void CFixedBlockPool::Free(void* block)
{
    if (block == nullptr)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    // The link has to be written before the block is poisoned. Nothing checks that the block came
    // from this pool.
    std::memcpy(block, &m_free, sizeof(void*));
    m_free = block;
    ASAN_POISON_MEMORY_REGION(block, GetBlockStride());
}

// Invalidates every block still in use. The pool can be used again afterwards, since two null cut
// pointers make the next Alloc grow it.
void CFixedBlockPool::FreeAll()
{
    std::lock_guard<std::mutex> guard(m_lock);
    while (m_chunks != nullptr) {
        Node* next = m_chunks->next;
        // The poison marks must be lifted before the heap gets the memory back.
        ASAN_UNPOISON_MEMORY_REGION(m_chunks->chunk, m_chunks->bytes);
        std::free(m_chunks->chunk);
        std::free(m_chunks);
        m_chunks = next;
    }
    m_free = nullptr;
    m_cut = nullptr;
    m_cutEnd = nullptr;
}

int CFixedBlockPool::GetChunkCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    int n = 0;
    for (Node* node = m_chunks; node != nullptr; node = node->next)
        ++n;
    return n;
}

void* SmallBlockAlloc(std::size_t n)
{
    void* block = nullptr;
    // Alloc consults AllocShouldFail itself, so only the other branch asks here and each request
    // is tested once.
    if (n == kSmallBlockSize)
        block = g_SmallBlockPool.Alloc();
    else if (!AllocShouldFail())
        block = std::malloc(n);
    if (block == nullptr)
        MessageBox(nullptr, u"メモリが確保できません", u"メッセージ", MB_ICONINFORMATION);
    return block;
}

// The size must be the one passed to SmallBlockAlloc, because it alone decides between the pool
// and the heap.
void SmallBlockFree(void* block, std::size_t n)
{
    if (n == kSmallBlockSize)
        g_SmallBlockPool.Free(block);
    else
        std::free(block);
}
