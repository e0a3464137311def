// The memory pool: size classes with free lists cut from growing chunks, large blocks in a
// doubly linked list of their own so that freeing one does not search.
#include "text/mpool.h"

#include "platform/base/large_region.h"
#include "text/alloc_fail_hook.h"

#include <sanitizer/asan_interface.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Serves small requests from free lists, one per size class, or by cutting the newest chunk;
// requests above the pool's class limit get a malloc block with a list node in front. Each block's
// header holds its pool's slot in g_pool_table, so mpool_free finds the pool and the class from
// the pointer alone. The pool's own lock guards its lists and chunks, while g_pool_table_lock
// covers changes of the table. Freed small blocks go back to their list; chunks are released only
// when the pool is destroyed.
struct mpool_chunk {
    mpool_chunk* next;
    char* cut;
    char* end;
};

struct mpool_large {
    mpool_large* prev;
    mpool_large* next;
    std::size_t size;
};

// Chunks of this size and more come in huge pages where the system offers them: loading a big
// file otherwise spends more time taking page faults than copying its text.
void* alloc_chunk(std::size_t size)
{
    return size < kLargeRegionAlign ? std::malloc(size) : AllocHugeAligned(size);
}

// Large blocks carry this in their header; their size is in the mpool_large in front.
constexpr std::uint32_t kLargeMark = UINT32_MAX;
constexpr std::size_t kChunkHeader = sizeof(mpool_chunk);
constexpr std::size_t kLargeHeader = sizeof(mpool_large) + kMpoolBlockHeader;
constexpr std::size_t kMaxPools = 1024;

// Both headers and all class sizes are multiples of the granule, so each cut leaves the next block
// aligned. Changing a header struct must keep this true.
static_assert(kChunkHeader % kMpoolGranule == 0 && kLargeHeader % kMpoolGranule == 0);
static_assert(kMpoolBlockHeader % kMpoolGranule == 0 && kMpoolGranule >= alignof(void*));

constexpr std::size_t round_up(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

// The largest request served from classes, chosen so that such a block and both headers fit in a
// chunk of max_chunk. With a max of 1024 and 64-bit pointers the room is 1024 - 24 - 8 = 992, and
// doubling from 8 stops at 512. max_chunk must exceed the two headers or the subtraction wraps;
// mpool_create guarantees that with kMpoolMinChunk.
constexpr std::size_t class_limit_for(std::size_t max_chunk)
{
    std::size_t room = max_chunk - kChunkHeader - kMpoolBlockHeader;
    if (room >= kMpoolLargestClass)
        return kMpoolLargestClass;
    std::size_t limit = kMpoolSmallestClass;
    while (limit * 2 <= room)
        limit *= 2;
    return limit;
}

constexpr int kPowerClasses = 4; // 8, 16, 32, 64

// The smallest class that holds n, for n up to kMpoolLargestClass; a larger n would index past
// free_lists. For n = 100 the base is 64 and the step 8, (36 + 7) / 8 gives 5, so the class is 4 +
// 5 - 1 = 8, whose size is 64 + 8 * 5 = 104.
int class_of(std::size_t n)
{
    int i = 0;
    while (i < kPowerClasses - 1 && (kMpoolSmallestClass << i) < n)
        ++i;
    if (n <= kMpoolFineFrom)
        return i;
    std::size_t base = kMpoolFineFrom;
    i = kPowerClasses;
    while (base * 2 < n) {
        base *= 2;
        i += kMpoolStepsPerDoubling;
    }
    std::size_t step = base / kMpoolStepsPerDoubling;
    return i + static_cast<int>((n - base + step - 1) / step) - 1;
}

} // namespace

struct mpool {
    constexpr mpool(std::size_t first, std::size_t max, std::uint32_t pool_id)
        : first_chunk(first), next_chunk(first), max_chunk(max), class_limit(class_limit_for(max)),
          id(pool_id)
    {
    }
    ~mpool();

    std::mutex lock;
    mpool_chunk* chunks = nullptr;
    mpool_large* large = nullptr;
    // Heads of singly linked lists; the link lies in the first bytes of each free block, so a list
    // costs no extra memory.
    void* free_lists[kMpoolClassCount] = {};
    std::size_t first_chunk;
    std::size_t next_chunk;
    std::size_t max_chunk;
    std::size_t class_limit;
    // Index in g_pool_table, copied into every block header; it must stay the same while the pool
    // has blocks.
    std::uint32_t id;
};

namespace {

constexpr std::size_t kTextPoolFirstChunk = 0x40000;
constexpr std::size_t kTextPoolMaxChunk = 0x800000;

// Constant-initialised, so every static initialiser may already use it; destroyed after them.
constinit mpool g_text_pool(kTextPoolFirstChunk, kTextPoolMaxChunk, 0);

// Slot 0 stays with the text pool. The slots are atomic because mpool_free reads them without
// taking g_pool_table_lock.
constinit std::atomic<mpool*> g_pool_table[kMaxPools] = {&g_text_pool};
std::mutex g_pool_table_lock;

mpool_block_header* header_of(const void* block)
{
    return reinterpret_cast<mpool_block_header*>(
        const_cast<char*>(static_cast<const char*>(block)) - kMpoolBlockHeader);
}

mpool_large* large_of(const void* block)
{
    return reinterpret_cast<mpool_large*>(const_cast<char*>(static_cast<const char*>(block)) -
                                          kLargeHeader);
}

// The caller has checked that size plus the block header fits before chunk->end; nothing is
// checked here.
void* cut_block(mpool* pool, mpool_chunk* chunk, std::size_t size)
{
    ASAN_UNPOISON_MEMORY_REGION(chunk->cut, size + kMpoolBlockHeader);
    auto* header = reinterpret_cast<mpool_block_header*>(chunk->cut);
    header->pool_id = pool->id;
    header->size = static_cast<std::uint32_t>(size);
    chunk->cut += size + kMpoolBlockHeader;
    return header + 1;
}

// A block on a free list is poisoned for the address sanitizer, so a use after free shows.
void push_free(mpool* pool, int cls, void* block)
{
    // The link is written before the block is poisoned, since the write itself would be reported
    // afterwards. The header in front stays readable and keeps the class size for the next use.
    std::memcpy(block, &pool->free_lists[cls], sizeof(void*));
    pool->free_lists[cls] = block;
    ASAN_POISON_MEMORY_REGION(block, mpool_class_size(cls));
}

void* alloc_large(mpool* pool, std::size_t n)
{
    std::size_t size = round_up(n, kMpoolGranule);
    // For n close to SIZE_MAX the rounding wraps to a size below n; the second test keeps the
    // header from wrapping the malloc size.
    if (size < n || size > SIZE_MAX - kLargeHeader)
        return nullptr;
    auto* node = static_cast<mpool_large*>(std::malloc(size + kLargeHeader));
    if (node == nullptr)
        return nullptr;
    node->size = size;
    node->prev = nullptr;
    node->next = pool->large;
    if (pool->large != nullptr)
        pool->large->prev = node;
    pool->large = node;
    auto* header = reinterpret_cast<mpool_block_header*>(node + 1);
    header->pool_id = pool->id;
    header->size = kLargeMark;
    return header + 1;
}

// Cuts what is left of the head chunk into the largest blocks that fit, so it is not wasted.
void salvage_rest(mpool* pool, mpool_chunk* chunk)
{
    // With 8-byte headers, 280 bytes left become a 256-byte block (264 with its header) and an
    // 8-byte one (16), leaving nothing. The inner loop needs no lower bound, because the outer
    // test already ensures that class 0 fits.
    std::size_t rest = static_cast<std::size_t>(chunk->end - chunk->cut);
    while (rest >= kMpoolSmallestClass + kMpoolBlockHeader) {
        int cls = kMpoolClassCount - 1;
        while (mpool_class_size(cls) + kMpoolBlockHeader > rest)
            --cls;
        std::size_t size = mpool_class_size(cls);
        push_free(pool, cls, cut_block(pool, chunk, size));
        rest -= size + kMpoolBlockHeader;
    }
}

void* alloc_small(mpool* pool, std::size_t n)
{
    int cls = class_of(n);
    std::size_t size = mpool_class_size(cls);
    if (void* block = pool->free_lists[cls]) {
        ASAN_UNPOISON_MEMORY_REGION(block, size);
        std::memcpy(&pool->free_lists[cls], block, sizeof(void*));
        header_of(block)->pool_id = pool->id;
        return block;
    }
    // Only the head chunk is cut; what the older ones had left went to the free lists when they
    // were replaced.
    mpool_chunk* head = pool->chunks;
    if (head != nullptr &&
        static_cast<std::size_t>(head->end - head->cut) >= size + kMpoolBlockHeader)
        return cut_block(pool, head, size);

    std::size_t chunk_size = pool->next_chunk;
    // A small next_chunk may not hold the block: 1024 with a class of 8192 doubles up to 16384.
    // Only this chunk is enlarged; next_chunk still advances by a single doubling.
    while (chunk_size < size + kChunkHeader + kMpoolBlockHeader)
        chunk_size *= 2;
    auto* chunk = static_cast<mpool_chunk*>(alloc_chunk(chunk_size));
    if (chunk == nullptr)
        return nullptr;
    // Done only once the new chunk is there, so a failed allocation leaves the pool as it was.
    if (head != nullptr)
        salvage_rest(pool, head);
    pool->next_chunk =
        pool->next_chunk * 2 < pool->max_chunk ? pool->next_chunk * 2 : pool->max_chunk;
    chunk->next = head;
    chunk->cut = reinterpret_cast<char*>(chunk) + kChunkHeader;
    chunk->end = reinterpret_cast<char*>(chunk) + chunk_size;
    ASAN_POISON_MEMORY_REGION(chunk->cut, static_cast<std::size_t>(chunk->end - chunk->cut));
    pool->chunks = chunk;
    return cut_block(pool, chunk, size);
}

} // namespace

mpool::~mpool()
{
    for (mpool_chunk* c = chunks; c != nullptr;) {
        mpool_chunk* next = c->next;
        // Free blocks and the uncut tail are still poisoned, so the whole chunk is cleared before
        // its memory goes back to the heap.
        ASAN_UNPOISON_MEMORY_REGION(c,
                                    static_cast<std::size_t>(c->end - reinterpret_cast<char*>(c)));
        std::free(c);
        c = next;
    }
    for (mpool_large* l = large; l != nullptr;) {
        mpool_large* next = l->next;
        std::free(l);
        l = next;
    }
}

mpool* const g_mem_pool = &g_text_pool;

std::size_t mpool_class_size(int i)
{
    if (i < kPowerClasses)
        return kMpoolSmallestClass << i;
    // The inverse of class_of: fine steps 0 to 7 give 72 to 128 in steps of 8, steps 8 to 15 give
    // 144 to 256 in steps of 16.
    int fine = i - kPowerClasses;
    std::size_t base = kMpoolFineFrom << (fine / kMpoolStepsPerDoubling);
    return base + base / kMpoolStepsPerDoubling * (fine % kMpoolStepsPerDoubling + 1);
}

std::size_t mpool_chunk_header_size()
{
    return kChunkHeader;
}

mpool* mpool_create(std::size_t first_chunk, std::size_t max_chunk)
{
    std::size_t first = round_up(first_chunk, kMpoolGranule);
    if (first < kMpoolMinChunk)
        first = kMpoolMinChunk;
    std::size_t max = round_up(max_chunk, kMpoolGranule);
    if (max < first)
        max = first;
    // Held from the search to the store, so that two threads creating pools cannot take the same
    // slot.
    std::lock_guard<std::mutex> guard(g_pool_table_lock);
    for (std::size_t id = 1; id < kMaxPools; ++id) {
        if (g_pool_table[id].load() != nullptr)
            continue;
        mpool* pool = AllocShouldFail() ? nullptr
                                        : new (std::nothrow)
                                              mpool(first, max, static_cast<std::uint32_t>(id));
        if (pool != nullptr)
            g_pool_table[id].store(pool);
        return pool;
    }
    return nullptr;
}

void mpool_destroy(mpool* pool)
{
    if (pool == nullptr || pool == g_mem_pool)
        return;
    {
        // The slot is emptied before the pool is deleted and may then go to a new pool. The
        // destructor does not take the pool's lock, so no other thread may still be using the pool
        // or its blocks.
        std::lock_guard<std::mutex> guard(g_pool_table_lock);
        g_pool_table[pool->id].store(nullptr);
    }
    delete pool;
}

void* mpool_alloc(mpool* pool, std::size_t n)
{
    if (AllocShouldFail())
        return nullptr;
    std::lock_guard<std::mutex> guard(pool->lock);
    return n > pool->class_limit ? alloc_large(pool, n) : alloc_small(pool, n);
}

void mpool_free(void* block)
{
    if (block == nullptr)
        return;
    mpool_block_header* header = header_of(block);
    mpool* pool = g_pool_table[header->pool_id].load();
    std::lock_guard<std::mutex> guard(pool->lock);
    if (header->size == kLargeMark) {
        mpool_large* node = large_of(block);
        // A node without a predecessor is the head of the list, so the pool's pointer moves
        // instead.
        if (node->prev != nullptr)
            node->prev->next = node->next;
        else
            pool->large = node->next;
        if (node->next != nullptr)
            node->next->prev = node->prev;
        std::free(node);
        return;
    }
    // The header holds an exact class size, which class_of maps back to the class it was cut for.
    push_free(pool, class_of(header->size), block);
}

std::size_t mpool_block_size(const void* block)
{
    const mpool_block_header* header = header_of(block);
    return header->size == kLargeMark ? large_of(block)->size : header->size;
}

void* mpool_realloc(mpool* pool, void* block, std::size_t n)
{
    if (block == nullptr)
        return mpool_alloc(pool, n);
    std::size_t old_size = mpool_block_size(block);
    // The size mpool_alloc would deliver for n, computed the same way, so that equality with the
    // old block's size means a move gains nothing.
    std::size_t wanted =
        n > pool->class_limit ? round_up(n, kMpoolGranule) : mpool_class_size(class_of(n));
    if (wanted == old_size)
        return block;
    void* moved = mpool_alloc(pool, n);
    if (moved == nullptr)
        return nullptr;
    // Copies the smaller of the two usable sizes: shrinking from 256 to n = 10 copies 16 bytes.
    // The new block comes from the pool passed in, while mpool_free returns the old one to the
    // pool its header names.
    std::memcpy(moved, block, old_size < wanted ? old_size : wanted);
    mpool_free(block);
    return moved;
}

void mpool_get_stats(mpool* pool, mpool_stats* stats)
{
    std::lock_guard<std::mutex> guard(pool->lock);
    *stats = mpool_stats{
        pool->first_chunk, pool->max_chunk, pool->next_chunk, pool->class_limit, 0, 0, 0};
    for (mpool_chunk* c = pool->chunks; c != nullptr; c = c->next) {
        ++stats->chunks;
        // Counts the whole chunk, its header and the uncut rest included.
        stats->chunk_bytes += static_cast<std::size_t>(c->end - reinterpret_cast<char*>(c));
    }
    for (mpool_large* l = pool->large; l != nullptr; l = l->next)
        ++stats->large_blocks;
}
