// String, character, symbol and vector builtins: characters above 0xFFFF as one position, the
// buffer and range errors, comparisons by relation procedure, shared fills.
#include "scheme_fixture.h"

using StringVectorTest = SchemeTest;

// The first row's s is "a", character 128512 and "b": three characters in four UTF-16 units, so
// positions 0 to 2 are valid. A substring may also start and end at 3, which gives an empty
// string, but an end of 4 is an error.
TEST_F(StringVectorTest, StringsCountCharactersNotCodeUnits)
{
    // Later rows reuse s and t. Writing x over the two-unit character shrinks the string in place,
    // so t, the same object, sees "axb". Putting a two-unit character at 0 then moves "b" by one
    // unit, yet it is still at position 2.
    Check({
        {u"(define s (string-append \"a\" (make-string 1 (integer->char 128512)) \"b\"))"
         u" (string-length s)",
         u"3"},
        {u"(char->integer (string-ref s 1))", u"128512"},
        {u"(string-length (substring s 1 2))", u"1"},
        {u"(string-ref s 3)", u"Error: out of string buffer "},
        {u"(string-set! s 3 #\\a)", u"Error: out of string buffer "},
        {u"(substring s 3 3)", u"\"\""},
        {u"(substring s 2 4)", u"Error: out of string buffer "},
        {u"(substring s 2 1)", u"Error: substring: invalid argument (start > end) "},
        {u"(define t s) (string-set! s 1 #\\x) (cons (eq? s t) (cons (string-length t) t))",
         u"(#t 3 . \"axb\")"},
        {u"(string-set! s 0 (integer->char 128512)) (string-ref s 2)", u"#\\b"},
        {u"(make-string 0)", u"\"\""},
        {u"(make-string 3)", u"\"   \""},
        {u"(string-append)", u"\"\""},
        {u"(string-append \"a\" 1)", u"Error: string-append: string required: 1 "},
        {u"(symbol->string (string->symbol \"a b\"))", u"\"a b\""},
        {u"(eq? (string->symbol \"abc\") 'abc)", u"#t"},
    });
}

// The relation must be one of the builtin procedures: a closure is refused even though it could be
// called and would return #t.
TEST_F(StringVectorTest, StringComparisonTakesItsRelationAsAProcedure)
{
    // A prefix sorts before the longer string, so "ab" >= "abc" is false.
    Check({
        {u"(_string-cmp? < \"abc\" \"abd\")", u"#t"},
        {u"(_string-cmp? = \"abc\" \"ABC\")", u"#f"},
        {u"(_string-cmp-ci? = \"abc\" \"ABC\")", u"#t"},
        {u"(_string-cmp? >= \"ab\" \"abc\")", u"#f"},
        {u"(_string-cmp? > \"abc\" \"ab\")", u"#t"},
        {u"(_string-cmp? (lambda (a b) #t) \"a\" \"b\")",
         u"Error: unsupported procedure #<closure> "},
    });
}

// The fill is not copied per slot: both slots of v hold the same pair, so set-car! through slot 0
// changes what slot 1 shows as well.
TEST_F(StringVectorTest, VectorsKeepTheirLengthAndCheckIndices)
{
    // The vector-set! row replaces slot 1 alone, so slot 0 keeps the changed pair. quote-vector
    // takes its operand unevaluated, and a dotted pair is refused because it is no proper list.
    Check({
        {u"(vector-length (make-vector 0))", u"0"},
        {u"(vector-ref (make-vector 0) 0)", u"Error: vector-ref index out of range: 0 "},
        {u"(make-vector 2)", u"#(() ())"},
        {u"(define v (make-vector 2 (cons 1 '()))) (set-car! (vector-ref v 0) 9) v", u"#((9) (9))"},
        {u"(vector-ref v -1)", u"Error: vector-ref index out of range: -1 "},
        {u"(vector-set! v 2 0)", u"Error: vector-set! index out of range: 2 "},
        {u"(vector-set! v 1 'x) v", u"#((9) x)"},
        {u"(quote-vector (a b))", u"#(a b)"},
        {u"(quote-vector (1 . 2))", u"Error: vector constructer require list: (1 . 2) "},
    });
}
