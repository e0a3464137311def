// Hash table of the interpreter, its key kinds, symbol interning and structural equality.
#include "script/ghash.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "script/scm_ctx.h"

namespace {

// Implements chained hash tables, the key rules of each table kind, symbol interning and
// structural equality. mk_hash picks a comparer by kind name, scm_hash_key computes the hash that
// goes with it, and ghash_lookup finds, inserts or deletes in one routine. Keys that a kind's
// comparer calls equal must also hash alike, or lookups miss them. mk_symbol goes to the same
// table directly with text keys, so equal names share one cell. Lookup and iteration return a
// pointer to an entry's key with the value right after it: e[0] and e[1].
constexpr std::size_t kSegmentSize = 256;
constexpr int kSegmentShift = 8;
constexpr std::size_t kMinBatch = 8;
constexpr std::size_t kMaxBatch = 128;
constexpr std::size_t kMaxBatchBytes = 262144;

// Rounds up to a power of two so that size minus one works as a bit mask: 0 gives 1, 5 gives 8, 8
// stays 8.
std::size_t pow2_not_below(std::size_t n)
{
    std::size_t c = 1;
    while (c < n)
        c <<= 1;
    return c;
}

// Comparers follow memcmp: zero means equal.
int bytes_equal(void*, const void* stored, const void* probe, std::size_t n)
{
    return std::memcmp(stored, probe, n);
}

int wstr_key_equal(void*, const void* stored, const void* probe, std::size_t)
{
    // The key slot holds a pointer to the text, hence the double indirection. The loop stops at
    // the first difference or at the end of the stored text, so "ab" against "abc" compares the
    // terminator with 'c' and reports a difference.
    const WCHAR* a = *static_cast<const WCHAR* const*>(stored);
    const WCHAR* b = *static_cast<const WCHAR* const*>(probe);
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a != *b;
}

scm_cell* key_cell(const void* p)
{
    return *static_cast<scm_cell* const*>(p);
}

int eqv_key_equal(void*, const void* stored, const void* probe, std::size_t)
{
    return scm_eqv(key_cell(stored), key_cell(probe)) ? 0 : 1;
}

int equal_key_equal(void*, const void* stored, const void* probe, std::size_t)
{
    return scm_equal(key_cell(stored), key_cell(probe)) ? 0 : 1;
}

bool same_text(const scm_cell* a, const scm_cell* b)
{
    // Equal lengths are settled first so that memcmp stays within both texts.
    if (scm_strlen(a) != scm_strlen(b))
        return false;
    return std::memcmp(scm_str(a), scm_str(b), sizeof(WCHAR) * scm_strlen(a)) == 0;
}

int string_key_equal(void*, const void* stored, const void* probe, std::size_t)
{
    scm_cell* a = key_cell(stored);
    scm_cell* b = key_cell(probe);
    // In a string=? table a non-string key matches nothing, not even itself.
    if (!scm_is(a, SCM_T_STRING) || !scm_is(b, SCM_T_STRING))
        return 1;
    return same_text(a, b) ? 0 : 1;
}

struct kind_row {
    const char16_t* name;
    ghash_equal_fn equal;
};
// The row index is the kind number that mk_hash stores and scm_hash_key switches on, so the order
// must match the SCM_HASH constants.
const kind_row kKinds[] = {
    {u"eq?", eqv_key_equal},         {u"eqv?", eqv_key_equal},  {u"equal?", equal_key_equal},
    {u"string=?", string_key_equal}, {u"ptr-eq?", bytes_equal}, {u"oblist", wstr_key_equal},
};

} // namespace

std::uint32_t fnv_hash_bytes(const void* bytes, std::size_t n)
{
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    // Starts from zero, so empty input hashes to 0. The bytes 1, 2 give 1 after the first step,
    // then 16777619 ^ 2 = 16777617.
    std::uint32_t h = 0;
    for (std::size_t i = 0; i < n; ++i)
        h = (h * 16777619u) ^ p[i];
    return h;
}

std::uint32_t fnv_hash_wstr(const void* text_ptr, std::size_t)
{
    const WCHAR* p = *static_cast<const WCHAR* const*>(text_ptr);
    std::uint32_t h = 0;
    // Mixes in whole 16-bit units up to the terminator and ignores the length argument. The result
    // therefore differs from fnv_hash_bytes over the same text.
    for (; *p; ++p)
        h = (h * 16777619u) ^ static_cast<std::uint16_t>(*p);
    return h;
}

ghash* ghash_create(std::size_t n, ghash_hash_fn hash, scm_ctx* ctx, ghash_equal_fn equal,
                    void* owner)
{
    auto* t = static_cast<ghash*>(scm_alloc(ctx, sizeof(ghash)));
    std::memset(t, 0, sizeof(ghash));
    t->ctx = ctx;
    t->hash = hash ? hash : fnv_hash_bytes;
    t->equal = equal ? equal : bytes_equal;
    t->owner = owner;
    // ghash_lookup never adds buckets, so the size chosen here decides how long the chains become.
    std::size_t c = n <= 1 ? 1 : pow2_not_below(n);
    t->max_bucket = c - 1;
    t->low_mask = c - 1;
    t->high_mask = 2 * c - 1;
    t->key_size = sizeof(void*);
    t->payload_size = 2 * sizeof(void*);
    t->segment_size = kSegmentSize;
    t->segment_shift = kSegmentShift;
    // The directory has one slot per 256 buckets: 512 buckets need 511 / 256 + 1 = 2 slots. Even a
    // table with a single bucket gets one full segment.
    t->dir_length = pow2_not_below((c - 1) / kSegmentSize + 1);
    t->directory =
        static_cast<ghash_entry***>(scm_alloc(ctx, sizeof(ghash_entry**) * t->dir_length));
    std::memset(t->directory, 0, sizeof(ghash_entry**) * t->dir_length);
    std::size_t segments = (c + kSegmentSize - 1) / kSegmentSize;
    for (std::size_t i = 0; i < segments; ++i) {
        t->directory[i] =
            static_cast<ghash_entry**>(scm_alloc(ctx, sizeof(ghash_entry*) * kSegmentSize));
        std::memset(t->directory[i], 0, sizeof(ghash_entry*) * kSegmentSize);
        // Counts the segments that exist; ghash_lookup checks against it and ghash_destroy frees
        // exactly that many.
        t->segments_made = i + 1;
    }
    std::size_t limit = kMaxBatch;
    while (limit * t->payload_size > kMaxBatchBytes)
        limit /= 2;
    // Clamps the number of entries allocated at a time: a requested size of 5 gives 8, 50 gives 50
    // and 1000 gives 128.
    t->batch_size = n < kMinBatch ? kMinBatch : (n > limit ? limit : n);
    return t;
}

void ghash_destroy(ghash* t)
{
    if (!t)
        return;
    // Entries are not freed one by one, because they live inside the batches released below. What
    // keys and values point to is left alone.
    for (std::size_t i = 0; i < t->segments_made; ++i)
        scm_free(t->ctx, t->directory[i]);
    scm_free(t->ctx, t->directory);
    void* b = t->batches;
    while (b) {
        // The first word of a batch links to the next one, so it must be read before the batch is
        // freed.
        void* next = *static_cast<void**>(b);
        scm_free(t->ctx, b);
        b = next;
    }
    scm_free(t->ctx, t);
}

std::size_t ghash_bucket_count(const ghash* t)
{
    return t->max_bucket + 1;
}

void** ghash_lookup(ghash* t, std::uint32_t hash, const void* key, int mode)
{
    // With 8 buckets the masks are 15 and 7: hash 13 exceeds bucket 7 and folds to 13 & 7 = 5.
    std::size_t b = hash & t->high_mask;
    if (b > t->max_bucket)
        b &= t->low_mask;
    ghash_entry** seg =
        (b >> t->segment_shift) < t->segments_made ? t->directory[b >> t->segment_shift] : nullptr;
    if (!seg)
        scm_fatal(t->ctx, u"hash corrupted!!");
    // Holding the address of the link, not the entry, lets a delete unlink the head and a middle
    // entry in the same way.
    ghash_entry** link = &seg[b & (t->segment_size - 1)];
    while (*link) {
        ghash_entry* e = *link;
        // Comparing the full hash first avoids most calls to the comparer, which may walk whole
        // structures.
        if (e->hash == hash && t->equal(t->owner, &e->key, key, t->key_size) == 0) {
            if (mode == GHASH_DELETE) {
                *link = e->next;
                --t->count;
                // Only the next link is overwritten, so the returned key and value of a deleted
                // entry stay readable until an insert reuses it.
                e->next = t->free_list;
                t->free_list = e;
            }
            return &e->key;
        }
        link = &e->next;
    }
    if (mode != GHASH_INSERT)
        return nullptr;
    // Refills the free list with one block: a link word for ghash_destroy, followed by batch_size
    // entries.
    if (!t->free_list) {
        std::size_t bytes = sizeof(void*) + sizeof(ghash_entry) * t->batch_size;
        void* batch = scm_alloc(t->ctx, bytes);
        *static_cast<void**>(batch) = t->batches;
        t->batches = batch;
        auto* entries = reinterpret_cast<ghash_entry*>(static_cast<char*>(batch) + sizeof(void*));
        for (std::size_t i = 0; i < t->batch_size; ++i) {
            entries[i].next = t->free_list;
            t->free_list = &entries[i];
        }
    }
    ghash_entry* e = t->free_list;
    t->free_list = e->next;
    e->next = nullptr;
    e->hash = hash;
    // Copies the pointer in the key slot, not what it points to; the caller must keep that alive
    // while the entry exists.
    std::memcpy(&e->key, key, t->key_size);
    // A null value marks a fresh entry for the caller; an insert that finds an existing key
    // returns it with its old value.
    e->value = nullptr;
    *link = e;
    ++t->count;
    return &e->key;
}

void** ghash_iter_next(scm_hash_iter_rec* it)
{
    ghash* t = it->table;
    auto* e = static_cast<ghash_entry*>(it->entry);
    while (!e) {
        if (it->bucket > t->max_bucket)
            return nullptr;
        e = t->directory[it->bucket >> t->segment_shift][it->bucket & (t->segment_size - 1)];
        ++it->bucket;
    }
    // The successor is saved before returning, so the caller may delete the entry just returned.
    // Deleting the saved successor would lead the iteration into the free list.
    it->entry = e->next;
    return &e->key;
}

std::uint32_t scm_hash_key(int kind, scm_cell* key)
{
    switch (kind) {
    case SCM_HASH_EQ:
    case SCM_HASH_EQV:
    case SCM_HASH_EQUAL:
        // Numbers and characters hash by value because scm_eqv compares them by value. The integer
        // 65 and the character 'A' share a hash, and the comparer tells them apart by type.
        if (scm_is(key, SCM_T_INTEGER) || scm_is(key, SCM_T_CHAR)) {
            std::int32_t v = scm_ival(key);
            return fnv_hash_bytes(&v, sizeof v);
        }
        if (kind == SCM_HASH_EQUAL) {
            if (scm_is(key, SCM_T_STRING)) {
                const WCHAR* text = scm_str(key);
                return fnv_hash_wstr(&text, 0);
            }
            // Other keys of an equal? table hash by type alone, which stays consistent with
            // scm_equal however deep or cyclic they are. The price is that all pairs in such a
            // table share one chain.
            return static_cast<std::uint32_t>(scm_type_of(key));
        }
        // Hashing the address works because the collector never moves a cell.
        return fnv_hash_bytes(&key, sizeof key);
    case SCM_HASH_STRING:
        if (scm_is(key, SCM_T_STRING)) {
            const WCHAR* text = scm_str(key);
            return fnv_hash_wstr(&text, 0);
        }
        return static_cast<std::uint32_t>(scm_type_of(key));
    default:
        return fnv_hash_bytes(&key, sizeof key);
    }
}

scm_cell* mk_hash(scm_ctx* ctx, std::size_t buckets, const char16_t* kind)
{
    int k = -1;
    for (int i = 0; i < static_cast<int>(std::size(kKinds)); ++i)
        if (std::u16string_view(kKinds[i].name) == kind)
            k = i;
    if (k < 0)
        scm_fatal(ctx, u"mk_hash: unsupported type");
    scm_cell* c = mk_atom_cell(ctx, SCM_T_HASH, 0);
    // Nothing else refers to the new cell yet, so the guard keeps it alive through the allocations
    // below.
    scm_root guard(ctx, &c);
    auto* rec = static_cast<scm_hash_rec*>(scm_alloc(ctx, sizeof(scm_hash_rec)));
    rec->table = nullptr;
    rec->kind = k;
    c->ptr = rec;
    // Null falls back to fnv_hash_bytes, but lookups do not depend on it: ghash_lookup receives
    // the hash ready-made.
    ghash_hash_fn hash = k == SCM_HASH_OBLIST ? fnv_hash_wstr : nullptr;
    rec->table = ghash_create(buckets, hash, ctx, kKinds[k].equal, c);
    return c;
}

void** scm_hash_lookup(scm_ctx*, scm_cell* table, scm_cell* key, int mode)
{
    auto* rec = static_cast<scm_hash_rec*>(table->ptr);
    // Meant for tables keyed by cells. The oblist is keyed by text pointers, so mk_symbol bypasses
    // this function.
    return ghash_lookup(rec->table, scm_hash_key(rec->kind, key), &key, mode);
}

scm_cell* mk_symbol(scm_ctx* ctx, const WCHAR* name)
{
    auto* rec = static_cast<scm_hash_rec*>(ctx->oblist->ptr);
    std::uint32_t h = fnv_hash_wstr(&name, 0);
    if (void** e = ghash_lookup(rec->table, h, &name, GHASH_FIND))
        return static_cast<scm_cell*>(e[1]);
    std::size_t len = std::char_traits<char16_t>::length(name);
    scm_cell* c = mk_atom_cell(ctx, SCM_T_SYMBOL, 0);
    scm_root guard(ctx, &c);
    auto* sym =
        static_cast<scm_symbol_rec*>(scm_alloc(ctx, sizeof(scm_symbol_rec) + sizeof(WCHAR) * len));
    sym->gensym = 0;
    // The extra unit copies the terminator, which hashing and comparing rely on to find the end.
    std::memcpy(sym->text, name, sizeof(WCHAR) * (len + 1));
    sym->name = sym->text;
    c->ptr = sym;
    // The key must point into the symbol's own copy, since the table keeps only the pointer and
    // the caller's name may not last.
    const WCHAR* key = sym->text;
    void** e = ghash_lookup(rec->table, h, &key, GHASH_INSERT);
    e[1] = c;
    return c;
}

bool scm_eqv(const scm_cell* a, const scm_cell* b)
{
    if (a == b)
        return true;
    if (scm_type_of(a) != scm_type_of(b))
        return false;
    // Strings, pairs and vectors in distinct cells are not eqv, whatever they contain.
    return (scm_is(a, SCM_T_INTEGER) || scm_is(a, SCM_T_CHAR)) && scm_ival(a) == scm_ival(b);
}

// Iterative so that deep structures cannot exhaust the machine stack. A pair of containers met
// again is taken as equal, so cyclic structures end the comparison instead of looping.
bool scm_equal(scm_cell* a, scm_cell* b)
{
    std::vector<std::pair<scm_cell*, scm_cell*>> todo{{a, b}};
    std::set<std::pair<scm_cell*, scm_cell*>> seen;
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        if (scm_eqv(x, y))
            continue;
        if (scm_is(x, SCM_T_STRING) && scm_is(y, SCM_T_STRING) && same_text(x, y))
            continue;
        bool pairs = scm_is_pair(x) && scm_is_pair(y);
        bool vectors = scm_is(x, SCM_T_VECTOR) && scm_is(y, SCM_T_VECTOR);
        // At this point x and y are neither eqv nor equal strings, so unless both are pairs or
        // both vectors they differ.
        if (!pairs && !vectors)
            return false;
        // Take two circular one-element lists holding 1: their cdrs queue the same pair of cells
        // again, it is found here and skipped, the list runs empty and the result is true.
        if (!seen.emplace(x, y).second)
            continue;
        if (pairs) {
            // The list is popped from the back, so pushing cdr first makes the cars compare first.
            todo.emplace_back(x->cdr, y->cdr);
            todo.emplace_back(x->car, y->car);
            continue;
        }
        scm_vector_rec* vx = scm_vec(x);
        scm_vector_rec* vy = scm_vec(y);
        if (vx->init != vy->init)
            return false;
        // Pushed in reverse so that element 0 is compared first.
        for (int i = vx->init - 1; i >= 0; --i)
            todo.emplace_back(vx->el[i], vy->el[i]);
    }
    return true;
}
