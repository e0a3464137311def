/*
 * Tests the pool that cuts equal blocks out of larger chunks, and the small-block functions with
 * their out-of-memory message. Freed blocks are handed out again before new space is used, and
 * FreeAll drops the chunks but leaves the pool ready for more.
 */
#include "text/fixed_block_pool.h"

#include "platform/base/message_box.h"
#include "support/alloc_failer.h"
#include "support/modal_recorder.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

TEST(FixedBlockPool, ChunkServesItsBlocksThenASecondChunkIsTaken)
{
    CFixedBlockPool pool(kSmallBlockSize, kSmallBlocksPerChunk);
    std::set<void*> seen;
    for (int i = 0; i < kSmallBlocksPerChunk; ++i)
        seen.insert(pool.Alloc());
    EXPECT_EQ(pool.GetChunkCount(), 1);
    // A set drops duplicates, so a full count proves that no block was handed out twice.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kSmallBlocksPerChunk));
    void* extra = pool.Alloc();
    EXPECT_EQ(pool.GetChunkCount(), 2);
    EXPECT_EQ(seen.count(extra), 0u);

    pool.Free(extra);
    EXPECT_EQ(pool.Alloc(), extra);
    pool.FreeAll();
    EXPECT_EQ(pool.GetChunkCount(), 0);
    EXPECT_NE(pool.Alloc(), nullptr);
}

TEST(FixedBlockPool, BlocksOfAChunkFollowInAddressOrderAtTheRoundedStride)
{
    // 30 bytes are rounded up to a stride of 32, while the 40 used in the next test stays as it
    // is.
    CFixedBlockPool pool(30, 8);
    EXPECT_EQ(pool.GetBlockStride(), 32u);
    auto* first = static_cast<char*>(pool.Alloc());
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(static_cast<char*>(pool.Alloc()), first + i * 32);
}

TEST(FixedBlockPool, BulkRequestsCutOneLargeChunkThatLaterAllocsShare)
{
    CFixedBlockPool pool(40, 4);
    std::vector<void*> many(1000);
    // One chunk holds all 1000 blocks despite the chunk size of 4 given above.
    ASSERT_EQ(pool.AllocMany(many.data(), 1000), 1000);
    EXPECT_EQ(pool.GetChunkCount(), 1);
    for (std::size_t i = 1; i < many.size(); ++i)
        ASSERT_EQ(static_cast<char*>(many[i]), static_cast<char*>(many[0]) + i * 40);
    // The large chunk has room beyond the request: the next block lies 40,000 bytes after the
    // first, with no new chunk.
    EXPECT_EQ(static_cast<char*>(pool.Alloc()), static_cast<char*>(many[0]) + 1000 * 40);
    EXPECT_EQ(pool.GetChunkCount(), 1);
    pool.Free(many[7]);
    void* again = nullptr;
    // A bulk request also draws on freed blocks first.
    ASSERT_EQ(pool.AllocMany(&again, 1), 1);
    EXPECT_EQ(again, many[7]);
    pool.FreeAll();
    EXPECT_EQ(pool.GetChunkCount(), 0);
}

TEST(FixedBlockPool, FailureLeavesThePoolUsable)
{
    CFixedBlockPool pool(16, 4);
    {
        AllocFailer fail;
        EXPECT_EQ(pool.Alloc(), nullptr);
        // Grow reports failure as 1, and no chunk is counted for it.
        EXPECT_EQ(pool.Grow(), 1);
    }
    EXPECT_EQ(pool.GetChunkCount(), 0);
    EXPECT_NE(pool.Alloc(), nullptr);
}

TEST(SmallBlockAlloc, FailureShowsTheMemoryMessageAndGivesNull)
{
    for (std::size_t n : {kSmallBlockSize, std::size_t{128}}) {
        // A new recorder for each size, so that exactly one message per failed call can be
        // checked.
        ModalRecorder recorder;
        AllocFailer fail;
        EXPECT_EQ(SmallBlockAlloc(n), nullptr);
        ASSERT_EQ(recorder.requests().size(), 1u);
        EXPECT_EQ(recorder.requests()[0].text, u"メモリが確保できません");
        EXPECT_EQ(recorder.requests()[0].title, u"メッセージ");
        EXPECT_EQ(recorder.requests()[0].type, MB_ICONINFORMATION);
    }
    void* a = SmallBlockAlloc(kSmallBlockSize);
    void* b = SmallBlockAlloc(200);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The free call takes the size again, so callers have to remember what they asked for.
    SmallBlockFree(a, kSmallBlockSize);
    SmallBlockFree(b, 200);
}
