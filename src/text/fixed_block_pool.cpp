// Fixed-size block pools: chunks chained into one free list, handed out a block at a time.
#include "text/fixed_block_pool.h"

#include "platform/base/message_box.h"
#include "text/alloc_fail_hook.h"

#include <sanitizer/asan_interface.h>

#include <cstdlib>
#include <cstring>

constinit CFixedBlockPool g_SmallBlockPool(kSmallBlockSize, kSmallBlocksPerChunk);

std::size_t CFixedBlockPool::GetBlockStride() const
{
    constexpr std::size_t link = sizeof(void*);
    std::size_t size = m_blockSize < link ? link : m_blockSize;
    return (size + link - 1) / link * link;
}

int CFixedBlockPool::GrowLocked()
{
    std::size_t stride = GetBlockStride();
    auto* node = static_cast<Node*>(std::malloc(sizeof(Node)));
    char* chunk = static_cast<char*>(std::malloc(stride * m_blocksPerChunk));
    if (node == nullptr || chunk == nullptr) {
        std::free(node);
        std::free(chunk);
        return 1;
    }
    node->chunk = chunk;
    node->next = m_chunks;
    m_chunks = node;
    for (int i = 0; i < m_blocksPerChunk; ++i) {
        void* next = i + 1 < m_blocksPerChunk ? chunk + (i + 1) * stride : m_free;
        std::memcpy(chunk + i * stride, &next, sizeof(void*));
    }
    m_free = chunk;
    // Free blocks are poisoned for the address sanitizer, so a use after free shows.
    ASAN_POISON_MEMORY_REGION(chunk, stride * m_blocksPerChunk);
    return 0;
}

int CFixedBlockPool::Grow()
{
    if (AllocShouldFail())
        return 1;
    std::lock_guard<std::mutex> guard(m_lock);
    return GrowLocked();
}

void* CFixedBlockPool::Alloc()
{
    if (AllocShouldFail())
        return nullptr;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_free == nullptr && GrowLocked() != 0)
        return nullptr;
    void* block = m_free;
    ASAN_UNPOISON_MEMORY_REGION(block, GetBlockStride());
    std::memcpy(&m_free, block, sizeof(void*));
    return block;
}

void CFixedBlockPool::Free(void* block)
{
    if (block == nullptr)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    std::memcpy(block, &m_free, sizeof(void*));
    m_free = block;
    ASAN_POISON_MEMORY_REGION(block, GetBlockStride());
}

void CFixedBlockPool::FreeAll()
{
    std::lock_guard<std::mutex> guard(m_lock);
    while (m_chunks != nullptr) {
        Node* next = m_chunks->next;
        ASAN_UNPOISON_MEMORY_REGION(m_chunks->chunk, GetBlockStride() * m_blocksPerChunk);
        std::free(m_chunks->chunk);
        std::free(m_chunks);
        m_chunks = next;
    }
    m_free = nullptr;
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
    if (n == kSmallBlockSize)
        block = g_SmallBlockPool.Alloc();
    else if (!AllocShouldFail())
        block = std::malloc(n);
    if (block == nullptr)
        MessageBox(nullptr, u"メモリが確保できません", u"メッセージ", MB_ICONINFORMATION);
    return block;
}

void SmallBlockFree(void* block, std::size_t n)
{
    if (n == kSmallBlockSize)
        g_SmallBlockPool.Free(block);
    else
        std::free(block);
}
