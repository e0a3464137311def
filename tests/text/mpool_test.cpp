/*
 * Tests a pool that serves small requests from size classes cut out of chunks and gives larger
 * ones a block of their own. The pool's class limit decides between the two routes, and its
 * statistics let the tests see which was taken. Blocks are freed without naming the pool, while
 * allocating and reallocating need it. Chunks are taken on demand and grow up to a maximum. The
 * later tests cover failing memory, several threads on the global pool, and the poisoning of freed
 * blocks.
 */
#include "text/mpool.h"

#include "support/alloc_failer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

// Destroying the pool also ends the blocks still in it, which is why many tests never free theirs.
struct PoolDeleter {
    void operator()(mpool* p) const { mpool_destroy(p); }
};
using PoolPtr = std::unique_ptr<mpool, PoolDeleter>;

PoolPtr MakePool(std::size_t first, std::size_t max)
{
    return PoolPtr(mpool_create(first, max));
}

mpool_stats Stats(mpool* pool)
{
    mpool_stats s{};
    mpool_get_stats(pool, &s);
    return s;
}

} // namespace

TEST(Mpool, CreateZeroGivesSmallestChunkAndHalfKilobyteClassLimit)
{
    PoolPtr pool = MakePool(0, 0);
    ASSERT_NE(pool, nullptr);
    mpool_stats s = Stats(pool.get());
    EXPECT_EQ(s.first_chunk, kMpoolMinChunk);
    EXPECT_EQ(s.max_chunk, kMpoolMinChunk);
    EXPECT_EQ(s.class_limit, 512u);
    // Creating a pool takes no chunk yet; the first small request does.
    EXPECT_EQ(s.chunks, 0u);

    void* small = mpool_alloc(pool.get(), 512);
    // One byte over the limit of 512 leaves the classes: the block is counted as large, adds no
    // chunk, and its size is rounded up to a multiple of 8, giving 520.
    void* large = mpool_alloc(pool.get(), 513);
    s = Stats(pool.get());
    EXPECT_EQ(s.chunks, 1u);
    EXPECT_EQ(s.large_blocks, 1u);
    EXPECT_EQ(mpool_block_size(small), 512u);
    EXPECT_EQ(mpool_block_size(large), 520u);
    mpool_free(large);
    EXPECT_EQ(Stats(pool.get()).large_blocks, 0u);
}

TEST(Mpool, RequestsTakeTheSmallestFittingClass)
{
    PoolPtr pool = MakePool(256 * 1024, 8 * 1024 * 1024);
    struct Case {
        std::size_t n;
        std::size_t size;
    };
    // Zero bytes still give a real block of 8. 17 goes to 32, so there is no class of 24. Steps
    // widen with size: 65 becomes 72, but 129 becomes 144. From 8193 on, sizes are again rounded
    // to 8 bytes.
    const Case kCases[] = {{0, 8},       {1, 8},       {8, 8},       {9, 16},
                           {17, 32},     {64, 64},     {65, 72},     {100, 104},
                           {129, 144},   {200, 208},   {1000, 1024}, {5000, 5120},
                           {8191, 8192}, {8192, 8192}, {8193, 8200}, {100000, 100000}};
    for (const auto& c : kCases) {
        void* block = mpool_alloc(pool.get(), c.n);
        ASSERT_NE(block, nullptr) << c.n;
        EXPECT_EQ(mpool_block_size(block), c.size) << c.n;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kMpoolGranule, 0u) << c.n;
        // Writes the whole rounded size, as callers may use all of it and not just the bytes they
        // asked for.
        std::memset(block, 0xAB, c.size);
        mpool_free(block);
    }
    // The class sizes must rise strictly, or the smallest fitting class would not be well defined.
    for (int i = 1; i < kMpoolClassCount; ++i)
        EXPECT_LT(mpool_class_size(i - 1), mpool_class_size(i)) << i;
    EXPECT_EQ(mpool_class_size(kMpoolClassCount - 1), kMpoolLargestClass);
}

TEST(Mpool, FreedBlockIsReusedByItsClass)
{
    PoolPtr pool = MakePool(0, 0);
    void* a = mpool_alloc(pool.get(), 9);
    mpool_free(a);
    // 9 and 12 bytes both fall into the 16-byte class, so the freed block is handed out again.
    EXPECT_EQ(mpool_alloc(pool.get(), 12), a);
}

TEST(Mpool, ReallocKeepsTheBlockWithinAClassAndCopiesAcrossClasses)
{
    PoolPtr pool = MakePool(0, 0); // class limit 512: 600 is a large block
    struct Case {
        std::size_t from;
        std::size_t to;
        bool same;
    };
    // 20 and 30 share the 32-byte class, so the block stays; 601 and 606 both round to 608, so a
    // large block can stay as well. Shrinking from 40 to 20 moves it, because the class changes.
    // The last two rows cross the limit in each direction.
    const Case kCases[] = {{20, 30, true},    {20, 40, false},   {40, 20, false},  {601, 606, true},
                           {600, 700, false}, {600, 100, false}, {100, 600, false}};
    for (const auto& c : kCases) {
        auto* block = static_cast<unsigned char*>(mpool_alloc(pool.get(), c.from));
        std::size_t size = mpool_block_size(block);
        for (std::size_t i = 0; i < size; ++i)
            block[i] = static_cast<unsigned char>(i);
        auto* moved = static_cast<unsigned char*>(mpool_realloc(pool.get(), block, c.to));
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved == block, c.same) << c.from << "->" << c.to;
        // Only bytes that exist in both blocks can be compared, so the smaller rounded size
        // counts.
        std::size_t kept = std::min(size, mpool_block_size(moved));
        for (std::size_t i = 0; i < kept; ++i)
            ASSERT_EQ(moved[i], static_cast<unsigned char>(i)) << c.from << "->" << c.to;
        mpool_free(moved);
    }
    // Without an old block, realloc behaves like a plain allocation.
    void* fresh = mpool_realloc(pool.get(), nullptr, 10);
    EXPECT_EQ(mpool_block_size(fresh), 16u);
}

TEST(Mpool, RestOfAFullChunkIsCutIntoFreeBlocks)
{
    // Leave exactly room for a 32-byte and a 16-byte block (with headers) in the first chunk,
    // then ask for 128 bytes: the rest must come back as those two blocks, largest first.
    PoolPtr pool = MakePool(kMpoolMinChunk, 4 * kMpoolMinChunk);
    const std::size_t usable = kMpoolMinChunk - mpool_chunk_header_size();
    const std::size_t rest = (32 + kMpoolBlockHeader) + (16 + kMpoolBlockHeader);
    const std::size_t stride = 8 + kMpoolBlockHeader;
    std::size_t fill = usable - rest;
    // Blocks of 8 bytes may not fill the space evenly, so one 16-byte block shifts the remainder.
    // With an 8-byte header the stride would be 16: a fill of 1000 leaves 8 over, and taking off
    // 24 gives 976 = 61 * 16.
    if (fill % stride != 0) {
        mpool_alloc(pool.get(), 16);
        fill -= 16 + kMpoolBlockHeader;
    }
    ASSERT_EQ(fill % stride, 0u);
    char* last = nullptr;
    for (std::size_t used = 0; used < fill; used += stride)
        last = static_cast<char*>(mpool_alloc(pool.get(), 8));
    // Guards the setup: had the fill spilled into a second chunk, the addresses computed below
    // would mean nothing.
    ASSERT_EQ(Stats(pool.get()).chunks, 1u);

    void* big = mpool_alloc(pool.get(), 128);
    EXPECT_EQ(Stats(pool.get()).chunks, 2u);
    // A block pointer lies just behind its header. Skipping the last block's 8 bytes and one more
    // header therefore gives the first block cut from the rest.
    char* expect32 = last + 8 + kMpoolBlockHeader;
    char* expect16 = expect32 + 32 + kMpoolBlockHeader;
    EXPECT_EQ(mpool_alloc(pool.get(), 32), expect32);
    EXPECT_EQ(mpool_alloc(pool.get(), 16), expect16);
    EXPECT_NE(big, nullptr);
}

TEST(Mpool, ChunksGrowByDoublingUpToTheLargest)
{
    PoolPtr pool = MakePool(kMpoolMinChunk, 4 * kMpoolMinChunk);
    std::vector<std::size_t> next;
    for (int i = 0; i < 200; ++i) {
        mpool_alloc(pool.get(), 256);
        mpool_stats s = Stats(pool.get());
        // Records the announced next size only when it changes. The first chunk announces double,
        // the second four times the minimum, and later chunks stay there, which gives two entries.
        if (next.empty() || next.back() != s.next_chunk)
            next.push_back(s.next_chunk);
    }
    std::vector<std::size_t> expected = {2 * kMpoolMinChunk, 4 * kMpoolMinChunk};
    EXPECT_EQ(next, expected);
}

TEST(Mpool, ManyLargeBlocksFreeInAnyOrder)
{
    PoolPtr pool = MakePool(0, 0);
    std::vector<void*> blocks;
    // Sizes run from 600 to 2599, all above the class limit of 512, so each block is a large one.
    for (int i = 0; i < 2000; ++i)
        blocks.push_back(mpool_alloc(pool.get(), 600 + i));
    // A fixed seed keeps the order repeatable when a run fails.
    std::shuffle(blocks.begin(), blocks.end(), std::mt19937(7));
    for (void* b : blocks)
        mpool_free(b);
    EXPECT_EQ(Stats(pool.get()).large_blocks, 0u);
}

TEST(Mpool, FailedAllocationReturnsNullAndPoolStaysUsable)
{
    PoolPtr pool = MakePool(0, 0);
    void* kept = mpool_alloc(pool.get(), 16);
    std::memcpy(kept, "0123456789abcdef", 16);
    {
        AllocFailer fail;
        EXPECT_EQ(mpool_alloc(pool.get(), 8), nullptr);
        EXPECT_EQ(mpool_alloc(pool.get(), 100000), nullptr);
        // A failed realloc must leave the old block alive with its contents, which the memcmp
        // below checks.
        EXPECT_EQ(mpool_realloc(pool.get(), kept, 100), nullptr);
        EXPECT_EQ(mpool_create(0, 0), nullptr);
    }
    EXPECT_EQ(std::memcmp(kept, "0123456789abcdef", 16), 0);
    EXPECT_NE(mpool_alloc(pool.get(), 8), nullptr);
}

TEST(Mpool, ThreadsShareOnePool)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 8000;
    std::vector<std::thread> threads;
    std::vector<int> errors(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run. Each thread
        // writes only its own element of errors, and the vector is never resized, so no lock is
        // needed.
        threads.emplace_back([t, &errors] {
            std::mt19937 rng(t);
            std::vector<std::pair<unsigned char*, std::size_t>> live;
            for (int i = 0; i < kRounds; ++i) {
                // Above 50 live blocks freeing is forced; below that it is a coin toss, so
                // allocations and frees of the threads keep interleaving.
                if (live.size() > 50 || (!live.empty() && rng() % 2)) {
                    auto [b, n] = live.back();
                    live.pop_back();
                    // Each block is filled with its thread's number. Another value means that a
                    // different thread was given the same memory.
                    for (std::size_t k = 0; k < n; ++k)
                        errors[t] += b[k] != static_cast<unsigned char>(t);
                    mpool_free(b);
                } else {
                    // About one request in eight is larger than the largest class, so both routes
                    // are used concurrently.
                    std::size_t n =
                        rng() % 8 == 0 ? kMpoolLargestClass + 1 + rng() % 4000 : 1 + rng() % 512;
                    auto* b = static_cast<unsigned char*>(mpool_alloc(g_mem_pool, n));
                    std::memset(b, t, n);
                    live.emplace_back(b, n);
                }
            }
            for (auto [b, n] : live)
                mpool_free(b);
        });
    }
    // The counts may be read only after all threads have been joined.
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(errors, std::vector<int>(kThreads, 0));
}

#ifdef __SANITIZE_ADDRESS__
TEST(MpoolDeathTest, UseOfAFreedBlockIsCaughtByTheAddressSanitizer)
{
    PoolPtr pool = MakePool(0, 0);
    // volatile keeps the compiler from dropping the write to freed memory that the test depends
    // on.
    auto* block = static_cast<volatile char*>(mpool_alloc(pool.get(), 32));
    block[0] = 1;
    mpool_free(const_cast<char*>(block));
    // The memory still belongs to the pool's chunk, so the sanitizer reports poisoned memory and
    // not a heap use after free.
    EXPECT_DEATH(block[1] = 2, "use-after-poison");
}
#endif
