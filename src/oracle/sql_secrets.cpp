// The masking of passwords in statement text.
#include "oracle/sql_secrets.h"

#include <string_view>

namespace {

constexpr char16_t kMask[] = u"***";

bool is_word_char(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'$' || c == u'#' || c >= 0x80;
}

bool is_space(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

void skip_space(const std::u16string& s, size_t& i)
{
    while (i < s.size() && is_space(s[i]))
        ++i;
}

// The end of the word at i, dots kept after its first character (DBMS_SQL.PARSE).
size_t word_end(const std::u16string& s, size_t i)
{
    const size_t from = i;
    while (i < s.size() && (is_word_char(s[i]) || (s[i] == u'.' && i > from)))
        ++i;
    return i;
}

// Whether s[from, to) is name (upper-case ASCII) in any case. Words are compared in place: a
// log masks every statement of a script, and nearly all words are none of these.
bool word_is(const std::u16string& s, size_t from, size_t to, std::u16string_view name)
{
    if (to - from != name.size())
        return false;
    for (size_t k = 0; k < name.size(); ++k) {
        const char16_t c = s[from + k];
        if ((c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c) != name[k])
            return false;
    }
    return true;
}

// Whether the word at i is name; i moves past the word.
bool next_word_is(const std::u16string& s, size_t& i, std::u16string_view name)
{
    const size_t from = i;
    i = word_end(s, i);
    return word_is(s, from, i, name);
}

// The end of the quoted run that starts at i (doubled quotes stay inside).
size_t quoted_end(const std::u16string& s, size_t i)
{
    char16_t q = s[i++];
    while (i < s.size()) {
        if (s[i] != q)
            ++i;
        else if (i + 1 < s.size() && s[i + 1] == q)
            i += 2;
        else
            return i + 1;
    }
    return i;
}

// Replaces the operand at i (quoted or a bare run) by the mask; i moves past it.
void mask_operand(std::u16string& s, size_t& i)
{
    size_t end = i;
    if (end < s.size() && (s[end] == u'"' || s[end] == u'\''))
        end = quoted_end(s, end);
    else
        while (end < s.size() && !is_space(s[end]) && s[end] != u';' && s[end] != u',' &&
               s[end] != u')' && s[end] != u'\'')
            ++end;
    s.replace(i, end - i, kMask);
    i += 3;
}

// The text literal at i masked as a statement of its own; i moves past it.
void mask_statement_literal(std::u16string& s, size_t& i)
{
    size_t end = quoted_end(s, i);
    std::u16string inner;
    for (size_t k = i + 1; k + 1 < end; ++k) {
        inner.push_back(s[k]);
        if (s[k] == u'\'')
            ++k;
    }
    std::u16string masked = u"'";
    for (char16_t c : mask_sql_secrets(inner)) {
        masked.push_back(c);
        if (c == u'\'')
            masked.push_back(c);
    }
    masked.push_back(u'\'');
    s.replace(i, end - i, masked);
    i += masked.size();
}

bool runs_statement_text(const std::u16string& s, size_t from, size_t to)
{
    return word_is(s, from, to, u"DBMS_SQL.PARSE") ||
           word_is(s, from, to, u"DBMS_UTILITY.EXEC_DDL_STATEMENT") ||
           word_is(s, from, to, u"SYS.DBMS_SQL.PARSE") ||
           word_is(s, from, to, u"SYS.DBMS_UTILITY.EXEC_DDL_STATEMENT");
}

// CONNECT user/password[@database]: the password goes.
void mask_connect(std::u16string& s)
{
    size_t i = 0;
    skip_space(s, i);
    const size_t first = i;
    i = word_end(s, i);
    if (!word_is(s, first, i, u"CONNECT") && !word_is(s, first, i, u"CONN"))
        return;
    skip_space(s, i);
    if (i < s.size() && (s[i] == u'"' || s[i] == u'\''))
        i = quoted_end(s, i);
    else
        while (i < s.size() && !is_space(s[i]) && s[i] != u'/')
            ++i;
    if (i >= s.size() || s[i] != u'/')
        return;
    size_t from = ++i;
    if (i < s.size() && (s[i] == u'"' || s[i] == u'\''))
        i = quoted_end(s, i);
    else
        while (i < s.size() && !is_space(s[i]) && s[i] != u'@')
            ++i;
    if (i > from)
        s.replace(from, i - from, kMask);
}

} // namespace

std::u16string mask_sql_secrets(std::u16string s)
{
    mask_connect(s);
    // The literal that follows is a statement to mask in turn, until the call's end.
    bool statement_literals = false;
    int depth = 0;
    size_t i = 0;
    while (i < s.size()) {
        char16_t c = s[i];
        if (c == u'\'' && statement_literals) {
            mask_statement_literal(s, i);
            statement_literals = depth > 0;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            i = quoted_end(s, i);
            continue;
        }
        if (c == u'(' && statement_literals)
            ++depth;
        if (c == u')' && depth > 0 && --depth == 0)
            statement_literals = false;
        if (!is_word_char(c)) {
            ++i;
            continue;
        }
        const size_t from = i;
        i = word_end(s, i);
        size_t j = i;
        skip_space(s, j);
        if (word_is(s, from, i, u"EXECUTE") && next_word_is(s, j, u"IMMEDIATE")) {
            statement_literals = true;
            depth = 0;
            i = j;
        } else if (runs_statement_text(s, from, i)) {
            statement_literals = true;
            depth = 0;
        } else if (word_is(s, from, i, u"PASSWORD") && s.compare(j, 2, u"=>") == 0) {
            j += 2;
            skip_space(s, j);
            mask_operand(s, j);
            i = j;
        } else if (word_is(s, from, i, u"IDENTIFIED") && next_word_is(s, j, u"BY")) {
            skip_space(s, j);
            mask_operand(s, j);
            size_t k = j;
            skip_space(s, k);
            if (next_word_is(s, k, u"REPLACE")) {
                skip_space(s, k);
                mask_operand(s, k);
                j = k;
            }
            i = j;
        }
    }
    return s;
}
