// The select list read item by item: a dotted name with an optional alias is a column (or the
// ROWID, or a star), everything else an expression; stars cover what the named items leave.
#include "document/select_list_sources.h"

#include "oracle/identifier_utils.h"
#include "oracle/sql_str_token.h"
#include "text/wstr.h"

#include <iterator>
#include <string_view>

namespace {

struct ListToken {
    std::u16string_view text;
    bool IsChar(char16_t c) const { return text.size() == 1 && text[0] == c; }
    bool Is(const WCHAR* word) const
    {
        return !text.empty() && wstr_icmp(std::u16string(text).c_str(), word) == 0;
    }
    bool Quoted() const { return !text.empty() && text[0] == u'"'; }
};

// The tokens after SELECT up to FROM at the outer level, or false when sql is no SELECT or has
// no FROM.
bool ReadListTokens(const WCHAR* sql, std::vector<ListToken>* tokens)
{
    CSQLStrToken& tok = g_sql_token;
    const WCHAR* p = sql;
    int depth = 0;
    bool first = true;
    while (p != nullptr) {
        p = tok.skipBlankAndComment(p, 0);
        if (p == nullptr || *p == 0)
            return false;
        int len = tok.isQuote(p) ? tok.getQuotedLength(p, 0) : tok.getTokenLen(p);
        if (len <= 0)
            len = 1;
        const ListToken t{std::u16string_view(p, static_cast<size_t>(len))};
        p += len;
        if (first) {
            if (!t.Is(u"SELECT"))
                return false;
            first = false;
            continue;
        }
        if (t.IsChar(u'('))
            ++depth;
        else if (t.IsChar(u')'))
            --depth;
        else if (depth == 0 && t.Is(u"FROM"))
            return true;
        tokens->push_back(t);
    }
    return false;
}

// A name a column may have: a quoted name, or a word that starts as an identifier does.
bool IsColumnName(const ListToken& t)
{
    if (t.Quoted())
        return t.text.size() >= 2 && t.text.back() == u'"';
    // q'...', N'...': literals that begin with a letter
    if (t.text.find(u'\'') != std::u16string_view::npos)
        return false;
    const char16_t c = t.text.empty() ? 0 : t.text[0];
    if (c == 0 || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$' || c == u'#')
        return false;
    return c > 0x7F || !g_sql_token.isDelimiter(c);
}

// Words that read as a name but are none of the table's columns.
bool IsPseudoColumn(const ListToken& t)
{
    constexpr std::u16string_view kWords =
        u" NULL LEVEL ROWNUM SYSDATE SYSTIMESTAMP USER UID CURRENT_DATE CURRENT_TIMESTAMP "
        u"LOCALTIMESTAMP DBTIMEZONE SESSIONTIMEZONE ORA_ROWSCN ";
    if (t.Quoted())
        return false;
    std::u16string word = u" ";
    for (char16_t c : t.text)
        word += c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
    word += u' ';
    return kWords.find(word) != std::u16string_view::npos;
}

ShownColumn ReadListItem(const std::vector<ListToken>& item, bool* star)
{
    *star = false;
    size_t i = 0;
    // name (. name)*, the last maybe a star
    const ListToken* last = nullptr;
    for (;;) {
        if (i >= item.size())
            return {};
        if (item[i].IsChar(u'*')) {
            *star = i + 1 == item.size();
            return {};
        }
        if (!IsColumnName(item[i]))
            return {};
        last = &item[i++];
        if (i < item.size() && item[i].IsChar(u'.')) {
            ++i;
            continue;
        }
        break;
    }
    const bool qualified = last != &item[0];
    // [AS] alias, and nothing more
    if (i < item.size() && item[i].Is(u"AS"))
        ++i;
    if (i < item.size() && IsColumnName(item[i]))
        ++i;
    if (i != item.size())
        return {};
    if (!last->Quoted() && last->Is(u"ROWID"))
        return {ShownSource::Rowid, u"ROWID"};
    if (!qualified && IsPseudoColumn(*last))
        return {};
    return {ShownSource::Column,
            normalize_identifier(CString(std::u16string(last->text).c_str())).str()};
}

} // namespace

bool ReadShownColumns(const WCHAR* sql, const std::vector<std::u16string>& shown,
                      std::vector<ShownColumn>* columns)
{
    std::vector<ListToken> tokens;
    if (sql == nullptr || !ReadListTokens(sql, &tokens))
        return false;
    size_t from = 0;
    if (!tokens.empty() &&
        (tokens[0].Is(u"DISTINCT") || tokens[0].Is(u"UNIQUE") || tokens[0].Is(u"ALL")))
        from = 1;
    // Items split at the outer commas; a star item is marked by a null entry.
    std::vector<ShownColumn> items;
    std::vector<bool> stars;
    int depth = 0;
    std::vector<ListToken> item;
    for (size_t t = from; t <= tokens.size(); ++t) {
        if (t < tokens.size()) {
            if (tokens[t].IsChar(u'('))
                ++depth;
            else if (tokens[t].IsChar(u')'))
                --depth;
            if (depth != 0 || !tokens[t].IsChar(u',')) {
                item.push_back(tokens[t]);
                continue;
            }
        }
        bool star = false;
        items.push_back(ReadListItem(item, &star));
        stars.push_back(star);
        item.clear();
    }
    size_t starCount = 0;
    for (bool star : stars)
        starCount += star ? 1 : 0;
    const size_t named = items.size() - starCount;
    if (shown.size() < named)
        return false;
    // Every star of a single-table query brings the same columns.
    const size_t rest = shown.size() - named;
    if (starCount == 0 ? rest != 0 : (rest == 0 || rest % starCount != 0))
        return false;
    const size_t perStar = starCount == 0 ? 0 : rest / starCount;
    columns->clear();
    for (size_t i = 0; i < items.size(); ++i) {
        if (!stars[i]) {
            columns->push_back(items[i]);
            continue;
        }
        for (size_t k = 0; k < perStar; ++k)
            columns->push_back({ShownSource::StarColumn, shown[columns->size()]});
    }
    return true;
}
