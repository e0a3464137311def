// Memory pool for many small blocks of varying size that live and die often: the texts of the
// editor's rows and their wrap tables (`g_mem_pool`), and the allocations of the script
// interpreter (its own pool). Small requests come from size classes with free lists, cut from
// chunks; bigger ones get a heap allocation of their own, freed in constant time.
//
// Ownership: a block belongs to the pool that handed it out until mpool_free; destroying a pool
// frees all its memory at once. Threads: every pool has its own lock, so any thread may call
// any function on any pool (the grep worker loads files while the UI thread edits).
#pragma once

#include <cstddef>
#include <cstdint>

struct mpool;

// Header in front of every block: the pool's number in the pool table and the block size.
struct mpool_block_header {
    std::uint32_t pool_id;
    std::uint32_t size;
};

// Blocks hold pointers and doubles (the interpreter), so they are aligned for both.
inline constexpr std::size_t kMpoolGranule = alignof(double) > alignof(void*) ? alignof(double)
                                                                              : alignof(void*);
inline constexpr std::size_t kMpoolBlockHeader = sizeof(mpool_block_header);
// Size classes: powers of two up to kMpoolFineFrom, then eight steps per doubling up to
// kMpoolLargestClass, so that row texts of every length waste little.
inline constexpr std::size_t kMpoolSmallestClass = 8;
inline constexpr std::size_t kMpoolFineFrom = 64;
inline constexpr int kMpoolStepsPerDoubling = 8;
inline constexpr std::size_t kMpoolLargestClass = 8192;
inline constexpr int kMpoolClassCount = 4 + 7 * kMpoolStepsPerDoubling; // 8..64, then to 8192
// Size in bytes of class i.
std::size_t mpool_class_size(int i);
inline constexpr std::size_t kMpoolMinChunk = 1024;
// Bytes a chunk spends on its own header, in front of the first block.
std::size_t mpool_chunk_header_size();

// Null when the record cannot be allocated or the pool table is full.
mpool* mpool_create(std::size_t first_chunk, std::size_t max_chunk);
// Frees every chunk and large block; blocks still in use become invalid.
void mpool_destroy(mpool* pool);

// Null on failure; the pool stays usable. n = 0 is served as the smallest class.
void* mpool_alloc(mpool* pool, std::size_t n);
// Returns a block to the pool named in its header; null is ignored.
void mpool_free(void* block);
// Null block: allocates. Same class: same block. Otherwise moves; on failure returns null and
// leaves the old block as it was.
void* mpool_realloc(mpool* pool, void* block, std::size_t n);
// Usable bytes of a block (its class size, or a large block's size rounded up to the granule).
std::size_t mpool_block_size(const void* block);

struct mpool_stats {
    std::size_t first_chunk;
    std::size_t max_chunk;
    std::size_t next_chunk;
    std::size_t class_limit;
    std::size_t chunks;
    std::size_t chunk_bytes;
    std::size_t large_blocks;
};
void mpool_get_stats(mpool* pool, mpool_stats* stats);

// The text pool: row texts and wrap tables of every text model. Lives for the whole program.
extern mpool* const g_mem_pool;
