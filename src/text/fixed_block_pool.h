// Fixed-size block pools for the many small records of the text model (row records), the undo
// store (records and short undo texts) and the editable grid (row states), and
// SmallBlockAlloc, the allocation entry for undo text buffers.
//
// Ownership: blocks belong to the caller from Alloc to Free; chunks are given back only by
// FreeAll (or at exit). Threads: each pool has a lock, so any thread may allocate and free
// (text models are built on worker threads as well as on the UI thread).
#pragma once

#include "platform/base/win_types.h"

#include <cstddef>
#include <mutex>

class CFixedBlockPool {
public:
    constexpr CFixedBlockPool(std::size_t blockSize, int blocksPerChunk)
        : m_blockSize(blockSize), m_blocksPerChunk(blocksPerChunk)
    {
    }
    ~CFixedBlockPool() { FreeAll(); }
    CFixedBlockPool(const CFixedBlockPool&) = delete;
    CFixedBlockPool& operator=(const CFixedBlockPool&) = delete;

    // One block, or null when out of memory.
    void* Alloc();
    // Up to n blocks under one lock: the number handed out into blocks[0..), fewer when out of
    // memory. Grows by bulk chunks (kBulkChunkBytes, on huge pages where the system has them):
    // a bulk caller is a big load, whose records would otherwise cost a page fault per 4 KiB.
    int AllocMany(void** blocks, int n);
    // Back on the free list; null is ignored.
    void Free(void* block);
    // One more chunk to hand blocks out of: 0, or 1 when out of memory.
    int Grow();
    void FreeAll();

    // Distance between two blocks of a chunk: the size rounded up to hold the free-list link.
    std::size_t GetBlockStride() const;
    int GetChunkCount();

private:
    struct Node {
        void* chunk;
        std::size_t bytes;
        Node* next;
    };
    int GrowLocked(bool bulk);

    std::size_t m_blockSize;
    int m_blocksPerChunk;
    Node* m_chunks = nullptr;
    void* m_free = nullptr;
    char* m_cut = nullptr; // the newest chunk's blocks not yet handed out: [m_cut, m_cutEnd)
    char* m_cutEnd = nullptr;
    std::mutex m_lock;
};

inline constexpr std::size_t kBulkChunkBytes = 2u * 1024 * 1024;

inline constexpr std::size_t kSmallBlockSize = 64;
inline constexpr int kSmallBlocksPerChunk = 64;
extern CFixedBlockPool g_SmallBlockPool;

// A block of n bytes: from g_SmallBlockPool when n is its block size, else from the heap.
// Out of memory: the box "メモリが確保できません" and null. Give it back with SmallBlockFree.
void* SmallBlockAlloc(std::size_t n);
void SmallBlockFree(void* block, std::size_t n);
