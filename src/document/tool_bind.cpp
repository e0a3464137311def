// The bind command: the document's script bind variables, kept under their upper-cased names
// without the colon, which is how the engine looks a statement's variables up.
#include "document/pevrane_doc.h"
#include "document/tool_handlers.h"
#include "oracle/sql_str_token.h"
#include "platform/base/wformat.h"
#include "text/wstr.h"

#include <string>

namespace {

// Carries out set, unset, print and clear on the document's m_bindVars: the first word picks a
// handler, which reads a name, and for set also a value, from the rest of the line. The map
// belongs to the document, so a value set by one line is there for later ones until unset or clear
// all removes it. A malformed line returns 1 with its text in g_msg_buf and leaves the map as it
// was. A name that unset or print cannot find is ordinary output and still returns 0.
constexpr int kBindNameChars = 1023;

struct BindName {
    CString shown; // as written, without the colon
    std::u16string key;
};

// Returns the position after the name, or null when no word is left. Both fields are then empty,
// and so they are for a word that is only ":", which is why the callers test the key and not the
// pointer.
const WCHAR* ReadBindName(const WCHAR* p, BindName* name)
{
    CString word;
    p = ReadToolWord(p, &word, kBindNameChars);
    name->shown = word.GetLength() > 0 && word[0] == u':' ? CString(word.GetString() + 1) : word;
    name->key = name->shown.GetString();
    wstr_toupper(name->key.data());
    return p;
}

// The length of a signed decimal number at p (sign, digits, fraction, exponent), 0 when p
// holds none. The tokenizer would stop at the sign or the point and keep "-" of -1 or 1 of 1.5.
int NumberLength(const WCHAR* p)
{
    auto isDigit = [](WCHAR c) { return c >= u'0' && c <= u'9'; };
    const WCHAR* q = p;
    if (*q == u'-' || *q == u'+')
        ++q;
    const WCHAR* digits = q;
    while (isDigit(*q))
        ++q;
    if (*q == u'.')
        for (++q; isDigit(*q);)
            ++q;
    // At least one digit is needed: "-" alone leaves q at digits, and "." or "-." leaves one
    // character that is the point, so all three give 0. ".5" and "5." both pass.
    if (q - digits == 0 || (q - digits == 1 && *digits == u'.'))
        return 0;
    // The e belongs to the number only when a digit follows it, directly or after one sign: 1e5
    // and 1e-5 are taken whole, 1e+ stops before the e. q[2] is read only once q[1] is known to be
    // a sign, so the test does not run past the terminator.
    if ((*q == u'e' || *q == u'E') &&
        (isDigit(q[1]) || ((q[1] == u'-' || q[1] == u'+') && isDigit(q[2])))) {
        q += 2;
        while (isDigit(*q))
            ++q;
    }
    return static_cast<int>(q - p);
}

// The value of "set": a single-quoted literal without its quotes (doubled quotes made single),
// a double-quoted one as written, a number with its sign and fraction, else one word.
bool ReadBindValue(const WCHAR* p, std::u16string* value)
{
    p = p != nullptr ? g_sql_token.skipBlanks(p) : nullptr;
    if (p == nullptr || *p == 0)
        return false;
    if (g_sql_token.isQuote(p)) {
        const int length = g_sql_token.getQuotedLength(p, 1);
        value->assign(p, static_cast<size_t>(length));
        if (*p != u'\'')
            return true;
        std::u16string inner;
        // The last character is dropped only when it is a closing quote; the length test keeps a
        // lone opening quote from being taken for one. For 'it''s' the length is 7 and end is 6,
        // and the loop yields it's.
        const int end = length >= 2 && p[length - 1] == u'\'' ? length - 1 : length;
        for (int i = 1; i < end; ++i) {
            inner.push_back(p[i]);
            if (p[i] == u'\'' && i + 1 < end && p[i + 1] == u'\'')
                ++i;
        }
        *value = std::move(inner);
        return true;
    }
    const int number = NumberLength(p);
    value->assign(p, static_cast<size_t>(number > 0 ? number : g_sql_token.getTokenLen(p)));
    return true;
}

int BindSet(const ToolCommandContext& ctx, const WCHAR* p)
{
    BindName name;
    p = ReadBindName(p, &name);
    // A key that is not empty also means p is not null, because ReadToolWord returns null only
    // together with an empty word.
    if (name.key.empty())
        return ToolFailure(u"invalid command");
    p = g_sql_token.skipBlanks(p);
    if (p == nullptr || *p != u'=')
        return ToolFailure(u"invalid command");
    std::u16string value;
    if (!ReadBindValue(p + 1, &value))
        return ToolFailure(u"invalid command");
    // Setting a name again replaces its value, in whatever case it was written before.
    ctx.doc->m_bindVars[name.key] = value;
    AppendToolOutput(
        ctx.link,
        wfmt_format(u"[bind result] set %s = '%s'", name.shown.GetString(), value.c_str()).c_str());
    return 0;
}

int BindUnset(const ToolCommandContext& ctx, const WCHAR* p)
{
    BindName name;
    ReadBindName(p, &name);
    if (name.key.empty())
        return ToolFailure(u"invalid command");
    // The count that erase returns both removes the variable and tells which message applies.
    const std::u16string text =
        ctx.doc->m_bindVars.erase(name.key) > 0
            ? wfmt_format(u"[bind result] unset %s", name.shown.GetString())
            : wfmt_format(u"[bind result] %s is not found", name.shown.GetString());
    AppendToolOutput(ctx.link, text.c_str());
    return 0;
}

int BindPrint(const ToolCommandContext& ctx, const WCHAR* p)
{
    BindName name;
    ReadBindName(p, &name);
    const exec_bind_map& vars = ctx.doc->m_bindVars;
    if (name.key.empty()) {
        std::u16string text = u"[bind result] print all\n";
        // The names listed here are the upper-cased keys, since the map keeps no other spelling;
        // printing a single name shows it as the print line wrote it.
        for (const auto& [key, value] : vars)
            text += wfmt_format(u"%s = '%s'\n", key.c_str(), value.c_str());
        AppendToolOutput(ctx.link, text.c_str());
        return 0;
    }
    const auto found = vars.find(name.key);
    const std::u16string text =
        found != vars.end()
            ? wfmt_format(u"[bind result] print %s = '%s'\n", name.shown.GetString(),
                          found->second.c_str())
            : wfmt_format(u"[bind result] %s is not found\n", name.shown.GetString());
    AppendToolOutput(ctx.link, text.c_str());
    return 0;
}

// Only the word all, in any case, clears the variables. A bare clear, or clear with a name, fails
// and keeps them.
int BindClear(const ToolCommandContext& ctx, const WCHAR* p)
{
    CString word;
    ReadToolWord(p, &word, 0);
    if (wstr_icmp(word, u"all") != 0)
        return ToolFailure(u"invalid command");
    ctx.doc->m_bindVars.clear();
    AppendToolOutput(ctx.link, u"[bind result] clear all");
    return 0;
}

} // namespace

int tool_bind(const ToolCommandContext& ctx, const WCHAR* rest)
{
    CString word;
    const WCHAR* p = ReadToolWord(rest, &word, 0);
    if (p == nullptr)
        return ToolFailure(u"invalid command");
    if (wstr_icmp(word, u"set") == 0)
        return BindSet(ctx, p);
    if (wstr_icmp(word, u"unset") == 0)
        return BindUnset(ctx, p);
    if (wstr_icmp(word, u"print") == 0)
        return BindPrint(ctx, p);
    if (wstr_icmp(word, u"clear") == 0)
        return BindClear(ctx, p);
    return ToolFailure(u"invalid command");
}
