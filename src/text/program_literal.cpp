// Program-literal conversions: each language is a fixed list of steps over the rows. Settings
// go into the result as the text the user typed, never as pattern syntax, and the way back
// decodes every escape once, so that a round trip gives the rows it started from.
#include "text/program_literal.h"

#include "platform/base/wformat.h"
#include "text/str_token.h"
#include "text/wstr.h"

#include <algorithm>
#include <initializer_list>

namespace {

using Rows = std::vector<std::u16string>;

// What a literal's blanks are: tab, form feed and space, never a line end.
bool IsLiteralBlank(WCHAR c)
{
    return c == u' ' || c == u'\t' || c == u'\f';
}

// Gives at least one row: empty text is one empty row, and text ending in a line feed has an empty
// last row, so JoinRows restores the text exactly. A carriage return is no separator and stays at
// the end of its row.
Rows SplitRows(std::u16string_view text)
{
    Rows rows;
    size_t start = 0;
    for (;;) {
        const size_t lf = text.find(u'\n', start);
        rows.emplace_back(text.substr(start, lf == std::u16string_view::npos ? lf : lf - start));
        if (lf == std::u16string_view::npos)
            return rows;
        start = lf + 1;
    }
}

std::u16string JoinRows(const Rows& rows)
{
    std::u16string text;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            text += u'\n';
        text += rows[i];
    }
    return text;
}

// Works left to right without looking again at what it inserted, so four quotes in a row halve to
// two, not to one. from must not be empty, or the search would never advance.
std::u16string ReplaceAllLiteral(std::u16string_view text, std::u16string_view from,
                                 std::u16string_view to)
{
    std::u16string out;
    size_t start = 0;
    for (size_t hit; (hit = text.find(from, start)) != std::u16string_view::npos;
         start = hit + from.size()) {
        out.append(text.substr(start, hit - start));
        out.append(to);
    }
    out.append(text.substr(start));
    return out;
}

size_t SkipLiteralBlanks(std::u16string_view row, size_t at)
{
    while (at < row.size() && IsLiteralBlank(row[at]))
        ++at;
    return at;
}

// False when the row ends before what does. at may equal the row's size but not exceed it, because
// substr throws beyond that.
bool StartsAt(std::u16string_view row, size_t at, std::u16string_view what)
{
    return row.substr(at, what.size()) == what;
}

// Cuts the row at the leftmost place from which tail matches up to the row's end. A tail that
// starts with blanks answers alike at every place of a run of blanks, so a run is tried once and
// a long row costs one pass.
template <typename Tail>
std::u16string CutTail(const std::u16string& row, bool leadingBlanks, Tail tail)
{
    // The end of the row is tried as well, so tail must accept a position equal to the size.
    for (size_t at = 0; at <= row.size();) {
        const size_t from = leadingBlanks ? SkipLiteralBlanks(row, at) : at;
        // Cuts at the start of the blanks, not after them: SELECT 1 \n" + matches at the blank
        // after the 1 and leaves SELECT 1.
        if (tail(std::u16string_view(row), from))
            return row.substr(0, at);
        at = from + 1;
    }
    return row;
}

// Blanks, an optional backslash and "n", blanks and then one of quotes, from at; the
// positions after the quote for both readings of the optional part.
template <typename After>
bool LineEndThenQuote(std::u16string_view row, size_t at, std::u16string_view quotes, After after)
{
    const size_t blank = SkipLiteralBlanks(row, at);
    const bool lineEnd = StartsAt(row, blank, u"\\n");
    // Without a line end both entries are the same position, and the second try just repeats the
    // first.
    const size_t quoteAt[] = {lineEnd ? SkipLiteralBlanks(row, blank + 2) : blank, blank};
    for (size_t q : quoteAt)
        if (q < row.size() && quotes.find(row[q]) != std::u16string_view::npos && after(q + 1))
            return true;
    return false;
}

std::u16string EscapeChars(std::u16string_view row, std::u16string_view escaped)
{
    std::u16string out;
    out.reserve(row.size() + 8);
    for (WCHAR c : row) {
        if (escaped.find(c) != std::u16string_view::npos)
            out += u'\\';
        out += c;
    }
    return out;
}

// Removes the final terminator of the rows: a ";" followed by nothing but blanks (and, with
// lineEnds, line ends) up to the end.
std::u16string DropFinalSemicolon(std::u16string_view text, bool lineEnds)
{
    // Takes off one semicolon at most, together with the blanks behind it; without a semicolon the
    // text comes back whole, trailing blanks included. With lineEnds "a ; " plus a line feed gives
    // "a ", without it the line feed stops the search and nothing changes.
    size_t end = text.size();
    while (end > 0 && (IsLiteralBlank(text[end - 1]) || (lineEnds && text[end - 1] == u'\n')))
        --end;
    if (end > 0 && text[end - 1] == u';')
        return std::u16string(text.substr(0, end - 1));
    return std::u16string(text);
}

// The SQL text cut into pieces as the tokenizer reads it, with literals and comments whole
// (over rows too), so that nothing inside them is taken for a bind.
template <typename Piece> void ForEachSqlPiece(std::u16string_view sql, CStrToken& token, Piece piece)
{
    // The tokenizer gets bare pointers, so it needs text that ends in a null, which a view does
    // not promise. The pieces are views into this copy and must not be kept after the callback
    // returns.
    const std::u16string text(sql);
    const WCHAR* p = text.c_str();
    const WCHAR* end = p + text.size();
    while (p < end) {
        size_t len;
        bool code = false;
        if (token.isQuote(p)) {
            len = static_cast<size_t>(token.getQuotedLength(p, 0));
        } else if (token.isBlockCommentStart(p)) {
            const std::u16string_view rest(p, static_cast<size_t>(end - p));
            const size_t close = rest.find(token.getBlockCommentEnd(), 2);
            len = close == std::u16string_view::npos ? rest.size()
                                                      : close + token.getBlockCommentEnd().size();
        } else if (token.isLineCommentStart(p)) {
            // Stops before the line feed, which becomes part of a later piece and so survives in
            // the output.
            len = 0;
            while (p + len < end && p[len] != u'\n')
                ++len;
        } else {
            len = static_cast<size_t>(token.getTokenLen(p));
            code = true;
        }
        // At least one unit, so that the loop always moves on whatever the tokenizer answers, and
        // never past the end of the text.
        len = std::clamp<size_t>(len, 1, static_cast<size_t>(end - p));
        piece(std::u16string_view(p, len), code);
        p += len;
    }
}

bool IsNamedBind(std::u16string_view piece, CStrToken& token)
{
    // A lone colon, or one followed by a delimiter, is no bind. This relies on the tokenizer
    // returning the colon and the name as one piece.
    return piece.size() > 1 && piece[0] == u':' && !token.isDelimiter(piece[1]);
}

std::u16string NamedBindsToQuestion(std::u16string_view sql, CStrToken& token)
{
    std::u16string out;
    ForEachSqlPiece(sql, token, [&](std::u16string_view piece, bool code) {
        // Drops code pieces that begin with a carriage return; those inside literals and comments
        // are copied with their piece.
        if (code && piece[0] == u'\r')
            return;
        out.append(code && IsNamedBind(piece, token) ? std::u16string_view(u"?") : piece);
    });
    return out;
}

std::u16string QuestionsToNumberedBinds(std::u16string_view sql, CStrToken& token)
{
    std::u16string out;
    // Numbering starts at 0 and follows the order in the text: a = ? and b = ? becomes a = :X0 and
    // b = :X1. The names replaced by NamedBindsToQuestion do not come back.
    int number = 0;
    ForEachSqlPiece(sql, token, [&](std::u16string_view piece, bool code) {
        if (code && piece[0] == u'\r')
            return;
        if (code && piece[0] == u'?')
            wfmt_append<int>(out, u":X%d", number++);
        else
            out.append(piece);
    });
    return out;
}

std::u16string ToC(const std::u16string& row)
{
    // The row a becomes "a \n"; an empty row stays empty instead of turning into an empty literal.
    // FromC removes the added blank along with any other blanks before the \n, so blanks at the
    // end of a row do not survive the round trip.
    return row.empty() ? row : u"\"" + EscapeChars(row, u"\\\"") + u" \\n\"";
}

std::u16string ToCUnicode(const std::u16string& row)
{
    // The empty case is tested here as well, since ToC would return nothing and leave a bare _T().
    return row.empty() ? row : u"_T(" + ToC(row) + u")";
}

std::u16string ToJava(const std::u16string& row)
{
    // Unlike ToC this quotes empty rows too, and the last row also ends in a plus sign.
    return u"\"" + EscapeChars(row, u"\\\"") + u" \\n\" +";
}

std::u16string ToPerl(const std::u16string& row)
{
    // The at sign and the dollar sign are escaped as well, because Perl interpolates variables in
    // double-quoted strings.
    return u"\"" + EscapeChars(row, u"\\\"@$") + u" \\n\" .";
}

std::u16string ToHtml(const std::u16string& row)
{
    // One pass over the source characters, so the ampersand of an entity just written is not
    // escaped again.
    std::u16string out;
    for (WCHAR c : row) {
        switch (c) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// Backslash escapes of the way back, in the order that decodes each one once.
std::u16string Unescape(std::u16string row, std::initializer_list<std::u16string_view> pairs)
{
    // Each entry is a backslash and one character, replaced by that character in a pass of its own
    // over the whole row. In FromC \\\" becomes \\" in the first pass and \" in the second.
    for (std::u16string_view escaped : pairs)
        row = ReplaceAllLiteral(row, escaped, escaped.substr(1));
    return row;
}

// The position after an optional character of `chars` at p.
size_t SkipOptional(std::u16string_view row, size_t p, std::u16string_view chars)
{
    return p < row.size() && chars.find(row[p]) != std::u16string_view::npos ? p + 1 : p;
}

// The row after its opening quote (of `quotes`, after blanks), or the whole row without one.
std::u16string AfterOpeningQuote(const std::u16string& row, size_t open,
                                 std::u16string_view quotes)
{
    open = SkipLiteralBlanks(row, open);
    if (open < row.size() && quotes.find(row[open]) != std::u16string_view::npos)
        return row.substr(open + 1);
    return row;
}

std::u16string FromC(const std::u16string& row)
{
    std::u16string body = row;
    size_t open = SkipLiteralBlanks(row, 0);
    // Skips only _T( so that open lands on the quote, which the next test then handles as in a
    // plain literal.
    if (StartsAt(row, open, u"_T(\""))
        open += 3;
    if (open < row.size() && row[open] == u'"') {
        ++open;
        // A line break written directly behind the opening quote is dropped: "\nFROM t" gives FROM
        // t.
        if (StartsAt(row, open, u"\\n"))
            open += 2;
        body = row.substr(open);
    }
    // After the closing quote only blanks, one closing parenthesis, one comma and more blanks may
    // follow, each optional. So _T("a \n"), has lost its front by now, and the rest, a \n"), is
    // cut to a. Unescaping comes last, while an escaped quote can still be told from the closing
    // one.
    body = CutTail(body, true, [](std::u16string_view r, size_t at) {
        return LineEndThenQuote(r, at, u"\"", [&](size_t q) {
            q = SkipOptional(r, SkipLiteralBlanks(r, q), u")");
            return SkipLiteralBlanks(r, SkipOptional(r, q, u",")) == r.size();
        });
    });
    return Unescape(body, {u"\\\"", u"\\\\"});
}

std::u16string FromJava(const std::u16string& row)
{
    // Takes an optional plus sign and then an optional semicolon, which must be the row's last
    // character: "a \n" + gives a.
    std::u16string body = CutTail(AfterOpeningQuote(row, 0, u"\""), true, [](std::u16string_view r,
                                                                         size_t at) {
        return LineEndThenQuote(r, at, u"\"", [&](size_t q) {
            q = SkipLiteralBlanks(r, SkipOptional(r, SkipLiteralBlanks(r, q), u"+"));
            return SkipOptional(r, q, u";") == r.size();
        });
    });
    return Unescape(body, {u"\\\"", u"\\\\"});
}

std::u16string FromPerl(const std::u16string& row)
{
    // Either kind of quote is accepted at both ends, and the two need not be the same. Behind the
    // closing one may stand a dot or comma, then a parenthesis, then a semicolon, in that order.
    std::u16string body = CutTail(AfterOpeningQuote(row, 0, u"\"'"), true, [](std::u16string_view r,
                                                                          size_t at) {
        return LineEndThenQuote(r, at, u"\"'", [&](size_t q) {
            q = SkipLiteralBlanks(r, SkipOptional(r, SkipLiteralBlanks(r, q), u".,"));
            return SkipOptional(r, SkipOptional(r, q, u")"), u";") == r.size();
        });
    });
    return Unescape(body, {u"\\@", u"\\$", u"\\\"", u"\\\\"});
}

std::u16string FromHtml(const std::u16string& row)
{
    static const struct {
        std::u16string_view entity;
        WCHAR c;
    } kEntities[] = {{u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}};
    std::u16string out;
    // Decoded characters are not looked at again, so &amp;lt; gives &lt; and not a bare less-than
    // sign. An ampersand that starts none of the four entities is copied as it is.
    for (size_t i = 0; i < row.size();) {
        bool decoded = false;
        for (const auto& e : kEntities)
            if (StartsAt(row, i, e.entity)) {
                out += e.c;
                i += e.entity.size();
                decoded = true;
                break;
            }
        if (!decoded)
            out += row[i++];
    }
    return out;
}

// "'", blanks, "||", blanks, "chr(10)", blanks, optionally "||" and blanks, then the end.
bool PlsqlLineEnd(std::u16string_view row, size_t at)
{
    if (at >= row.size() || row[at] != u'\'')
        return false;
    size_t p = SkipLiteralBlanks(row, at + 1);
    if (!StartsAt(row, p, u"||"))
        return false;
    p = SkipLiteralBlanks(row, p + 2);
    if (!StartsAt(row, p, u"chr(10)"))
        return false;
    p = SkipLiteralBlanks(row, p + 7);
    if (StartsAt(row, p, u"||"))
        p = SkipLiteralBlanks(row, p + 2);
    return p == row.size();
}

std::u16string FromPlsql(const std::u16string& row)
{
    // Blanks before the closing quote belong to the text here, so the cut is made at the quote
    // itself and they are kept. The enclosing quotes come off before doubled ones are halved: ''''
    // || chr(10) || is cut to ''', loses its opening quote and ends as one quote.
    std::u16string body = CutTail(row, false, PlsqlLineEnd);
    const size_t open = SkipLiteralBlanks(body, 0);
    if (open < body.size() && body[open] == u'\'')
        body.erase(0, open + 1);
    return ReplaceAllLiteral(body, u"''", u"'");
}

std::u16string ToVb(std::u16string_view sql, const ProgramLiteralSettings& s)
{
    const std::u16string& var = s.sql_stmt_str;
    const std::u16string tail =
        s.vb_cr_lf_str.empty() ? std::u16string(u"\" ") : u"\" & " + s.vb_cr_lf_str;
    Rows rows = SplitRows(sql);
    for (size_t i = 0; i < rows.size(); ++i) {
        // The first row assigns and the later ones append to the variable. With s as the variable
        // and vbCrLf as the line break, rows a and b give s = "a" & vbCrLf and s = s & "b" &
        // vbCrLf.
        const std::u16string head = i == 0 ? var + u" = \"" : var + u" = " + var + u" & \"";
        rows[i] = head + ReplaceAllLiteral(rows[i], u"\"", u"\"\"") + tail;
    }
    return JoinRows(rows);
}

// Blanks, the closing quote, an optional "&", an optional "_", the optional line-break
// expression and blanks to the end, each part after blanks.
bool VbLineEnd(std::u16string_view row, size_t at, std::u16string_view crlf)
{
    size_t p = SkipLiteralBlanks(row, at);
    if (p >= row.size() || row[p] != u'"')
        return false;
    const size_t afterQuote = p + 1;
    // Tries every combination of the three optional parts; a set bit in skip leaves that part out.
    // For " & vbCrLf the first try fails at the missing underscore, and skip = 2 leaves it out and
    // matches. Trying all of them matters because the line-break text comes from the settings and
    // may itself begin with an ampersand or underscore.
    for (int skip = 0; skip < 8; ++skip) {
        size_t q = afterQuote;
        bool ok = true;
        const std::u16string_view parts[] = {u"&", u"_", crlf};
        for (int part = 0; part < 3 && ok; ++part) {
            q = SkipLiteralBlanks(row, q);
            if ((skip >> part & 1) != 0 || parts[part].empty())
                continue;
            if (StartsAt(row, q, parts[part]))
                q += parts[part].size();
            else
                ok = false;
        }
        if (ok && SkipLiteralBlanks(row, q) == row.size())
            return true;
    }
    return false;
}

std::u16string FromVb(std::u16string_view text, const ProgramLiteralSettings& s)
{
    Rows rows = SplitRows(text);
    for (std::u16string& row : rows) {
        // Everything up to the first quote goes, which covers both s = " and s = s & ". A row
        // without any quote is kept whole, since VbLineEnd cannot match there either.
        const size_t quote = row.find(u'"');
        if (quote != std::u16string::npos)
            row.erase(0, quote + 1);
        row = CutTail(row, true, [&](std::u16string_view r, size_t at) {
            return VbLineEnd(r, at, s.vb_cr_lf_str);
        });
        // Only after the cut, so that the closing quote is not paired with a doubled quote at the
        // end of the text.
        row = ReplaceAllLiteral(row, u"\"\"", u"\"");
    }
    return JoinRows(rows);
}

std::u16string MapRows(std::u16string_view text, std::u16string (*step)(const std::u16string&))
{
    Rows rows = SplitRows(text);
    for (std::u16string& row : rows)
        row = step(row);
    return JoinRows(rows);
}

std::u16string ToPlsql(std::u16string_view sql)
{
    // The SQL's own semicolon goes because the last row gets one behind its chr(10): SELECT 'x';
    // becomes 'SELECT ''x''' || chr(10); here. A semicolon followed by a line feed is kept as
    // text.
    Rows rows = SplitRows(DropFinalSemicolon(sql, false));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = u"'" + ReplaceAllLiteral(rows[i], u"'", u"''") +
                  (i + 1 < rows.size() ? u"' || chr(10) ||" : u"' || chr(10);");
    return JoinRows(rows);
}

std::u16string FromPlsqlText(std::u16string_view text)
{
    // PlsqlLineEnd allows no semicolon, so the closing one must go before the last row is matched.
    // The one added at the end then terminates the SQL statement.
    if (!text.empty() && text.back() == u';')
        text.remove_suffix(1);
    return MapRows(text, FromPlsql) + u";";
}

} // namespace

std::u16string literal_from_sql(ProgramLiteral kind, std::u16string_view sql,
                                const ProgramLiteralSettings& settings, CStrToken& token)
{
    switch (kind) {
    case ProgramLiteral::kC: return MapRows(sql, ToC);
    case ProgramLiteral::kCUnicode: return MapRows(sql, ToCUnicode);
    // Binds are replaced while the text is still plain SQL in one piece: the tokenizer has to see
    // literals and comments that run over several rows before each row gets quotes of its own.
    case ProgramLiteral::kJava: return MapRows(NamedBindsToQuestion(sql, token), ToJava);
    case ProgramLiteral::kPerl:
        return MapRows(DropFinalSemicolon(NamedBindsToQuestion(sql, token), true), ToPerl);
    case ProgramLiteral::kVb: return ToVb(sql, settings);
    case ProgramLiteral::kPlsql: return ToPlsql(sql);
    case ProgramLiteral::kHtml: return MapRows(sql, ToHtml);
    }
    return std::u16string(sql);
}

std::u16string literal_to_sql(ProgramLiteral kind, std::u16string_view text,
                              const ProgramLiteralSettings& settings, CStrToken& token)
{
    switch (kind) {
    case ProgramLiteral::kC:
    case ProgramLiteral::kCUnicode: return MapRows(text, FromC);
    // The reverse order of the way out: the rows are decoded and joined first, so the tokenizer
    // reads SQL and not the quoted source text.
    case ProgramLiteral::kJava: return QuestionsToNumberedBinds(MapRows(text, FromJava), token);
    case ProgramLiteral::kPerl: return QuestionsToNumberedBinds(MapRows(text, FromPerl), token);
    case ProgramLiteral::kVb: return FromVb(text, settings);
    case ProgramLiteral::kPlsql: return FromPlsqlText(text);
    case ProgramLiteral::kHtml: return MapRows(text, FromHtml);
    }
    return std::u16string(text);
}

// Counts occurrences, not names: a bind :id used twice counts as two, which agrees with the
// question marks that NamedBindsToQuestion writes. Anything in literals and comments is passed
// over.
int literal_count_binds(std::u16string_view sql, CStrToken& token)
{
    int count = 0;
    ForEachSqlPiece(sql, token, [&](std::u16string_view piece, bool code) {
        if (code && (piece[0] == u'?' || IsNamedBind(piece, token)))
            ++count;
    });
    return count;
}

std::u16string literal_perl_dbi(std::u16string_view sql, const std::vector<std::u16string>* columns,
                                CStrToken& token)
{
    // Columns per row of the variable lists.
    constexpr size_t kColumnsPerRow = 5;
    // The Perl conversion reads no settings, so a default record will do.
    const ProgramLiteralSettings none;
    Rows literal = SplitRows(literal_from_sql(ProgramLiteral::kPerl, sql, none, token));
    for (std::u16string& row : literal)
        row.insert(0, 1, u'\t');
    std::u16string body = JoinRows(literal);
    // ToPerl ends every row with a blank and a dot, so the last two units are exactly the operator
    // that has nothing left to join.
    body.resize(body.size() >= 2 ? body.size() - 2 : 0); // the last row's " ." goes
    std::u16string out = u"my $cur = $dbh->prepare(\n" + body + u"\n);\n\n";
    // Counted on the SQL as it came in, with named binds and question marks alike. The numbers
    // start at 1, as DBI counts placeholders.
    const int binds = literal_count_binds(sql, token);
    for (int i = 1; i <= binds; ++i)
        wfmt_append<int, int>(out, u"$cur->bind_param(%d, $BIND_PARAM_%d);\n", i, i);
    out += u"$cur->execute();\n\n";
    if (columns != nullptr) {
        std::u16string list;
        for (size_t i = 0; i < columns->size(); ++i) {
            // The separator depends on the column about to be written, so a new row starts before
            // the sixth, the eleventh and so on, and no comma trails at the end.
            if (i > 0)
                list += i % kColumnsPerRow == 0 ? u", \n\t" : u", ";
            // A copy, because the lower-casing works in place and the caller's column names must
            // stay as they are.
            std::u16string name = (*columns)[i];
            wstr_tolower(name.data());
            list += u"$" + name;
        }
        // The same list serves twice: once to declare the variables and once, behind the
        // backslash, as references to them for bind_columns. With a null columns pointer this part
        // is left out and the fetch loop follows directly.
        out += u"my(" + list + u");\n$cur->bind_columns(undef, \n\t\\(" + list + u"));\n\n";
    }
    out += u"while($cur->fetch) {\n\n}\n\n$cur->finish;\n";
    return out;
}
