// A statement handle's lifetime, and what each step of its run reads of it: offsets in the
// caller's text, its words and qualified names, the edits made to its text.
#include "statement_steps.h"

#include "statement_shapes.h"

OCIStmt::~OCIStmt()
{
    if (conn)
        conn->forget(this);
    finalize();
}

void OCIStmt::finalize()
{
    auto release = [this] {
        if (shape)
            ocilite::return_shape(*this);
        else
            sqlite3_finalize(st);
        st = nullptr;
        // A shape entry may hold the last reference to its engine statement.
        shape_lookup.reset();
    };
    if (st || shape_lookup) {
        // The session's worker may be using the connection for another statement meanwhile.
        if (conn) {
            std::lock_guard call_lock(conn->call_mutex);
            release();
        } else {
            release();
        }
    }
    footprint.reset();
    shape_looked_up = false;
    cursor_open = false;
}

namespace ocilite {

size_t stmt_client_offset(const OCIStmt& s, size_t utf8_offset)
{
    // Back through the PIVOT expansions, latest first: a position inside one is its start.
    for (auto e = s.text_edits.rbegin(); e != s.text_edits.rend(); ++e) {
        if (utf8_offset >= e->pos + e->new_len)
            utf8_offset = utf8_offset - e->new_len + e->old_len;
        else if (utf8_offset > e->pos)
            utf8_offset = e->pos;
    }
    const std::string& text = s.written_text.empty() ? s.text : s.written_text;
    if (s.conn->cs.is_utf8())
        return utf8_offset;
    return s.conn->cs.to_client(std::string_view(text).substr(0, utf8_offset)).size();
}

std::vector<std::string> statement_words(const OCIStmt& s)
{
    std::vector<std::string> words;
    for (const auto& t : s.tokens) {
        if (!is_significant(t.kind))
            continue;
        if (t.kind == Token::Word)
            words.push_back(token_word(s.text, t));
        else if (t.kind == Token::Quoted)
            words.push_back(s.text.substr(t.pos + 1, t.len - 2));
        else
            words.push_back(s.text.substr(t.pos, t.len));
    }
    return words;
}

std::set<std::pair<std::string, std::string>> qualified_names(const OCIStmt& s)
{
    std::set<std::pair<std::string, std::string>> out;
    auto sig = significant_tokens(s.tokens);
    auto name = [&](const Token& t) { return token_name(s.text, t); };
    auto is_name = [](const Token& t) { return t.kind == Token::Word || t.kind == Token::Quoted; };
    for (size_t k = 0; k + 2 < sig.size(); ++k)
        if (is_name(*sig[k]) && is_op(s.text, *sig[k + 1], '.') && is_name(*sig[k + 2]))
            out.insert({name(*sig[k]), name(*sig[k + 2])});
    return out;
}

int fail_at(OCIStmt& s, size_t pos, ErrorRecord e, ErrorRecord& err)
{
    s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, pos));
    err = std::move(e);
    return -1;
}

int refuse_unimplemented_at(OCIStmt& s, const Token& t, ErrorRecord& err)
{
    s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, t.pos));
    err = ora_error(3001);
    name_unbuilt_feature(err, s.text, t.pos);
    return -1;
}

void edit_statement_text(OCIStmt& s, size_t pos, size_t len, const std::string& with)
{
    if (s.written_text.empty())
        s.written_text = s.text;
    s.text_edits.push_back({pos, len, with.size()});
    s.text = s.text.substr(0, pos) + with + s.text.substr(pos + len);
}

std::string unquote_literal(const std::string& literal)
{
    if (literal.size() < 2 || literal.front() != '\'')
        return literal;
    std::string out;
    for (size_t i = 1; i + 1 < literal.size(); ++i) {
        out += literal[i];
        if (literal[i] == '\'' && literal[i + 1] == '\'')
            ++i;
    }
    return out;
}

std::string bind_type_at(const OCIStmt& s, size_t token)
{
    if (s.bind_types.empty() || token >= s.tokens.size())
        return {};
    size_t occurrence = 0, count = 0;
    for (size_t k = 0; k < s.tokens.size(); ++k)
        if (s.tokens[k].kind == Token::Bind) {
            if (k < token)
                ++occurrence;
            ++count;
        }
    // A text rewritten before the translation (a PIVOT expanded) may not keep the occurrences.
    if (count != s.bind_types.size() || s.tokens[token].kind != Token::Bind)
        return {};
    return s.bind_types[occurrence];
}

bool may_read_tables(const OCIStmt& s)
{
    if (s.info.fn_code != 3)
        return true;
    for (const Token& t : s.tokens)
        if (t.kind == Token::Word && token_word(s.text, t) == "SELECT")
            return true;
    return false;
}

} // namespace ocilite
