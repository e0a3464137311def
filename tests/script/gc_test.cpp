// The collector: allocation order, pointer-reversal marking of long and deep structures,
// payload references, byte accounting and the fatal "no memory" exit.
#include <string>

#include "scheme_fixture.h"
#include "script/gc.h"
#include "support/u16.h"

namespace {

// Builds a list of n pairs with a tail call, so no pending calls pile up and the list itself is
// what fills the heap.
const char16_t* kBuild = u"(define (build n acc) (if (= n 0) acc (build (- n 1) (cons 0 acc))))";

} // namespace

using GcTest = SchemeTest;

// Holds only on a heap where the cell after a is still free, as it is right after start-up.
TEST_F(GcTest, CellsComeInAddressOrder)
{
    scm_cell* a = scm_new_cell(ctx, ctx->NIL, ctx->NIL);
    a->flags = SCM_T_PAIR;
    // The cell is completed before the next allocation, which may collect and would otherwise meet
    // a pair with unset fields.
    a->car = a->cdr = ctx->NIL;
    scm_cell* b = scm_new_cell(ctx, ctx->NIL, ctx->NIL);
    b->flags = SCM_T_PAIR;
    EXPECT_EQ(b, a + 1);
}

// 300,000 live pairs are more than half of the largest heap: the collector must still run
// when the heap can no longer grow.
TEST_F(GcTest, LongListSurvivesFullCollectionAndPairsLoseTheBorrowedBit)
{
    Run(kBuild);
    EXPECT_EQ(to_utf8(Run(u"(define big (build 300000 '())) (gc) (length big)")), "300000");
    // last_segment is an index and not a count, so the bound is inclusive.
    for (int s = 0; s <= ctx->last_segment; ++s)
        for (int i = 0; i < ctx->segment_cells[s]; ++i) {
            const scm_cell& c = ctx->segments[s][i];
            if (scm_is_pair(&c)) {
                // A pair that kept this bit after marking would pass for a cell without children.
                ASSERT_FALSE(c.flags & SCM_F_ATOM);
            }
        }
}

TEST_F(GcTest, DeepCarNestingReadsPrintsAndCollects)
{
    // At this depth a reader, marker or printer that used the native stack for each level would be
    // likely to overflow it.
    const int depth = 100000;
    std::u16string text = u"(define deep '" + std::u16string(depth, u'(') + u"x" +
                          std::u16string(depth, u')') + u") (gc) deep";
    scm_cell* v = scm_eval_string(ctx, text.c_str());
    ASSERT_TRUE(scm_is_pair(v)) << to_utf8(err);
    std::u16string printed = scm_display_to_string(ctx, v);
    // One character for each parenthesis plus the x.
    EXPECT_EQ(printed.size(), static_cast<size_t>(2 * depth + 1));
}

TEST_F(GcTest, DeeplyNestedVectorsAreMarkedWithoutRecursion)
{
    scm_cell* v = mk_vector(ctx, 0, ctx->NIL);
    // Each new cell is protected before the one it holds is released, since any allocation in the
    // loop may collect. At the end only the outermost vector is protected, and the others live
    // through it.
    scm_protect(ctx, v);
    for (int i = 0; i < 100000; ++i) {
        scm_cell* inner = v;
        scm_cell* list = scm_cons(ctx, inner, ctx->NIL);
        scm_protect(ctx, list);
        scm_unprotect(ctx, inner);
        v = mk_vector(ctx, 1, list);
        scm_protect(ctx, v);
        scm_unprotect(ctx, list);
    }
    scm_gc(ctx, ctx->NIL, ctx->NIL, true);
    int n = 0;
    // The innermost vector has length 0 and ends the walk, so n counts the wrappings made by the
    // loop.
    for (scm_cell* p = v; scm_vec(p)->length == 1; p = scm_vec(p)->el[0])
        ++n;
    EXPECT_EQ(n, 100000);
}

TEST_F(GcTest, VectorStillBeingFilledIsNotRead)
{
    // A null fill leaves the elements unset and init at 0. The collector must go by init and not
    // by length, or it would follow the bogus addresses stored below.
    scm_cell* v = mk_vector(ctx, 3, nullptr);
    for (int i = 0; i < 3; ++i)
        scm_vec(v)->el[i] = reinterpret_cast<scm_cell*>(0x10); // not a cell yet
    scm_protect(ctx, v);
    scm_gc(ctx, ctx->NIL, ctx->NIL, true);
    EXPECT_EQ(scm_vec(v)->init, 0);
    EXPECT_TRUE(scm_is(v, SCM_T_VECTOR));
}

TEST_F(GcTest, BytesInUseComeBackAfterAStringIsCollected)
{
    // Collects first, so that garbage left from start-up is not part of the baseline.
    Run(u"(gc)");
    std::size_t before = ctx->bytes_in_use;
    Run(u"(number->string 12345)");
    Run(u"(gc)");
    EXPECT_EQ(ctx->bytes_in_use, before);
}

TEST_F(GcTest, OutOfCellsIsFatalAndTheInterpreterStaysUsable)
{
    EXPECT_EQ(ctx->max_segments, kScmMaxSegments);
    // A few segments above what start-up used: the same exhaustion as a full heap, sooner.
    ctx->max_segments = ctx->last_segment + 8;
    Run(kBuild);
    scm_cell* v = scm_eval_string(ctx, u"(build 500000 '())");
    EXPECT_EQ(v, ctx->F);
    ASSERT_EQ(modal.requests().size(), 1u);
    EXPECT_EQ(to_utf8(modal.requests()[0].title), "scheme fatal error");
    EXPECT_EQ(to_utf8(modal.requests()[0].text), "fatal error: no memory");
    EXPECT_EQ(ctx->last_segment, ctx->max_segments - 1);
    // The abandoned list is garbage by now, so a shorter one fits although the heap can no longer
    // grow.
    EXPECT_EQ(to_utf8(Run(u"(length (build 1000 '()))")), "1000");
}

TEST_F(GcTest, EndlessRecursionWithoutConsingIsFatalNotACrash)
{
    // The call to f is not in tail position, since 1 still has to follow, so every level leaves a
    // pending frame although the script makes no pairs.
    EXPECT_EQ(scm_eval_string(ctx, u"(define (f) (begin (f) 1)) (f)"), ctx->F);
    ASSERT_EQ(modal.requests().size(), 1u);
    EXPECT_EQ(to_utf8(Run(u"(+ 1 2)")), "3");
}

TEST_F(GcTest, DrySweepGrowsTheHeapUntilMoreThanHalfWasNotFoundLive)
{
    ASSERT_EQ(ctx->last_segment, 0);
    // Sets the collector's state by hand: a cursor at the end of the sweep makes the next
    // allocation find nothing free and choose between growing and collecting.
    ctx->live_count = 3000;
    ctx->sweep_cursor = ctx->sweep_end;
    scm_cell* c = scm_new_cell(ctx, ctx->NIL, ctx->NIL);
    c->flags = SCM_F_ATOM | SCM_T_INTEGER;
    EXPECT_EQ(ctx->last_segment, 1); // 4096 - 3000 is not above 2048
    EXPECT_EQ(c, &ctx->segments[1][0]);

    ctx->sweep_cursor = ctx->sweep_end;
    scm_cell* d = scm_new_cell(ctx, ctx->NIL, ctx->NIL);
    d->flags = SCM_F_ATOM | SCM_T_INTEGER;
    EXPECT_EQ(ctx->last_segment, 1); // 8192 - 3000 is above 4096: collected instead
    // After a collection the sweep starts over, so the cell comes from the first segment and not
    // from the one just added.
    EXPECT_GE(d, &ctx->segments[0][0]);
    EXPECT_LT(d, &ctx->segments[0][kScmSegmentCells]);
}
