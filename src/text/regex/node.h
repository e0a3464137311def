// Inside the regular-expression engine: the node graph that the parser builds in the pattern's
// arena, class records, matcher frames, and the stage entry points shared by parse, optimise,
// match and search. Not for use outside src/text/regex.
#pragma once

#include "text/regex/regex.h"

#include <cstddef>

enum rx_node_kind : int32_t {
    RX_NODE_EMPTY = 0,
    RX_NODE_BRANCH = 1,
    RX_NODE_CHAR = 2,
    RX_NODE_STRING = 3,
    RX_NODE_ANY = 4,
    RX_NODE_ANY_NL = 5,
    RX_NODE_CLASS = 6,
    RX_NODE_BACKREF = 7,
    RX_NODE_NAMED_BACKREF = 8,
    RX_NODE_LINE_START = 9,
    RX_NODE_TEXT_START = 10,
    RX_NODE_LINE_END = 11,
    RX_NODE_TEXT_END_NL = 12,
    RX_NODE_TEXT_END = 13,
    RX_NODE_WORD_BOUNDARY = 14,
    RX_NODE_NOT_WORD_BOUNDARY = 15,
    RX_NODE_GROUP_OPEN = 16,
    RX_NODE_GROUP_CLOSE = 17,
    RX_NODE_LOOP_CHECK = 18,
    RX_NODE_LOOKAHEAD = 19,
    RX_NODE_NEG_LOOKAHEAD = 20,
    RX_NODE_ATOMIC = 21,
    RX_NODE_LOOKBEHIND = 22,
    RX_NODE_NEG_LOOKBEHIND = 23,
    RX_NODE_SUB_END = 24,
    RX_NODE_COND = 25,
    RX_NODE_COND_GROUP = 26,
    RX_NODE_COND_NAME = 27,
    RX_NODE_COND_RECURSION = 28,
    RX_NODE_RANGE_START = 29,
    RX_NODE_RANGE_END = 30,
    RX_NODE_RANGE_LINE_START = 31,
    RX_NODE_RANGE_LINE_END = 32,
    RX_NODE_KEEP = 33,
    RX_NODE_RECURSE = 34,
    RX_NODE_POSSESSIVE = 35, // kept for its number: possessive repeats compile as atomic groups
    // A repeat of one single-character item (character, any, class) that keeps one frame
    // for the whole run instead of one per character.
    RX_NODE_REPEAT = 36,
};

// Node flags (characters, strings, back-references).
inline constexpr int32_t RX_NF_ICASE = 1;
inline constexpr int32_t RX_NF_WIDTH = 2;
// Repeat flags (RX_NODE_REPEAT).
inline constexpr int32_t RX_RF_LAZY = 4;
inline constexpr int32_t RX_RF_POSSESSIVE = 8;

// A character node value that no text character equals («\x-.» and the like).
inline constexpr uint32_t RX_NO_CHAR = 0xFFFFFFFFu;

// Compile flags.
inline constexpr int32_t RX_CF_DOTALL = 1;   // «s»
inline constexpr int32_t RX_CF_SPACE_LF = 2; // «S»
inline constexpr int32_t RX_CF_ICASE = 4;    // «i»
inline constexpr int32_t RX_CF_WIDTH = 8;    // «w»

// Class record flags.
inline constexpr uint32_t RX_CLASS_NEGATED = 1;
inline constexpr uint32_t RX_CLASS_ABOVE_FF = 2;
inline constexpr uint32_t RX_CLASS_WIDTH = 4;

struct rx_class {
    uint32_t flags;
    int32_t range_count;
    const uint32_t* ranges; // low, high pairs
    int32_t single_count;
    const uint32_t* singles;
    uint32_t table[8]; // U+0000..U+00FF
};

struct rx_node {
    int32_t kind;
    int32_t value; // code point, group index, length, repeat minimum, operator of a branch
    int32_t flags;
    int32_t max; // repeat maximum, -1 none
    const rx_class* cls;
    const uint8_t* table; // first-character table of a branch
    rx_node* sub;         // end node of an assertion, condition of a conditional, repeated item
    const uint32_t* str;  // code points of a string node
    const WCHAR* name;    // named back-reference and name condition
    rx_node* next;
    rx_node* alt;
    uint8_t prefer_alt;
    int32_t id;
};

struct rx_frame {
    const rx_node* node;
    int32_t count; // iterations of a repeat node left on the stack
    int32_t last_closed;
    rx_pos pos;
    rx_pos match_start;
    int32_t rec_group;
    int32_t caller;
    const WCHAR* cur;
    const WCHAR* prev;
    rx_pos open[RX_MAX_GROUPS];     // where each group was last entered
    rx_submatch sub[RX_MAX_GROUPS]; // last: only the pattern's groups are copied
};

// A quick test on raw units: a bit for each UTF-16 unit, set where the unit may start a match.
// Surrogates are always set (the character is only known with its pair); every other unit's bit
// is the exact first-character test itself, so that under case and width folding the scan skips
// the text of other scripts without folding each of its characters.
struct rx_unit_filter {
    uint32_t bits[0x10000 / 32];

    bool may(WCHAR u) const { return (bits[u >> 5] >> (u & 31) & 1) != 0; }
};

struct rx_arena_block {
    rx_arena_block* prev;
};

// Arena: null when memory is lacking; the whole arena goes with the pattern.
void* rx_arena_alloc(rx_pattern* pattern, size_t bytes);
rx_node* rx_new_node(rx_pattern* pattern, int32_t kind);
void rx_arena_free(rx_pattern* pattern);

bool rx_class_test(const rx_class* cls, uint32_t cp);

// The class test with the common case (a Latin-1 character, no width folding) inline.
inline bool rx_class_has(const rx_class* cls, uint32_t c)
{
    if (c - 1 < 0xFF && !(cls->flags & RX_CLASS_WIDTH))
        return ((cls->table[c >> 5] >> (c & 31) & 1) != 0) !=
               ((cls->flags & RX_CLASS_NEGATED) != 0);
    return rx_class_test(cls, c);
}

// Stages.
bool rx_parse(rx_pattern* pattern, const WCHAR* text, size_t length);
// generic: keep the generic search strategy (a test hook to compare strategies).
bool rx_optimise(rx_pattern* pattern, bool generic);
int rx_match_at(rx_pattern* pattern, const rx_text_ops* ops, rx_pos* start, rx_pos* end,
                const WCHAR* cur, const WCHAR* prev);
rx_search_fn rx_search_function(int strategy);
// The exact first-character tests of the two strategies, and their unit filter (null when
// memory is lacking).
bool rx_first_char_test(const rx_pattern* pattern, uint32_t c);
const rx_unit_filter* rx_make_unit_filter(rx_pattern* pattern);

// Test hook: compiles as rx_compile does but always searches with the generic strategy.
rx_pattern* rx_compile_generic(const WCHAR* pattern, int flags);

// The code point at p: a pair is combined, CR LF reads as one LF, the terminator reads 0.
inline uint32_t rx_cp(const WCHAR* p)
{
    if (IS_HIGH_SURROGATE(p[0]) && p[1] != 0)
        return utf16_pair_cp(p[0], p[1]);
    if (p[0] == '\r' && p[1] == '\n')
        return '\n';
    return p[0];
}

// Units of the character at p: a pair and CR LF take two.
inline int rx_units(const WCHAR* p)
{
    return ((IS_HIGH_SURROGATE(p[0]) && p[1] != 0) || (p[0] == '\r' && p[1] == '\n')) ? 2 : 1;
}

inline bool rx_is_word(uint32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// One step forward by the engine's rules: a pair and CR LF are one character, the end of a row
// asks the text source. A position never falls between CR and LF, so that a match never takes
// half a line break (a replacement would otherwise lose the CR). Never called at the end.
inline void rx_step(const rx_text_ops* ops, rx_pos* pos, const WCHAR** cur)
{
    const WCHAR* p = *cur;
    int u = rx_units(p);
    if (p[u] == 0) {
        *cur = ops->next(ops->data, pos);
        return;
    }
    pos->col += u;
    *cur = p + u;
}
