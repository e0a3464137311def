// The hash table: FNV hashing, bucket sizing, insert / delete / reuse, iteration order and the
// key kinds of Scheme hash tables.
#include <vector>

#include "scheme_fixture.h"
#include "script/gc.h"
#include "script/ghash.h"

using GhashTest = SchemeTest;

// Each step multiplies and then xors in the next unit. As the start is 0, the first product is 0
// and a single byte hashes to itself, 0x61.
TEST_F(GhashTest, FnvHashStartsAtZero)
{
    const unsigned char ab[] = {0x61, 0x62};
    EXPECT_EQ(fnv_hash_bytes(ab, 0), 0u);
    EXPECT_EQ(fnv_hash_bytes(ab, 1), 0x61u);
    EXPECT_EQ(fnv_hash_bytes(ab, 2), (0x61u * 16777619u) ^ 0x62u);
    const WCHAR* text = u"ab";
    // Takes the address of the key pointer, as the table lookups do. Each UTF-16 unit is one step;
    // hashing its zero high byte separately would give another result.
    EXPECT_EQ(fnv_hash_wstr(&text, 0), (0x61u * 16777619u) ^ 0x62u);
}

// The request is rounded up to a power of two, and the buckets come in segments of 256: 300
// becomes 512 buckets in 2 segments. A request for 0 still gets one bucket and one segment.
TEST_F(GhashTest, BucketCountIsThePowerOfTwoNotBelowTheRequest)
{
    const struct {
        std::size_t asked, buckets, segments;
    } cases[] = {{1000, 1024, 4}, {0, 1, 1}, {1, 1, 1}, {300, 512, 2}};
    for (const auto& c : cases) {
        ghash* t = ghash_create(c.asked, nullptr, ctx, nullptr, nullptr);
        EXPECT_EQ(ghash_bucket_count(t), c.buckets) << c.asked;
        EXPECT_EQ(t->segments_made, c.segments) << c.asked;
        ghash_destroy(t);
    }
}

// An entry is two slots, the key in [0] and the value in [1]. Inserting fills in the key and
// leaves the value to the caller.
TEST_F(GhashTest, InsertFindDeleteAndReuse)
{
    ghash* t = ghash_create(4, nullptr, ctx, nullptr, nullptr);
    void* keys[] = {reinterpret_cast<void*>(8), reinterpret_cast<void*>(16),
                    reinterpret_cast<void*>(24)};
    // Every key in the last bucket: the hash picks it.
    for (void*& k : keys)
        ghash_lookup(t, 3, &k, GHASH_INSERT)[1] = k;
    // Inserting a key that is already there returns its entry with the value intact, and count
    // stays at 3.
    void** again = ghash_lookup(t, 3, &keys[1], GHASH_INSERT);
    EXPECT_EQ(again[1], keys[1]);
    EXPECT_EQ(t->count, 3u);
    scm_hash_iter_rec it{t, 0, nullptr};
    std::vector<void*> seen;
    while (void** e = ghash_iter_next(&it))
        seen.push_back(e[0]);
    // Entries that share a bucket come out in the order they were inserted.
    EXPECT_EQ(seen, (std::vector<void*>{keys[0], keys[1], keys[2]}));

    void** gone = ghash_lookup(t, 3, &keys[1], GHASH_DELETE);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(ghash_lookup(t, 3, &keys[1], GHASH_FIND), nullptr);
    EXPECT_EQ(t->count, 2u);
    void* fresh = reinterpret_cast<void*>(32);
    // The freed entry serves the next insert, so a pointer kept from a delete may later belong to
    // another key.
    EXPECT_EQ(ghash_lookup(t, 3, &fresh, GHASH_INSERT), gone);
    ghash_destroy(t);
}

// The two fives are separate cells with the same value: eq? finds one by the other, ptr-eq? does
// not. Everything made here stays protected, because each later allocation may collect.
TEST_F(GhashTest, KeyKindsDecideWhatIsTheSameKey)
{
    scm_cell* eq = mk_hash(ctx, 16, u"eq?");
    scm_protect(ctx, eq);
    scm_cell* ptr = mk_hash(ctx, 16, u"ptr-eq?");
    scm_protect(ctx, ptr);
    scm_cell* equal = mk_hash(ctx, 16, u"equal?");
    scm_protect(ctx, equal);
    scm_cell* five = mk_integer(ctx, 5);
    scm_protect(ctx, five);
    scm_cell* other_five = mk_integer(ctx, 5);
    scm_protect(ctx, other_five);
    scm_hash_lookup(ctx, eq, five, GHASH_INSERT)[1] = ctx->T;
    scm_hash_lookup(ctx, ptr, five, GHASH_INSERT)[1] = ctx->T;
    EXPECT_NE(scm_hash_lookup(ctx, eq, other_five, GHASH_FIND), nullptr);
    EXPECT_EQ(scm_hash_lookup(ctx, ptr, other_five, GHASH_FIND), nullptr);

    scm_cell* l1 = scm_eval_string(ctx, u"(cons 1 (cons 2 '()))");
    scm_protect(ctx, l1);
    scm_cell* l2 = scm_eval_string(ctx, u"(cons 1 (cons 2 '()))");
    scm_protect(ctx, l2);
    scm_hash_lookup(ctx, equal, l1, GHASH_INSERT)[1] = ctx->T;
    EXPECT_NE(scm_hash_lookup(ctx, equal, l2, GHASH_FIND), nullptr);
    // Collects while the tables hold cells as keys and values, so their contents have to be marked
    // too.
    scm_gc(ctx, ctx->NIL, ctx->NIL, true);
    EXPECT_EQ(scm_display_to_string(ctx, equal), std::u16string(u"#<hash-table equal?>"));
}

// Kind names are case-sensitive. mk_hash is called directly here and not through scm_eval_string,
// so the unwind reaches the test and has to be caught.
TEST_F(GhashTest, UnknownKindIsFatal)
{
    try {
        mk_hash(ctx, 4, u"EQ?");
        ADD_FAILURE() << "no fatal error";
    } catch (const scm_fatal_unwind&) {
    }
    ASSERT_EQ(modal.requests().size(), 1u);
    EXPECT_EQ(modal.requests()[0].text, u"fatal error: mk_hash: unsupported type");
}

TEST_F(GhashTest, BucketOutsideTheSegmentsIsTheInterpretersErrorNotAnExit)
{
    ghash* t = ghash_create(4, nullptr, ctx, nullptr, nullptr);
    const std::size_t made = t->segments_made;
    // With no segments on record even bucket 3 of 4 lies outside the table, which triggers the
    // check.
    t->segments_made = 0;
    void* key = reinterpret_cast<void*>(8);
    try {
        ghash_lookup(t, 3, &key, GHASH_FIND);
        ADD_FAILURE() << "no fatal error";
    } catch (const scm_fatal_unwind&) {
    }
    // Put back before destroying, so that the table is released with its true segment count.
    t->segments_made = made;
    ghash_destroy(t);
    ASSERT_EQ(modal.requests().size(), 1u);
    EXPECT_EQ(modal.requests()[0].text, u"fatal error: hash corrupted!!");
}
