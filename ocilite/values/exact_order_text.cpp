// CHECK conditions read back as their author wrote them: the table's definition keeps the exact
// forms that the rewrite gave its comparisons, arithmetic and wide literals, and the dictionary
// shows the operators and numbers.
#include <optional>
#include <string_view>
#include <vector>

#include "exact_numbers.h"
#include "exact_order.h"
#include "sql_rewrite.h"

namespace ocilite {
namespace {

// Lets the BETWEEN branch of condition_as_written put one blank of its own around each keyword,
// whatever blanks the arguments carried. The view returned points into the storage of s.
std::string_view blank_trimmed(std::string_view s, bool front, bool back)
{
    while (front && !s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n'))
        s.remove_prefix(1);
    while (back && !s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// The operator that the rewrite made a call of.
const char* infix_operator(std::string_view name)
{
    // Two calls share "-", so the operator alone does not tell a subtraction from a negation;
    // condition_as_written does that by looking at the first argument.
    static const std::pair<const char*, const char*> kCalls[] = {
        {"OCILITE_ADD", "+"}, {"OCILITE_SUB", "-"}, {"OCILITE_NEGATE", "-"},
        {"OCILITE_MUL", "*"}, {"OCILITE_DIV", "/"}, {"OCILITE_CONCAT", "||"}};
    for (const auto& [call, op] : kCalls)
        if (name == call)
            return op;
    return nullptr;
}

// Takes the hex digits between the quotes, two to a byte: "C102" gives the bytes 193 (12 * 16 + 1)
// and 2. An odd count, an empty literal or a lower-case digit gives nullopt, and the caller then
// leaves the literal as it stands.
std::optional<Decimal> wide_literal_number(std::string_view hex)
{
    if (hex.size() % 2 || hex.empty())
        return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int b = 0;
        for (char c : hex.substr(i, 2)) {
            int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (v < 0)
                return std::nullopt;
            b = b * 16 + v;
        }
        bytes += static_cast<char>(b);
    }
    return wide_number(bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace

// One pass over the significant tokens. copied is the offset up to which the text has gone into
// out: each form found first copies the gap before it, then adds its replacement and moves copied
// past itself. The arguments go through this function again, so nested calls are written back too.
std::string condition_as_written(const std::string& condition)
{
    std::string_view text = condition;
    auto tokens = tokenize(text);
    auto sig = significant_tokens(tokens);
    auto text_of_token = [&](size_t k) { return text.substr(sig[k]->pos, sig[k]->len); };
    std::string out;
    size_t copied = 0;
    // Each form needs a token after its name, so the last token is never a start. Written as k + 1
    // < size, the test also holds for an empty condition, where size - 1 would wrap around.
    for (size_t k = 0; k + 1 < sig.size(); ++k) {
        std::string_view name = text_of_token(k);
        // A wide literal, which the rewrite wrote as the bytes of its number.
        if ((name == "X" || name == "x") && sig[k + 1]->kind == Token::String &&
            sig[k + 1]->pos == sig[k]->pos + 1) {
            std::string_view quoted = text_of_token(k + 1);
            if (auto d = wide_literal_number(quoted.substr(1, quoted.size() - 2))) {
                out += text.substr(copied, sig[k]->pos - copied);
                out += d->text();
                copied = sig[k + 1]->pos + sig[k + 1]->len;
                // Steps over the string token, which is already written out.
                ++k;
            }
            continue;
        }
        // Text read as a number where the server reads it so, as it was written.
        if (name == "OCILITE_NUMBER_TEXT" && sig[k]->kind == Token::Word &&
            is_op(text, *sig[k + 1], '(')) {
            // Depth becomes 1 at the opening parenthesis and returns to 0 at its partner. Without
            // a partner, close ends at sig.size() and the call stays as it is.
            size_t close = k + 1;
            for (int depth = 0; close < sig.size(); ++close) {
                depth += is_op(text, *sig[close], '(') ? 1 : is_op(text, *sig[close], ')') ? -1 : 0;
                if (depth == 0)
                    break;
            }
            if (close < sig.size()) {
                size_t from = sig[k + 1]->pos + 1;
                out += text.substr(copied, sig[k]->pos - copied);
                out += condition_as_written(std::string(text.substr(from, sig[close]->pos - from)));
                copied = sig[close]->pos + 1;
                k = close;
            }
            continue;
        }
        bool compare = name == "OCILITE_COMPARE";
        bool between = name == "OCILITE_BETWEEN" || name == "OCILITE_NOT_BETWEEN";
        const char* infix = infix_operator(name);
        if (sig[k]->kind != Token::Word || !(compare || between || infix) ||
            !is_op(text, *sig[k + 1], '('))
            continue;
        // The arguments, split at the commas of this call's own level.
        std::vector<size_t> cuts{sig[k + 1]->pos + 1};
        // A comma counts at depth 1 only, so in OCILITE_ADD(f(x, y), z) the comma inside f stays
        // in the first argument and the call has two. Each cut is the offset just past a
        // delimiter.
        size_t close = k + 1;
        for (int depth = 0; close < sig.size(); ++close) {
            depth += is_op(text, *sig[close], '(') ? 1 : is_op(text, *sig[close], ')') ? -1 : 0;
            if (depth == 1 && is_op(text, *sig[close], ','))
                cuts.push_back(sig[close]->pos + 1);
            if (depth == 0)
                break;
        }
        size_t args = cuts.size();
        // A comparison also needs the two tokens after its parenthesis, the operator and the zero.
        // A call of another shape keeps its name, but the scan goes on inside it, so calls among
        // its arguments are still written back.
        if (close >= sig.size() || (compare && args != 2) || (between && args != 3) ||
            (infix && args < 2) || (compare && close + 2 >= sig.size()))
            continue;
        // The closing parenthesis counts as a last delimiter, so argument i runs from cuts[i] to
        // one short of cuts[i + 1].
        cuts.push_back(sig[close]->pos + 1);
        std::vector<std::string> arg;
        for (size_t i = 0; i < args; ++i)
            arg.push_back(
                condition_as_written(std::string(text.substr(cuts[i], cuts[i + 1] - cuts[i] - 1))));
        out += text.substr(copied, sig[k]->pos - copied);
        if (compare) {
            // The operator moves between the arguments and the token after it is dropped:
            // OCILITE_COMPARE(a , 5) > 0 gives "a " + ">" + " 5", which is "a > 5". The blanks
            // come from the arguments themselves.
            out += arg[0] + std::string(text_of_token(close + 1)) + arg[1];
            copied = sig[close + 2]->pos + sig[close + 2]->len;
            k = close + 2;
            continue;
        }
        if (between) {
            out += std::string(blank_trimmed(arg[0], false, true)) +
                   (name == "OCILITE_BETWEEN" ? " BETWEEN " : " NOT BETWEEN ") +
                   std::string(blank_trimmed(arg[1], true, true)) + " AND " +
                   std::string(blank_trimmed(arg[2], true, false));
        } else if ((name == "OCILITE_SUB" || name == "OCILITE_NEGATE") && arg[0] == "0" &&
                   args == 2) {
            out += "-" + arg[1]; // a unary minus: nothing stood around its zero
        } else {
            // The arguments keep their blanks, so none are added here: OCILITE_ADD(a , b , c)
            // becomes "a + b + c".
            for (size_t i = 0; i < args; ++i)
                out += (i ? infix : "") + arg[i];
        }
        copied = sig[close]->pos + 1;
        k = close;
    }
    // The text after the last form; a condition without any form comes back whole, as copied is
    // still 0.
    out += text.substr(copied);
    return out;
}

} // namespace ocilite
