// The masking of passwords in statement text.
#include "oracle/sql_secrets.h"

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

// The word at i, upper-cased ASCII, with dots kept (DBMS_SQL.PARSE); i moves past it.
std::u16string word_at(const std::u16string& s, size_t& i)
{
    std::u16string w;
    while (i < s.size() && (is_word_char(s[i]) || (s[i] == u'.' && !w.empty()))) {
        char16_t c = s[i++];
        w.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c);
    }
    return w;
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

bool runs_statement_text(const std::u16string& word)
{
    return word == u"DBMS_SQL.PARSE" || word == u"DBMS_UTILITY.EXEC_DDL_STATEMENT" ||
           word == u"SYS.DBMS_SQL.PARSE" || word == u"SYS.DBMS_UTILITY.EXEC_DDL_STATEMENT";
}

// CONNECT user/password[@database]: the password goes.
void mask_connect(std::u16string& s)
{
    size_t i = 0;
    skip_space(s, i);
    std::u16string first = word_at(s, i);
    if (first != u"CONNECT" && first != u"CONN")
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

std::u16string mask_sql_secrets(const std::u16string& sql)
{
    std::u16string s = sql;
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
        std::u16string w = word_at(s, i);
        size_t j = i;
        skip_space(s, j);
        if (w == u"EXECUTE" && word_at(s, j) == u"IMMEDIATE") {
            statement_literals = true;
            depth = 0;
            i = j;
        } else if (runs_statement_text(w)) {
            statement_literals = true;
            depth = 0;
        } else if (w == u"PASSWORD" && s.compare(j, 2, u"=>") == 0) {
            j += 2;
            skip_space(s, j);
            mask_operand(s, j);
            i = j;
        } else if (w == u"IDENTIFIED" && word_at(s, j) == u"BY") {
            skip_space(s, j);
            mask_operand(s, j);
            size_t k = j;
            skip_space(s, k);
            if (word_at(s, k) == u"REPLACE") {
                skip_space(s, k);
                mask_operand(s, k);
                j = k;
            }
            i = j;
        }
    }
    return s;
}
