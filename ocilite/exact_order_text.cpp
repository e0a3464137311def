// CHECK conditions read back as their author wrote them: the table's definition keeps the exact
// forms that the order pass gave its comparisons, and the dictionary shows the comparisons.
#include <string_view>

#include "exact_order.h"
#include "sql_rewrite.h"

namespace ocilite {
namespace {

// Strips spaces, tabs and newlines, and no other blanks, from the sides asked for. The result is a
// view into the caller's text, so it must be used while that text lives.
std::string_view blank_trimmed(std::string_view s, bool front, bool back)
{
    while (front && !s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n'))
        s.remove_prefix(1);
    while (back && !s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

} // namespace

// Walks the tokens once and copies the text between recognised calls unchanged; copied is the
// offset up to which the input has been written out. A call with the wrong number of arguments, or
// with no closing parenthesis, leaves copied alone, so its name comes out as it stands while the
// walk goes on into its arguments.
std::string condition_as_written(const std::string& condition)
{
    std::string_view text = condition;
    auto tokens = tokenize(text);
    auto sig = significant_tokens(tokens);
    auto text_of_token = [&](size_t k) { return text.substr(sig[k]->pos, sig[k]->len); };
    std::string out;
    size_t copied = 0;
    for (size_t k = 0; k + 1 < sig.size(); ++k) {
        std::string_view name = text_of_token(k);
        bool compare = name == "OCILITE_COMPARE";
        bool between = name == "OCILITE_BETWEEN" || name == "OCILITE_NOT_BETWEEN";
        if (sig[k]->kind != Token::Word || !(compare || between) || !is_op(text, *sig[k + 1], '('))
            continue;
        // The arguments, split at the commas of this call's own level.
        std::vector<size_t> cuts{sig[k + 1]->pos + 1};
        size_t close = k + 1;
        for (int depth = 0; close < sig.size(); ++close) {
            depth += is_op(text, *sig[close], '(') ? 1 : is_op(text, *sig[close], ')') ? -1 : 0;
            if (depth == 1 && is_op(text, *sig[close], ','))
                cuts.push_back(sig[close]->pos + 1);
            if (depth == 0)
                break;
        }
        size_t args = cuts.size();
        if (close >= sig.size() || args != (compare ? 2u : 3u) ||
            (compare && close + 2 >= sig.size()))
            continue;
        cuts.push_back(sig[close]->pos + 1);
        std::vector<std::string> arg;
        // Each cut lies just past a parenthesis or comma, so the - 1 drops the delimiter. The
        // arguments go through this same function because they can hold such calls themselves.
        for (size_t i = 0; i < args; ++i)
            arg.push_back(
                condition_as_written(std::string(text.substr(cuts[i], cuts[i + 1] - cuts[i] - 1))));
        out += text.substr(copied, sig[k]->pos - copied);
        if (compare) {
            // OCILITE_COMPARE(a, 5)<0 gives "a< 5": the blanks are those inside the arguments, and
            // copied moves past the 0 to drop it.
            out += arg[0] + std::string(text_of_token(close + 1)) + arg[1];
            copied = sig[close + 2]->pos + sig[close + 2]->len;
            k = close + 2;
        } else {
            // The inner sides are trimmed because the keywords bring their own blanks; the outer
            // edges stay as they were.
            out += std::string(blank_trimmed(arg[0], false, true)) +
                   (name == "OCILITE_BETWEEN" ? " BETWEEN " : " NOT BETWEEN ") +
                   std::string(blank_trimmed(arg[1], true, true)) + " AND " +
                   std::string(blank_trimmed(arg[2], true, false));
            copied = sig[close]->pos + 1;
            k = close;
        }
    }
    out += text.substr(copied);
    return out;
}

} // namespace ocilite
