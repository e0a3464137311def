// Regexp builtins: compiling with and without case, match results with groups that took no
// part, character positions past surrogate pairs, and replacing by template or procedure.
#include "scheme_fixture.h"

using RegexpTest = SchemeTest;

// The rows run in order in one interpreter, so m, defined in the sixth row, serves the rows after
// it. Matching b(x)?c in "abcd" covers positions 1 to 3, and the count of 2 is the whole match
// plus the one group. That group took no part, so its text, start and end are all #f, while index
// 2 names no group and is an error.
TEST_F(RegexpTest, MatchResultsKeepTheMatchAndItsGroups)
{
    // Character 128512 takes two UTF-16 units but counts as one position, hence a start of 1, not
    // 2. In the last row string-set! shortens s from four units to three, so a match that ended at
    // unit 4 now reaches past the text.
    Check({
        {u"(string->regexp \"(\")", u"Error: invalid regexp pattern "},
        {u"(rxmatch (string->regexp \"abc\" #t) \"xABC\")", u"#<regmatch>"},
        {u"(rxmatch (string->regexp \"abc\" #f) \"xABC\")", u"#f"},
        {u"(regexp->string (string->regexp \"a+\"))", u"\"a+\""},
        {u"(regexp? (string->regexp \"a\"))", u"#t"},
        {u"(define m (rxmatch (string->regexp \"b(x)?c\") \"abcd\")) (rxmatch-num-matches m)",
         u"2"},
        {u"(cons (rxmatch-start m) (rxmatch-end m))", u"(1 . 3)"},
        {u"(rxmatch-substring m)", u"\"bc\""},
        {u"(cons (rxmatch-substring m 1) (cons (rxmatch-start m 1) (rxmatch-end m 1)))",
         u"(#f #f . #f)"},
        {u"(rxmatch-substring m 2)", u"Error: submatch index out of range "},
        {u"(rxmatch-substring #f)", u"#f"},
        {u"(rxmatch-num-matches #f)", u"0"},
        {u"(rxmatch-start (rxmatch (string->regexp \"b\")"
         u" (string-append (make-string 1 (integer->char 128512)) \"b\")))",
         u"1"},
        {u"(define s (string-append (make-string 1 (integer->char 128512)) \"bc\"))"
         u" (define m2 (rxmatch (string->regexp \"bc\") s)) (string-set! s 0 #\\a)"
         u" (rxmatch-substring m2)",
         u"Error: out of string buffer "},
    });
}

// In a template, $& stands for the matched text. A procedure gets the match object, and its result
// is turned into text: rxmatch-num-matches gives 1 for a pattern without groups, hence "b1n1n1".
TEST_F(RegexpTest, ReplacingByTemplateOrProcedure)
{
    // Without a match the very same string object comes back, which eq? checks. An error inside
    // the procedure ends the replacement and is the one reported.
    Check({
        {u"(regexp-replace-all (string->regexp \"a\") \"banana\" \"[$&]\")", u"\"b[a]n[a]n[a]\""},
        {u"(regexp-replace (string->regexp \"a\") \"banana\" \"[$&]\")", u"\"b[a]nana\""},
        {u"(define s \"xyz\") (eq? s (regexp-replace (string->regexp \"a\") s \"b\"))", u"#t"},
        {u"(regexp-replace-all (string->regexp \"a\") \"banana\" rxmatch-num-matches)",
         u"\"b1n1n1\""},
        {u"(regexp-replace-all (string->regexp \"n\") \"banana\" (lambda (m) (car m)))",
         u"Error: car: pair required: #<regmatch> "},
    });
}
