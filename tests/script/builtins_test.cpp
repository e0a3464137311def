// Numeric, list, predicate and equivalence builtins, gensym and exit.
#include "scheme_fixture.h"
#include "support/u16.h"

using BuiltinsTest = SchemeTest;

TEST_F(BuiltinsTest, Arithmetic)
{
    // Division cuts toward zero, so -7 / 2 is -3. The remainder takes the sign of the dividend
    // (-1) and modulo that of the divisor (1). Results wrap at 32 bits: 65536 * 65536 is 2^32 and
    // gives 0, whereas reading a number from a string stops at the limit instead. Arguments are
    // checked from left to right, so whichever of 'a and 0 comes first decides the error, and a
    // comparison already false at 3 < 1 never looks at 'a.
    Check({
        {u"(- 5)", u"-5"},
        {u"(-)", u"0"},
        {u"(+)", u"0"},
        {u"(*)", u"1"},
        {u"(- 10 1 2)", u"7"},
        {u"(/ 7)", u"7"},
        {u"(/ 7 2)", u"3"},
        {u"(/ -7 2)", u"-3"},
        {u"(remainder -7 2)", u"-1"},
        {u"(modulo -7 2)", u"1"},
        {u"(modulo 7 -2)", u"-1"},
        {u"(modulo -4 2)", u"0"},
        {u"(* 65536 65536)", u"0"},
        {u"(+ 2147483647 1)", u"-2147483648"},
        {u"(/ -2147483648 -1)", u"-2147483648"},
        {u"(remainder -2147483648 -1)", u"0"},
        {u"(/ 1 0)", u"Error: Divided by zero "},
        {u"(remainder 1 0)", u"Error: Dividev by zero "},
        {u"(modulo 1 0)", u"Error: Dividev by zero "},
        {u"(/ 1 'a 0)", u"Error: /: number required: a "},
        {u"(/ 1 0 'a)", u"Error: Divided by zero "},
        {u"(+ 1 \"x\")", u"Error: +: number required: \"x\" "},
        {u"(< 1 2 2)", u"#f"},
        {u"(<= 1 2 2)", u"#t"},
        {u"(< 3 1 'a)", u"#f"},
        {u"(= 4)", u"#t"},
        {u"(<)", u"Error: <: number required: () "},
        {u"(number->string -42)", u"\"-42\""},
        {u"(string->number \"  12abc\")", u"12"},
        {u"(string->number \"abc\")", u"0"},
        {u"(string->number \"-99999999999\")", u"-2147483648"},
    });
}

TEST_F(BuiltinsTest, ListsAndEquivalence)
{
    // The last argument of append may be any value and becomes the tail, as in (1 . 2), while
    // earlier ones must be lists. Lists that loop back on themselves must not hang the builtins:
    // list? answers #f and length reports an error. For equal?, a loop of one 1 and a loop of two
    // 1s unroll to the same endless sequence and are equal; a loop of 1 and 2 differs at its
    // second element.
    Check({
        {u"(eq? 100000 100000)", u"#t"},
        {u"(eq? \"a\" \"a\")", u"#f"},
        {u"(equal? \"a\" \"a\")", u"#t"},
        {u"(equal? '(1 #(2 \"x\")) '(1 #(2 \"x\")))", u"#t"},
        {u"(equal? '(1 2) '(1 3))", u"#f"},
        {u"(append '(1) 2)", u"(1 . 2)"},
        {u"(append 1 '(2))", u"Error: append: list required: 1 "},
        {u"(append)", u"()"},
        {u"(append '(1 2) '(3) '())", u"(1 2 3)"},
        {u"(length '(1 2 . 3))", u"Error: length: list required: (1 2 . 3) "},
        {u"(length '(1 2 3))", u"3"},
        {u"(define c (list? 1)) (define l (cons 1 (cons 2 '()))) (set-cdr! (cdr l) l)"
         u" (list? l)",
         u"#f"},
        {u"(define l (cons 1 '())) (set-cdr! l l) (length l)",
         u"Error: length: list required: #<circular> "},
        {u"(define a (cons 1 '())) (set-cdr! a a) (define b (cons 1 (cons 1 '())))"
         u" (set-cdr! (cdr b) b) (equal? a b)",
         u"#t"},
        {u"(define a (cons 1 '())) (set-cdr! a a) (define b (cons 1 (cons 2 '())))"
         u" (set-cdr! (cdr b) b) (equal? a b)",
         u"#f"},
        {u"(reverse '(1 2 3))", u"(3 2 1)"},
        {u"(reverse '(1 . 2))", u"Error: reverse: list required: (1 . 2) "},
        {u"(define p (cons 1 2)) (set-car! p 3) p", u"(3 . 2)"},
        {u"(car '())", u"Error: car: pair required: () "},
    });
}

TEST_F(BuiltinsTest, PredicatesAndInterpreterProcedures)
{
    // The two gensym results depend on order, because the counter runs on from case to case; a
    // gensym placed before them would shift both numbers. The empty list counts as true, so not
    // gives #f. A builtin such as car is a procedure but not a closure, and asking for the code of
    // something that is no closure gives #f rather than an error.
    Check({
        {u"(list? '())", u"#t"},
        {u"(not '())", u"#f"},
        {u"(boolean? #f)", u"#t"},
        {u"(null? '())", u"#t"},
        {u"(procedure? car)", u"#t"},
        {u"(procedure? (lambda () 1))", u"#t"},
        {u"(procedure? 'car)", u"#f"},
        {u"(closure? car)", u"#f"},
        {u"(gensym)", u"|G:1|"},
        {u"(gensym)", u"|G:2|"},
        {u"(gensym? (gensym))", u"#t"},
        {u"(gensym? 'a)", u"#f"},
        {u"(gensym? 5)", u"#f"},
        {u"(get-closure-code (lambda (x) (+ x 1)))", u"(lambda (x) (+ x 1))"},
        {u"(get-closure-code 5)", u"#f"},
        {u"(symbol? 'a)", u"#t"},
        {u"(string? \"s\")", u"#t"},
        {u"(char? #\\a)", u"#t"},
        {u"(vector? #(1))", u"#t"},
        {u"(integer? 1)", u"#t"},
    });
}

TEST_F(BuiltinsTest, ExitEndsTheRunWithoutTheRest)
{
    Run(u"(display 1) (exit) (display 2)");
    EXPECT_EQ(to_utf8(out), "1");
    // Exit leaves no frames behind, and the same context evaluates the next text.
    EXPECT_EQ(ctx->dump_top, 0);
    EXPECT_EQ(to_utf8(Run(u"(+ 1 1)")), "2");
}

TEST_F(BuiltinsTest, ProcedurePredicateRejectsForeignFunctions)
{
    // The function is only registered, not called: the test needs its value under a name. Unlike
    // the builtin car above, a function added from outside does not count as a procedure.
    scm_def_foreign(
        ctx, u"app-msg-box", [](scm_ctx* c, scm_cell**, int) { return c->T; }, 0, 0, "");
    EXPECT_EQ(to_utf8(Run(u"(procedure? app-msg-box)")), "#f");
}
