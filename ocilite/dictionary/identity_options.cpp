// An identity column's sequence read back from the OCILITE_IDENTITY call its default makes.
#include "identity_options.h"

#include <cstdlib>

#include "sql_rewrite.h"
#include "statement.h"

namespace ocilite {

std::optional<IdentitySequence> identity_sequence(const std::string& text)
{
    auto tokens = tokenize(text);
    std::vector<const Token*> sig = significant_tokens(tokens);
    auto at = [&](size_t i) { return text.substr(sig[i]->pos, sig[i]->len); };
    // The sequence's name is the fifth token of a call (word, bracket, owner, comma, name), so
    // sig[k + 4] must exist.
    for (size_t k = 0; k + 4 < sig.size(); ++k) {
        if (token_word(text, *sig[k]) != "OCILITE_IDENTITY" || !is_op(text, *sig[k + 1], '(') ||
            sig[k + 4]->kind != Token::String)
            continue;
        std::vector<long long> numbers;
        // Reads comma and number pairs and stops at the first argument that is not a number, such
        // as a closing mark.
        for (size_t i = k + 5; i + 1 < sig.size() && is_op(text, *sig[i], ',');) {
            const bool negative = is_op(text, *sig[i + 1], '-');
            const size_t number = negative ? i + 2 : i + 1;
            if (number >= sig.size() || sig[number]->kind != Token::Number)
                break;
            numbers.push_back(std::atoll(at(number).c_str()) * (negative ? -1 : 1));
            i = number + 1;
        }
        // Without both a start and an increment this is no usable call, so the search goes on.
        if (numbers.size() < 2)
            continue;
        IdentitySequence sequence{unquote_literal(at(k + 4)), {}};
        sequence.options.increment = numbers[1];
        // The increment is set first because bound() picks the missing bounds by its sign: start
        // 10 with increment -1 gives -kSequenceLimit to -1, until written bounds replace them
        // below.
        sequence.options.bound(numbers[0], std::nullopt, std::nullopt);
        if (numbers.size() >= 5) {
            sequence.options.minvalue = numbers[2];
            sequence.options.maxvalue = numbers[3];
            sequence.options.cycle = numbers[4] != 0;
        }
        if (numbers.size() >= 7) {
            sequence.options.cache = numbers[5];
            sequence.options.order = numbers[6] != 0;
        }
        return sequence;
    }
    return std::nullopt;
}

} // namespace ocilite
