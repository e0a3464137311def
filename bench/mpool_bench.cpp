// The memory pool against malloc and std::pmr::unsynchronized_pool_resource: small-object
// churn (random sizes up to 512 bytes, a working set of 4,096 blocks) and 100,000 large blocks
// allocated and then freed, oldest or newest first (both must be linear).
#include "text/mpool.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory_resource>
#include <random>
#include <vector>

namespace {

constexpr int kLive = 4096;
constexpr int kLargeCount = 100000;
// Above the class limit of a pool whose chunks are 1 KB, so every block is a large one.
constexpr std::size_t kLargeSize = 600;

struct Churn {
    std::vector<int> slot;
    std::vector<std::size_t> size;
    Churn()
    {
        std::mt19937 rng(42);
        for (int i = 0; i < 1 << 16; ++i) {
            slot.push_back(static_cast<int>(rng() % kLive));
            size.push_back(8 + rng() % 505);
        }
    }
};

const Churn& TheChurn()
{
    static const Churn churn;
    return churn;
}

struct MpoolAlloc {
    mpool* pool = mpool_create(256 * 1024, 8 * 1024 * 1024);
    ~MpoolAlloc() { mpool_destroy(pool); }
    void* Alloc(std::size_t n) { return mpool_alloc(pool, n); }
    void Free(void* p, std::size_t) { mpool_free(p); }
};

struct MallocAlloc {
    void* Alloc(std::size_t n) { return std::malloc(n); }
    void Free(void* p, std::size_t) { std::free(p); }
};

struct PmrAlloc {
    std::pmr::unsynchronized_pool_resource pool;
    void* Alloc(std::size_t n) { return pool.allocate(n); }
    void Free(void* p, std::size_t n) { pool.deallocate(p, n); }
};

template <class A> void SmallChurn(benchmark::State& state)
{
    const Churn& churn = TheChurn();
    A a;
    std::vector<void*> live(kLive);
    std::vector<std::size_t> sizes(kLive, 16);
    for (int i = 0; i < kLive; ++i)
        live[i] = a.Alloc(16);
    std::size_t k = 0;
    for (auto _ : state) {
        int s = churn.slot[k];
        a.Free(live[s], sizes[s]);
        sizes[s] = churn.size[k];
        live[s] = a.Alloc(sizes[s]);
        benchmark::DoNotOptimize(live[s]);
        k = (k + 1) & 0xFFFF;
    }
    for (int i = 0; i < kLive; ++i)
        a.Free(live[i], sizes[i]);
    state.SetItemsProcessed(state.iterations());
}

template <class A, bool kNewestFirst> void LargeAllocThenFree(benchmark::State& state)
{
    std::vector<void*> blocks(kLargeCount);
    for (auto _ : state) {
        A a;
        if constexpr (std::is_same_v<A, MpoolAlloc>) {
            mpool_destroy(a.pool);
            a.pool = mpool_create(1024, 1024);
        }
        for (int i = 0; i < kLargeCount; ++i)
            blocks[i] = a.Alloc(kLargeSize);
        for (int i = 0; i < kLargeCount; ++i) {
            int k = kNewestFirst ? kLargeCount - 1 - i : i;
            a.Free(blocks[k], kLargeSize);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLargeCount);
}

} // namespace

BENCHMARK(SmallChurn<MpoolAlloc>)->Name("SmallChurn/mpool");
BENCHMARK(SmallChurn<MallocAlloc>)->Name("SmallChurn/malloc");
BENCHMARK(SmallChurn<PmrAlloc>)->Name("SmallChurn/pmr_pool");
BENCHMARK(LargeAllocThenFree<MpoolAlloc, false>)
    ->Name("Large100k/mpool/oldest_first")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LargeAllocThenFree<MpoolAlloc, true>)
    ->Name("Large100k/mpool/newest_first")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LargeAllocThenFree<MallocAlloc, false>)
    ->Name("Large100k/malloc")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LargeAllocThenFree<PmrAlloc, false>)
    ->Name("Large100k/pmr_pool")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
