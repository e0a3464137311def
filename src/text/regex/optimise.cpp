// The optimiser: runs over the parsed graph (bypass empty nodes, factor common leading
// characters out of branches, first-character tables, character runs into strings) and then
// chooses the search strategy, which decides where the matcher is tried at all.
#include "text/regex/bm_search.h"
#include "text/regex/char_class.h"
#include "text/regex/node.h"
#include "text/regex/width_fold.h"
#include "text/wstr.h"

#include <vector>

namespace {

// Rewrites the graph in place so that a search tries fewer positions and a match backtracks less.
// rx_optimise runs the passes in a fixed order: empty nodes go first because they would hide equal
// leading characters, and factoring and the branch tables recognise character nodes but not
// strings, so both must run before runs are joined. The strategy choice comes last and reads the
// tables and strings left behind. The passes share the pattern record and its arena. False from a
// pass means an allocation or build step failed; a shape that cannot be improved is just left
// alone.
constexpr int32_t kTableNodeLimit = 2040;
constexpr int kTableBranches = 30;
constexpr int kTableLeaves = 20;
constexpr int kLiteralMin = 3;
constexpr int kLiteralMax = 128;
constexpr int kLiteralBuffer = 255;

// Every node reachable from the root, the conditions and the repeat items.
std::vector<rx_node*> reachable(rx_pattern* p)
{
    // The result is a snapshot, so a pass may relink nodes while it walks the list; nodes created
    // meanwhile are not in it.
    std::vector<rx_node*> out;
    // Indexed by node id, so each id must be below node_counter. Factoring adds nodes, which is
    // why each pass collects afresh.
    std::vector<char> seen(static_cast<size_t>(p->node_counter), 0);
    std::vector<rx_node*> work{p->root};
    for (int g = 0; g < RX_MAX_GROUPS; ++g)
        if (p->group_starts[g])
            work.push_back(p->group_starts[g]);
    while (!work.empty()) {
        rx_node* n = work.back();
        work.pop_back();
        if (n == nullptr || seen[n->id])
            continue;
        seen[n->id] = 1;
        out.push_back(n);
        work.push_back(n->next);
        work.push_back(n->alt);
        if (n->kind == RX_NODE_COND || n->kind == RX_NODE_REPEAT)
            work.push_back(n->sub);
    }
    return out;
}

// Stops at an empty node that has no successor, so a chain ending in one yields that node and not
// null. The guard ends the walk if empty nodes form a ring.
rx_node* skip_empty(rx_node* n)
{
    for (int guard = 0; n && n->kind == RX_NODE_EMPTY && n->next && !n->alt && guard < 1 << 20;
         ++guard)
        n = n->next;
    return n;
}

void bypass_empty(rx_pattern* p)
{
    for (rx_node* n : reachable(p)) {
        n->next = skip_empty(n->next);
        n->alt = skip_empty(n->alt);
        if (n->kind == RX_NODE_COND)
            n->sub = skip_empty(n->sub);
    }
    p->root = skip_empty(p->root);
}

// The flags must agree too: an «a» that ignores case and one that does not accept different text.
bool same_char(const rx_node* a, const rx_node* b)
{
    return a && b && a->kind == RX_NODE_CHAR && b->kind == RX_NODE_CHAR && a->value == b->value &&
           a->flags == b->flags;
}

// Turns «abc|abd» into «ab(?:c|d)» without a group: the branch node itself becomes «a», and a new
// branch over «bc» and «bd» follows it, which the loop factors again into «b» and a branch over
// «c» and «d». Reusing the branch node keeps every link to it valid, and the old character nodes
// stay unchanged for other links that may reach them.
bool factor_branches(rx_pattern* p)
{
    for (rx_node* n : reachable(p)) {
        while (n->kind == RX_NODE_BRANCH && same_char(n->next, n->alt)) {
            rx_node* rest = rx_new_node(p, RX_NODE_BRANCH);
            if (rest == nullptr)
                return false;
            rest->value = '|';
            // The preference moves to the new branch, so the ways are still tried in the same
            // order.
            rest->prefer_alt = n->prefer_alt;
            // Both continuations must be read before the links of n are overwritten below.
            rest->next = n->next->next;
            rest->alt = n->alt->next;
            n->kind = RX_NODE_CHAR;
            n->value = n->next->value;
            n->flags = n->next->flags;
            n->table = nullptr;
            n->prefer_alt = 0;
            n->alt = nullptr;
            n->next = rest;
            n = rest;
        }
    }
    return true;
}

// Two bits per character, four characters per byte, so 32 bytes cover ASCII and c must be below
// 0x80. For «a» (97) that is byte 24, shifted by 2. Bit 1 stands for the next way and bit 2 for
// the alt way; 3 means both can start with it.
inline void mark(uint8_t* table, uint32_t c, int bit)
{
    table[c >> 2] |= bit << (2 * (c & 3));
}

// Accepts only classes without negation, width folding, ranges or singles, since leaf reads
// nothing but the class's bit table.
bool class_leaf_ok(const rx_class* cls)
{
    return (cls->flags & (RX_CLASS_NEGATED | RX_CLASS_WIDTH | RX_CLASS_ABOVE_FF)) == 0 &&
           cls->range_count == 0 && cls->single_count == 0;
}

bool leaf(const rx_node* n, uint8_t* table, int bit)
{
    if (n->kind == RX_NODE_CHAR) {
        uint32_t c = static_cast<uint32_t>(n->value);
        if (c >= 0x80)
            return false;
        mark(table, c, bit);
        // Only a lower-case value gains its other case: «a» (0x61) also marks «A» (0x41).
        if ((n->flags & RX_NF_ICASE) && c >= 'a' && c <= 'z')
            mark(table, c - 0x20, bit);
        return true;
    }
    if (n->kind == RX_NODE_CLASS && class_leaf_ok(n->cls)) {
        for (uint32_t c = 0; c < 0x80; ++c)
            if (n->cls->table[c >> 5] >> (c & 31) & 1)
                mark(table, c, bit);
        return true;
    }
    return false;
}

// Marks in the table every ASCII character the way can start with; false when it cannot
// tell (the way may start with something else, or has too many first leaves).
bool first_leaves(const rx_node* start, uint8_t* table, int bit, int* leaves,
                  std::vector<uint32_t>& seen, uint32_t generation)
{
    std::vector<const rx_node*> work{start};
    while (!work.empty()) {
        const rx_node* n = work.back();
        work.pop_back();
        for (;;) {
            if (n == nullptr)
                return false;
            // A node already visited on this way adds nothing new, which also ends loops in the
            // graph. A new generation number per way replaces clearing the array, and lets a node
            // shared by both ways count for each.
            if (seen[n->id] == generation)
                break;
            seen[n->id] = generation;
            int32_t k = n->kind;
            if (k == RX_NODE_EMPTY || k == RX_NODE_GROUP_OPEN || k == RX_NODE_GROUP_CLOSE ||
                k == RX_NODE_ATOMIC) {
                n = n->next;
                continue;
            }
            if (k == RX_NODE_BRANCH || k == RX_NODE_COND) {
                work.push_back(n->alt);
                n = n->next;
                continue;
            }
            if (k == RX_NODE_REPEAT) {
                if (!leaf(n->sub, table, bit) || ++*leaves > kTableLeaves)
                    return false;
                // With a minimum of zero the item may be skipped, so what follows can start the
                // way as well.
                if (n->value > 0)
                    break;
                n = n->next;
                continue;
            }
            if (!leaf(n, table, bit) || ++*leaves > kTableLeaves)
                return false;
            break;
        }
    }
    return true;
}

bool first_char_tables(rx_pattern* p)
{
    // A large graph goes without tables; that is no failure, so the result is still true.
    if (p->node_counter >= kTableNodeLimit)
        return true;
    std::vector<uint32_t> seen(static_cast<size_t>(p->node_counter), 0);
    uint32_t generation = 0;
    int branches = 0;
    // Follows only the next links from the root, so branches reached solely through an alt get no
    // table.
    for (rx_node* n = p->root; n && branches < kTableBranches; n = n->next) {
        if (seen[n->id] == UINT32_MAX)
            break;
        seen[n->id] = UINT32_MAX;
        if (n->kind != RX_NODE_BRANCH)
            continue;
        ++branches;
        uint8_t table[32] = {};
        int leaves = 0;
        std::vector<uint32_t> walk(seen.size(), 0);
        bool ok = first_leaves(n->next, table, 1, &leaves, walk, ++generation) &&
                  first_leaves(n->alt, table, 2, &leaves, walk, ++generation);
        if (!ok)
            continue;
        // The table is built on the stack and copied only on success, because the arena gives
        // memory back only as a whole.
        auto* stored = static_cast<uint8_t*>(rx_arena_alloc(p, sizeof table));
        if (stored == nullptr)
            return false;
        for (int k = 0; k < 32; ++k)
            stored[k] = table[k];
        n->table = stored;
    }
    return true;
}

// Line breaks stay single nodes because rx_cp reads CR LF as one LF, so one such character may
// take two units of text. RX_NO_CHAR equals no text character and stays out too.
bool joinable(const rx_node* n, int32_t flags)
{
    return n && n->kind == RX_NODE_CHAR && n->flags == flags && n->value != '\n' &&
           n->value != '\r' && static_cast<uint32_t>(n->value) != RX_NO_CHAR;
}

bool make_strings(rx_pattern* p)
{
    for (rx_node* n : reachable(p)) {
        if (!joinable(n, n->flags))
            continue;
        int32_t count = 1;
        const rx_node* e = n->next;
        // Coming back to n ends the run, and the count limit bounds a loop that does not pass
        // through n.
        while (joinable(e, n->flags) && e != n && count < 1 << 20) {
            ++count;
            e = e->next;
        }
        if (count < 2)
            continue;
        auto* str = static_cast<uint32_t*>(rx_arena_alloc(p, sizeof(uint32_t) * count));
        if (str == nullptr)
            return false;
        const rx_node* c = n;
        for (int32_t k = 0; k < count; ++k, c = c->next)
            str[k] = static_cast<uint32_t>(c->value);
        // Only the head of the run changes. For «abc» it becomes a string of 3 that links past
        // «c», while the nodes of «b» and «c» stay usable for links that enter there.
        n->kind = RX_NODE_STRING;
        n->value = count;
        n->str = str;
        n->next = const_cast<rx_node*>(e);
    }
    return true;
}

// The characters a single-character node can read: Latin-1 as bits, the rest as one flag.
struct CharSet {
    uint32_t bits[8] = {};
    bool above = false;

    void unite(const CharSet& o)
    {
        for (int k = 0; k < 8; ++k)
            bits[k] |= o.bits[k];
        above = above || o.above;
    }
    bool meets(const CharSet& o) const
    {
        for (int k = 0; k < 8; ++k)
            if (bits[k] & o.bits[k])
                return true;
        // Everything from U+0100 up shares one flag, so two different characters up there count as
        // overlapping. That errs towards keeping the backtracking.
        return above && o.above;
    }
};

bool char_set(const rx_node* n, CharSet* out)
{
    CharSet set;
    switch (n->kind) {
    case RX_NODE_CHAR:
    case RX_NODE_STRING: {
        uint32_t v = n->kind == RX_NODE_CHAR ? static_cast<uint32_t>(n->value) : n->str[0];
        // Starts at 1 because 0 is what the text terminator reads as. Each text character is
        // folded by case, then by width, before it is compared with the node's value.
        for (uint32_t c = 1; c < 256; ++c) {
            uint32_t f = (n->flags & RX_NF_ICASE) ? wstr_fold_case(c) : c;
            if ((n->flags & RX_NF_WIDTH ? width_fold_char(f) : f) == v)
                set.bits[c >> 5] |= 1u << (c & 31);
        }
        set.above = v >= 0x100 || (n->flags & RX_NF_WIDTH);
        break;
    }
    case RX_NODE_ANY:
    case RX_NODE_ANY_NL:
        for (auto& b : set.bits)
            b = ~0u;
        set.bits[0] &= ~1u;
        if (n->kind == RX_NODE_ANY)
            set.bits[0] &= ~(1u << '\n');
        set.above = true;
        break;
    case RX_NODE_CLASS:
        for (uint32_t c = 1; c < 256; ++c)
            if (rx_class_has(n->cls, c))
                set.bits[c >> 5] |= 1u << (c & 31);
        set.above = (n->cls->flags & (RX_CLASS_NEGATED | RX_CLASS_ABOVE_FF | RX_CLASS_WIDTH)) ||
                    n->cls->range_count > 0 || n->cls->single_count > 0;
        break;
    default:
        return false;
    }
    *out = set;
    return true;
}

// What the continuation must read first; false when it may match without reading or cannot
// be told.
bool first_read(const rx_node* n, bool through_close, int depth, CharSet* out)
{
    // This limit and the guard keep the walk short on nested branches and on loops; giving up only
    // means the repeat stays as it was.
    if (depth > 6)
        return false;
    for (int guard = 0; n && guard < 64; ++guard) {
        int32_t k = n->kind;
        if (k == RX_NODE_EMPTY || k == RX_NODE_GROUP_OPEN ||
            (k == RX_NODE_GROUP_CLOSE && through_close)) {
            n = n->next;
            continue;
        }
        if (k == RX_NODE_REPEAT) {
            if (!char_set(n->sub, out))
                return false;
            if (n->value > 0)
                return true;
            // The item may be absent, so the set is the item's united with that of the rest: for
            // «b?c» it is b and c.
            CharSet rest;
            if (!first_read(n->next, through_close, depth + 1, &rest))
                return false;
            out->unite(rest);
            return true;
        }
        if (k == RX_NODE_BRANCH) {
            CharSet a, b;
            if (!first_read(n->next, through_close, depth + 1, &a) ||
                !first_read(n->alt, through_close, depth + 1, &b))
                return false;
            a.unite(b);
            *out = a;
            return true;
        }
        return char_set(n, out);
    }
    return false;
}

// A greedy repeat of a single character never gives back what it took when what follows
// cannot start with a character it matches: «\w+\s*=» backtracks nothing into «\w+».
void possessive_repeats(rx_pattern* p)
{
    std::vector<rx_node*> nodes = reachable(p);
    bool recursion = false;
    for (const rx_node* n : nodes)
        recursion = recursion || n->kind == RX_NODE_RECURSE;
    for (rx_node* n : nodes) {
        if (n->kind != RX_NODE_REPEAT || (n->flags & (RX_RF_LAZY | RX_RF_POSSESSIVE)))
            continue;
        CharSet item, next;
        // In «a*b?c» the item set is a and the next set is b and c, so the repeat becomes
        // possessive; in «a*ab» both hold a, so it must still give characters back. With recursion
        // in the pattern, first_read stops at a group's close, since the match may then continue
        // at the caller and not at the next node.
        if (char_set(n->sub, &item) && first_read(n->next, !recursion, 0, &next) &&
            !item.meets(next))
            n->flags |= RX_RF_POSSESSIVE;
    }
}

// True when the root chain holds nothing but this node and empty ones. A group rules it out, and
// so does a lookahead or atomic node that choose_strategy stepped over.
bool only_literal(const rx_pattern* p, const rx_node* lit)
{
    if (p->group_count > 0)
        return false;
    int guard = 0;
    for (const rx_node* n = p->root; n; n = n->next) {
        if (n->alt || ++guard > 1 << 20)
            return false;
        if (n != lit && n->kind != RX_NODE_EMPTY)
            return false;
    }
    return true;
}

void set_strategy(rx_pattern* p, int strategy)
{
    p->strategy = strategy;
    p->search = rx_search_function(strategy);
}

bool table_class(rx_pattern* p, const uint8_t* table)
{
    rx_class_builder b;
    // Takes a character if either way's bit is set, as a match may start by either way.
    for (uint32_t c = 0; c < 0x80; ++c)
        if (table[c >> 2] >> (2 * (c & 3)) & 3)
            b.add(c);
    if (p->compile_flags & RX_CF_WIDTH)
        b.set_flags(RX_CLASS_WIDTH);
    const rx_class* cls = b.finish(p);
    // strategy_data holds a class here but a bm_search for the literal strategy, so the strategy
    // must be known before the pointer is cast.
    p->strategy_data = const_cast<rx_class*>(cls);
    return cls != nullptr;
}

bool choose_strategy(rx_pattern* p)
{
    // Generic is set first, so each path below that finds nothing better can simply leave.
    set_strategy(p, RX_SEARCH_GENERIC);
    rx_node* n = p->root;
    // These nodes read no text themselves, so the node after them still sees the position where
    // the match starts. The loop stops at the last node of a chain and does not step to null.
    for (int guard = 0; n && n->next && !n->alt && guard < 1 << 20; ++guard) {
        int32_t k = n->kind;
        if (k != RX_NODE_EMPTY && k != RX_NODE_GROUP_OPEN && k != RX_NODE_LOOKAHEAD &&
            k != RX_NODE_ATOMIC)
            break;
        n = n->next;
    }
    if (n == nullptr)
        return true;
    if (n->kind == RX_NODE_STRING && !(n->flags & RX_NF_WIDTH) && n->str[0] < 0x80) {
        WCHAR buffer[kLiteralBuffer + 2];
        int units = 0;
        // Each round starts with at most 253 units and adds up to two, so the terminator fits. A
        // literal cut short here has at least 254 units, over kLiteralMax, and so is never used;
        // it falls through to the first-character strategy.
        for (int32_t k = 0; k < n->value && units < kLiteralBuffer - 1; ++k) {
            uint32_t c = n->str[k];
            if (c >= 0x10000) {
                buffer[units++] = utf16_high_half(c);
                buffer[units++] = utf16_low_half(c);
            } else {
                buffer[units++] = static_cast<WCHAR>(c);
            }
        }
        buffer[units] = 0;
        if (units >= kLiteralMin && units <= kLiteralMax) {
            bm_search* bm = bm_create(buffer, (n->flags & RX_NF_ICASE) != 0);
            if (bm == nullptr)
                return false;
            p->strategy_data = bm;
            set_strategy(p, RX_SEARCH_LITERAL);
            // Finding the literal is then the whole match, so no graph is left to run.
            if (only_literal(p, n))
                p->root = nullptr;
            return true;
        }
    }
    const rx_node* first = n;
    // A repeat that must run at least once starts with its item. With a minimum of zero the match
    // may start with something else, so the search stays generic.
    if (n->kind == RX_NODE_REPEAT && n->value > 0)
        first = n->sub;
    switch (first->kind) {
    case RX_NODE_BRANCH:
        if (first->table) {
            if (!table_class(p, first->table))
                return false;
            set_strategy(p, RX_SEARCH_FIRST_SET);
        }
        break;
    case RX_NODE_CHAR:
    case RX_NODE_STRING:
        p->first_char =
            first->kind == RX_NODE_CHAR ? static_cast<uint32_t>(first->value) : first->str[0];
        p->strategy_flags = first->flags & (RX_NF_ICASE | RX_NF_WIDTH);
        set_strategy(p, RX_SEARCH_FIRST_CHAR);
        break;
    case RX_NODE_CLASS:
        p->strategy_data = const_cast<rx_class*>(first->cls);
        set_strategy(p, RX_SEARCH_FIRST_SET);
        break;
    case RX_NODE_LINE_START:
        set_strategy(p, RX_SEARCH_LINE_START);
        break;
    case RX_NODE_WORD_BOUNDARY:
        set_strategy(p, RX_SEARCH_WORD_BOUNDARY);
        break;
    default:
        break;
    }
    return true;
}

} // namespace

bool rx_optimise(rx_pattern* pattern, bool generic)
{
    bypass_empty(pattern);
    if (!factor_branches(pattern) || !first_char_tables(pattern) || !make_strings(pattern))
        return false;
    possessive_repeats(pattern);
    // The graph passes have run by now, so the test hook differs from a normal compile only in how
    // the search is done.
    if (generic) {
        set_strategy(pattern, RX_SEARCH_GENERIC);
        return true;
    }
    if (!choose_strategy(pattern))
        return false;
    // The filter is built from the chosen strategy's first-character test, so the strategy and its
    // data must be set before this.
    if (pattern->strategy == RX_SEARCH_FIRST_CHAR || pattern->strategy == RX_SEARCH_FIRST_SET) {
        pattern->unit_filter = rx_make_unit_filter(pattern);
        return pattern->unit_filter != nullptr;
    }
    return true;
}
