// View texts that earlier versions took from the stored definition show the exact-number
// rewrite (OCILITE_COMPARE, bounds against x'', sort keys, OCILITE_SUM): written back once in
// Oracle's words when a database is opened. A text is only replaced where translating it again
// gives exactly the definition it came from; any other view keeps its text.
#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "dictionary_sync.h"
#include "dictionary_views.h"
#include "exact_order.h"
#include "quoted_name.h"
#include "registered_calls.h"
#include "sql_rewrite.h"

namespace ocilite {
namespace {

struct ViewTextTokens {
    std::string text;
    std::vector<Token> tokens;
    std::vector<const Token*> sig;

    explicit ViewTextTokens(std::string t) : text(std::move(t))
    {
        tokens = tokenize(text);
        sig = significant_tokens(tokens);
    }
    std::string_view at(size_t k) const
    {
        return std::string_view(text).substr(sig[k]->pos, sig[k]->len);
    }
    bool op(size_t k, char c) const { return k < sig.size() && is_op(text, *sig[k], c); }
    bool word(size_t k, std::string_view w) const
    {
        return k < sig.size() && sig[k]->kind == Token::Word && at(k) == w;
    }
    // The index of the ")" closing the "(" at k, or sig.size().
    size_t close_of(size_t k) const
    {
        int depth = 0;
        for (size_t j = k; j < sig.size(); ++j) {
            depth += op(j, '(') ? 1 : op(j, ')') ? -1 : 0;
            if (depth == 0)
                return j;
        }
        return sig.size();
    }
    // The text with sig[first, last] replaced.
    std::string replaced(size_t first, size_t last, const std::string& by) const
    {
        size_t end = sig[last]->pos + sig[last]->len;
        return text.substr(0, sig[first]->pos) + by + text.substr(end);
    }
    std::string span(size_t first, size_t last) const
    {
        return text.substr(sig[first]->pos, sig[last]->pos + sig[last]->len - sig[first]->pos);
    }
};

// (a op BOUND(b) AND c <x'' OR c >=x'' AND OCILITE_COMPARE(a, b) op 0), the indexed form of
// one comparison, as its OCILITE_COMPARE part alone; the text unchanged when there is none.
std::string without_indexed_comparison(const std::string& text)
{
    ViewTextTokens t(text);
    for (size_t open = 0; open < t.sig.size(); ++open) {
        if (!t.op(open, '('))
            continue;
        size_t close = t.close_of(open);
        // ... AND OCILITE_COMPARE ( ... ) op 0 )
        if (close >= t.sig.size() || close < 6 || t.at(close - 1) != "0")
            continue;
        size_t compare_close = close - 3;
        if (!t.op(compare_close, ')'))
            continue;
        size_t compare = compare_close;
        for (int depth = 0; compare > open; --compare) {
            depth += t.op(compare, ')') ? 1 : t.op(compare, '(') ? -1 : 0;
            if (depth == 0)
                break;
        }
        if (compare < open + 2 || !t.word(compare - 1, "OCILITE_COMPARE") ||
            !t.word(compare - 2, "AND"))
            continue;
        bool bounded = false, ored = false;
        for (size_t k = open + 1; k + 2 < compare; ++k) {
            bounded =
                bounded || t.word(k, "OCILITE_PLAIN_CEIL") || t.word(k, "OCILITE_PLAIN_FLOOR");
            ored = ored || (t.word(k, "OR") && t.at(k - 1) == "''" && t.word(k - 2, "x"));
        }
        if (bounded && ored)
            return t.replaced(open, close, t.span(compare - 1, close - 1));
    }
    return text;
}

// ORDER BY OCILITE_PLAIN_FLOOR(k) [ASC | DESC] [NULLS ...], k ...: the key as written.
std::string without_sort_floor(const std::string& text)
{
    ViewTextTokens t(text);
    for (size_t k = 0; k + 1 < t.sig.size(); ++k) {
        if (!t.word(k, "OCILITE_PLAIN_FLOOR") || !t.op(k + 1, '('))
            continue;
        size_t close = t.close_of(k + 1);
        size_t comma = close + 1;
        while (t.word(comma, "ASC") || t.word(comma, "DESC") || t.word(comma, "NULLS") ||
               t.word(comma, "FIRST") || t.word(comma, "LAST"))
            ++comma;
        if (!t.op(comma, ','))
            continue;
        bool same = close > k + 2;
        for (size_t i = k + 2; same && i < close; ++i)
            same =
                comma + 1 + (i - k - 2) < t.sig.size() && t.at(i) == t.at(comma + 1 + (i - k - 2));
        if (same)
            return t.text.substr(0, t.sig[k]->pos) + t.text.substr(t.sig[comma + 1]->pos);
    }
    return text;
}

// The aggregates that the exact rewrite renamed.
std::string with_plain_aggregates(const std::string& text)
{
    ViewTextTokens t(text);
    std::string out;
    size_t copied = 0;
    for (size_t k = 0; k + 1 < t.sig.size(); ++k) {
        std::string_view w = t.at(k);
        if (t.sig[k]->kind != Token::Word || !t.op(k + 1, '('))
            continue;
        for (std::string_view name : {"OCILITE_SUM", "OCILITE_AVG", "OCILITE_MIN", "OCILITE_MAX",
                                      "OCILITE_MIN_OVER", "OCILITE_MAX_OVER"}) {
            if (w != name)
                continue;
            std::string_view plain = name.substr(8, 3);
            out += t.text.substr(copied, t.sig[k]->pos - copied);
            out += plain;
            copied = t.sig[k]->pos + t.sig[k]->len;
        }
    }
    return out + t.text.substr(copied);
}

std::string view_text_as_written(std::string text)
{
    for (std::string next; (next = without_indexed_comparison(text)) != text;)
        text = std::move(next);
    for (std::string next; (next = without_sort_floor(text)) != text;)
        text = std::move(next);
    return condition_as_written(with_plain_aggregates(text));
}

// The query of a translated CREATE VIEW, after its AS.
std::string translated_query(const std::string& owner, const std::string& view,
                             const std::string& query)
{
    std::string statement = "CREATE VIEW " + quoted(view) + " AS " + query;
    auto tokens = tokenize(statement);
    Rewritten r = g_registered_calls.rewrite_whole(statement, tokens, owner);
    if (r.error.code)
        return {};
    ViewTextTokens t(r.sql);
    for (size_t k = 0; k + 1 < t.sig.size(); ++k)
        if (t.word(k, "AS"))
            return oracle_text(t.text.substr(t.sig[k + 1]->pos));
    return {};
}

// The same tokens as the stored text, whatever blanks stand between them. Earlier versions
// wrote a sign as OCILITE_SUB(0, x), which is OCILITE_NEGATE(0, x) now.
bool same_tokens(const std::string& now, const std::string& stored)
{
    ViewTextTokens x(now), y(stored);
    if (x.sig.size() != y.sig.size())
        return false;
    for (size_t k = 0; k < x.sig.size(); ++k)
        if (x.at(k) != y.at(k) && !(x.at(k) == "OCILITE_NEGATE" && y.at(k) == "OCILITE_SUB"))
            return false;
    return true;
}

struct ViewText {
    long long rowid;
    std::string owner, view, text;
};

} // namespace

bool upgrade_written_view_texts(sqlite3* db, std::string& msg)
{
    std::vector<ViewText> changed;
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT rowid, owner, view_name, text FROM dict_views WHERE text "
                               "LIKE '%OCILITE%' OR text LIKE '%X''%'",
                               -1, &st, nullptr) != SQLITE_OK) {
            msg = sqlite3_errmsg(db);
            return false;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto column = [&](int i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
            };
            std::string stored = column(3);
            std::string written = view_text_as_written(stored);
            if (written != stored &&
                same_tokens(translated_query(column(1), column(2), written), stored))
                changed.push_back({sqlite3_column_int64(st, 0), column(1), column(2), written});
        }
        sqlite3_finalize(st);
    }
    bool ok = true;
    for (const ViewText& v : changed) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "UPDATE dict_views SET text = ?2 WHERE rowid = ?1", -1, &st,
                           nullptr);
        sqlite3_bind_int64(st, 1, v.rowid);
        sqlite3_bind_text(st, 2, v.text.c_str(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
        ok = ok && sqlite3_step(st) == SQLITE_DONE;
        sqlite3_finalize(st);
    }
    if (!ok)
        msg = sqlite3_errmsg(db);
    return ok;
}

} // namespace ocilite
