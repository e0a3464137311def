// The evaluator, special forms, reader and printer, table-driven: script text -> what the user
// sees (the last value in write form, or the error line).
#include "scheme_fixture.h"
#include "support/u16.h"

using EvalTest = SchemeTest;

// Builtins and closures check argument counts differently. A builtin names itself and both counts,
// while a closure ignores surplus arguments, so ((lambda (a) a) 1 2 3) gives 1, and reports only a
// shortage. The last argument of apply must be a list and is spread behind the others: 1 + 2 + 3 +
// 4 = 10.
TEST_F(EvalTest, ApplicationAndArgumentChecks)
{
    Check({
        {u"(+ 1 2) (* 3 4)", u"12"},
        {u"(car 5)", u"Error: car: pair required: 5 "},
        {u"(car)", u"Error: wrong number of arguments: car requires 1, but got 0 "},
        {u"((lambda (a) a) 1 2 3)", u"1"},
        {u"((lambda (a) a))", u"Error: few arguments "},
        {u"((lambda args args) 1 2)", u"(1 2)"},
        {u"((lambda (a . b) b) 1)", u"()"},
        {u"(5 1)", u"Error: illegal function 5 "},
        {u"undefined-thing", u"Error: unbounded variable undefined-thing "},
        {u"(apply + 1 2 '(3 4))", u"10"},
        {u"(apply + 1 2)", u"Error: last argument must be list "},
        {u"(define x 7) (eval 'x (interaction-environment))", u"7"},
        {u"(symbol-bound? 'car)", u"#t"},
        {u"(symbol-bound? 'no-such)", u"#f"},
    });
}

// A plain value reaches the consumer as a single argument, hence (7), and an empty (values) as
// none at all, hence (). Calling k drops the work pending inside the capture: (k 5) skips the (+
// 10 ...) and gives 1 + 5 = 6, not 16. With two arguments k delivers both, just as values does.
TEST_F(EvalTest, ValuesAndContinuations)
{
    Check({
        {u"(call-with-values (lambda () (values 1 2)) (lambda args args))", u"(1 2)"},
        {u"(call-with-values (lambda () 7) (lambda args args))", u"(7)"},
        {u"(call-with-values (lambda () (values)) (lambda args args))", u"()"},
        {u"(+ 1 (call-with-current-continuation (lambda (k) (+ 10 (k 5)))))", u"6"},
        {u"(call-with-values (lambda () (call-with-current-continuation (lambda (k) (k 1 2))))"
         u" (lambda args args))",
         u"(1 2)"},
    });
}

// Here k2 is called after the capture has already returned, so the body of the inner let must run
// again with a new v. It sees 0, then 1, then 2, where (< v 2) fails and acc is returned. The
// change made by set! must outlive each re-entry, otherwise acc would hold only the last value.
TEST_F(EvalTest, ReenteredContinuationRunsEachTime)
{
    EXPECT_EQ(to_utf8(Run(u"(let ((k2 #f) (acc '()))"
                          u" (let ((v (call-with-current-continuation (lambda (k) (set! k2 k) 0))))"
                          u"  (set! acc (cons v acc))"
                          u"  (if (< v 2) (k2 (+ v 1)) acc)))")),
              "(2 1 0)");
}

// Fixes the results a script can observe from each form: define and set! return the symbol and not
// the value, the empty list counts as true, and an if or cond in which nothing matches gives
// #<undef>.
TEST_F(EvalTest, SpecialForms)
{
    // Malformed input is part of the contract: let and letrec accept 5 in place of the bindings
    // and run the body, while let* reports a syntax error. let-optionals fills its variables from
    // the left and uses defaults for the rest, so '(4) gives a = 4, b = 20 and 24; unlike a
    // closure call it rejects surplus values. An :optional default can use earlier parameters (a =
    // 1 makes b 11), one without a default is #<undef>, and a rest parameter with nothing left is
    // ().
    Check({
        {u"(define x 5)", u"x"},
        {u"(define x 5) (set! x 6)", u"x"},
        {u"(define x 5) (set! x 6) x", u"6"},
        {u"(define (f a) a) f", u"#<closure>"},
        {u"(define 5 1)", u"Error: Variable is not symbol "},
        {u"(set! nowhere 1)", u"Error: unbounded variable nowhere "},
        {u"(if #f 1)", u"#<undef>"},
        {u"(if '() 1 2)", u"1"},
        {u"(cond (#f 1))", u"#<undef>"},
        {u"(cond (3))", u"3"},
        {u"(cond (5 => (lambda (v) (* v 2))))", u"10"},
        {u"(cond (else 7))", u"7"},
        {u"(cond)", u"Error: Syntax error in cond "},
        {u"(and)", u"#t"},
        {u"(or)", u"#f"},
        {u"(and 1 2)", u"2"},
        {u"(and 1 #f 3)", u"#f"},
        {u"(or #f 3)", u"3"},
        {u"(let loop ((i 0)) (if (< i 3) (loop (+ i 1)) i))", u"3"},
        {u"(let ((x)) x)", u"Error: let: invalid operation "},
        {u"(let ((a 1) (b 2)) (+ a b))", u"3"},
        {u"(let* ((a 1) (b (+ a 1))) b)", u"2"},
        {u"(let* () 4)", u"4"},
        {u"(letrec ((even? (lambda (n) (if (= n 0) #t (odd? (- n 1)))))"
         u" (odd? (lambda (n) (if (= n 0) #f (even? (- n 1)))))) (even? 10))",
         u"#t"},
        {u"(begin)", u"()"},
        {u"(quote (1 . 2))", u"(1 . 2)"},
        {u"(if . 1)", u"Error: syntax error "},
        {u"(let* 5 1)", u"Error: syntax error "},
        {u"(let* ((a)) a)", u"Error: syntax error "},
        {u"(cond (1 . 5))", u"5"},
        {u"(cond (1 => . 5))", u"Error: Syntax error in cond "},
        {u"(cond (#f 1) 5)", u"Error: Syntax error in cond "},
        {u"(let 5 1)", u"1"},
        {u"(letrec 5 1)", u"1"},
        {u"(lambda)", u"#<closure>"},
        {u"(define)", u"Error: Variable is not symbol "},
        {u"(let-optionals (1) ((a 10) (b 20)) (cons a b))", u"(1 . 20)"},
        {u"(let-optionals (1 2 3) ((a 10)) a)", u"Error: too many arguments "},
        {u"(let-optionals nothing ((a 10)) a)", u"Error: unbounded variable nothing "},
        {u"(define l '(4)) (let-optionals l ((a 10) (b 20)) (+ a b))", u"24"},
        {u"((lambda (a :optional (b 10) c) (list? (cons a (cons b (cons c '()))))) 1)", u"#t"},
        {u"((lambda (a :optional (b (+ a 10)) c) b) 1)", u"11"},
        {u"((lambda (a :optional (b 10) c) c) 1)", u"#<undef>"},
        {u"((lambda (a :optional (b 10) . r) r) 1)", u"()"},
    });
}

// An inner backquote raises the nesting level, so the outer unquote inside it stays as text and
// only the doubly unquoted x is replaced, giving 5. Splicing a value that is not a list makes it
// the tail and drops what follows: `(a ,@5 b) becomes (a . 5). In dotted position unquote is
// allowed but unquote-splicing is an error, because there is no list element to splice into.
TEST_F(EvalTest, Quasiquote)
{
    Check({
        {u"(define x 5) (define l '(1 2)) `(a ,x ,@l b)", u"(a 5 1 2 b)"},
        {u"(define x 5) `(a . ,x)", u"(a . 5)"},
        {u"(define x 5) `(1 `(2 ,(3 ,x)))", u"(1 `(2 ,(3 5)))"},
        {u"(define l '(1 2)) (quasiquote (a unquote-splicing l))",
         u"Error: unquote-splicing in invalid context "},
        {u"`(a ,@5 b)", u"(a . 5)"},
        {u"`(a ,@'() b)", u"(a b)"},
        {u"`x", u"x"},
        {u"(define x 5) `#(1 ,x)", u"#(1 5)"},
    });
}

// The first run of (m 1) inside g stores its expansion at that call, so (g) still gives 1 after m
// is redefined, while the newly read (m 3) uses the new macro and gives 2.
TEST_F(EvalTest, MacrosExpandOnceAndCacheTheExpansion)
{
    // The rows share one interpreter and depend on their order: the second calls the g defined by
    // the first, and the next two use the m redefined by the second.
    Check({
        {u"(define-macro (m x) (cons 'quote (cons x '()))) (define (g) (m 1)) (g)", u"1"},
        {u"(define-macro (m x) (cons 'quote (cons 2 '()))) (g)", u"1"},
        {u"(m 3)", u"2"},
        {u"(macroexpand-1 '(m 1))", u"'2"},
        {u"(macroexpand '(1 2))", u"(1 2)"},
        {u"(define-macro (twice x) (list? x)) (macroexpand '(twice 1))", u"#f"},
        {u"(define-macro 5 1)", u"Error: variable is not a symbol "},
        {u"(define-macro m2 5)", u"Error: syntax error 5 "},
    });
}

// Covers what the reader accepts and the form in which the printer gives it back, including input
// that is cut short: an unclosed string is taken as it stands, but an unclosed list is an error.
TEST_F(EvalTest, ReaderAndPrinter)
{
    Check({
        {u"'(a . b)", u"(a . b)"},
        {u"'(a . b c)", u"Error: syntax error -- illegal dot expression "},
        {u"'( . a)", u"Error: syntax error -- illegal dot expression "},
        {u"'(a", u"Error: syntax error -- EOF inside a list "},
        {u")", u"Error: syntax error -- illegal token "},
        {u"'a.b", u"a.b"},
        {u"'.5", u".5"},
        {u"-12", u"-12"},
        {u"'(+ -x 12abc 1+)", u"(+ -x 12abc 1+)"},
        {u"99999999999", u"2147483647"},
        {u"-99999999999", u"-2147483648"},
        {u"#\\A", u"#\\A"},
        {u"#\\SPACE", u"#\\space"},
        {u"#\\spaces", u"#\\s"},
        {u"#\\(", u"#\\("},
        {u"#o17", u"15"},
        {u"#x1F", u"31"},
        {u"#xFFFFFFFF", u"-1"},
        {u"#true", u"Error: Undefined sharp expression "},
        {u"#| a #| b |# c |# 5", u"5"},
        {u"#! first line\n; comment\n7", u"7"},
        {u"\"a\\qb\"", u"\"aqb\""},
        {u"\"open", u"\"open\""},
        {u"\"a\nb\"", u"\"a\\nb\""},
        {u"\"tab\\there\\\\\"", u"\"tab\\there\\\\\""},
        {u"#/a\\/b/i", u"#/a\\/b/i"},
        {u"#/(/", u"Error: invalid regexp pattern "},
        {u"'#(1 2)", u"#(1 2)"},
        {u"#(1 (2 #(3)))", u"#(1 (2 #(3)))"},
        {u"#(1 . 2)", u"Error: vector constructer require list: () "},
        {u"''x", u"'x"},
        {u"'(quote x y)", u"(quote x y)"},
        {u"'(quasiquote (unquote a) (unquote-splicing b))", u"(quasiquote ,a ,@b)"},
        {u"'()", u"()"},
        {u"car", u"#<subr car>"},
        {u"if", u"#<syntax>"},
        {u"(define-macro (m) 1) m", u"#<macro>"},
        {u"(read (open-input-string \"\"))", u"#<eof>"},
        {u"(define p (open-input-string \"\")) (eq? (read p) (read p))", u"#f"},
        {u"(current-output-port)", u"#<oport (stdout)>"},
        {u"(define p (open-input-string \"x\")) (close-input-port p) p",
         u"#<iport(closed) (string)>"},
        {u"\"\xD83D\xDE00\"", u"\"\xD83D\xDE00\""},
        {u"#\\\xD83D\xDE00", u"#\\\xD83D\xDE00"},
    });
}

// Unlike decimal numbers, these wrap instead of stopping at a limit: the ninth hex digit of
// #x100000001 is shifted out and leaves 1. #o37777777777 is 2 + 10 * 3 = 32 set bits, hence -1. A
// prefix followed by an unusable character gives 0, as with #o8, but a prefix with nothing after
// it is an error.
TEST_F(EvalTest, RadixConstants)
{
    // Only #o and #x, in lower case; digits stop at the first one outside the radix and the
    // value is the 32-bit pattern they spell.
    Check({
        {u"#o0", u"0"},
        {u"#o777", u"511"},
        {u"#o37777777777", u"-1"},
        {u"#o18", u"1"},
        {u"#o8", u"0"},
        {u"#xff", u"255"},
        {u"#xAbC", u"2748"},
        {u"#x7FFFFFFF", u"2147483647"},
        {u"#x80000000", u"-2147483648"},
        {u"#x100000001", u"1"},
        {u"#x1g", u"1"},
        {u"#x-1", u"0"},
        {u"#x+1", u"0"},
        {u"(- #x10)", u"-16"},
        {u"'(#o10 #x10)", u"(8 16)"},
        {u"#x", u"Error: Undefined sharp expression "},
        {u"#o", u"Error: Undefined sharp expression "},
        {u"#X1F", u"Error: Undefined sharp expression "},
        {u"#O17", u"Error: Undefined sharp expression "},
        {u"#b101", u"Error: Undefined sharp expression "},
    });
}

// The calls add no separators, so the expected text is their outputs run together: the raw string,
// #\a from write, a from display, the quoted string with its escape, and the newline.
TEST_F(EvalTest, DisplayAndWriteForms)
{
    Run(u"(display \"a\nb\") (write #\\a) (display #\\a) (write \"q\\\"\") (newline)");
    EXPECT_EQ(to_utf8(out), "a\nb#\\aa\"q\\\"\"\n");
    EXPECT_EQ(to_utf8(scm_display_to_string(ctx, scm_eval_string(ctx, u"\"a\\\"b\""))), "a\"b");
    // Display form applies to nested values as well: the string inside the list loses its quotes
    // too.
    EXPECT_EQ(to_utf8(scm_display_to_string(ctx, scm_eval_string(ctx, u"(cons 1 '(\"x\"))"))),
              "(1 x)");
}

// The printer has to tell a cycle from mere sharing. In the second case s is reached twice but the
// structure is finite, so it prints in full: once as the car, and once as the cdr that continues
// the list, giving 1 . 2 at the end.
TEST_F(EvalTest, CircularStructuresPrintAsCircular)
{
    EXPECT_EQ(to_utf8(Run(u"(define l (cons 1 '())) (set-cdr! l l) l")), "#<circular>");
    EXPECT_EQ(to_utf8(Run(u"(define s (cons 1 2)) (cons s s)")), "((1 . 2) 1 . 2)");
}
