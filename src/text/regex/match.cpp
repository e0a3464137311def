// The backtracking matcher: walks the node graph at one text position with an explicit stack of
// frames kept in the pattern. Every attempt is bounded by a step budget, the stack size and the
// nesting of assertions, and can be cancelled, so no pattern can hang or crash its caller.
#include "text/regex/node.h"
#include "text/regex/width_fold.h"
#include "text/wstr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr int32_t kMaxFrames = 32768;
constexpr int kMaxNesting = 400;
constexpr int64_t kCancelInterval = 0xFFF;

struct Ctx {
    rx_pattern* pat;
    const rx_text_ops* ops;
    int64_t steps;
    int64_t limit;
    int depth;
};

inline size_t frame_bytes(const rx_pattern* p)
{
    return offsetof(rx_frame, sub) + static_cast<size_t>(p->group_count) * sizeof(rx_submatch);
}

inline uint32_t fold(uint32_t c, int32_t flags)
{
    if (flags & RX_NF_ICASE)
        c = wstr_fold_case(c);
    if (flags & RX_NF_WIDTH)
        c = width_fold_char(c);
    return c;
}

inline bool single_matches(const rx_node* item, uint32_t c)
{
    switch (item->kind) {
    case RX_NODE_CHAR:
        return c != 0 && fold(c, item->flags) == static_cast<uint32_t>(item->value);
    case RX_NODE_ANY:
        return c != 0 && c != '\n';
    case RX_NODE_ANY_NL:
        return c != 0;
    default:
        return rx_class_has(item->cls, c);
    }
}

inline void step(const rx_text_ops* ops, rx_frame* f)
{
    f->prev = f->cur;
    rx_step(ops, &f->pos, &f->cur);
}

uint32_t prev_cp(const rx_text_ops* ops, const rx_frame* f)
{
    if (f->pos.row == 0 && f->pos.col == 0)
        return 0;
    if (f->prev)
        return rx_cp(f->prev);
    rx_pos p = f->pos;
    const WCHAR* q = ops->prev(ops->data, &p);
    return q ? rx_cp(q) : 0;
}

// Pushes a copy of the current frame; the old one stays as the saved frame.
int push(Ctx& c)
{
    rx_pattern* p = c.pat;
    if (p->stack_top + 1 >= p->stack_capacity) {
        if (p->stack_capacity >= kMaxFrames)
            return RX_TOO_COMPLEX;
        int32_t capacity = p->stack_capacity * 2;
        auto* grown = static_cast<rx_frame*>(std::malloc(sizeof(rx_frame) * capacity));
        if (grown == nullptr)
            return RX_TOO_COMPLEX;
        std::memcpy(grown, p->stack, sizeof(rx_frame) * (p->stack_top + 1));
        std::free(p->stack);
        p->stack = grown;
        p->stack_capacity = capacity;
    }
    std::memcpy(&p->stack[p->stack_top + 1], &p->stack[p->stack_top], frame_bytes(p));
    ++p->stack_top;
    return 0;
}

int exec(Ctx& c, int32_t base);

// Runs a nested match from `body` (an assertion, atomic group, condition or possessive pass)
// above the frame at `at`. On 1 the final frame is at the stack top.
int nested(Ctx& c, const rx_node* body, rx_pos* from)
{
    rx_pattern* p = c.pat;
    if (int r = push(c))
        return r;
    rx_frame* f = &p->stack[p->stack_top];
    f->node = body;
    if (from) {
        f->pos = *from;
        f->cur = c.ops->at(c.ops->data, *from);
        f->prev = nullptr;
    }
    if (++c.depth > kMaxNesting) {
        --c.depth;
        return RX_TOO_COMPLEX;
    }
    int r = exec(c, p->stack_top);
    --c.depth;
    return r;
}

// Copies the state of the final frame of a nested run into the frame at `at`.
void adopt(Ctx& c, int32_t at, bool keep_position)
{
    rx_pattern* p = c.pat;
    rx_frame* target = &p->stack[at];
    const rx_node* node = target->node;
    rx_pos pos = target->pos;
    const WCHAR* cur = target->cur;
    const WCHAR* prev = target->prev;
    rx_pos match_start = target->match_start;
    std::memcpy(target, &p->stack[p->stack_top], frame_bytes(p));
    target->node = node;
    if (keep_position) {
        // A lookaround leaves the position and the match start («\K») as they were.
        target->pos = pos;
        target->cur = cur;
        target->prev = prev;
        target->match_start = match_start;
    }
    p->stack_top = at;
}

bool group_taken(const rx_frame* f, const rx_pattern* p, int32_t g)
{
    return g >= 0 && g < p->group_count && f->sub[g].length >= 0;
}

int32_t group_by_name(const rx_pattern* p, const WCHAR* name)
{
    for (int32_t g = 0; g < p->group_count; ++g)
        if (p->group_names[g] && std::u16string_view(p->group_names[g]) == name)
            return g;
    return -1;
}

bool match_backref(Ctx& c, rx_frame* f, int32_t g, int32_t flags)
{
    if (!group_taken(f, c.pat, g))
        return false;
    const rx_submatch& sm = f->sub[g];
    rx_pos rpos{sm.start_row, sm.start_col};
    const rx_pos rend{sm.end_row, sm.end_col};
    const WCHAR* rcur = c.ops->at(c.ops->data, rpos);
    while (rx_pos_less(rpos, rend) && *rcur) {
        uint32_t t = rx_cp(f->cur);
        if (t == 0 || fold(t, flags) != fold(rx_cp(rcur), flags))
            return false;
        step(c.ops, f);
        rx_step(c.ops, &rpos, &rcur);
        ++c.steps;
    }
    return true;
}

// Resumes the nearest saved frame above base that has another way; 1 resumed, 0 none left.
int backtrack(Ctx& c, int32_t base)
{
    rx_pattern* p = c.pat;
    for (;;) {
        if (p->stack_top <= base)
            return 0;
        --p->stack_top;
        rx_frame* f = &p->stack[p->stack_top];
        const rx_node* n = f->node;
        if (n->kind == RX_NODE_BRANCH) {
            f->node = n->prefer_alt ? n->next : n->alt;
            return 1;
        }
        if (n->kind != RX_NODE_REPEAT)
            continue; // loop-check and recursion markers
        const rx_node* item = n->sub;
        if (n->flags & RX_RF_LAZY) {
            if ((n->max >= 0 && f->count >= n->max) || !single_matches(item, rx_cp(f->cur)))
                continue;
            step(c.ops, f);
            ++f->count;
            if (n->max < 0 || f->count < n->max)
                if (int r = push(c))
                    return r;
            p->stack[p->stack_top].node = n->next;
            return 1;
        }
        // Greedy: give back one character, and skip at once the places where the
        // following character cannot match.
        uint32_t want = RX_NO_CHAR;
        int32_t want_flags = 0;
        const rx_node* follow = n->next;
        if (follow && follow->kind == RX_NODE_CHAR) {
            want = static_cast<uint32_t>(follow->value);
            want_flags = follow->flags;
        } else if (follow && follow->kind == RX_NODE_STRING) {
            want = follow->str[0];
            want_flags = follow->flags;
        }
        do {
            --f->count;
            f->cur = c.ops->prev(c.ops->data, &f->pos);
            f->prev = nullptr;
            ++c.steps;
        } while (want != RX_NO_CHAR && f->count > n->value &&
                 fold(rx_cp(f->cur), want_flags) != want);
        if (f->count > n->value)
            if (int r = push(c))
                return r;
        p->stack[p->stack_top].node = n->next;
        return 1;
    }
}

// The zero-width tests that look only at the text around the position.
bool at_assertion(const rx_text_ops* ops, const rx_frame* f, const rx_node* n)
{
    uint32_t cp = rx_cp(f->cur);
    bool at_text_start = f->pos.row == 0 && f->pos.col == 0;
    switch (n->kind) {
    case RX_NODE_LINE_START:
        return at_text_start || prev_cp(ops, f) == '\n';
    case RX_NODE_TEXT_START:
        return at_text_start;
    case RX_NODE_LINE_END:
        return cp == 0 || cp == '\n';
    case RX_NODE_TEXT_END_NL: {
        if (cp != '\n')
            return cp == 0 && prev_cp(ops, f) != '\n';
        rx_pos q = f->pos;
        const WCHAR* s = f->cur;
        rx_step(ops, &q, &s);
        return *s == 0;
    }
    case RX_NODE_TEXT_END:
        return cp == 0;
    case RX_NODE_WORD_BOUNDARY:
    case RX_NODE_NOT_WORD_BOUNDARY:
        return (rx_is_word(cp) != rx_is_word(prev_cp(ops, f))) ==
               (n->kind == RX_NODE_WORD_BOUNDARY);
    case RX_NODE_RANGE_START:
        return ops->range_start && ops->range_start(ops->data, f->pos);
    case RX_NODE_RANGE_END:
        return ops->range_end && ops->range_end(ops->data, f->pos);
    case RX_NODE_RANGE_LINE_START:
        return ops->range_row_start && ops->range_row_start(ops->data, f->pos);
    case RX_NODE_RANGE_LINE_END:
        return ops->range_row_end && ops->range_row_end(ops->data, f->pos);
    default:
        return false;
    }
}

// A literal, a string, any character or a class: steps over the text it matched.
bool match_chars(const rx_text_ops* ops, rx_frame* f, const rx_node* n)
{
    if (n->kind != RX_NODE_STRING) {
        if (!single_matches(n, rx_cp(f->cur)))
            return false;
        step(ops, f);
        return true;
    }
    for (int32_t k = 0; k < n->value; ++k) {
        uint32_t cp = rx_cp(f->cur);
        if (cp == 0 || fold(cp, n->flags) != n->str[k])
            return false;
        step(ops, f);
    }
    return true;
}

// The node functions below answer 1 to go on along `way`, 0 to backtrack, or a negative
// give-up code. One that pushes a frame leaves the frame it was given behind as the saved one.

// The first-unit table may choose the way at once; otherwise both ways stay open.
int take_branch(Ctx& c, const rx_frame* f, const rx_node* n, const rx_node*& way)
{
    uint32_t cp = rx_cp(f->cur);
    if (n->table && cp < 0x80) {
        int bits = n->table[cp >> 2] >> (2 * (cp & 3)) & 3;
        if (bits == 0)
            return 0;
        if (bits != 3) {
            way = bits == 1 ? n->next : n->alt;
            return 1;
        }
    }
    if (int r = push(c))
        return r;
    return 1;
}

// A repeat of one character: takes as many (greedy) or as few (lazy) as it may at once and
// saves a frame that backtrack gives back or takes one more character from.
int match_repeat(Ctx& c, rx_frame* f, const rx_node* n)
{
    const rx_node* item = n->sub;
    int32_t count = 0;
    bool lazy = n->flags & RX_RF_LAZY;
    int32_t want = lazy ? n->value : n->max;
    while ((want < 0 || count < want) && single_matches(item, rx_cp(f->cur))) {
        step(c.ops, f);
        ++count;
    }
    c.steps += count;
    if (count < n->value)
        return 0;
    bool more = lazy ? (n->max < 0 || count < n->max) : count > n->value;
    if (!more || (n->flags & RX_RF_POSSESSIVE))
        return 1;
    f->count = count;
    if (int r = push(c))
        return r;
    return 1;
}

void close_group(const rx_text_ops* ops, rx_frame* f, int32_t g)
{
    rx_submatch& sm = f->sub[g];
    rx_pos from = f->open[g];
    sm.start_row = from.row;
    sm.start_col = from.col;
    sm.end_row = f->pos.row;
    sm.end_col = f->pos.col;
    sm.length =
        from.row == f->pos.row ? f->pos.col - from.col : ops->distance(ops->data, from, f->pos);
    f->last_closed = g;
}

// A loop whose body may match nothing: its entry leaves a mark, and its check fails an
// iteration that has not moved since that mark, so the loop cannot spin in place.
int check_loop(Ctx& c, const rx_frame* f, const rx_node* n)
{
    rx_pattern* p = c.pat;
    if (n->value == 1) {
        if (int r = push(c))
            return r;
        p->stack[p->stack_top - 1].node = n->sub;
        return 1;
    }
    bool moved = true;
    int32_t scanned = 0;
    for (int32_t k = p->stack_top - 1; k >= 0; --k, ++scanned) {
        if (p->stack[k].node == n) {
            moved = !(p->stack[k].pos == f->pos);
            break;
        }
    }
    c.steps += scanned / 16;
    if (!moved)
        return 0;
    if (int r = push(c))
        return r;
    return 1;
}

// Lookahead, lookbehind and atomic groups run their body as a nested match; a positive one
// takes over the nested run's groups.
int match_lookaround(Ctx& c, const rx_frame* f, const rx_node* n, const rx_node*& way)
{
    rx_pattern* p = c.pat;
    bool behind = n->kind == RX_NODE_LOOKBEHIND || n->kind == RX_NODE_NEG_LOOKBEHIND;
    bool negative = n->kind == RX_NODE_NEG_LOOKAHEAD || n->kind == RX_NODE_NEG_LOOKBEHIND;
    way = n->sub->next;
    rx_pos from = f->pos;
    if (behind) {
        for (int32_t k = 0; k < n->value; ++k) {
            if (from.row == 0 && from.col == 0)
                return negative ? 1 : 0;
            c.ops->prev(c.ops->data, &from);
        }
    }
    int32_t at = p->stack_top;
    int r = nested(c, n->next, behind ? &from : nullptr);
    if (r < 0)
        return r;
    if (r == 1 && !negative) {
        adopt(c, at, n->kind != RX_NODE_ATOMIC);
        return 1;
    }
    p->stack_top = at;
    return negative && r == 0 ? 1 : 0;
}

// A conditional group takes its yes way when a group has matched, a recursion is running or a
// nested assertion holds.
int match_condition(Ctx& c, const rx_frame* f, const rx_node* n, const rx_node*& way)
{
    rx_pattern* p = c.pat;
    const rx_node* cond = n->sub;
    bool yes = false;
    switch (cond->kind) {
    case RX_NODE_COND_GROUP:
        yes = group_taken(f, p, cond->value);
        break;
    case RX_NODE_COND_NAME:
        for (int32_t g = 0; g < p->group_count && !yes; ++g)
            yes = p->group_names[g] &&
                  std::u16string_view(p->group_names[g]) == std::u16string_view(cond->name) &&
                  f->sub[g].length >= 0;
        break;
    case RX_NODE_COND_RECURSION:
        yes = cond->value == 0 ? f->rec_group >= 0 : f->rec_group == cond->value;
        break;
    default: {
        int32_t at = p->stack_top;
        int r = nested(c, cond, nullptr);
        if (r < 0)
            return r;
        p->stack_top = at;
        yes = r == 1;
        break;
    }
    }
    way = yes ? n->alt : n->next;
    return 1;
}

// A call of a group (or of the whole pattern): a new frame remembers its caller.
int enter_recursion(Ctx& c, const rx_node* n, const rx_node*& way)
{
    rx_pattern* p = c.pat;
    if (int r = push(c))
        return r;
    rx_frame* f = &p->stack[p->stack_top];
    f->rec_group = n->value;
    f->caller = p->stack_top - 1;
    way = n->value == 0 ? p->root : p->group_starts[n->value - 1]->next;
    return 1;
}

// At the end of a called group (or of the whole pattern) the frame takes back its caller's
// groups and goes on after the call; false when the frame is not at such an end.
bool return_from_recursion(const rx_pattern* p, rx_frame* f)
{
    const rx_node* n = f->node;
    bool at_end = (n == nullptr && f->rec_group == 0) ||
                  (n && n->kind == RX_NODE_GROUP_CLOSE && n->value == f->rec_group - 1);
    if (f->rec_group < 0 || !at_end)
        return false;
    const rx_frame* caller = &p->stack[f->caller];
    std::memcpy(f->sub, caller->sub, sizeof(rx_submatch) * p->group_count);
    std::memcpy(f->open, caller->open, sizeof f->open);
    f->last_closed = caller->last_closed;
    f->node = caller->node->next;
    f->rec_group = caller->rec_group;
    f->caller = caller->caller;
    return true;
}

int match_node(Ctx& c, rx_frame* f, const rx_node* n, const rx_node*& way)
{
    switch (n->kind) {
    case RX_NODE_EMPTY:
        return 1;
    case RX_NODE_BRANCH:
        return take_branch(c, f, n, way);
    case RX_NODE_CHAR:
    case RX_NODE_STRING:
    case RX_NODE_ANY:
    case RX_NODE_ANY_NL:
    case RX_NODE_CLASS:
        return match_chars(c.ops, f, n);
    case RX_NODE_REPEAT:
        return match_repeat(c, f, n);
    case RX_NODE_BACKREF:
        return match_backref(c, f, n->value, n->flags);
    case RX_NODE_NAMED_BACKREF:
        return match_backref(c, f, group_by_name(c.pat, n->name), n->flags);
    case RX_NODE_LINE_START:
    case RX_NODE_TEXT_START:
    case RX_NODE_LINE_END:
    case RX_NODE_TEXT_END_NL:
    case RX_NODE_TEXT_END:
    case RX_NODE_WORD_BOUNDARY:
    case RX_NODE_NOT_WORD_BOUNDARY:
    case RX_NODE_RANGE_START:
    case RX_NODE_RANGE_END:
    case RX_NODE_RANGE_LINE_START:
    case RX_NODE_RANGE_LINE_END:
        return at_assertion(c.ops, f, n);
    case RX_NODE_GROUP_OPEN:
        f->open[n->value] = f->pos;
        return 1;
    case RX_NODE_GROUP_CLOSE:
        close_group(c.ops, f, n->value);
        return 1;
    case RX_NODE_LOOP_CHECK:
        return check_loop(c, f, n);
    case RX_NODE_LOOKAHEAD:
    case RX_NODE_NEG_LOOKAHEAD:
    case RX_NODE_ATOMIC:
    case RX_NODE_LOOKBEHIND:
    case RX_NODE_NEG_LOOKBEHIND:
        return match_lookaround(c, f, n, way);
    case RX_NODE_COND:
        return match_condition(c, f, n, way);
    case RX_NODE_KEEP:
        f->match_start = f->pos;
        return 1;
    case RX_NODE_RECURSE:
        return enter_recursion(c, n, way);
    default: // RX_NODE_SUB_END outside a nested run
        return 0;
    }
}

int exec(Ctx& c, int32_t base)
{
    rx_pattern* p = c.pat;
    for (;;) {
        if (++c.steps > c.limit)
            return RX_TOO_COMPLEX;
        if ((c.steps & kCancelInterval) == 0 && p->cancel && p->cancel(p->cancel_data))
            return RX_CANCELLED;
        rx_frame* f = &p->stack[p->stack_top];
        if (return_from_recursion(p, f))
            continue;
        const rx_node* n = f->node;
        if (n == nullptr || (n->kind == RX_NODE_SUB_END && c.depth > 0))
            return 1;
        const rx_node* way = n->prefer_alt ? n->alt : n->next;
        int r = match_node(c, f, n, way);
        if (r < 0)
            return r;
        if (r == 1) {
            p->stack[p->stack_top].node = way;
            continue;
        }
        r = backtrack(c, base);
        if (r != 1)
            return r;
    }
}

} // namespace

int rx_match_at(rx_pattern* pattern, const rx_text_ops* ops, rx_pos* start, rx_pos* end,
                const WCHAR* cur, const WCHAR* prev)
{
    if (pattern->stack == nullptr)
        return RX_NOT_FOUND;
    pattern->stack_top = 0;
    rx_frame* f = &pattern->stack[0];
    f->node = pattern->root;
    f->count = 0;
    f->last_closed = -1;
    f->pos = *start;
    f->match_start = *start;
    f->rec_group = -1;
    f->caller = -1;
    f->cur = cur;
    f->prev = prev;
    for (int32_t g = 0; g < pattern->group_count; ++g) {
        f->open[g] = {-1, -1};
        f->sub[g] = {-1, -1, -1, -1, -1};
    }
    // Steps count across the whole search, so the cancel poll runs at a steady rate even when
    // every attempt is short.
    pattern->search_budget += RX_STEPS_PER_START;
    int64_t limit = pattern->search_steps + pattern->step_limit;
    Ctx c{pattern, ops, pattern->search_steps, std::min(limit, pattern->search_budget), 0};
    int r = exec(c, 0);
    pattern->search_steps = c.steps;
    if (r != 1)
        return r;
    f = &pattern->stack[pattern->stack_top];
    *start = f->match_start;
    *end = f->pos;
    std::memcpy(pattern->last_submatches, f->sub, sizeof(rx_submatch) * pattern->group_count);
    pattern->last_closed_group = f->last_closed;
    return RX_FOUND;
}
