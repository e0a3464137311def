// Identifier checks and literal quoting for SQL text the layer builds.
#include "oracle/sql_name.h"

#include "text/wstr.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

bool is_ascii_letter(WCHAR c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Blanks and punctuation outside ASCII would end a name in the server's parser too.
bool is_wide_letter(WCHAR c)
{
    // The test looks at single UTF-16 units. Surrogates pass, so a character outside the basic
    // plane counts as two letters.
    return c >= 0x80 && c != 0x3000 && !(c >= 0xFF01 && c <= 0xFF0F) && c != 0xFF1B &&
           c != 0xFF1D && c != 0x3001 && c != 0x3002;
}

bool is_name_char(WCHAR c)
{
    return is_ascii_letter(c) || is_wide_letter(c) || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'$' || c == u'#';
}

// The end of one plain or quoted part starting at p, or null when none starts there.
const WCHAR* name_part_end(const WCHAR* p)
{
    // A quoted part needs at least one character and its closing quote, so two quotes with nothing
    // between them give null. The first quote found ends the part, and a doubled quote is not read
    // as an escaped one.
    if (*p == u'"') {
        const WCHAR* q = p + 1;
        while (*q && *q != u'"')
            ++q;
        return *q == u'"' && q > p + 1 ? q + 1 : nullptr;
    }
    // Digits, "_", "$" and "#" may follow but not start a plain part. As the first character is a
    // letter, the returned end always lies behind p.
    if (!is_ascii_letter(*p) && !is_wide_letter(*p))
        return nullptr;
    while (is_name_char(*p))
        ++p;
    return p;
}

// The words the server reserves, sorted: none of them names an object or a column bare.
constexpr std::u16string_view kReservedWords[] = {
    u"ACCESS",     u"ADD",       u"ALL",        u"ALTER",      u"AND",        u"ANY",
    u"AS",         u"ASC",       u"AUDIT",      u"BETWEEN",    u"BY",         u"CHAR",
    u"CHECK",      u"CLUSTER",   u"COLUMN",     u"COMMENT",    u"COMPRESS",   u"CONNECT",
    u"CREATE",     u"CURRENT",   u"DATE",       u"DECIMAL",    u"DEFAULT",    u"DELETE",
    u"DESC",       u"DISTINCT",  u"DROP",       u"ELSE",       u"EXCLUSIVE",  u"EXISTS",
    u"FILE",       u"FLOAT",     u"FOR",        u"FROM",       u"GRANT",      u"GROUP",
    u"HAVING",     u"IDENTIFIED", u"IMMEDIATE", u"IN",         u"INCREMENT",  u"INDEX",
    u"INITIAL",    u"INSERT",    u"INTEGER",    u"INTERSECT",  u"INTO",       u"IS",
    u"LEVEL",      u"LIKE",      u"LOCK",       u"LONG",       u"MAXEXTENTS", u"MINUS",
    u"MLSLABEL",   u"MODE",      u"MODIFY",     u"NOAUDIT",    u"NOCOMPRESS", u"NOT",
    u"NOWAIT",     u"NULL",      u"NUMBER",     u"OF",         u"OFFLINE",    u"ON",
    u"ONLINE",     u"OPTION",    u"OR",         u"ORDER",      u"PCTFREE",    u"PRIOR",
    u"PUBLIC",     u"RAW",       u"RENAME",     u"RESOURCE",   u"REVOKE",     u"ROW",
    u"ROWID",      u"ROWNUM",    u"ROWS",       u"SELECT",     u"SESSION",    u"SET",
    u"SHARE",      u"SIZE",      u"SMALLINT",   u"START",      u"SUCCESSFUL", u"SYNONYM",
    u"SYSDATE",    u"TABLE",     u"THEN",       u"TO",         u"TRIGGER",    u"UID",
    u"UNION",      u"UNIQUE",    u"UPDATE",     u"USER",       u"VALIDATE",   u"VALUES",
    u"VARCHAR",    u"VARCHAR2",  u"VIEW",       u"WHENEVER",   u"WHERE",      u"WITH",
};

} // namespace

bool oci_is_name_char(WCHAR c)
{
    return is_name_char(c);
}

bool oci_name_needs_quote(const WCHAR* name)
{
    // A null or empty name gives false, so callers must handle a missing name themselves.
    if (name == nullptr || *name == 0)
        return false;
    // A dot inside one name would read as the owner's separator.
    if (wstr_needs_quote(name) != 0 || (!is_ascii_letter(*name) && !is_wide_letter(*name)) ||
        wstr_chr(name, u'.') != nullptr)
        return true;
    // The binary search needs the list to stay sorted. The name is compared as given, so this step
    // finds only upper-case words.
    return std::binary_search(std::begin(kReservedWords), std::end(kReservedWords),
                              std::u16string_view(name));
}

// True only when one unquoted part fills the whole text, so "a.b" fails at the dot. Reserved words
// are not checked here: "SELECT" passes.
bool oci_is_plain_identifier(const WCHAR* text)
{
    if (!text || *text == u'"')
        return false;
    const WCHAR* end = name_part_end(text);
    return end && *end == 0;
}

bool oci_is_object_name(const WCHAR* text)
{
    if (!text)
        return false;
    bool in_link = false;
    const WCHAR* p = text;
    for (;;) {
        p = name_part_end(p);
        if (!p)
            return false;
        if (*p == 0)
            return true;
        if (*p == u'@' && !in_link)
            in_link = true;
        else if (*p != u'.')
            return false;
        ++p;
    }
}

// Doubles each single quote, so "it's" becomes "it''s". The quotes around the literal are not
// added, so the caller must write them. Null gives an empty body.
std::u16string oci_literal_body(const WCHAR* text)
{
    std::u16string out;
    for (const WCHAR* p = text ? text : u""; *p; ++p) {
        out.push_back(*p);
        if (*p == u'\'')
            out.push_back(u'\'');
    }
    return out;
}
