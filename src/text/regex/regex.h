// The program's own regular-expression engine over UTF-16 text: compile a pattern or a plain
// search text, search a string or any text that offers the rx_text_ops callbacks, expand
// replacement templates and replace matches. Used by every search and replace of the program.
// A compiled pattern is owned by the caller (rx_free) and serves one thread at a time: the
// matcher keeps its backtrack stack and the last match inside it.
#pragma once

#include "platform/base/win_types.h"

#include <cstdint>
#include <memory>

inline constexpr int RX_IGNORE_CASE = 1;
inline constexpr int RX_WIDTH_INSENSITIVE = 2;

// Search results. "Too complex" (backtrack stack or step budget exhausted) and "cancelled"
// are never folded into "not found", so that callers can tell the user.
inline constexpr int RX_FOUND = 1;
inline constexpr int RX_NOT_FOUND = 0;
inline constexpr int RX_TOO_COMPLEX = -2;
inline constexpr int RX_CANCELLED = -3;

inline constexpr int RX_MAX_GROUPS = 10;

// Search strategies, chosen by the compiler.
inline constexpr int RX_SEARCH_GENERIC = 1;
inline constexpr int RX_SEARCH_FIRST_CHAR = 2;
inline constexpr int RX_SEARCH_LITERAL = 3;
inline constexpr int RX_SEARCH_LINE_START = 4;
inline constexpr int RX_SEARCH_FIRST_SET = 5;
inline constexpr int RX_SEARCH_WORD_BOUNDARY = 6;

struct rx_pos {
    int32_t row;
    int32_t col;
};

inline bool operator==(rx_pos a, rx_pos b)
{
    return a.row == b.row && a.col == b.col;
}
inline bool rx_pos_less(rx_pos a, rx_pos b)
{
    return a.row < b.row || (a.row == b.row && a.col < b.col);
}

// The text the engine reads: a plain string or the editor's text model. Every function gets
// the data pointer first. The four range tests are null when the source marks no range.
struct rx_text_ops {
    void* data;
    const WCHAR* (*at)(void* data, rx_pos pos);
    const WCHAR* (*line)(void* data, int32_t row, int32_t* length);
    const WCHAR* (*next)(void* data, rx_pos* pos);
    const WCHAR* (*prev)(void* data, rx_pos* pos);
    const WCHAR* (*next_line)(void* data, rx_pos* pos);
    int (*distance)(void* data, rx_pos from, rx_pos to);
    int (*is_line_start)(void* data, rx_pos pos);
    int (*range_start)(void* data, rx_pos pos);
    int (*range_end)(void* data, rx_pos pos);
    int (*range_row_start)(void* data, rx_pos pos);
    int (*range_row_end)(void* data, rx_pos pos);
};

// A text source over one NUL-terminated string (always row 0). The string is borrowed and
// must outlive the source; pass &source.ops to the engine. CR LF is one character that reads
// as LF and starts at the CR, so that no match ever holds half a line break.
struct rx_string_source {
    rx_text_ops ops;
    const WCHAR* text;
    int32_t length;
};
void rx_init_string_ops(rx_string_source* source, const WCHAR* text);

struct rx_submatch {
    int32_t start_row;
    int32_t start_col;
    int32_t end_row;
    int32_t end_col;
    int32_t length; // -1: the group did not take part
};

struct rx_node;
struct rx_frame;
struct rx_arena_block;
struct rx_pattern;

using rx_search_fn = int (*)(rx_pattern* pattern, const rx_text_ops* ops, rx_pos* start,
                             rx_pos* end, rx_pos limit);

// Returns nonzero when the running search should stop (the UI's Esc, a grep worker's cancel).
using rx_cancel_fn = int (*)(void* data);

struct rx_pattern {
    rx_arena_block* arena;
    int32_t arena_capacity;
    int32_t arena_used;
    rx_node* root;
    int32_t strategy;
    rx_search_fn search;
    void* strategy_data; // bm_search (literal) or rx_class (first set)
    uint32_t first_char; // first-character strategy
    int32_t strategy_flags;
    const void* unit_filter; // raw-unit prefilter of the first-character and first-set searches
    rx_submatch last_submatches[RX_MAX_GROUPS];
    int32_t last_closed_group;
    int32_t group_count;
    const WCHAR* group_names[RX_MAX_GROUPS];
    rx_node* group_starts[RX_MAX_GROUPS];
    rx_pos last_match_start;
    rx_pos last_match_end;
    rx_frame* stack;
    int32_t stack_top;
    int32_t stack_capacity;
    int32_t compile_flags;
    int32_t node_counter;
    // Bounds of one match attempt and of a whole search, so that no pattern can freeze its
    // caller: an attempt may take step_limit steps; a search starts with step_limit and earns
    // RX_STEPS_PER_START more for each place it tries.
    int64_t step_limit;
    int64_t search_steps;  // taken by the running search
    int64_t search_budget; // it may take before "too complex"
    rx_cancel_fn cancel;
    void* cancel_data;
};

// Default number of matcher steps one match attempt may take before "too complex".
inline constexpr int64_t RX_DEFAULT_STEP_LIMIT = 20'000'000;
// What a search earns per start position: far above what a sound pattern spends on average, far
// below what a pathological one spends (nested quantifiers over every row).
inline constexpr int64_t RX_STEPS_PER_START = 1024;

// Null on any error in the pattern (callers show their own message) or lack of memory.
rx_pattern* rx_compile(const WCHAR* pattern, int flags);
// A plain search text; an empty text never matches.
rx_pattern* rx_compile_literal(const WCHAR* text, int flags);
void rx_free(rx_pattern* pattern);

// Owns a compiled pattern.
struct RxPatternFree {
    void operator()(rx_pattern* pattern) const { rx_free(pattern); }
};
using RxPatternPtr = std::unique_ptr<rx_pattern, RxPatternFree>;
void rx_ptr_reset(rx_pattern** holder);

// step_limit <= 0 restores the default; cancel may be null.
void rx_set_limits(rx_pattern* pattern, int64_t step_limit, rx_cancel_fn cancel, void* data);

// 1 found, 0 not found, RX_TOO_COMPLEX, RX_CANCELLED. A match may start at the limit but not
// later; a limit with a negative row means the end of the text. The match is also kept in the
// pattern's last match and last submatches.
int rx_search(rx_pattern* pattern, const rx_text_ops* ops, rx_pos start, rx_pos limit,
              rx_pos* match_start, rx_pos* match_end);
int rx_search_first(rx_pattern* pattern, const rx_text_ops* ops);
// 1 found (index and length in units), 0 not found, -1 null pattern, RX_TOO_COMPLEX,
// RX_CANCELLED.
int rx_search_string(rx_pattern* pattern, const WCHAR* text, int start, int* match_index,
                     int* match_length);
// 1 when the pattern matches anywhere in the text, 0 when not, or RX_TOO_COMPLEX/RX_CANCELLED.
int rx_match_string(rx_pattern* pattern, const WCHAR* text);

int rx_has_template_refs(const WCHAR* tmpl);
// Copies the text from start on until count units (as the source counts them) are passed,
// CR LF and row ends as LF; null out only measures. Returns the end of what was written.
WCHAR* rx_copy_match_text(WCHAR* out, const rx_text_ops* ops, rx_pos start, int count);
// Units needed including the terminator; writes the expansion when out is not null.
int rx_expand_template(const rx_text_ops* ops, rx_pos match_start, rx_pos match_end,
                       const WCHAR* tmpl, rx_pattern* pattern, WCHAR* out);

// The callback returns the text to insert for the current match (the pattern's last match),
// or null to abort the replacement.
using rx_replace_fn = const WCHAR* (*)(void* data, rx_pattern* pattern);

struct rx_replace_args {
    const WCHAR* tmpl;
    int replace_all;
    WCHAR* buffer;   // may be null
    int buffer_size; // bytes
    rx_replace_fn callback;
    void* callback_data;
    int status; // out: 0, or the search result that stopped the replacement
};

// The input text itself when nothing matched, the caller's buffer when the result fits in it,
// else a new allocation that the caller releases with free(). Null on lack of memory, on an
// aborting callback, and when the search was too complex or cancelled (see args->status).
WCHAR* rx_replace_string(rx_replace_args* args, rx_pattern* pattern, const WCHAR* text);
