// Differential test: generated patterns from the language both engines share, run over
// generated texts by this engine and by PCRE2 (16-bit); match positions and groups must agree.
#include "regex_support.h"

#include "support/u16.h"

#include <gtest/gtest.h>
#include <pcre2.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Produces random patterns and texts from a seed; the test below runs each pair through PCRE2 and
// this engine and compares results. A pattern grows by recursive descent from alternation to
// sequence to quantified atom, and atoms reopen alternation until depth 3. The generator tracks
// group numbers as it writes, so back-references stay valid. Pcre converts PCRE2's answer to the
// same RxOutcome that rx_run() returns, which lets same() compare them directly.
class Generator {
public:
    explicit Generator(unsigned seed) : rng_(seed) {}

    std::u16string pattern()
    {
        // Group numbers restart with each pattern; leftovers would produce references to groups
        // the new pattern lacks.
        groups_ = 0;
        closed_.clear();
        return alternation(0);
    }

    std::u16string text()
    {
        // No line break may appear here: this engine's ^ and $ also match at inner line breaks,
        // while PCRE2 runs without its multiline option.
        static const char16_t kAlphabet[] = u"aabbc c_A1";
        std::u16string t;
        int n = pick(12);
        for (int i = 0; i < n; ++i)
            t += kAlphabet[pick(10)];
        return t;
    }

private:
    std::mt19937 rng_;
    int groups_ = 0;
    // Back-references name only closed groups: PCRE2 treats self-references apart.
    std::vector<int> closed_;

    // Gives 0 to n - 1, so n must be positive. The raw generator output is fixed by the C++
    // standard, unlike the library distributions, so a seed gives the same patterns with every
    // standard library.
    int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

    static std::u16string wrap(const char16_t* open, const std::u16string& inner,
                               const char16_t* close)
    {
        std::u16string s(open);
        s += inner;
        s += close;
        return s;
    }

    // The depth test comes first, so at depth 3 no alternative is added and no random number is
    // spent.
    std::u16string alternation(int depth)
    {
        std::u16string s = sequence(depth);
        while (depth < 3 && pick(6) == 0) {
            s += u'|';
            s += sequence(depth);
        }
        return s;
    }

    std::u16string sequence(int depth)
    {
        std::u16string s;
        int n = 1 + pick(3);
        for (int i = 0; i < n; ++i)
            s += quantified(depth);
        return s;
    }

    std::u16string quantified(int depth)
    {
        bool assertion = false;
        std::u16string a = atom(depth, &assertion);
        // Assertions are never quantified. About one in three of the other atoms is.
        if (assertion || pick(3) != 0)
            return a;
        static const char16_t* kQuantifiers[] = {u"*",     u"+",     u"?",   u"{2}",
                                                 u"{0,2}", u"{1,3}", u"{2,}"};
        std::u16string q = kQuantifiers[pick(7)];
        // Two of five values pick lazy or possessive; the remaining three leave the quantifier
        // greedy.
        int mode = pick(5);
        if (mode == 0)
            q += u"?";
        else if (mode == 1)
            q += u"+";
        return a + q;
    }

    std::u16string atom(int depth, bool* assertion)
    {
        static const char16_t* kSimple[] = {u"a",   u"b",   u"c",   u".",      u"[ab]", u"[^a]",
                                            u"\\d", u"\\w", u"\\W", u"[a-c_]", u"A",    u" "};
        static const char16_t* kAnchors[] = {u"\\b", u"\\B", u"^", u"$", u"\\A", u"\\z"};
        // At depth 3 the range stops at 13, which leaves out everything that nests. This is what
        // ends the recursion.
        int k = pick(depth < 3 ? 20 : 14);
        if (k < 12)
            return kSimple[k];
        if (k == 12) {
            *assertion = true;
            return kAnchors[pick(6)];
        }
        if (k == 13) {
            if (closed_.empty())
                return u"a";
            int g = closed_[pick(static_cast<int>(closed_.size()))];
            // One digit is enough because numbering stops at 9.
            return wrap(u"\\", std::u16string(1, static_cast<char16_t>(u'0' + g)), u"");
        }
        if (k == 14 || k == 15) {
            // Past nine groups the parentheses stop capturing, since a tenth would need a
            // two-digit reference.
            if (groups_ >= 9)
                return wrap(u"(?:", alternation(depth + 1), u")");
            // The number is taken before the content is generated, because groups count by opening
            // parenthesis, but it joins closed_ afterwards. For ((a)b) the inner group is 2 and
            // closes first, so closed_ becomes 2, 1.
            int number = ++groups_;
            std::u16string g = wrap(u"(", alternation(depth + 1), u")");
            closed_.push_back(number);
            return g;
        }
        static const char16_t* kOpen[] = {u"(?:", u"(?=", u"(?!", u"(?>"};
        if (k < 19) {
            // Entries 1 and 2 are the lookaheads, which must not be quantified; the plain and
            // atomic groups may be.
            int open = pick(4);
            *assertion = open == 1 || open == 2;
            return wrap(kOpen[open], alternation(depth + 1), u")");
        }
        *assertion = true;
        // Fixed strings, because a generated body could vary in length and lookbehinds here need a
        // fixed one.
        static const char16_t* kBehind[] = {u"(?<=a)", u"(?<!b)", u"(?<=[ab]c)", u"(?<!\\w)",
                                            u"(?<=a|b)"};
        return kBehind[pick(5)];
    }
};

// Owns both PCRE2 handles and frees them on destruction, so an object must not be copied. A failed
// compile leaves both null, and run() may be called only when code is set.
struct Pcre {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    Pcre(const std::u16string& pattern, uint32_t options)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        // PCRE2's start-of-match optimisations are left out: the test compares what matches,
        // and 10.42 misses some caseless matches with them.
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), pattern.size(),
                             options | PCRE2_NO_START_OPTIMIZE, &error, &offset, nullptr);
        if (code)
            data = pcre2_match_data_create_from_pattern(code, nullptr);
    }
    ~Pcre()
    {
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
    RxOutcome run(const std::u16string& text) const
    {
        RxOutcome o;
        int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.c_str()), text.size(), 0, 0,
                             data, nullptr);
        if (rc < 0) {
            // Any error other than "no match", such as a spent match limit, counts as too complex.
            o.rc = rc == PCRE2_ERROR_NOMATCH ? RX_NOT_FOUND : RX_TOO_COMPLEX;
            return o;
        }
        o.rc = RX_FOUND;
        PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
        o.start = static_cast<int>(ov[0]);
        o.end = static_cast<int>(ov[1]);
        uint32_t count = 0;
        // The count comes from the pattern, not from rc, which stops at the highest group that
        // matched. For (a)|b on "b", rc is 1, yet group 1 must be reported as unset.
        pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &count);
        for (uint32_t g = 1; g <= count; ++g) {
            // Group g has its start at 2g and its end at 2g + 1; pair 0 is the whole match.
            if (ov[2 * g] == PCRE2_UNSET)
                o.groups.emplace_back(std::nullopt);
            else
                o.groups.emplace_back(text.substr(ov[2 * g], ov[2 * g + 1] - ov[2 * g]));
        }
        return o;
    }
};

bool same(const RxOutcome& a, const RxOutcome& b)
{
    if (a.rc != b.rc)
        return false;
    // Without a match there are no positions to compare, so equal codes suffice, including both
    // sides giving up.
    if (a.rc != RX_FOUND)
        return true;
    return a.start == b.start && a.end == b.end && a.groups == b.groups;
}

} // namespace

// The texts are ASCII, where letter folding and PCRE2's caseless matching agree.
TEST(RegexDifferential, GeneratedPatternsAgreeWithPcre2)
{
    struct Mode {
        int flags;
        uint32_t options;
        unsigned seed;
    };
    // Each row states the same option for both engines. Fixed seeds make a failure repeatable.
    const Mode kModes[] = {{0, 0, 20261214}, {RX_IGNORE_CASE, PCRE2_CASELESS, 4242}};
    for (const auto& mode : kModes) {
        Generator gen(mode.seed);
        int compared = 0;
        int mismatches = 0;
        for (int i = 0; i < 3000; ++i) {
            std::u16string pattern = gen.pattern();
            Pcre pcre(pattern, mode.options);
            rx_pattern* ours = rx_compile(pattern.c_str(), mode.flags);
            // Both engines refusing a pattern counts as agreement and is skipped below; just one
            // refusing it is a failure.
            if ((pcre.code != nullptr) != (ours != nullptr)) {
                ADD_FAILURE() << "compiles differently: " << to_utf8(pattern);
                rx_free(ours);
                continue;
            }
            if (ours == nullptr)
                continue;
            for (int t = 0; t < 8; ++t) {
                // Texts come from the same random stream as patterns, so skipping a pattern
                // changes everything generated after it.
                std::u16string text = gen.text();
                RxOutcome expected = pcre.run(text);
                RxOutcome got = rx_run(ours, text.c_str());
                ++compared;
                // Every mismatch is counted, but only the first 15 are printed.
                if (!same(expected, got) && ++mismatches <= 15)
                    ADD_FAILURE() << "flags " << mode.flags << " pattern " << to_utf8(pattern)
                                  << " text '" << to_utf8(text) << "': pcre2 " << describe(expected)
                                  << ", ours " << describe(got);
            }
            rx_free(ours);
        }
        EXPECT_EQ(mismatches, 0) << "of " << compared << " with flags " << mode.flags;
    }
}
