// The parser: reads the pattern language and builds the node graph in the pattern's arena
// (alternations as branch nodes, repeats as loops, groups, assertions, conditionals and
// recursion). Errors only make rx_parse return false; rx_compile then gives null.
#include "text/regex/char_class.h"
#include "text/regex/node.h"
#include "text/regex/width_fold.h"
#include "text/wstr.h"

#include <algorithm>
#include <vector>

namespace {

// Bounds that keep a hostile pattern from exhausting the thread's stack or memory.
constexpr int kParseMaxNesting = 400;
// Counted repeats of anything but a single character copy their item, so short patterns can ask
// for huge graphs: «(abcd){65535}» needs seven nodes a copy, 458745 in all, and fails at this
// bound.
constexpr int32_t kMaxNodes = 400000;
constexpr int32_t kMaxCount = 65535;

// A fragment of the graph: head is entered, tail's next is still to be linked. len is the fixed
// length in characters, -1 when it varies.
struct Frag {
    // Null after a failure, but also with ok_ still true for an item that adds no nodes, such as
    // «(?i)»; sequence() skips the latter.
    rx_node* head = nullptr;
    rx_node* tail = nullptr;
    int32_t len = 0;
};

struct Atom {
    Frag frag;
    rx_node* single = nullptr; // the atom is one single-character node
    size_t start = 0;          // its source text, for the copies of a counted repeat
    // flags and opened are flags_ and opened_ as they stood before the atom. copy_of() puts them
    // back, so that reading the text again gives the same folding and the same group indices.
    int32_t flags = 0;
    int opened = 0;
    // False only for a bare flag group such as «(?i)». It makes a following quantifier an error
    // and also tells group() to leave the changed flags in force.
    bool quantifiable = true;
};

// -1 is absorbing: once one part of a sequence varies in length, the whole sequence does.
inline int32_t add_len(int32_t a, int32_t b)
{
    return (a < 0 || b < 0) ? -1 : a + b;
}

// Covers the ASCII and the full-width Latin small letters, both of which lie 0x20 above their
// capitals (0xFF41 becomes 0xFF21). Other characters come back unchanged.
inline uint32_t upper_of(uint32_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 0xFF41 && c <= 0xFF5A))
        return c - 0x20;
    return c;
}

// Lower-case digits only: «\x4a» is read, while «\x4A» makes the parse fail.
inline bool is_hex(WCHAR c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}
// One of these among the digits of «\x» turns the whole escape into RX_NO_CHAR; see hex().
inline bool is_hex_filler(WCHAR c)
{
    return c == '-' || c == '.' || c == '/';
}

// Recursive descent over one cursor, i_: alternation() calls sequence(), which calls atom(), which
// comes back to alternation() through group(). Each level returns a Frag that its caller links by
// tail->next. Failure is the sticky ok_ flag rather than an exception, and a failed Frag has null
// pointers, so callers must test ok_ before they touch head or tail.
class Parser {
public:
    Parser(rx_pattern* pattern, const WCHAR* text, size_t length)
        : pat_(pattern), s_(text), n_(length), flags_(pattern->compile_flags)
    {
    }

    bool run()
    {
        Frag f = alternation();
        if (!ok_)
            return false;
        if (i_ < n_) // only a «)» can stop the top level, and there it is a plain character
            return false;
        f.tail->next = nullptr;
        pat_->root = f.head;
        // Recursion targets are checked only now because a call may stand before its group, as in
        // «(?1)(a)». Value 0 calls the whole pattern and needs no check.
        for (const rx_node* r : recursions_)
            if (r->value > 0 && (r->value > pat_->group_count || !pat_->group_starts[r->value - 1]))
                return false;
        return ok_;
    }

private:
    rx_pattern* pat_;
    const WCHAR* s_;
    size_t n_;
    size_t i_ = 0;
    // The flags in force at the cursor. char_frag() and the class code read them while building,
    // so a change affects only what is parsed after it.
    int32_t flags_;
    // Capture groups opened so far, including those past RX_MAX_GROUPS. Backreferences are
    // resolved against it, and copy_of() winds it back for a copy.
    int opened_ = 0;
    // Depth of group() calls, held to kParseMaxNesting because each level uses the thread's stack.
    int nesting_ = 0;
    // Above 0 while a «)» has a group to close; at 0 a «)» is an ordinary character.
    int group_depth_ = 0;
    // Above 0 anywhere inside a lookbehind, where quantify() and recursion() refuse what has no
    // fixed length.
    int lookbehind_ = 0;
    bool ok_ = true;
    std::vector<const rx_node*> recursions_;
    // stamp_[id] equal to generation_ means that the current may_be_empty() walk has visited the
    // node. Raising generation_ starts a new walk without clearing the vector.
    std::vector<uint32_t> stamp_;
    uint32_t generation_ = 0;

    // Gives 0 past the end, which a zero character in the pattern gives as well; code that has to
    // tell the two apart asks more().
    WCHAR peek(size_t k = 0) const { return i_ + k < n_ ? s_[i_ + k] : 0; }
    bool more(size_t k = 0) const { return i_ + k < n_; }

    Frag fail()
    {
        ok_ = false;
        return {};
    }

    // Does nothing once the parse has failed. Callers rely on this to ask for several nodes in a
    // row and test ok_ once, before the first dereference.
    rx_node* node(int32_t kind)
    {
        if (!ok_ || pat_->node_counter >= kMaxNodes) {
            ok_ = false;
            return nullptr;
        }
        rx_node* n = rx_new_node(pat_, kind);
        if (n == nullptr)
            ok_ = false;
        return n;
    }

    Frag single_node(int32_t kind, int32_t len)
    {
        rx_node* n = node(kind);
        if (!n)
            return {};
        return {n, n, len};
    }

    // Needs i_ < n_. A surrogate pair is taken whole, D83D DE00 giving 0x1F600, and a lone
    // surrogate comes back as its own value.
    uint32_t read_cp()
    {
        uint32_t c = s_[i_];
        if (IS_HIGH_SURROGATE(s_[i_]) && i_ + 1 < n_ && IS_LOW_SURROGATE(s_[i_ + 1])) {
            c = utf16_pair_cp(s_[i_], s_[i_ + 1]);
            i_ += 2;
        } else {
            ++i_;
        }
        return c;
    }

    // The copy lives in the pattern's arena, so the name does not depend on the source text after
    // the parse. The ending zero is what same_name() stops on.
    const WCHAR* copy_name(size_t from, size_t to)
    {
        auto* p = static_cast<WCHAR*>(rx_arena_alloc(pat_, (to - from + 1) * sizeof(WCHAR)));
        if (p == nullptr) {
            ok_ = false;
            return nullptr;
        }
        for (size_t k = from; k < to; ++k)
            p[k - from] = s_[k];
        p[to - from] = 0;
        return p;
    }

    // Reads a name up to the closing delimiter; false when it is empty or unclosed.
    bool read_name(WCHAR close, size_t* from, size_t* to)
    {
        *from = i_;
        while (more() && peek() != close)
            ++i_;
        if (!more() || i_ == *from)
            return false;
        *to = i_;
        // The closing delimiter is consumed but lies outside from..to.
        ++i_;
        return true;
    }

    static bool same_name(const WCHAR* name, const WCHAR* s, size_t from, size_t to)
    {
        size_t k = from;
        for (; k < to; ++k, ++name)
            if (*name != s[k])
                return false;
        // Rejects a stored name that goes on after the text has ended, such as «ab» against «a».
        return *name == 0;
    }

    // The character is stored already folded, case first and then width, and the node's flags
    // record which folds were applied. RX_NO_CHAR is not a character, so it gets neither a fold
    // nor a flag.
    Frag char_frag(uint32_t c)
    {
        rx_node* n = node(RX_NODE_CHAR);
        if (!n)
            return {};
        if (c != RX_NO_CHAR) {
            if (flags_ & RX_CF_ICASE) {
                c = wstr_fold_case(c);
                n->flags |= RX_NF_ICASE;
            }
            if (flags_ & RX_CF_WIDTH) {
                c = width_fold_char(c);
                n->flags |= RX_NF_WIDTH;
            }
        }
        n->value = static_cast<int32_t>(c);
        return {n, n, 1};
    }

    Frag class_frag(rx_class_builder& b)
    {
        // class_add() and class_add_range() put width-folded members in, so the class has to be
        // marked to match. Case needs no such mark, since they add the other case as further
        // members.
        if (flags_ & RX_CF_WIDTH)
            b.set_flags(RX_CLASS_WIDTH);
        const rx_class* cls = b.finish(pat_);
        if (!cls)
            return fail();
        Frag f = single_node(RX_NODE_CLASS, 1);
        if (f.head)
            f.head->cls = cls;
        return f;
    }

    // Skips a run of «(?#…)» comments. Inner parentheses are counted, so in «(?#a(b)c)» depth goes
    // 1, 2, 1, 0 and the whole text is one comment. One left unclosed fails the parse.
    void skip_comments()
    {
        while (peek() == '(' && peek(1) == '?' && peek(2) == '#') {
            int depth = 0;
            while (more()) {
                WCHAR c = peek();
                if (c == '\\') {
                    // An escaped parenthesis does not count. With a backslash as the last
                    // character i_ goes past n_; more() then ends the loop with depth still above
                    // 0, and the parse fails.
                    i_ += 2;
                    continue;
                }
                ++i_;
                if (c == '(')
                    ++depth;
                else if (c == ')' && --depth == 0)
                    break;
            }
            if (depth != 0) {
                ok_ = false;
                return;
            }
        }
    }

    // Outside classes and «\Q…\E» an unescaped «{» always opens a count, so «a{x}» is an error and
    // not literal text.
    static bool is_quantifier(WCHAR c) { return c == '*' || c == '+' || c == '?' || c == '{'; }

    // ---- alternation and sequence ----

    Frag alternation()
    {
        // Flags set inside carry on into the later alternatives, since they are put back only at
        // the end: in «(a(?i)b|c)d» both «b» and «c» ignore case, «d» does not.
        int32_t saved = flags_;
        Frag first = sequence();
        if (!ok_)
            return {};
        if (peek() != '|') {
            flags_ = saved;
            return first;
        }
        // One shared node on which the alternatives end, so that whatever follows has to be linked
        // only once.
        rx_node* join = node(RX_NODE_EMPTY);
        if (!join)
            return {};
        first.tail->next = join;
        rx_node* head = first.head;
        int32_t len = first.len;
        while (peek() == '|') {
            ++i_;
            Frag alt = sequence();
            if (!ok_)
                return {};
            alt.tail->next = join;
            // Each new branch wraps those before it: «a|b|c» becomes a branch with alt «c» whose
            // next is a branch of «a» (next) and «b» (alt). Going by next before alt gives the
            // order of the source.
            rx_node* b = node(RX_NODE_BRANCH);
            if (!b)
                return {};
            b->value = '|';
            b->next = head;
            b->alt = alt.head;
            head = b;
            // «ab|cd» keeps length 2 and «a|bc» gets -1. After one mismatch len stays -1, whatever
            // follows.
            if (alt.len != len)
                len = -1;
        }
        flags_ = saved;
        return {head, join, len};
    }

    bool at_sequence_end() const
    {
        return !more() || peek() == '|' || (peek() == ')' && group_depth_ > 0);
    }

    Frag sequence()
    {
        // The leading empty node gives even an empty sequence, as in «(|a)», a head and a tail, so
        // callers can link it without a special case.
        Frag seq = single_node(RX_NODE_EMPTY, 0);
        if (!ok_)
            return {};
        bool quoting = false;
        for (;;) {
            if (!quoting) {
                skip_comments();
                if (!ok_)
                    return {};
                if (at_sequence_end())
                    break;
                if (peek() == '\\' && peek(1) == 'Q') {
                    i_ += 2;
                    quoting = true;
                }
            }
            Atom a;
            if (quoting) {
                // Reached when «\E» directly follows «\Q»: nothing was quoted, so no atom is added
                // and a quantifier has nothing to apply to.
                if (peek() == '\\' && peek(1) == 'E') {
                    i_ += 2;
                    quoting = false;
                    continue;
                }
                // A «\Q» without «\E» quotes up to the end of the pattern, «)» included, so inside
                // a group it leaves that group unclosed.
                if (!more())
                    break;
                a.start = i_;
                a.frag = char_frag(read_cp());
                a.single = a.frag.head;
                // «\E» is taken together with the last quoted character, so that a quantifier
                // after it applies to that character: «\Qab\E+» repeats only «b». While quoting
                // goes on, the quantifier test below is skipped and «+» is literal.
                if (peek() == '\\' && peek(1) == 'E') {
                    i_ += 2;
                    quoting = false;
                }
            } else if (!atom(&a)) {
                return {};
            }
            if (!quoting) {
                // Lets a comment stand between an item and its quantifier: «a(?#x)+» reads as
                // «a+».
                skip_comments();
                if (!ok_)
                    return {};
                if (is_quantifier(peek())) {
                    if (!a.quantifiable)
                        return fail();
                    a.frag = quantify(a);
                    if (!ok_)
                        return {};
                    // quantify() has already taken a «?» or «+» suffix, so a further quantifier,
                    // as in «a**» or «a+?*», is an error.
                    if (is_quantifier(peek()))
                        return fail();
                }
            }
            if (!a.frag.head)
                continue;
            seq.tail->next = a.frag.head;
            seq.tail = a.frag.tail;
            seq.len = add_len(seq.len, a.frag.len);
        }
        return seq;
    }

    // ---- atoms ----

    bool atom(Atom* a)
    {
        a->start = i_;
        a->flags = flags_;
        a->opened = opened_;
        WCHAR c = peek();
        switch (c) {
        case '*':
        case '+':
        case '?':
        case '{':
            // A quantifier with no item before it, as in «*a» or «a|+».
            ok_ = false;
            return false;
        case '.':
            ++i_;
            a->frag = single_node((flags_ & RX_CF_DOTALL) ? RX_NODE_ANY_NL : RX_NODE_ANY, 1);
            a->single = a->frag.head;
            break;
        case '^':
            ++i_;
            a->frag = single_node(RX_NODE_LINE_START, 0);
            break;
        case '$':
            ++i_;
            a->frag = single_node(RX_NODE_LINE_END, 0);
            break;
        case '[':
            a->frag = parse_class();
            a->single = a->frag.head;
            break;
        case '(':
            return group(a);
        case '\\':
            return escape(a);
        default:
            a->frag = char_frag(read_cp());
            a->single = a->frag.head;
            break;
        }
        return ok_;
    }

    // ---- classes ----

    // One member of a class: a set letter (returned in *set) or a code point.
    bool class_item(rx_class_builder& b, uint32_t* cp, bool* is_set)
    {
        *is_set = false;
        WCHAR c = peek();
        if (c == '\\') {
            if (!more(1)) {
                ++i_;
                *cp = '\\';
                return true;
            }
            WCHAR e = peek(1);
            // The set goes straight into the builder, so the caller gets no code point for it and
            // cannot use it as an end of a range.
            if (rx_is_set_letter(e) || e == 'l') {
                i_ += 2;
                b.add_set(e, (flags_ & RX_CF_SPACE_LF) != 0);
                *is_set = true;
                return true;
            }
            switch (e) {
            case 't':
                i_ += 2;
                *cp = '\t';
                return true;
            case 'n':
                i_ += 2;
                *cp = '\n';
                return true;
            case 'r':
                i_ += 2;
                *cp = '\r';
                return true;
            case 'f':
                i_ += 2;
                *cp = '\f';
                return true;
            default:
                ++i_; // any other escaped character counts as written without «\»
                c = e;
                // An escaped «[» goes on to the name test below, so «\[:alpha:]» is read just as
                // «[:alpha:]» is.
                if (c != '[') {
                    *cp = read_cp();
                    return true;
                }
                break;
            }
        }
        if (c == '[' && peek(1) == ':') {
            size_t k = i_ + 2;
            while (k < n_ && s_[k] >= 'a' && s_[k] <= 'z')
                ++k;
            // When the «:]» is missing or the builder does not know the name, i_ has not moved and
            // the «[» is read as a plain member.
            if (k + 1 < n_ && s_[k] == ':' && s_[k + 1] == ']' &&
                b.add_name(s_ + i_ + 2, k - (i_ + 2))) {
                i_ = k + 2;
                *is_set = true;
                return true;
            }
        }
        *cp = read_cp();
        return true;
    }

    // Adds the character, its case fold and its capital, so that a class ignoring case lists both
    // forms itself. Without ICASE the three are the same and the builder just gets repeats.
    void class_add(rx_class_builder& b, uint32_t c)
    {
        bool icase = flags_ & RX_CF_ICASE;
        bool width = flags_ & RX_CF_WIDTH;
        uint32_t forms[3] = {c, icase ? wstr_fold_case(c) : c, icase ? upper_of(c) : c};
        for (uint32_t f : forms)
            b.add(width ? width_fold_char(f) : f);
    }

    void class_add_range(rx_class_builder& b, uint32_t lo, uint32_t hi)
    {
        bool width = flags_ & RX_CF_WIDTH;
        auto put = [&](uint32_t l, uint32_t h) {
            if (width) {
                l = width_fold_char(l);
                h = width_fold_char(h);
            }
            b.add_range(l, h);
        };
        put(lo, hi);
        // With ICASE «a-f» is also put in as «A-F», upper_of() mapping both of its ends.
        if (flags_ & RX_CF_ICASE) {
            put(wstr_fold_case(lo), wstr_fold_case(hi));
            put(upper_of(lo), upper_of(hi));
        }
    }

    Frag parse_class()
    {
        ++i_; // «[»
        rx_class_builder b;
        if (peek() == '^') {
            ++i_;
            b.set_flags(RX_CLASS_NEGATED);
        }
        bool first = true;
        for (;;) {
            if (!more())
                return fail();
            // A «]» in first place, also after «^», is a member: «[]a]» holds «]» and «a».
            if (peek() == ']' && !first) {
                ++i_;
                break;
            }
            first = false;
            uint32_t lo = 0;
            bool set = false;
            class_item(b, &lo, &set);
            // A set cannot begin a range: in «[\d-z]» the «-» is read next, as a member of its
            // own.
            if (set)
                continue;
            // «\-» between two characters makes a range as «-» does.
            size_t dash_units = peek() == '-' ? 1 : (peek() == '\\' && peek(1) == '-') ? 2 : 0;
            // A dash right before the closing «]» makes no range: «[a-]» holds «a» and «-».
            if (dash_units && more(dash_units) && peek(dash_units) != ']') {
                size_t dash = i_;
                i_ += dash_units;
                uint32_t hi = 0;
                bool hi_set = false;
                class_item(b, &hi, &hi_set);
                // «[a-\d]» is no range either. class_item() has already added the set, which
                // leaves «a» and «-» to be added as plain members.
                if (hi_set) {
                    class_add(b, lo);
                    class_add(b, '-');
                    continue;
                }
                if (hi < lo) {
                    i_ = dash;
                    return fail();
                }
                class_add_range(b, lo, hi);
                continue;
            }
            class_add(b, lo);
        }
        return class_frag(b);
    }

    // ---- escapes ----

    bool escape(Atom* a)
    {
        if (!more(1)) {
            ok_ = false;
            return false;
        }
        WCHAR e = peek(1);
        if (e >= '1' && e <= '9') {
            i_ += 1;
            size_t from = i_;
            int64_t num = 0;
            // The bound on num stops the reading after at most six digits, far from overflow.
            while (more() && peek() >= '0' && peek() <= '9' && num < 100000) {
                num = num * 10 + (peek() - '0');
                ++i_;
            }
            // With fewer than 12 groups opened, «\12» is a reference to group 1 followed by the
            // character «2», so the cursor goes back to just after the first digit.
            if (num > opened_) {
                i_ = from + 1;
                num = e - '0';
            }
            a->frag = backref(static_cast<int32_t>(num - 1));
            return ok_;
        }
        if (rx_is_set_letter(e) || e == 'l') {
            i_ += 2;
            rx_class_builder b;
            b.add_set(e, (flags_ & RX_CF_SPACE_LF) != 0);
            a->frag = class_frag(b);
            a->single = a->frag.head;
            return ok_;
        }
        struct Simple {
            WCHAR letter;
            int32_t kind;
        };
        static constexpr Simple kAnchors[] = {
            {'b', RX_NODE_WORD_BOUNDARY}, {'B', RX_NODE_NOT_WORD_BOUNDARY},
            {'A', RX_NODE_TEXT_START},    {'z', RX_NODE_TEXT_END},
            {'Z', RX_NODE_TEXT_END_NL},   {'K', RX_NODE_KEEP},
        };
        for (const auto& s : kAnchors) {
            if (s.letter == e) {
                i_ += 2;
                a->frag = single_node(s.kind, 0);
                return ok_;
            }
        }
        switch (e) {
        case 'g':
            i_ += 2;
            return backref_g(a);
        case 'k':
            if (peek(2) == '<' || peek(2) == '\'') {
                WCHAR close = peek(2) == '<' ? '>' : '\'';
                i_ += 3;
                size_t from = 0, to = 0;
                if (!read_name(close, &from, &to)) {
                    ok_ = false;
                    return false;
                }
                // The node keeps the name and nothing is looked up here, so unlike «(?&name)» an
                // unknown name does not fail the parse.
                a->frag = single_node(RX_NODE_NAMED_BACKREF, -1);
                if (a->frag.head) {
                    a->frag.head->name = copy_name(from, to);
                    a->frag.head->flags = node_case_flags();
                }
                return ok_;
            }
            // «\k» without «<» or «'» after it is the plain letter «k».
            break;
        case '=': {
            if (!more(2)) {
                ok_ = false;
                return false;
            }
            WCHAR r = peek(2);
            int32_t kind = r == 'A'   ? RX_NODE_RANGE_START
                           : r == 'z' ? RX_NODE_RANGE_END
                           : r == '^' ? RX_NODE_RANGE_LINE_START
                           : r == '$' ? RX_NODE_RANGE_LINE_END
                                      : -1;
            // The cursor now stands on the character after «\=». If it is none of the four letters
            // above, it is matched as itself: «\=x» is «x».
            i_ += 2;
            if (kind < 0) {
                a->frag = char_frag(read_cp());
                a->single = a->frag.head;
            } else {
                ++i_;
                a->frag = single_node(kind, 0);
            }
            return ok_;
        }
        case 'n':
        case 'r':
        case 't':
        case 'f':
            i_ += 2;
            a->frag = char_frag(e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : '\f');
            a->single = a->frag.head;
            return ok_;
        case 'x':
            i_ += 2;
            return hex(a);
        default:
            break;
        }
        // An escaped character with no meaning of its own stands for itself; read_cp() keeps a
        // surrogate pair together.
        ++i_;
        a->frag = char_frag(read_cp());
        a->single = a->frag.head;
        return ok_;
    }

    int32_t node_case_flags() const
    {
        return ((flags_ & RX_CF_ICASE) ? RX_NF_ICASE : 0) |
               ((flags_ & RX_CF_WIDTH) ? RX_NF_WIDTH : 0);
    }

    // index counts from 0. What a group captures has no length known here, hence -1, which also
    // keeps a backreference out of a lookbehind.
    Frag backref(int32_t index)
    {
        Frag f = single_node(RX_NODE_BACKREF, -1);
        if (f.head) {
            f.head->value = index;
            f.head->flags = node_case_flags();
        }
        return f;
    }

    // Takes «\g2», «\g{2}», «\g-1» and «\g{-1}». Only the bare absolute form falls back to its
    // first digit as «\12» does; with braces or a minus sign all the digits count.
    bool backref_g(Atom* a)
    {
        bool braced = peek() == '{';
        if (braced)
            ++i_;
        bool relative = peek() == '-';
        if (relative)
            ++i_;
        if (!(peek() >= '1' && peek() <= '9')) {
            ok_ = false;
            return false;
        }
        size_t from = i_;
        int64_t num = 0;
        while (more() && peek() >= '0' && peek() <= '9' && num < 100000) {
            num = num * 10 + (peek() - '0');
            ++i_;
        }
        if (braced) {
            if (peek() != '}') {
                ok_ = false;
                return false;
            }
            ++i_;
        } else if (!relative && num > opened_) {
            i_ = from + 1;
            num = s_[from] - '0';
        }
        // Counts back from the group opened last: with three opened, -1 gives 3 and -3 gives 1,
        // while -4 gives 0 and is refused below.
        if (relative)
            num = opened_ - num + 1;
        if (num < 1 || num > RX_MAX_GROUPS) {
            ok_ = false;
            return false;
        }
        a->frag = backref(static_cast<int32_t>(num - 1));
        return ok_;
    }

    bool hex(Atom* a)
    {
        uint32_t value = 0;
        bool filler = false;
        auto digit = [&](WCHAR c) {
            if (is_hex_filler(c)) {
                filler = true;
                return;
            }
            // For «\x41» value goes 4, then 4 * 16 + 1 = 65, the letter «A».
            value = value * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        };
        if (peek() == '{') {
            ++i_;
            size_t count = 0;
            while (more() && peek() != '}') {
                if (!is_hex(peek()) && !is_hex_filler(peek())) {
                    ok_ = false;
                    return false;
                }
                digit(peek());
                ++i_;
                // Tested after each digit, so value is at most 0x10FFFF before the next
                // multiplication by 16 and cannot overflow. Eight digits leave room for leading
                // zeros.
                if (++count > 8 || value > 0x10FFFF) {
                    ok_ = false;
                    return false;
                }
            }
            if (!more() || count == 0) {
                ok_ = false;
                return false;
            }
            ++i_;
        } else {
            // Without braces exactly two digits are taken: «\x412» is «A» followed by «2».
            for (int k = 0; k < 2; ++k) {
                if (!more() || (!is_hex(peek()) && !is_hex_filler(peek()))) {
                    ok_ = false;
                    return false;
                }
                digit(peek());
                ++i_;
            }
        }
        a->frag = char_frag(filler ? RX_NO_CHAR : value);
        a->single = a->frag.head;
        return ok_;
    }

    // ---- groups ----

    Frag group_body()
    {
        // While this is above 0 a «)» ends the sequence, which is how alternation() comes to stop
        // at the group's own bracket.
        ++group_depth_;
        Frag f = alternation();
        --group_depth_;
        if (!close_group())
            return {};
        return f;
    }

    // Steps over the ")" that ends a group; false when the parse has failed or it is missing.
    bool close_group()
    {
        if (ok_ && peek() != ')')
            fail();
        if (ok_)
            ++i_;
        return ok_;
    }

    bool group(Atom* a)
    {
        if (++nesting_ > kParseMaxNesting) {
            ok_ = false;
            return false;
        }
        int32_t saved_flags = flags_;
        ++i_; // «(»
        bool done = group_kind(a);
        // «(?i:a)» must not change what follows it, while a bare «(?i)» has to. quantifiable is
        // false only for the latter.
        if (a->quantifiable)
            flags_ = saved_flags;
        --nesting_;
        return done && ok_;
    }

    bool group_kind(Atom* a)
    {
        if (peek() != '?')
            return capture(a, nullptr);
        WCHAR c = peek(1);
        switch (c) {
        case ':':
            i_ += 2;
            a->frag = group_body();
            return ok_;
        case '=':
        case '!':
        case '>':
            i_ += 2;
            a->frag = assertion(c == '='   ? RX_NODE_LOOKAHEAD
                                : c == '!' ? RX_NODE_NEG_LOOKAHEAD
                                           : RX_NODE_ATOMIC);
            return ok_;
        case '<':
            // «(?<» opens both lookbehinds and named groups, so the next character decides.
            if (peek(2) == '=' || peek(2) == '!') {
                WCHAR k = peek(2);
                i_ += 3;
                a->frag = assertion(k == '=' ? RX_NODE_LOOKBEHIND : RX_NODE_NEG_LOOKBEHIND);
                return ok_;
            }
            i_ += 2;
            return named_capture(a, '>');
        case '\'':
            i_ += 2;
            return named_capture(a, '\'');
        case 'P':
            if (peek(2) != '<')
                break;
            i_ += 3;
            return named_capture(a, '>');
        case 'R':
            if (peek(2) != ')')
                break;
            i_ += 3;
            a->frag = recursion(0);
            return ok_;
        case '&': {
            i_ += 2;
            size_t from = 0, to = 0;
            // read_name() also steps over the «)», so no close_group() is needed here.
            if (!read_name(')', &from, &to))
                break;
            // Only groups opened before this point can be called by name. A group can call itself
            // from within, because capture() stores the name before it parses the body.
            for (int g = 0; g < opened_ && g < RX_MAX_GROUPS; ++g) {
                if (pat_->group_names[g] && same_name(pat_->group_names[g], s_, from, to)) {
                    a->frag = recursion(g + 1);
                    return ok_;
                }
            }
            break;
        }
        case '(':
            i_ += 1;
            a->frag = conditional();
            return ok_;
        default:
            if (c >= '0' && c <= '9' && peek(2) == ')') {
                i_ += 3;
                a->frag = recursion(c - '0');
                return ok_;
            }
            return flag_group(a);
        }
        ok_ = false;
        return false;
    }

    bool flag_group(Atom* a)
    {
        ++i_; // «?»
        int32_t flags = flags_;
        bool off = false;
        for (;;) {
            WCHAR c = peek();
            int32_t bit = c == 'i'   ? RX_CF_ICASE
                          : c == 's' ? RX_CF_DOTALL
                          : c == 'S' ? RX_CF_SPACE_LF
                          : c == 'w' ? RX_CF_WIDTH
                                     : 0;
            if (bit) {
                // The changes gather in a local copy and take effect at «)» or «:»; «(?i-s)» sets
                // one bit and clears another.
                flags = off ? (flags & ~bit) : (flags | bit);
            } else if (c == '-' && !off) {
                off = true;
            } else if (c == ')') {
                ++i_;
                flags_ = flags; // lasts to the end of the enclosing group
                a->quantifiable = false;
                return true;
            } else if (c == ':') {
                ++i_;
                flags_ = flags;
                a->frag = group_body();
                return ok_;
            } else {
                ok_ = false;
                return false;
            }
            ++i_;
        }
    }

    bool named_capture(Atom* a, WCHAR close)
    {
        size_t from = 0, to = 0;
        if (!read_name(close, &from, &to)) {
            ok_ = false;
            return false;
        }
        const WCHAR* name = copy_name(from, to);
        return ok_ && capture(a, name);
    }

    bool capture(Atom* a, const WCHAR* name)
    {
        // Numbered before the body is parsed, so groups count in the order of their opening
        // brackets: in «((a)b)» the outer one has index 0.
        int index = opened_++;
        // Past the limit a group still groups and is still counted, but it captures nothing and
        // its name is not kept.
        if (index >= RX_MAX_GROUPS) {
            a->frag = group_body();
            return ok_;
        }
        rx_node* open = node(RX_NODE_GROUP_OPEN);
        rx_node* close = node(RX_NODE_GROUP_CLOSE);
        if (!ok_)
            return false;
        open->value = close->value = index;
        // A copy made by copy_of() has the same index and overwrites this entry, so after a
        // counted repeat it points to the copy parsed last.
        pat_->group_starts[index] = open;
        if (name)
            pat_->group_names[index] = name;
        // Only ever raised: a copy comes back with an index that is already counted.
        if (pat_->group_count < index + 1)
            pat_->group_count = index + 1;
        Frag body = group_body();
        if (!ok_)
            return false;
        open->next = body.head;
        body.tail->next = close;
        a->frag = {open, close, body.len};
        return true;
    }

    Frag assertion(int32_t kind)
    {
        // The count covers nested groups too, so «(?<=(?=a+)b)» fails although a lookahead itself
        // has length 0.
        bool behind = kind == RX_NODE_LOOKBEHIND || kind == RX_NODE_NEG_LOOKBEHIND;
        if (behind)
            ++lookbehind_;
        Frag body = group_body();
        if (behind)
            --lookbehind_;
        if (!ok_)
            return {};
        // «(?<=ab|cd)» is accepted with length 2, which the node keeps as its value; «(?<=a|bc)»
        // has no single length and fails.
        if (behind && body.len < 0)
            return fail();
        Frag f = enclose(kind, body);
        if (!ok_)
            return {};
        if (behind)
            f.head->value = body.len;
        // An atomic group consumes what its body matches, while the lookarounds consume nothing.
        f.len = kind == RX_NODE_ATOMIC ? body.len : 0;
        return f;
    }

    // A node of `kind` whose sub-pattern is body, closed by a SUB_END; the fragment goes on
    // after that sub-pattern and consumes nothing.
    Frag enclose(int32_t kind, const Frag& body)
    {
        rx_node* n = node(kind);
        rx_node* end = node(RX_NODE_SUB_END);
        rx_node* after = node(RX_NODE_EMPTY);
        if (!ok_)
            return {};
        n->next = body.head;
        body.tail->next = end;
        end->next = after;
        // sub points to the end of the sub-pattern, not to its start; may_be_empty() uses
        // sub->next to step over a lookaround.
        n->sub = end;
        return {n, after, 0};
    }

    Frag recursion(int32_t group)
    {
        if (lookbehind_ > 0)
            return fail();
        // No loop check after the call: two nested calls may well return at one place, and
        // a call that never consumes runs out of stack ("too complex") instead.
        rx_node* r = node(RX_NODE_RECURSE);
        if (!ok_)
            return {};
        r->value = group;
        // run() checks the target once all groups are known.
        recursions_.push_back(r);
        return {r, r, -1};
    }

    Frag conditional()
    {
        // at the «(» of the condition
        rx_node* cond = nullptr;
        WCHAR c1 = peek(1);
        if (c1 >= '1' && c1 <= '9' && peek(2) == ')') {
            cond = node(RX_NODE_COND_GROUP);
            if (cond)
                cond->value = c1 - '1';
            i_ += 3;
        } else if (c1 == 'R' && peek(2) == ')') {
            cond = node(RX_NODE_COND_RECURSION);
            i_ += 3;
        } else if (c1 == 'R' && peek(2) >= '1' && peek(2) <= '9' && peek(3) == ')') {
            cond = node(RX_NODE_COND_RECURSION);
            // Kept counting from 1, unlike the group test above: «(R1)» stores 1, while «(1)»
            // stores 0.
            if (cond)
                cond->value = peek(2) - '0';
            i_ += 4;
        } else if (c1 == '<' && peek(2) != '=' && peek(2) != '!') {
            i_ += 2;
            size_t from = 0, to = 0;
            if (!read_name('>', &from, &to) || peek() != ')')
                return fail();
            ++i_;
            cond = node(RX_NODE_COND_NAME);
            if (cond)
                cond->name = copy_name(from, to);
        } else {
            Atom inner;
            // Any other condition is parsed as a whole group, usually an assertion as in
            // «(?(?=a)b|c)». A bare flag group has no nodes to test and is refused.
            if (!group(&inner) || !inner.frag.head)
                return fail();
            rx_node* end = node(RX_NODE_SUB_END);
            if (!ok_)
                return {};
            inner.frag.tail->next = end;
            cond = inner.frag.head;
        }
        if (!ok_)
            return {};
        // The depth is raised by hand because the body is not read through group_body(): the first
        // «|» must split yes from no.
        ++group_depth_;
        Frag yes = sequence();
        Frag no;
        bool has_no = false;
        if (ok_ && peek() == '|') {
            ++i_;
            // The rest up to «)» belongs to no, so «(?(1)a|b|c)» has «a» for yes and «b|c» for no.
            no = alternation();
            has_no = true;
        }
        --group_depth_;
        if (!close_group())
            return {};
        rx_node* n = node(RX_NODE_COND);
        rx_node* join = node(RX_NODE_EMPTY);
        if (!ok_)
            return {};
        n->sub = cond;
        n->alt = yes.head;
        yes.tail->next = join;
        if (has_no) {
            n->next = no.head;
            no.tail->next = join;
        } else {
            n->next = join;
        }
        // A missing second part has length 0: «(?(1)a|b)» is 1 long, «(?(1)a)» varies.
        int32_t len = (has_no ? no.len : 0) == yes.len ? yes.len : -1;
        return {n, join, len};
    }

    // ---- quantifiers ----

    bool read_count(int32_t* min, int32_t* max)
    {
        // Reads «{3}», «{3,}», «{,5}» and «{3,5}»; an omitted minimum is 0 and an omitted maximum
        // -1, meaning no limit. Spaces are ignored, even between digits. The bound is checked at
        // each digit, so a long number cannot overflow.
        ++i_; // «{»
        int64_t n = -1, m = -1;
        bool comma = false;
        for (;;) {
            if (!more())
                return false;
            WCHAR c = peek();
            ++i_;
            if (c == '}')
                break;
            if (c == ' ')
                continue;
            if (c == ',') {
                if (comma)
                    return false;
                comma = true;
                continue;
            }
            if (c < '0' || c > '9')
                return false;
            int64_t& v = comma ? m : n;
            v = (v < 0 ? 0 : v) * 10 + (c - '0');
            if (v > kMaxCount)
                return false;
        }
        if (!comma && n < 0)
            return false;
        *min = n < 0 ? 0 : static_cast<int32_t>(n);
        *max = comma ? static_cast<int32_t>(m) : *min; // m stays -1 for «{n,}»
        return true;
    }

    Frag quantify(const Atom& a)
    {
        int32_t min = 0, max = -1;
        WCHAR q = peek();
        if (q == '{') {
            if (!read_count(&min, &max))
                return fail();
            if (max >= 0 && max < min)
                return fail();
        } else {
            ++i_;
            min = q == '+' ? 1 : 0;
            max = q == '?' ? 1 : -1;
        }
        bool lazy = false, possessive = false;
        if (peek() == '?') {
            lazy = true;
            ++i_;
        } else if (peek() == '+') {
            possessive = true;
            ++i_;
        }
        // Inside a lookbehind only an exact count such as «{3}» keeps the length fixed.
        if (lookbehind_ > 0 && min != max)
            return fail();
        // Making copies moves the cursor back over the item and changes the flags and the group
        // count, so all three are put back afterwards.
        size_t after = i_;
        int32_t flags_after = flags_;
        int opened_after = opened_;
        Frag out;
        // The item's groups stay registered, so «(a){0}(?1)» can still call group 1.
        if (max == 0)
            out = single_node(RX_NODE_EMPTY, 0); // the item is parsed but never entered
        else if (a.single)
            out = repeat_single(a, min, max, lazy, possessive);
        else if (possessive)
            out = possessive_repeat(a, min, max);
        else
            out = counted(a, min, max, lazy);
        i_ = after;
        flags_ = flags_after;
        opened_ = opened_after;
        // «(ab){3}» gets 2 * 3 = 6. The product is taken in 64 bits because 65535 copies of 65535
        // characters would not fit in 32.
        if (out.head && min == max && a.frag.len >= 0)
            out.len = static_cast<int32_t>(std::min<int64_t>(int64_t{a.frag.len} * min, 1 << 30));
        else
            out.len = max == 0 ? 0 : -1;
        return out;
    }

    // A single-character item needs no copies: «a{65535}» is one node holding the bounds, with the
    // character hung on sub instead of linked into the sequence. quantify() fills in the length.
    Frag repeat_single(const Atom& a, int32_t min, int32_t max, bool lazy, bool possessive)
    {
        rx_node* r = node(RX_NODE_REPEAT);
        if (!r)
            return {};
        r->value = min;
        r->max = max;
        r->sub = a.single;
        a.single->next = nullptr;
        r->flags = (lazy ? RX_RF_LAZY : 0) | (possessive ? RX_RF_POSSESSIVE : 0);
        return {r, r, 0};
    }

    // Compiles the atom's text again for another copy, with the same flags and group numbers.
    Frag copy_of(const Atom& a)
    {
        size_t saved = i_;
        // Calls atom() and not quantify(), so the quantifier after the item is not applied again.
        // Counts inside the item are expanded anew in each copy, so nested counts multiply.
        i_ = a.start;
        flags_ = a.flags;
        opened_ = a.opened;
        Atom again;
        if (!atom(&again))
            return {};
        i_ = saved;
        return again.frag;
    }

    // «X{n,m}+» is «(?>X{n,m})»: the repeat keeps what it took, while its passes may still
    // settle among themselves, so «(?:a{1,3}){2}+» matches «aa».
    Frag possessive_repeat(const Atom& a, int32_t min, int32_t max)
    {
        // If counted() fails, enclose() sees ok_ false and returns before it uses the empty body.
        return enclose(RX_NODE_ATOMIC, counted(a, min, max, false));
    }

    // Looks for a path from the item to end that passes no node sure to consume a character. It
    // leans towards true: a recursion, a backreference or a repeat with minimum 0 counts as
    // possibly empty, at the price of a needless loop check.
    bool may_be_empty(rx_node* from, const rx_node* end)
    {
        if (stamp_.size() < static_cast<size_t>(pat_->node_counter))
            stamp_.resize(static_cast<size_t>(pat_->node_counter) * 2, 0);
        ++generation_;
        std::vector<rx_node*> work{from};
        while (!work.empty()) {
            rx_node* n = work.back();
            work.pop_back();
            for (;;) {
                if (n == nullptr || n == end)
                    return true;
                // Inner loops lead back to nodes already seen; without this stop the walk would
                // never end.
                if (static_cast<size_t>(n->id) >= stamp_.size() || stamp_[n->id] == generation_)
                    break;
                stamp_[n->id] = generation_;
                int32_t k = n->kind;
                if (k == RX_NODE_CHAR || k == RX_NODE_ANY || k == RX_NODE_ANY_NL ||
                    k == RX_NODE_CLASS || (k == RX_NODE_REPEAT && n->value > 0))
                    break;
                if (k == RX_NODE_RECURSE)
                    return true;
                // Both ways out have to be tried: alt waits on the work list while the walk goes
                // on along next.
                if (k == RX_NODE_BRANCH || k == RX_NODE_COND)
                    work.push_back(n->alt);
                // A lookaround's body consumes nothing for the item, so the walk goes past it. An
                // atomic group is not listed because its body does consume, and the walk enters it
                // through next.
                if (k == RX_NODE_LOOKAHEAD || k == RX_NODE_NEG_LOOKAHEAD ||
                    k == RX_NODE_LOOKBEHIND || k == RX_NODE_NEG_LOOKBEHIND) {
                    n = n->sub->next;
                    continue;
                }
                n = n->next;
            }
        }
        return false;
    }

    // Loop back to the item, through a loop check when an iteration may consume nothing.
    // Loops whose item may match without consuming pass a loop check on the way back; the
    // first pass is marked on the way in as well, so that an empty pass ends the loop there
    // and then, as it does after a later pass.
    Frag star(Frag item, bool lazy, bool entry)
    {
        rx_node* join = node(RX_NODE_EMPTY);
        rx_node* loop = node(RX_NODE_BRANCH);
        if (!ok_)
            return {};
        // Has to be linked before may_be_empty() runs, since the walk ends when it arrives at
        // loop.
        item.tail->next = loop;
        loop->value = entry ? '*' : '+';
        loop->next = join;
        loop->alt = item.head;
        loop->prefer_alt = lazy ? 0 : 1;
        rx_node* first = item.head;
        if (may_be_empty(item.head, loop)) {
            rx_node* check = node(RX_NODE_LOOP_CHECK);
            rx_node* mark = node(RX_NODE_LOOP_CHECK);
            if (!ok_)
                return {};
            check->next = item.head;
            loop->alt = check;
            mark->value = 1;
            mark->sub = check;
            mark->next = item.head;
            first = mark;
        }
        // «X+» enters the item at once; «X*» goes through one more branch that may skip it.
        if (!entry)
            return {first, join, -1};
        rx_node* e = node(RX_NODE_BRANCH);
        if (!e)
            return {};
        e->value = '*';
        e->next = first;
        e->alt = join;
        // The opposite of loop->prefer_alt, because here the item hangs on next and the way out on
        // alt.
        e->prefer_alt = lazy ? 1 : 0;
        return {e, join, -1};
    }

    Frag counted(const Atom& a, int32_t min, int32_t max, bool lazy)
    {
        // «X*» and «X+» need no copies: the one fragment already parsed is looped.
        if (max < 0 && min <= 1)
            return star(a.frag, lazy, min == 0);
        Frag out = single_node(RX_NODE_EMPTY, 0);
        bool first_used = false;
        // A fragment can be linked into the graph only once, so the first use takes the one
        // already parsed and later uses parse the text again.
        auto next_copy = [&]() -> Frag {
            if (!first_used) {
                first_used = true;
                return a.frag;
            }
            return copy_of(a);
        };
        for (int32_t k = 0; k < min && ok_; ++k) {
            Frag c = next_copy();
            if (!ok_)
                return {};
            out.tail->next = c.head;
            out.tail = c.tail;
        }
        if (!ok_)
            return {};
        if (max < 0) {
            // «X{2,}» becomes two copies of X and then «X*» on a third.
            Frag c = next_copy();
            if (!ok_)
                return {};
            Frag loop = star(c, lazy, true);
            if (!ok_)
                return {};
            out.tail->next = loop.head;
            out.tail = loop.tail;
            return out;
        }
        if (max == min)
            return out;
        rx_node* join = node(RX_NODE_EMPTY);
        if (!join)
            return {};
        // The optional copies nest: «X{1,3}» is X(X(X)?)?, every branch leaving to the same join,
        // so a pass that is skipped skips the later ones too.
        for (int32_t k = min; k < max && ok_; ++k) {
            Frag c = next_copy();
            rx_node* b = node(RX_NODE_BRANCH);
            if (!ok_)
                return {};
            b->value = '?';
            b->next = c.head;
            b->alt = join;
            b->prefer_alt = lazy ? 1 : 0;
            out.tail->next = b;
            out.tail = c.tail;
        }
        if (!ok_)
            return {};
        out.tail->next = join;
        out.tail = join;
        return out;
    }
};

} // namespace

// The parser's own state ends with this call, and the graph stays in the pattern. After false the
// pattern may be partly filled in, with nodes, names and a group count.
bool rx_parse(rx_pattern* pattern, const WCHAR* text, size_t length)
{
    Parser parser(pattern, text, length);
    return parser.run();
}
