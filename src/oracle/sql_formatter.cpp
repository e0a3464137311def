// The SQL formatter: the statement loop over the text (format_sql_text) and the token-stream
// rewriter of one statement (format_statement, format_new_line). The rewriter keeps a nesting
// level and the last clause keyword per bracket depth; it only ever writes, drops or moves
// blanks and line ends between tokens, and never drops the line end that closes a "--" comment.
#include "oracle/sql_formatter.h"

#include "oracle/sql_buffer.h"
#include "oracle/sql_str_token.h"
#include "settings/option_data.h"
#include "text/edit_data.h"

#include <algorithm>
#include <array>

namespace {

// As an end argument it means "to the end of the source", for which Reached is false at every
// position. As a result of FindClose it means that no closing bracket was found.
constexpr size_t kNoEnd = std::u16string_view::npos;
// Right-aligned clause keywords end in this column after the row's tabs.
constexpr int kRightAlignColumn = 6;
// Brackets nested deeper than this are written as plain tokens, so that a statement of
// thousands of open brackets cannot exhaust the stack.
constexpr int kMaxFormatDepth = 200;

// The words are lower case because they are compared with the output of AsciiLower. The join words
// are left out: LineBreakRule breaks at them only after FROM or another join word.
constexpr std::array<std::u16string_view, 17> kClauseWords = {
    u"select", u"insert", u"delete", u"update", u"from",  u"where",     u"into",
    u"order",  u"group",  u"having", u"union",  u"intersect", u"minus", u"and",
    u"or",     u"values", u"set"};
// Only words shorter than kRightAlignColumn get padding. UNION, INTERSECT and MINUS are not in the
// list, so they start right after the row's tabs.
constexpr std::array<std::u16string_view, 20> kRightAlignedWords = {
    u"select", u"insert", u"delete", u"update", u"from", u"where", u"into",
    u"order",  u"group",  u"having", u"and",    u"or",   u"values", u"set",
    u"on",     u"using",  u"left",   u"right",  u"full", u"inner"};
constexpr std::array<std::u16string_view, 4> kJoinWords = {u"left", u"right", u"full", u"inner"};

template <size_t N> bool IsOneOf(const std::array<std::u16string_view, N>& words, std::u16string_view w)
{
    return std::find(words.begin(), words.end(), w) != words.end();
}

bool IsFormatOperator(WCHAR c)
{
    return std::u16string_view(u"!*+-/<=>^|").find(c) != std::u16string_view::npos;
}

bool IsFormatBlank(WCHAR c)
{
    return c == u' ' || c == u'\t';
}

// An ideographic space is not among them: it stays where it stands, next to its neighbours.
bool IsSourceSpace(WCHAR c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Only A to Z change and the length stays the same, so lengths taken from the original word also
// hold for the copy.
std::u16string AsciiLower(std::u16string_view word)
{
    std::u16string lower(word);
    for (WCHAR& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<WCHAR>(c + (u'a' - u'A'));
    return lower;
}

bool IsDigit(WCHAR c)
{
    return c >= u'0' && c <= u'9';
}

class CSqlStatementFormatter {
public:
    // m_keep and m_rowStart begin at the current end of out, so text that was already there cannot
    // be trimmed, and a line break asked for at the very start adds no empty row.
    CSqlStatementFormatter(const SqlFormatOptions& options, std::u16string& out,
                           std::u16string_view source)
        : m_options(options), m_out(out), m_src(source), m_keep(out.size()),
          m_rowStart(out.size())
    {
    }

    void format_statement(int level, size_t end, int depth);

private:
    // Each call of format_statement has its own state, so a subquery's keywords do not disturb the
    // clause around it. A ";" resets it.
    struct PassState {
        bool clauseStart = true;
        // While this is set, a comma ends the row. SELECT, FROM and SET switch it on, and a
        // keyword that starts a new row switches it off first.
        bool list = false;
        std::u16string keyword;  // the last clause keyword, lower case
        std::u16string prevWord; // the word before, lower case
        // The word before opens an analytic or ordered-set clause: OVER, KEEP, WITHIN GROUP.
        bool analyticNext = false;
    };
    // kFinish leaves the loop and still trims the trailing blank. kReturn leaves at once, because
    // an unclosed bracket's inner call has already read and trimmed the rest.
    enum class Next { kContinue, kFinish, kReturn };

    bool Reached(size_t end) const { return end != kNoEnd && m_pos >= end; }
    bool AtEnd() const { return m_pos >= m_src.size(); }
    const WCHAR* SourceAt(size_t pos) const { return m_src.data() + pos; }
    bool LineCommentAt(size_t pos) const;
    bool CommentAt(size_t pos) const;
    void SkipSpace();
    size_t CommentEnd(size_t pos) const;
    void CopyComments();
    size_t TokenLength() const;
    size_t FindClose(size_t open, size_t end) const;

    void Write(std::u16string_view text);
    // Gives a line end when nothing is on the row yet, so callers can test the previous character
    // without looking into the row before.
    WCHAR PrevOut() const { return m_out.size() > m_rowStart ? m_out.back() : u'\n'; }
    bool RowIsBlank() const;
    bool RowStartsWith(std::u16string_view prefix) const;
    void DropBlankRowAndBlank();
    void format_new_line(int tabs);

    bool LineBreakRule(std::u16string_view w, PassState& st, int& level) const;
    Next Bracket(int& level, size_t end, int depth, PassState& st);
    Next Word(int& level, size_t end, PassState& st);

    const SqlFormatOptions& m_options;
    std::u16string& m_out;
    std::u16string_view m_src; // NUL-terminated behind its end
    size_t m_pos = 0;
    // Output before this stays as written: earlier statements and copied comments.
    size_t m_keep;
    size_t m_rowStart;
    // Inside the brackets of OVER, KEEP or WITHIN GROUP: their ORDER BY and PARTITION BY belong
    // to the function before them and start no row of their own.
    bool m_inAnalytic = false;
};

bool CSqlStatementFormatter::LineCommentAt(size_t pos) const
{
    if (pos >= m_src.size())
        return false;
    // A REM line is a comment only where it starts its row.
    const bool rowStart = pos == 0 || m_src[pos - 1] == u'\n';
    return g_sql_token.isLineCommentStart(SourceAt(pos)) ||
           (rowStart && g_sql_token.isSqlLineComment(SourceAt(pos), true));
}

bool CSqlStatementFormatter::CommentAt(size_t pos) const
{
    return pos < m_src.size() &&
           (g_sql_token.isBlockCommentStart(SourceAt(pos)) || LineCommentAt(pos));
}

void CSqlStatementFormatter::SkipSpace()
{
    while (!AtEnd() && IsSourceSpace(m_src[m_pos]))
        ++m_pos;
}

size_t CSqlStatementFormatter::CommentEnd(size_t pos) const
{
    if (LineCommentAt(pos)) {
        const size_t lf = m_src.find(u'\n', pos);
        return lf == kNoEnd ? m_src.size() : lf + 1;
    }
    const std::u16string& close = g_sql_token.getBlockCommentEnd();
    const size_t found = m_src.find(close, pos + g_sql_token.getBlockCommentStart().size());
    return found == kNoEnd ? m_src.size() : found + close.size();
}

// A run of comments, with the blanks and line ends between them, goes out as it stands.
void CSqlStatementFormatter::CopyComments()
{
    const size_t start = m_pos;
    size_t end = m_pos;
    bool lineComment = false;
    // end stops behind the last comment while next looks past the blanks. The blanks after the run
    // are therefore not copied, and the formatter decides about them.
    for (size_t next = m_pos; CommentAt(next);) {
        lineComment = LineCommentAt(next);
        end = CommentEnd(next);
        next = end;
        while (next < m_src.size() && IsSourceSpace(m_src[next]))
            ++next;
    }
    Write(m_src.substr(start, end - start));
    m_pos = end;
    // A line comment that ends the source has no line end of its own. Without this one, whatever
    // is appended next would become part of the comment.
    if (lineComment && m_out.back() != u'\n')
        Write(u"\n");
    // Moving m_keep here stops DropBlankRowAndBlank from removing the line end that closes a "--"
    // comment. The blank below is written after the mark, so a following line break can still drop
    // it.
    m_keep = m_out.size();
    if (m_out.back() != u'\n' && !AtEnd() && IsSourceSpace(m_src[m_pos]))
        Write(u" ");
}

// A quoted literal to its closing quote over rows; a number with its exponent's sign.
size_t CSqlStatementFormatter::TokenLength() const
{
    const WCHAR* p = SourceAt(m_pos);
    if (g_sql_token.isQuote(p))
        return static_cast<size_t>(g_sql_token.getQuotedLength(p, 0));
    size_t len = static_cast<size_t>(g_sql_token.getTokenLen(p));
    // At least one character is taken, so a character the tokenizer does not know still moves the
    // formatter on.
    if (len == 0)
        return 1;
    const WCHAR last = p[len - 1];
    // When the token stops at "1e" in "1e-5", the sign and the digits behind it are added, giving
    // length 4. Otherwise the minus would be written as an operator with blanks around it. Reading
    // past the token relies on the NUL behind the source.
    if (IsDigit(p[0]) && (last == u'e' || last == u'E') && (p[len] == u'+' || p[len] == u'-') &&
        IsDigit(p[len + 1]))
        len += 1 + static_cast<size_t>(g_sql_token.getTokenLen(p + len + 1));
    return len;
}

size_t CSqlStatementFormatter::FindClose(size_t open, size_t end) const
{
    // Counts brackets from the one at open and returns the position where the count is back at 0.
    // Comments and quoted text are jumped over, so in f(')') only the last bracket closes.
    int depth = 0;
    const size_t limit = end == kNoEnd ? m_src.size() : std::min(end, m_src.size());
    for (size_t p = open; p < limit;) {
        const WCHAR c = m_src[p];
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (--depth == 0)
                return p;
        } else if (CommentAt(p)) {
            p = CommentEnd(p);
            continue;
        } else if (g_sql_token.isQuote(SourceAt(p))) {
            // The step is at least 1, so the loop moves on whatever length the tokenizer reports.
            p += static_cast<size_t>(std::max(1, g_sql_token.getQuotedLength(SourceAt(p), 0)));
            continue;
        }
        ++p;
    }
    return kNoEnd;
}

void CSqlStatementFormatter::Write(std::u16string_view text)
{
    // Added text goes through here to keep m_rowStart right. After "a\n\t" the row start lies one
    // character before the end of the output, at the tab.
    m_out.append(text);
    const size_t lf = text.rfind(u'\n');
    if (lf != kNoEnd)
        m_rowStart = m_out.size() - (text.size() - lf - 1);
}

bool CSqlStatementFormatter::RowIsBlank() const
{
    for (size_t i = m_rowStart; i < m_out.size(); ++i)
        if (!IsFormatBlank(m_out[i]))
            return false;
    return true;
}

bool CSqlStatementFormatter::RowStartsWith(std::u16string_view prefix) const
{
    // The prefix must be lower case with single blanks, as it is compared with the row already
    // written, after its leading tabs and blanks.
    size_t i = m_rowStart;
    while (i < m_out.size() && IsFormatBlank(m_out[i]))
        ++i;
    return AsciiLower(std::u16string_view(m_out).substr(i, prefix.size())) == prefix;
}

// A blank row goes with its line end, then one blank before the end of the output; nothing
// written before m_keep is touched.
void CSqlStatementFormatter::DropBlankRowAndBlank()
{
    // This lets one line break replace another. A list comma has already begun a row of tabs; if
    // the next word is too long even for that row, Word breaks again, and the blank row is removed
    // first instead of staying behind as an empty one.
    if (RowIsBlank()) {
        m_out.resize(std::max(m_rowStart, m_keep));
        // The line end goes only if it was written after m_keep. The start of the row before must
        // then be searched for, since only the current one is stored.
        if (m_out.size() == m_rowStart && m_rowStart > m_keep) {
            m_out.pop_back();
            const size_t lf = m_out.rfind(u'\n');
            m_rowStart = lf == kNoEnd ? 0 : lf + 1;
        }
    }
    if (m_out.size() > m_keep && m_out.size() > m_rowStart && IsFormatBlank(m_out.back()))
        m_out.pop_back();
}

void CSqlStatementFormatter::format_new_line(int tabs)
{
    DropBlankRowAndBlank();
    // A row that starts right after a kept line end is already a new row.
    if (!(m_out.size() == m_keep && m_out.size() == m_rowStart))
        Write(u"\n");
    // A level of zero or less writes no tabs.
    if (tabs > 0)
        Write(std::u16string(static_cast<size_t>(tabs), u'\t'));
}

bool CSqlStatementFormatter::LineBreakRule(std::u16string_view w, PassState& st, int& level) const
{
    // k looks into st.keyword, so it must not be read after keyword has been cleared; those
    // branches return straight away.
    const std::u16string_view k = st.keyword;
    // These pairs belong together and stay on one row: BETWEEN with its AND, DELETE FROM, INSERT
    // INTO and WITHIN GROUP. The test must come first, because the second words are clause words
    // that would break the row below.
    if ((k == u"between" && w == u"and") || (k == u"delete" && w == u"from") ||
        (k == u"insert" && w == u"into") || (st.prevWord == u"within" && w == u"group"))
        return false;
    if (k == u"from") {
        if (w == u"on" || w == u"using")
            return true;
        // The first join word after FROM raises the level here, and Word raises it again once the
        // row is begun. From level 0, LEFT stands after one tab and its ON after two.
        if (IsOneOf(kJoinWords, w)) {
            ++level;
            return true;
        }
    } else if (IsOneOf(kJoinWords, k)) {
        // A further join word takes one step back, from 2 to 1, so it lines up with the first
        // join. Word then raises the level to 2 again for its ON.
        if (IsOneOf(kJoinWords, w)) {
            --level;
            st.keyword.clear();
            return true;
        }
        if (w == u"where" || w == u"order") {
            // A WHERE straight after the joins takes back both steps, from 2 to 0, and lines up
            // with FROM.
            level -= 2;
            return true;
        }
        return w == u"on" || w == u"and" || w == u"or";
    }
    if (IsOneOf(kClauseWords, w)) {
        // The old keyword ends with its clause. Word stores a new one only for the words whose
        // later tokens need it, so after WHERE it stays empty.
        st.keyword.clear();
        return true;
    }
    return false;
}

CSqlStatementFormatter::Next CSqlStatementFormatter::Bracket(int& level, size_t end, int depth,
                                                             PassState& st)
{
    // The closing bracket is looked up before anything is written, since the inner call needs it
    // as its end.
    const size_t close = FindClose(m_pos, end);
    int inner = level + 1;
    // The bracket after INSERT INTO or VALUES gets a row of its own, one tab deeper. Its content
    // keeps the outer level, so wrapped rows, which use level + 1, line up with the bracket. Other
    // brackets stay on the row and indent their content by one.
    if (RowStartsWith(u"insert into") || RowStartsWith(u"values")) {
        format_new_line(level + 1);
        inner = level;
    }
    Write(u"(");
    ++m_pos;
    // Brackets nested in an analytic clause inherit the flag, so the old value is put back
    // afterwards instead of false.
    const bool wasInAnalytic = m_inAnalytic;
    m_inAnalytic = m_inAnalytic || st.analyticNext;
    st.analyticNext = false;
    st.prevWord.clear();
    // Without a closing bracket the inner call reads to the end of the source, and nothing is left
    // for the callers.
    if (close == kNoEnd) {
        format_statement(inner, kNoEnd, depth + 1);
        m_inAnalytic = wasInAnalytic;
        return Next::kReturn;
    }
    format_statement(inner, close, depth + 1);
    m_inAnalytic = wasInAnalytic;
    // The inner call can stop behind close when a token runs past it, so the bracket is written
    // only if m_pos really stands on one.
    if (!AtEnd() && m_src[m_pos] == u')') {
        Write(u")");
        ++m_pos;
        st.clauseStart = false;
    }
    SkipSpace();
    if (Reached(end))
        return Next::kFinish;
    // No blank where one could part a name from what it qualifies: "(x).y", "f(x)@link".
    if (AtEnd() || std::u16string_view(u",.@;").find(m_src[m_pos]) == std::u16string_view::npos)
        Write(u" ");
    return Next::kContinue;
}

CSqlStatementFormatter::Next CSqlStatementFormatter::Word(int& level, size_t end, PassState& st)
{
    const size_t length = TokenLength();
    const std::u16string_view w = m_src.substr(m_pos, length);
    const std::u16string lower = AsciiLower(w);
    m_pos += length;
    st.analyticNext = lower == u"over" || lower == u"keep" ||
                      (st.prevWord == u"within" && lower == u"group");
    // The first word of a statement or bracket stays where it is, since its row has already begun.
    // LineBreakRule may change level, so it must run before format_new_line.
    if (!st.clauseStart && !m_inAnalytic && LineBreakRule(lower, st, level)) {
        format_new_line(level);
        // FROM gets two blanks and OR four, so both end in column 6.
        if (m_options.word_set_right == 1 && IsOneOf(kRightAlignedWords, lower) &&
            static_cast<int>(w.size()) < kRightAlignColumn)
            Write(std::u16string(static_cast<size_t>(kRightAlignColumn) - w.size(), u' '));
        st.list = false;
    }
    st.clauseStart = false;
    st.prevWord = lower;
    if (lower == u"between" || lower == u"delete" || lower == u"insert") {
        st.keyword = lower;
    } else if (lower == u"select" || lower == u"from" || lower == u"set") {
        st.list = true;
        st.keyword = lower;
    } else if (IsOneOf(kJoinWords, lower)) {
        ++level;
        st.keyword = lower;
    }
    const WCHAR before = PrevOut();
    // A row breaks only after a blank, "(" or ",", so the parts of "a.b" stay together. With a
    // limit of 78, a row of 75 takes a word of 3 but not one of 4. A tab counts as one character.
    if ((IsFormatBlank(before) || before == u'(' || before == u',') &&
        static_cast<long long>(m_out.size() - m_rowStart + w.size()) > m_options.next_line_pos)
        format_new_line(level + 1);

    if (IsFormatOperator(w[0])) {
        const WCHAR prev = PrevOut();
        // No blank is put in after these characters, which keeps "(*", ":=" and "t.*" together.
        if (!IsFormatBlank(prev) && prev != u'(' && prev != u':' && prev != u'.' && prev != u'\n')
            Write(u" ");
        Write(w);
        // Neighbouring operator characters are joined, so "<" and "=" go out as "<=". The run
        // stops where a comment starts, so its opening mark is left to CopyComments.
        while (!AtEnd() && IsFormatOperator(m_src[m_pos]) && !CommentAt(m_pos)) {
            Write(m_src.substr(m_pos, 1));
            ++m_pos;
        }
        SkipSpace();
        if (Reached(end))
            return Next::kFinish;
        if (AtEnd() || std::u16string_view(u"),;").find(m_src[m_pos]) == std::u16string_view::npos)
            Write(u" ");
        return Next::kContinue;
    }
    Write(w);
    if (st.list && w == u",") {
        // The comma just written is taken back and put first on the new row: "a" is followed by a
        // row with a tab and ",b".
        if (m_options.comma_before_name == 1 && st.keyword == u"select") {
            m_out.pop_back();
            format_new_line(level + 1);
            Write(u",");
        } else {
            format_new_line(level + 1);
        }
    } else if (AtEnd() || IsSourceSpace(m_src[m_pos]) || w == u",") {
        Write(u" ");
    }
    return Next::kContinue;
}

// Handles the tokens from m_pos up to end. Bracket calls it again for the content with the closing
// bracket as end, and m_pos is shared, so the outer call goes on where the inner one stopped.
void CSqlStatementFormatter::format_statement(int level, size_t end, int depth)
{
    PassState st;
    while (!AtEnd()) {
        SkipSpace();
        if (Reached(end))
            break;
        if (CommentAt(m_pos)) {
            CopyComments();
            continue;
        }
        if (AtEnd())
            break;
        Next next = Next::kContinue;
        if (m_src[m_pos] == u';') {
            st = PassState();
            level = 0;
            ++m_pos;
            Write(u";\n\n");
        } else if (m_src[m_pos] == u'(' && depth < kMaxFormatDepth) {
            // Bracket and Word get level by reference, so joins change the indent of the rows that
            // follow in this call but not that of the caller.
            next = Bracket(level, end, depth, st);
        } else {
            next = Word(level, end, st);
        }
        if (next == Next::kReturn)
            return;
        if (next == Next::kFinish)
            break;
    }
    // Removes the blank after the last token, so "(a )" is written as "(a)".
    DropBlankRowAndBlank();
}

// The statement's own terminator, as the statement splitter found it.
std::u16string_view OwnTerminator(std::u16string_view rows, std::u16string_view sql, bool slashRow)
{
    if (slashRow)
        return u"\n/";
    // At the first position where the rows and the statement differ, a ";" in the rows is taken as
    // the terminator. If they agree over the shorter length, the result is empty.
    const size_t n = std::min(rows.size(), sql.size());
    for (size_t i = 0; i < n; ++i)
        if (rows[i] != sql[i])
            return rows[i] == u';' ? u";" : u"";
    return u"";
}

} // namespace

SqlFormatOptions SqlFormatOptionsFromSettings()
{
    // The settings are copied once, so one run works with the same values from start to end.
    SqlFormatOptions options;
    options.comma_before_name = g_option.COMMA_POSITION_IS_BEFORE_CNAME;
    options.word_set_right = g_option.WORD_SET_RIGHT;
    options.put_semicolon = g_option.PUT_SEMICOLON;
    options.next_line_pos = g_option.NEXT_LINE_POS;
    return options;
}

std::u16string format_sql_string(std::u16string_view text, const SqlFormatOptions& options)
{
    CEditData source;
    source.m_strToken = &g_sql_token;
    source.InsertLines(text);
    CSqlBuffer buffer;
    std::u16string out;
    out.reserve(text.size() + text.size() / 8); // room for the added line ends and tabs
    const int count = source.GetLineCount();
    for (int r = 0; r < count;) {
        // Empty rows between statements are kept. An empty last row only stands for the final line
        // end and adds nothing.
        if (source.GetLineLength(r) == 0) {
            if (r != count - 1)
                out += u'\n';
            ++r;
            continue;
        }
        const int next = buffer.GetNextSql(r, &source);
        // A negative next takes all the remaining rows. Otherwise at least one row is used up, so
        // the loop always moves on.
        const int last = next < 0 ? count : std::max(next, r + 1);
        std::u16string rows;
        for (int i = r; i < last; ++i) {
            if (i > r)
                rows += u'\n';
            rows.append(source.GetLineText(i), static_cast<size_t>(source.GetLineLength(i)));
        }
        const int kind = buffer.GetKind();
        // Whatever is not a plain statement or query is copied from the rows, not from the buffer,
        // so its text stays as typed.
        if (next < 0 || (kind != SQL_KIND_SQL && kind != SQL_KIND_QUERY) ||
            buffer.GetFirstToken() == nullptr) {
            out += rows;
            // A copy that reaches the text's end keeps its last (empty) row as the end.
            if (last < count || source.GetLineLength(count - 1) != 0)
                out += u'\n';
        } else {
            const std::u16string_view sql(buffer.GetSql(), static_cast<size_t>(buffer.GetSqlLength()));
            const bool slashRow = rows.size() >= 2 && rows.compare(rows.size() - 2, 2, u"\n/") == 0;
            CSqlStatementFormatter formatter(options, out, sql);
            formatter.format_statement(0, kNoEnd, 0);
            // With this option the added ";" stands in for the statement's own terminator,
            // including a "/" row.
            if (options.put_semicolon == 1)
                out += u";\n";
            else
                out += std::u16string(OwnTerminator(rows, sql, slashRow)) + u"\n";
        }
        r = last;
    }
    return out;
}

int format_sql_text(const WCHAR* text, CEditData* output)
{
    // A null text counts as empty. The result is built completely before output is changed.
    output->InsertText(format_sql_string(text != nullptr ? text : u"", SqlFormatOptionsFromSettings()));
    return 0;
}
