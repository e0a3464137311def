// Block shapes: the key, the literals a shape lets vary, and the test that a text is of a
// checked block's shape. The literals are chosen so that the parse, the check and every
// statement's translation but for those literals' own bytes are the same for each text.
#include "plsql/block_shapes.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace ocilite::plsql {
namespace {

constexpr char kMaskedDigit = '\x01';
constexpr char kMaskedQuoted = '\x02';

bool digit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool continuation_byte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Digits with at most one point between them.
bool plain_number(std::string_view s)
{
    if (s.empty() || !digit(s.front()) || !digit(s.back()))
        return false;
    int points = 0;
    for (char c : s)
        if (c == '.')
            ++points;
        else if (!digit(c))
            return false;
    return points <= 1;
}

// A quoted string on one line with no quote inside: its end is the next quote whatever it holds.
bool plain_string(std::string_view s)
{
    if (s.size() < 3 || s.front() != '\'' || s.back() != '\'')
        return false;
    for (char c : s.substr(1, s.size() - 2))
        if (c == '\'' || c == '\n' || c == '\r')
            return false;
    return true;
}

std::size_t characters(std::string_view s)
{
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return !continuation_byte(c); }));
}

bool same_form(std::string_view was, std::string_view now)
{
    if (was.size() != now.size())
        return false;
    if (plain_number(was)) {
        for (std::size_t i = 0; i < was.size(); ++i)
            if (digit(was[i]) != digit(now[i]) || (was[i] == '.') != (now[i] == '.'))
                return false;
        return true;
    }
    return plain_string(now) && characters(was) == characters(now);
}

bool is_op(const Tok& t, const char* op)
{
    return t.kind == Tok::Op && t.text == op;
}

// Words before a parenthesis that can name no variable: what it opens is no subscript or call.
bool opens_list(const Tok& before)
{
    static const char* const kWords[] = {"VALUES", "IN", "AND", "OR", "NOT", "WHERE"};
    if (before.kind != Tok::Ident)
        return false;
    for (const char* w : kWords)
        if (before.text == w)
            return true;
    return false;
}

void literals_of(const Unit& u, const Sql& q, std::vector<std::size_t>& out)
{
    const std::vector<Tok>& t = u.toks;
    // Per open parenthesis: whether a name or a closing parenthesis stands before it.
    std::vector<bool> after_name;
    std::size_t inside_name = 0;
    for (std::size_t k = q.begin; k < q.end && k < t.size(); ++k) {
        if (q.into_begin && k >= q.into_begin && k < q.into_end)
            continue;
        const Tok& tk = t[k];
        if (is_op(tk, "(")) {
            const bool named = k > q.begin && !opens_list(t[k - 1]) &&
                               (t[k - 1].kind == Tok::Ident || t[k - 1].kind == Tok::Quoted ||
                                is_op(t[k - 1], ")"));
            after_name.push_back(named);
            inside_name += named ? 1 : 0;
        } else if (is_op(tk, ")") && !after_name.empty()) {
            inside_name -= after_name.back() ? 1 : 0;
            after_name.pop_back();
        } else if (inside_name == 0 && (tk.kind == Tok::Number || tk.kind == Tok::String)) {
            const std::string_view text = std::string_view(u.source).substr(tk.pos, tk.len);
            if (tk.kind == Tok::Number ? plain_number(text) : plain_string(text))
                out.push_back(k);
        }
    }
}

void statements_of(const Unit& u, const StmtList& list, std::vector<std::size_t>& out);

void block_of(const Unit& u, const Block& b, std::vector<std::size_t>& out)
{
    statements_of(u, b.body, out);
    for (const Handler& h : b.handlers)
        statements_of(u, h.body, out);
}

void statements_of(const Unit& u, const StmtList& list, std::vector<std::size_t>& out)
{
    for (const StmtP& s : list) {
        if (!s)
            continue;
        if (s->kind == Stmt::SqlStmt && s->sql && s->sql->unit == &u)
            literals_of(u, *s->sql, out);
        for (const auto& branch : s->branches)
            statements_of(u, branch.second, out);
        statements_of(u, s->otherwise, out);
        statements_of(u, s->body, out);
        if (s->block)
            block_of(u, *s->block, out);
    }
}

} // namespace

std::string block_shape_key(std::string_view text)
{
    std::string key(text);
    bool quoted = false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        if (c == '\'') {
            quoted = !quoted;
        } else if (quoted) {
            key[i] = kMaskedQuoted;
        } else if (digit(c)) {
            key[i] = kMaskedDigit;
        }
    }
    return key;
}

std::vector<std::size_t> varying_literals(const Unit& u)
{
    std::vector<std::size_t> out;
    if (u.block)
        block_of(u, *u.block, out);
    std::sort(out.begin(), out.end());
    return out;
}

bool holds_shape(const Unit& u, std::string_view text)
{
    const std::string& source = u.source;
    if (text.size() != source.size())
        return false;
    std::size_t from = 0;
    for (std::size_t k : u.shape_literals) {
        const Tok& tk = u.toks[k];
        if (std::memcmp(text.data() + from, source.data() + from, tk.pos - from) != 0 ||
            !same_form(std::string_view(source).substr(tk.pos, tk.len), text.substr(tk.pos, tk.len)))
            return false;
        from = tk.pos + tk.len;
    }
    return std::memcmp(text.data() + from, source.data() + from, source.size() - from) == 0;
}

} // namespace ocilite::plsql
