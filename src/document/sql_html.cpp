// Tokens per line in the editor's manner (literals, line and block comments carried across
// lines, keywords), each written with a font tag only where the colour changes.
#include "document/sql_html.h"

#include "text/edit_data.h"
#include "text/edit_line.h"
#include "text/str_token.h"

#include <algorithm>
#include <cstdio>

namespace {

// Six upper-case digits in the order red, green, blue.
std::u16string ColorDigits(COLORREF color)
{
    // A COLORREF keeps red in its low byte, so the parts are put together again with red on top:
    // red 255, green 128, blue 0 gives FF8000. Three bytes never need more than six hex digits, so
    // with the closing NUL the text fits in the buffer.
    char digits[8];
    std::snprintf(digits, sizeof digits, "%.6X",
                  static_cast<unsigned>((GetRValue(color) << 16) | (GetGValue(color) << 8) |
                                        GetBValue(color)));
    return std::u16string(digits, digits + 6);
}

// Works unit by unit on the raw text, so an ampersand already in the SQL is escaped too and an
// entity typed there shows as typed: a<b becomes a&lt;b.
void AppendEscaped(std::u16string& out, const WCHAR* text, int length)
{
    for (int i = 0; i < length; ++i) {
        switch (text[i]) {
        case u'"':
            out += u"&quot;";
            break;
        case u'\'':
            out += u"&#39;";
            break;
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        default:
            out += text[i];
            break;
        }
    }
}

// Units up to the next delimiter; a delimiter alone is one.
int RunLength(CStrToken& token, const WCHAR* p, int rest)
{
    // Reads p[0] at once, so rest must be at least 1.
    if (token.isDelimiter(p[0]))
        return 1;
    int length = 1;
    while (length < rest && !token.isDelimiter(p[length]))
        ++length;
    return length;
}

// Holds the state of one conversion: the output so far, the colour of the open font tag and
// whether a block comment is open. Build does not reset m_inBlock, so BuildSqlHtml makes a new
// writer for each text.
class HtmlWriter {
public:
    HtmlWriter(CStrToken& token, const SqlHtmlColors& colors) : m_token(token), m_colors(colors) {}

    std::u16string Build(const CEditData& text)
    {
        m_out = u"<table bgcolor=\"" + ColorDigits(m_colors.background) +
                u"\" border=\"2\" cellpadding=\"4\" width=\"90%\"><td><pre>\n";
        // m_current must name the colour of the tag opened on the next line. SetColor relies on
        // one font tag being open at any time, and Build closes the last.
        m_current = m_colors.text;
        m_out += u"<font color=\"#" + ColorDigits(m_current) + u"\">";
        const int rows = text.GetLineCount();
        for (int row = 0; row < rows; ++row) {
            if (row > 0)
                m_out += u'\n';
            // The flag only switches the state on. A comment that began on an earlier row stays on
            // through the member until its end is met.
            if (text.GetLineFlags(row, LINE_IN_COMMENT))
                m_inBlock = true;
            // The tokenizer reads up to a NUL, which also ends the line here.
            std::u16string line(text.GetLineText(row),
                                static_cast<size_t>(text.GetLineLength(row)));
            WriteLine(line.c_str(), static_cast<int>(std::u16string(line.c_str()).size()));
        }
        m_out += u"</font></pre></td></table>\n";
        return m_out;
    }

private:
    void WriteLine(const WCHAR* line, int length)
    {
        // Local, so a line comment ends with its row, while m_inBlock is a member and carries over
        // to the next one.
        bool inLineComment = false;
        for (int pos = 0; pos < length;) {
            const WCHAR* p = line + pos;
            const int rest = length - pos;
            bool literal = false;
            // Taken before the end of a block is looked for, so the closing mark still gets the
            // comment colour.
            bool comment = m_inBlock || inLineComment;
            bool endsBlock = false;
            int tokenLength;
            if (m_inBlock) {
                if (m_token.isBlockCommentEnd(p)) {
                    tokenLength = static_cast<int>(m_token.getBlockCommentEnd().size());
                    endsBlock = true;
                } else {
                    // A quote inside a comment is one plain token. Read as a literal, an
                    // apostrophe in the comment could swallow the comment's end.
                    tokenLength = m_token.isQuote(p) ? 1 : RunLength(m_token, p, rest);
                }
            } else if (inLineComment) {
                tokenLength = RunLength(m_token, p, rest);
            } else if (m_token.isQuote(p)) {
                tokenLength = m_token.getQuotedLength(p, 1);
                literal = true;
            } else if (m_token.isLineCommentStart(p)) {
                inLineComment = true;
                comment = true;
                tokenLength = RunLength(m_token, p, rest);
            } else if (m_token.isBlockCommentStart(p)) {
                tokenLength = static_cast<int>(m_token.getBlockCommentStart().size());
                m_inBlock = true;
                comment = true;
            } else {
                tokenLength = RunLength(m_token, p, rest);
            }
            bool keyword = false;
            if (!literal) {
                int matched = 0;
                // Comments are looked up as well, but there a match changes only the token length,
                // because the comment colour is chosen first below. Literals are left out and keep
                // the text colour.
                if (m_token.getKeywordType(p, &matched, tokenLength) != 0 && matched > 0) {
                    tokenLength = matched;
                    keyword = true;
                }
            }
            // At least 1, so that the loop moves on whatever length the tokenizer gave; at most
            // rest, so that nothing past the row is read.
            tokenLength = std::max(1, std::min(tokenLength, rest));
            if (tokenLength == 1 && p[0] == u'\t') {
                m_out += u' ';
            } else {
                SetColor(comment ? m_colors.comment : keyword ? m_colors.keyword : m_colors.text);
                AppendEscaped(m_out, p, tokenLength);
            }
            if (endsBlock)
                m_inBlock = false;
            pos += tokenLength;
        }
    }

    void SetColor(COLORREF color)
    {
        // Neighbouring tokens of one colour share a tag: a name, a comma and another name add no
        // tag between them.
        if (color == m_current)
            return;
        m_current = color;
        m_out += u"</font><font color=\"#" + ColorDigits(color) + u"\">";
    }

    CStrToken& m_token;
    const SqlHtmlColors& m_colors;
    std::u16string m_out;
    COLORREF m_current = 0;
    bool m_inBlock = false;
};

} // namespace

std::u16string BuildSqlHtml(const CEditData& text, CStrToken& token, const SqlHtmlColors& colors)
{
    HtmlWriter writer(token, colors);
    return writer.Build(text);
}
