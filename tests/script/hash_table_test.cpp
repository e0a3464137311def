// Hash-table builtins: the four key kinds, replacing and deleting entries, missing keys, and
// walks whose procedure changes the table it walks.
#include "scheme_fixture.h"

using HashTableTest = SchemeTest;

// The default kind is eq?, which finds the integer 100000 by value but a string only by identity,
// so a second "key" literal is not found.
TEST_F(HashTableTest, KeysCompareByTheTableKind)
{
    // The rows work on the same h: it holds 100000 and k, replacing the value of k keeps the count
    // at 2, and deleting k leaves 1. A missing key is an error only when no default is given.
    Check({
        {u"(make-hash-table 'string?)", u"Error: unsupported hash type:  string? "},
        {u"(define h (make-hash-table)) (hash-table-type h)", u"eq?"},
        {u"(hash-table-put! h 100000 'big) (hash-table-get h 100000)", u"big"},
        {u"(define k \"key\") (hash-table-put! h k 1) (hash-table-exists? h \"key\")", u"#f"},
        {u"(hash-table-get h k)", u"1"},
        {u"(hash-table-put! h k 2) (hash-table-num-entries h)", u"2"},
        {u"(hash-table-get h k)", u"2"},
        {u"(hash-table-get h 'none #f)", u"#f"},
        {u"(hash-table-get h 'none)", u"Error: hash-table-get: key not found none "},
        {u"(hash-table-delete! h 'none)", u"#f"},
        {u"(hash-table-delete! h k) (hash-table-num-entries h)", u"1"},
        {u"(define s (make-hash-table 'string=?)) (hash-table-put! s \"a\" 1)"
         u" (hash-table-get s (string-append \"\" \"a\"))",
         u"1"},
        {u"(hash-table-put! s 'a 1)", u"Error: hash-table-put!: string required: a "},
        {u"(define e (make-hash-table 'equal?)) (hash-table-put! e '(1 2) 'x)"
         u" (hash-table-get e (cons 1 (cons 2 '())))",
         u"x"},
        {u"(hash-table? e)", u"#t"},
    });
}

// The sum adds keys and values, 6 + 60 = 66.
TEST_F(HashTableTest, WalksVisitEveryEntryOnce)
{
    // The walk that changes its own table must cover just the entries present at its start. Three
    // calls add 101, 102 and 103 and remove 1, so 3 - 1 + 3 = 5; visiting the added entries as
    // well would insert 201 and more. An error raised in the procedure ends the walk and reaches
    // the user.
    Check({
        {u"(define h (make-hash-table 'eqv?)) (hash-table-map h car)", u"()"},
        {u"(hash-table-for-each h car)", u"#<undef>"},
        {u"(hash-table-put! h 1 10) (hash-table-put! h 2 20) (hash-table-put! h 3 30)"
         u" (define sum 0) (hash-table-for-each h (lambda (k v) (set! sum (+ sum k v)))) sum",
         u"66"},
        {u"(apply + (hash-table-map h (lambda (k v) v)))", u"60"},
        {u"(hash-table-for-each h (lambda (k v) (hash-table-delete! h 1) (hash-table-put! h"
         u" (+ k 100) v))) (hash-table-num-entries h)",
         u"5"},
        {u"(define one (make-hash-table)) (hash-table-put! one 7 0)"
         u" (hash-table-map one (lambda (k v) (car k)))",
         u"Error: car: pair required: 7 "},
    });
}
