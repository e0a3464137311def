#include "platform/base/large_region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

bool AllAre(const char* from, size_t bytes, char value)
{
    return std::all_of(from, from + bytes, [value](char c) { return c == value; });
}

// The pages faulted in ahead while the owner writes them keep what it wrote; trimming gives back
// only the whole pages after what is used, which then read as zero.
TEST(LargeRegion, PrefaultKeepsTheWritesAndTrimmingZeroesOnlyTheUnusedTail)
{
    constexpr size_t kPage = kLargeRegionAlign;
    constexpr size_t kSize = 4 * kPage;
    auto* region = static_cast<char*>(AllocLargeRegion(kSize));
    ASSERT_NE(region, nullptr);
    PrefaultAhead(region + kPage, kSize - kPage);
    std::memset(region, 'a', 2 * kPage + 10);
    std::memset(region + 3 * kPage, 'b', 10);
    TrimLargeRegion(region, kSize, 2 * kPage + 10);
    EXPECT_TRUE(AllAre(region, 2 * kPage + 10, 'a'));
    EXPECT_TRUE(AllAre(region + 2 * kPage + 10, kPage - 10, 0));
    EXPECT_TRUE(AllAre(region + 3 * kPage, kPage, 0));

    // A region freed while its prefault waits or runs is let go at once.
    PrefaultAhead(region, kSize);
    FreeLargeRegion(region, kSize);
    auto* next = static_cast<char*>(AllocLargeRegion(kSize));
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(AllAre(next, kSize, 0));
    FreeLargeRegion(next, kSize);
}

} // namespace
