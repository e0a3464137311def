// The embedding calls: evaluation results, calls from foreign functions, errors raised by them,
// fatal errors that return to the innermost call, protection, and the cancel key.
#include "platform/base/key_state.h"
#include "scheme_fixture.h"
#include "support/u16.h"

using ApiTest = SchemeTest;

namespace {

// Carries the inner call's result out to the test, since call_arg itself returns T to the script.
scm_cell* g_inner_result = nullptr;

scm_cell* call_arg(scm_ctx* ctx, scm_cell** argv, int)
{
    // Starts a second evaluation while the script that called this function is still running,
    // which is the nesting the tests need.
    g_inner_result = scm_call0(ctx, argv[0]);
    return ctx->T;
}

scm_cell* raise_boom(scm_ctx* ctx, scm_cell**, int)
{
    // The raised error travels back as this function's own return value.
    return scm_raise_error(ctx, u"boom");
}

scm_cell* first_string(scm_ctx*, scm_cell** argv, int)
{
    return argv[0];
}

} // namespace

TEST_F(ApiTest, EvalStringReturnsTheLastValueOrEof)
{
    scm_cell* before = ctx->value;
    // Empty text evaluates nothing, so the value from before comes back unchanged.
    EXPECT_EQ(scm_eval_string(ctx, u""), before);
    EXPECT_EQ(scm_ival(scm_eval_string(ctx, u"(+ 1 2) (* 3 4)")), 12);
    // Text after the last expression, even one newline or a comment, makes the reader go on and
    // meet the end, so the result is EOF instead of 12.
    EXPECT_TRUE(scm_is(scm_eval_string(ctx, u"(+ 1 2) (* 3 4)\n"), SCM_T_EOF));
    EXPECT_TRUE(scm_is(scm_eval_string(ctx, u"1 ; done"), SCM_T_EOF));
}

TEST_F(ApiTest, CallOfAProcedureThatFailsEmptiesTheDumpStack)
{
    scm_cell* proc = scm_eval_string(ctx, u"(lambda () (car 1))");
    scm_call0(ctx, proc);
    EXPECT_EQ(ctx->dump_top, 0);
    EXPECT_EQ(to_utf8(err), "Error: car: pair required: 1 \n");
    // The failure happened inside the lambda's environment, and the global one must be current
    // again for the next run.
    EXPECT_EQ(ctx->envir, ctx->global_env);
}

TEST_F(ApiTest, ForeignFunctionsCallBackAndRaiseErrors)
{
    ASSERT_EQ(scm_def_foreign(ctx, u"call-it", call_arg, 1, 1, "p"), 0);
    ASSERT_EQ(scm_def_foreign(ctx, u"boom", raise_boom, 0, 0, ""), 0);
    // Takes one or two arguments with a string first, so the calls below can break the type rule
    // and the count rule separately.
    ASSERT_EQ(scm_def_foreign(ctx, u"first", first_string, 1, 2, "SN"), 0);
    EXPECT_EQ(to_utf8(Run(u"(call-it (lambda () 42)) 'after")), "after");
    EXPECT_EQ(scm_ival(g_inner_result), 42);
    // An error drops the rest of the text: the first display has run and the second has not.
    EXPECT_EQ(to_utf8(Run(u"(display 1) (boom) (display 2)")), "Error: boom ");
    EXPECT_EQ(to_utf8(out), "1");
    EXPECT_EQ(ctx->dump_top, 0);
    EXPECT_EQ(to_utf8(Run(u"(first 5)")), "Error: first: string required: 5 ");
    EXPECT_EQ(to_utf8(Run(u"(first)")),
              "Error: wrong number of arguments: first requires 1, but got 0 ");
    EXPECT_EQ(to_utf8(Run(u"(first \"s\" 5)")), "\"s\"");
    EXPECT_EQ(to_utf8(Run(u"first")), "#<callback function first>");
}

TEST_F(ApiTest, FatalErrorReturnsToTheInnermostCall)
{
    ASSERT_EQ(scm_def_foreign(ctx, u"call-it", call_arg, 1, 1, "p"), 0);
    ctx->max_segments = ctx->last_segment + 8; // exhausts like a full heap, sooner
    Run(u"(define (build n acc) (if (= n 0) acc (build (- n 1) (cons n acc))))");
    // The heap runs out inside the nested call. Only that call gives up, returning F to call_arg,
    // and the outer text continues to its last expression.
    scm_cell* v = scm_eval_string(ctx, u"(call-it (lambda () (build 500000 '()))) 'outer-done");
    EXPECT_EQ(g_inner_result, ctx->F);
    EXPECT_EQ(to_utf8(Write(v)), "outer-done");
    // With no nested call in between, the same exhaustion ends the outermost evaluation.
    EXPECT_EQ(scm_eval_string(ctx, u"(build 500000 '())"), ctx->F);
    // One box for each of the two exhaustions.
    EXPECT_EQ(modal.requests().size(), 2u);
    EXPECT_EQ(to_utf8(Run(u"(+ 1 2)")), "3");
}

TEST_F(ApiTest, ProtectionCountsEachProtect)
{
    // Two protects and one unprotect leave one hold, which must carry the string through the
    // collection. Unprotecting T, which this test never protected, must not disturb it.
    scm_cell* s = scm_mk_string(ctx, u"kept");
    scm_protect(ctx, s);
    scm_protect(ctx, s);
    scm_unprotect(ctx, s);
    scm_unprotect(ctx, ctx->T);
    Run(u"(gc)");
    EXPECT_TRUE(scm_is(s, SCM_T_STRING));
    EXPECT_EQ(std::u16string(scm_str(s)), u"kept");
    EXPECT_EQ(to_utf8(Run(u"(_debug_info)")), "(\"kept\")");
}

TEST_F(ApiTest, LoadOfAMissingFileFails)
{
    EXPECT_EQ(scm_load(ctx, u"/nonexistent/x.scm"), 1);
    EXPECT_EQ(to_utf8(ctx->msg_buf), "fatal error: file cannot open /nonexistent/x.scm");
}

TEST_F(ApiTest, CancelKeyStopsAnEndlessLoop)
{
    ctx->cancel_key = VK_CANCEL;
    ctx->cancel_modifiers = 0x08;
    key_state_clear();
    key_state_set(VK_CANCEL, true);
    // Without Ctrl the key alone does not cancel; count how far it ran.
    EXPECT_EQ(to_utf8(Run(u"(define n 0) (let loop () (set! n (+ n 1)) (if (< n 3000) (loop)))"
                          u" n")),
              "3000");
    // The cancel key is still down from above, so adding Ctrl completes the combination.
    key_state_set(VK_CONTROL, true);
    EXPECT_EQ(to_utf8(Run(u"(let loop () (loop))")), "Error: canceled ");
    EXPECT_EQ(ctx->cancelled, 1);
    // The keys are released before the next run, which has to finish normally and reset the
    // cancelled flag.
    key_state_clear();
    EXPECT_EQ(to_utf8(Run(u"1")), "1");
    EXPECT_EQ(ctx->cancelled, 0);
}

TEST_F(ApiTest, DeepQuoteFormsPrintInOnePassAndTheCancelKeyStopsPrinting)
{
    EXPECT_EQ(Run(u"(define (nest n x) (if (= n 0) x (nest (- n 1) (cons 'quote (cons x '())))))"
                  u" (nest 10000 'a)"),
              std::u16string(10000, u'\'') + u"a");
    // Replacing the quoted part with q itself makes a quote form that contains itself, which
    // printing has to detect.
    EXPECT_EQ(to_utf8(Run(u"(define q (cons 'quote (cons 'a '()))) (set-car! (cdr q) q) q")),
              "#<circular>");

    // The list is built before the key goes down; otherwise building it could be canceled instead
    // of printing it.
    Run(u"(define big (let loop ((n 0) (acc '())) (if (= n 100000) acc (loop (+ n 1) (cons n "
        u"acc)))))");
    ctx->cancel_key = VK_CANCEL;
    ctx->cancel_modifiers = 0;
    key_state_clear();
    key_state_set(VK_CANCEL, true);
    out.clear();
    EXPECT_EQ(to_utf8(Run(u"(write big)")), "Error: canceled ");
    // Each of the 100000 numbers needs at least one digit, so shorter output proves that printing
    // stopped partway.
    EXPECT_LT(out.size(), 100000u);
    key_state_clear();
}

TEST_F(ApiTest, TailCallsRunInConstantDepthAndDeepRecursionGrowsTheStack)
{
    EXPECT_EQ(to_utf8(Run(u"(define (count n) (if (= n 0) 'done (count (- n 1)))) (count 10000)")),
              "done");
    // The 10000 tail calls must reuse their frame, so the stack capacity stays small.
    EXPECT_LE(ctx->dump_cap, 32);
    EXPECT_EQ(to_utf8(Run(u"(define (deep n) (if (= n 0) 0 (+ 1 (deep (- n 1))))) (deep 10000)")),
              "10000");
    // Here each level waits to add 1, so 10000 calls are pending at once and the stack must hold
    // them.
    EXPECT_GE(ctx->dump_cap, 10000);
}

TEST_F(ApiTest, ExitInsideACalledProcedureReturnsToTheCaller)
{
    // The exit skips the second display but unwinds only this call, leaving the context usable for
    // the next run.
    scm_cell* proc = scm_eval_string(ctx, u"(lambda () (display 1) (exit) (display 2))");
    scm_call0(ctx, proc);
    EXPECT_EQ(to_utf8(out), "1");
    EXPECT_EQ(ctx->dump_top, 0);
    EXPECT_EQ(to_utf8(Run(u"(+ 1 2)")), "3");
}
