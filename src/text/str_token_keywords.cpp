// CStrToken keyword tables: lookup through the first-character index, completion cycling and
// list filling, sorting, the index build, and the keyword-file loader.
#include "text/str_token.h"

#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "text/text_file.h"
#include "text/wstr.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Words shorter than this many units are copied into the FoldedCopy object itself, so a typical
// lookup allocates nothing.
constexpr size_t kLocalWork = 256;

const WCHAR kTypeKeyword[] = u"KEYWORD";
const WCHAR kTypeKeyword2[] = u"KEYWORD2";
const WCHAR kNoExtra[] = u"";

WCHAR ascii_lower(WCHAR c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + 32) : c;
}

// Unit-order comparison of a key with the first n units of s, as whole strings.
int compare_key(const CStrTokenKeyword& kw, const WCHAR* s, int n)
{
    // When the shared units are equal the shorter key sorts first, so "in" comes before "int". The
    // prefix scans depend on this: the keys that start with a given prefix stand together, the
    // shortest first.
    int common = std::min(kw.key_len, n);
    for (int i = 0; i < common; ++i)
        if (kw.key[i] != s[i])
            return kw.key[i] < s[i] ? -1 : 1;
    return kw.key_len == n ? 0 : kw.key_len < n ? -1 : 1;
}

// With n = 0 the answer is true for any key, so an empty prefix matches the whole table.
bool key_starts_with(const WCHAR* key, int key_len, const WCHAR* s, int n)
{
    return key_len >= n && std::equal(s, s + n, key);
}

// First index in [first, last] whose key is not below s[0..n).
int lower_bound(const CStrTokenKeyword* table, int first, int last, const WCHAR* s, int n)
{
    // Half-open search over [first, last + 1). When every key is below s the result is last + 1,
    // so callers must check the index before they read the entry.
    int lo = first, hi = last + 1;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (compare_key(table[mid], s, n) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// A per-call copy of s[0..n), A-Z lowered when fold is set: on the stack for ordinary words.
class FoldedCopy {
public:
    // On the stack the copy has no terminator, so the length has to travel with data(). The heap
    // branch runs inside m_ptr's initializer, which works only because m_heap is declared before
    // m_ptr; swapping the two would use the vector before it is constructed.
    FoldedCopy(const WCHAR* s, size_t n, bool fold)
        : m_ptr(n < kLocalWork ? m_local : (m_heap.resize(n + 1), m_heap.data()))
    {
        for (size_t i = 0; i < n; ++i)
            m_ptr[i] = fold ? ascii_lower(s[i]) : s[i];
    }
    const WCHAR* data() const { return m_ptr; }

private:
    WCHAR m_local[kLocalWork];
    std::vector<WCHAR> m_heap;
    WCHAR* m_ptr;
};

// Trailing spaces go along with the line end, so "SELECT ,1" cut at its comma still gives the key
// "SELECT". Trailing tabs stay.
void strip_line_end(std::u16string& s)
{
    while (!s.empty() && (s.back() == u'\n' || s.back() == u'\r' || s.back() == u' '))
        s.pop_back();
}

// The decimal integer at the start of s, as the C library reads one; 0 when there is none.
long parse_int(const std::u16string& s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    long v = 0;
    // The bound on v stops the loop long before a long could overflow: at most six significant
    // digits are taken, so the largest result is 999999.
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9' && v < 100000; ++i)
        v = v * 10 + (s[i] - u'0');
    return negative ? -v : v;
}

// The copy includes the terminator. The caller owns it and must release it with delete[]; a failed
// allocation throws std::bad_alloc.
WCHAR* duplicate(const std::u16string& s)
{
    auto* p = new WCHAR[s.size() + 1];
    std::memcpy(p, s.c_str(), (s.size() + 1) * sizeof(WCHAR));
    return p;
}

} // namespace

// Each code point below 128 has a bucket of its own and all others share bucket 128, which is why
// kBuckets is 129. The index build and the lookup both come through here, so key and text are
// folded the same way and meet in the same bucket.
int CStrToken::bucketOf(unsigned cp) const
{
    if (m_case_fold)
        cp = wstr_fold_case(cp);
    return cp < 128 ? static_cast<int>(cp) : 128;
}

// A first of -1 marks a bucket without keys; getKeywordType tests for it before it uses the range.
void CStrToken::resetIndex()
{
    for (Bucket& b : m_index)
        b = {-1, -1, 0};
}

// Returns the type of the keyword at text and puts its length in *matchLen, or returns 0 with
// length 0. tokenLen is the length of the token the caller found there; a multi-word keyword can
// make *matchLen longer than that. The table must be sorted and indexed first.
int CStrToken::getKeywordType(const WCHAR* text, int* matchLen, int tokenLen)
{
    int result = 0;
    *matchLen = 0;
    WCHAR c0 = text[0];
    // A prefix character directly followed by a word makes both together a KEYWORD2, whatever the
    // word is. This is only the fallback result: a table entry found further down replaces both
    // type and length.
    if (c0 <= 0xFF && m_prefix[c0] && text[1] != 0 && text[1] != u'\t' && text[1] != u'\n' &&
        text[1] != u' ') {
        const WCHAR* word = text + 1;
        // A quoted name after the prefix character counts up to its closing quote, not just to the
        // first delimiter. The 1 added to the length below stands for the prefix character.
        int len = isQuote(word) ? getQuotedLength(word, 1) : getTokenLen(word);
        if (len > 0) {
            result = KWTYPE_KEYWORD2;
            *matchLen = len + 1;
        }
    }
    // Cheap rejections before any copying: no table, a first unit outside the range of the keys,
    // or a token longer than the longest key. A longer token cannot be the start of a multi-word
    // key either.
    if (m_keywords.empty() || c0 < m_first_char_min || c0 > m_first_char_max ||
        tokenLen > m_max_key_len || tokenLen <= 0)
        return result;
    const Bucket& bucket = m_index[bucketOf(wstr_get_cp(text))];
    if (bucket.first < 0)
        return result;
    const CStrTokenKeyword* table = m_keywords.data();
    // A one-unit token needs no binary search, because the shortest key sorts first. Flag 2 is
    // excluded since a key such as "a b" may continue after a one-unit token, and only the longer
    // comparison below can see that.
    if (tokenLen == 1 && bucket.delimiter_flag != 2) {
        const CStrTokenKeyword& kw = table[bucket.first];
        WCHAR folded = m_case_fold ? ascii_lower(c0) : c0;
        if (kw.key_len == 1 && kw.key[0] == folded) {
            *matchLen = 1;
            return kw.type;
        }
        return result;
    }
    FoldedCopy work(text, static_cast<size_t>(tokenLen), m_case_fold != 0);
    const WCHAR* w = work.data();
    const CStrTokenKeyword* hit = nullptr;
    // No key in this bucket contains a delimiter, so a keyword has to equal the whole token and
    // one binary search settles it.
    if (bucket.delimiter_flag == 0) {
        int at = lower_bound(table, bucket.first, bucket.last, w, tokenLen);
        if (at <= bucket.last && compare_key(table[at], w, tokenLen) == 0)
            hit = &table[at];
    } else {
        // Keys with delimiters inside (multi-word keywords) may run past the token: each
        // candidate is compared with the text itself and the longest whole match wins.
        for (int at = lower_bound(table, bucket.first, bucket.last, w, tokenLen);
             at <= bucket.last && key_starts_with(table[at].key, table[at].key_len, w, tokenLen);
             ++at) {
            const CStrTokenKeyword& kw = table[at];
            int i = 0;
            // The comparison runs over the caller's text, not the folded copy, since the copy ends
            // with the token. The test for 0 keeps it from running past the end of the text.
            for (; i < kw.key_len && text[i] != 0; ++i) {
                unsigned a = kw.key[i], b = text[i];
                if (m_case_fold) {
                    a = wstr_fold_case(a);
                    b = wstr_fold_case(b);
                }
                if (a != b)
                    break;
            }
            // The key must also end at a delimiter: "order by" matches all 8 units of "ORDER
            // BYTE", but the T that follows rejects it. Later hits replace earlier ones, and as
            // all of them are prefixes of the same text in sorted order, the last is the longest.
            if (i == kw.key_len && isDelimiter(text[i]))
                hit = &kw;
        }
    }
    if (!hit)
        return result;
    *matchLen = hit->key_len;
    return hit->type;
}

// Steps through the keys that start with prefix and returns the position of the chosen one among
// them, or -1 when there is none. The caller passes the result back as index. With three matches,
// direction 0 goes from -1 to 0, 1, 2 and then -1; any other direction goes from -1 to 2, 1, 0 and
// then -1.
int CStrToken::completeFromTable(const WCHAR* prefix, int index, WCHAR* out, int outSize,
                                 int direction, const CStrTokenKeyword* table, int count) const
{
    if (!table || count <= 0 || !prefix || !out)
        return -1;
    int plen = static_cast<int>(wstr_len(prefix));
    if (plen > m_completion_max_key_len)
        return -1;
    FoldedCopy work(prefix, static_cast<size_t>(plen), m_case_fold != 0);
    const WCHAR* w = work.data();
    int first = lower_bound(table, 0, count - 1, w, plen);
    if (direction == 0) {
        ++index;
    } else {
        if (index == 0)
            return -1;
        // Going backwards from the start means the last match, so the matching keys are counted
        // first. With no match n stays 0 and index becomes -1, which the check below rejects.
        if (index == -1) {
            int n = 0;
            while (first + n < count &&
                   key_starts_with(table[first + n].key, table[first + n].key_len, w, plen))
                ++n;
            index = n - 1;
        } else {
            --index;
        }
    }
    int at = first + index;
    // outSize counts the terminator too, so a key of 6 units needs at least 7. A key that does not
    // fit ends the cycling with -1 and leaves out untouched.
    if (index < 0 || at >= count || !key_starts_with(table[at].key, table[at].key_len, w, plen) ||
        table[at].key_len >= outSize)
        return -1;
    std::memcpy(out, table[at].key, static_cast<size_t>(table[at].key_len) * sizeof(WCHAR));
    out[table[at].key_len] = 0;
    // The keys are lower case when case is folded, so the case of the typed text is restored from
    // its first letter: "SEL" gives "SELECT" and "sel" gives "select".
    if (m_case_fold && prefix[0] >= u'A' && prefix[0] <= u'Z')
        wstr_toupper(out);
    return index;
}

int CStrToken::completeKeyword(const WCHAR* prefix, int index, WCHAR* out, int outSize,
                               int direction)
{
    return completeFromTable(prefix, index, out, outSize, direction, m_completion,
                             m_completion_count);
}

// Sends the entries that start with prefix, ignoring ASCII case, to the list and returns 1 if
// there was at least one. A null prefix, or one longer than any key, returns before Reset, so the
// list then keeps its former content.
int CStrToken::fillCompletionList(CompletionListSink& list, const WCHAR* prefix)
{
    if (!prefix)
        return 0;
    int plen = static_cast<int>(wstr_len(prefix));
    if (plen > m_completion_max_key_len)
        return 0;
    int show_comment = useCompletionDetail();
    list.Reset(show_comment);
    // Folded even when the tokenizer distinguishes case, because the candidates are compared
    // through their lower-case copies.
    FoldedCopy work(prefix, static_cast<size_t>(plen), true);
    const WCHAR* w = work.data();
    auto matches = [&](const CStrTokenKeyword& kw) {
        int n = kw.lower ? static_cast<int>(wstr_len(kw.lower)) : 0;
        return kw.lower && key_starts_with(kw.lower, n, w, plen);
    };
    auto add = [&](const CStrTokenKeyword& kw) {
        list.AddCandidate(kw.text, kw.type_text, show_comment ? kw.extra : nullptr);
    };
    int rows = 0;
    if (m_case_fold) {
        // The keys are the lower-case copies here, so the table's order serves the search.
        int at = m_completion_count > 0
                     ? lower_bound(m_completion, 0, m_completion_count - 1, w, plen)
                     : 0;
        for (; at < m_completion_count && matches(m_completion[at]); ++at, ++rows)
            add(m_completion[at]);
    } else {
        // Here the table is ordered by the text as written, so entries that differ only in case
        // can lie far apart and the whole table has to be scanned.
        for (int i = 0; i < m_completion_count; ++i)
            if (matches(m_completion[i])) {
                add(m_completion[i]);
                ++rows;
            }
    }
    return rows > 0 ? 1 : 0;
}

// first and last are both inclusive, hence the + 1 for std::sort. An empty table arrives as last =
// -1 and returns at once.
void CStrToken::sortKeywords(CStrTokenKeyword* table, int first, int last)
{
    if (!table || first >= last)
        return;
    std::sort(table + first, table + last + 1,
              [](const CStrTokenKeyword& a, const CStrTokenKeyword& b) {
                  // Equal keys are ordered by type, so that in a bucket without delimiters the
                  // binary search finds the lower type number first.
                  int c = compare_key(a, b.key, b.key_len);
                  return c != 0 ? c < 0 : a.type < b.type;
              });
}

// Records for each bucket the first and last table position of its keys. The positions hold only
// for the sorted table, so this must run again after each sort or change of the entries.
void CStrToken::buildKeywordIndex()
{
    resetIndex();
    for (int i = 0; i < static_cast<int>(m_keywords.size()); ++i) {
        const CStrTokenKeyword& kw = m_keywords[static_cast<size_t>(i)];
        if (kw.key_len == 0)
            continue;
        Bucket& b = m_index[bucketOf(wstr_get_cp(kw.key))];
        if (b.first < 0)
            b.first = i;
        b.last = i;
        // The flag cannot rise above 2, so the remaining keys of the bucket only extend its range.
        if (b.delimiter_flag == 2)
            continue;
        for (int k = 0; k < kw.key_len; ++k)
            if (isDelimiter(kw.key[k])) {
                // Flag 1 means that a key has a delimiter at its third unit or later, flag 2 at
                // one of its first two. With the space as a delimiter, "order by" (position 5)
                // gives 1 and "a b" (position 1) gives 2, which sends even one-unit tokens to the
                // long comparison.
                b.delimiter_flag = k < 2 ? 2 : std::max(b.delimiter_flag, 1);
                if (b.delimiter_flag == 2)
                    break;
            }
    }
}

void CStrToken::freeKeywords()
{
    // The completion table may be the keyword vector itself. Its pointer and count have to go
    // before the entries do; a table that belongs to someone else is left alone.
    if (m_completion == m_keywords.data()) {
        m_completion = nullptr;
        m_completion_count = 0;
        m_completion_max_key_len = 0;
    }
    // key is not deleted because it points to either text or lower. type_text and extra point to
    // constants in these entries.
    for (CStrTokenKeyword& kw : m_keywords) {
        delete[] kw.text;
        delete[] kw.lower;
    }
    m_keywords.clear();
    m_keywords.shrink_to_fit();
    m_max_key_len = 0;
    m_first_char_min = 0xFFFF;
    m_first_char_max = 0;
    resetIndex();
}

// Expects a key that is not empty: the terminator of an empty one would pull the minimum down to 0
// and make the range check useless.
void CStrToken::updateKeyStats(const CStrTokenKeyword& kw)
{
    m_max_key_len = std::max(m_max_key_len, kw.key_len);
    m_first_char_min = std::min(m_first_char_min, kw.key[0]);
    m_first_char_max = std::max(m_first_char_max, kw.key[0]);
}

int CStrToken::initDefaultKeyword(const WCHAR* path)
{
    if (!path || *path == 0)
        return 0;
    // One pass over the file: the lines are kept, then counted and turned into entries.
    std::vector<std::u16string> lines;
    {
        CTextFile file;
        if (!file.Open(path, u"r", KANJI_CODE_AUTO, 0)) {
            wfmt_snprintf(g_msg_buf, kMsgBufSize,
                          u"CStrToken::initDefaultKeyword(): fopen error(%s)", path);
            freeKeywords();
            return 1;
        }
        std::u16string line;
        while (file.ReadLine(line)) {
            strip_line_end(line);
            // Blank lines and lines that begin with // are skipped. A // further along a line is
            // part of the keyword.
            if (line.empty() || (line.size() >= 2 && line[0] == u'/' && line[1] == u'/'))
                continue;
            lines.push_back(line);
        }
        if (file.GetError() != 0) {
            wfmt_snprintf(g_msg_buf, kMsgBufSize,
                          u"CStrToken::initDefaultKeyword(): read error(%s)", path);
            freeKeywords();
            return 1;
        }
    }
    if (lines.empty())
        return 0;
    try {
        // All the room is reserved up front, so the push_back calls below do not reallocate and
        // cannot fail after an entry's strings have been allocated.
        m_keywords.reserve(m_keywords.size() + lines.size());
    } catch (const std::bad_alloc&) {
        wfmt_snprintf(g_msg_buf, kMsgBufSize,
                      u"CStrToken::alloc_keywords(): memory allocate error");
        freeKeywords();
        return 1;
    }
    for (std::u16string& line : lines) {
        int type = KWTYPE_KEYWORD;
        size_t comma = line.find(u',');
        if (comma != std::u16string::npos) {
            long v = parse_int(line.substr(comma + 1));
            // Only 1 and 2 are accepted as types: "SELECT,2" gives KEYWORD2, while "SELECT,7" and
            // "SELECT," become plain keywords.
            type = (v == KWTYPE_KEYWORD || v == KWTYPE_KEYWORD2) ? static_cast<int>(v)
                                                                 : KWTYPE_KEYWORD;
            line.resize(comma);
            strip_line_end(line);
        }
        if (line.empty())
            continue; // a bare ",2" names no keyword
        CStrTokenKeyword kw{};
        try {
            kw.text = duplicate(line);
            kw.lower = duplicate(line);
        } catch (const std::bad_alloc&) {
            // If the second copy failed, text is already allocated but not yet in the table, so
            // freeKeywords would not reach it. If the first failed, text is still null and the
            // delete does nothing.
            delete[] kw.text;
            wfmt_snprintf(g_msg_buf, kMsgBufSize,
                          u"CStrToken::set_keyword(): memory allocate error");
            freeKeywords();
            return 1;
        }
        wstr_tolower(kw.lower);
        // key is an alias, not a third copy. The choice is made at load time, so m_case_fold has
        // to be set before the file is read.
        kw.key = m_case_fold ? kw.lower : kw.text;
        kw.key_len = static_cast<int>(line.size());
        kw.type = type;
        kw.type_text = type == KWTYPE_KEYWORD2 ? kTypeKeyword2 : kTypeKeyword;
        kw.extra = kNoExtra;
        m_keywords.push_back(kw);
        updateKeyStats(kw);
    }
    if (m_case_fold && m_first_char_min >= u'a' && m_first_char_min <= u'z')
        m_first_char_min = static_cast<WCHAR>(m_first_char_min - 32);
    // Sorting comes before the index build, because the buckets store table positions that a later
    // sort would make wrong.
    sortKeywords(m_keywords.data(), 0, static_cast<int>(m_keywords.size()) - 1);
    m_completion = m_keywords.data();
    m_completion_count = static_cast<int>(m_keywords.size());
    m_completion_max_key_len = m_max_key_len;
    buildKeywordIndex();
    return 0;
}
