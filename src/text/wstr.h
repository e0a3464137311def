// Small routines over NUL-terminated UTF-16 strings, used throughout the program:
// line-end cutting, trimming, case-insensitive comparison, field reading, identifier quoting.
// Stateless and allocation-free; safe from any thread on caller-owned buffers.
// A high surrogate starts a pair and the routines step over the pair as one character.
#pragma once

#include "platform/base/win_types.h"

// Letter folding shared with the regular expressions and the literal search:
// A-Z and the full-width capitals U+FF21..U+FF3A are lowered, nothing else.
unsigned wstr_fold_case(unsigned cp);

WCHAR* wstr_chomp(WCHAR* s, WCHAR ch);
void wstr_trim(WCHAR* s);
void wstr_replace_char(WCHAR* s, WCHAR from, WCHAR to);
int wstr_count_char(const WCHAR* s, WCHAR ch);
int wstr_icmp(const WCHAR* a, const WCHAR* b);
int wstr_nicmp(const WCHAR* a, const WCHAR* b, int n);
int wstr_imatch_len(const WCHAR* a, const WCHAR* b, int n);
int wstr_is_ascii(const WCHAR* s);
const WCHAR* wstr_read_field(const WCHAR* src, WCHAR* dst, int dst_size);
int wstr_needs_quote(const WCHAR* s);
void wstr_tolower(WCHAR* s);
void wstr_toupper(WCHAR* s);
const WCHAR* wstr_chr(const WCHAR* s, WCHAR unit);
const WCHAR* wstr_str(const WCHAR* s, const WCHAR* sub);
unsigned wstr_get_cp(const WCHAR* p);
WCHAR* wstr_put_cp(WCHAR* p, unsigned cp);
const WCHAR* wstr_advance(const WCHAR* p, int n);

// Length in UTF-16 units, without the terminator.
size_t wstr_len(const WCHAR* s);

// Units of the character at p: 2 for a high surrogate and the unit after it, else 1 (0 at the
// terminator).
inline int wstr_char_units(const WCHAR* p)
{
    if (*p == 0)
        return 0;
    return (IS_HIGH_SURROGATE(p[0]) && p[1] != 0) ? 2 : 1;
}
