// The SQL text as HTML: markup characters become entities so that the fragment parses as
// well-formed markup and gives back the text; keywords, line and block comments get their
// colours, with a font tag only where the colour changes.
#include "document/sql_html.h"

#include "oracle/sql_str_token.h"
#include "platform/base/utf8.h"
#include "support/profile_sandbox.h"
#include "support/u16.h"
#include "text/edit_data.h"

#include <gtest/gtest.h>

#include <QString>
#include <QXmlStreamReader>

namespace {

// Turns short SQL texts into HTML and checks the result in two ways: parsed as XML to get the text
// back, and compared with exact strings. The fixture reads four keywords from a file in the
// sandbox, and one token object serves both the text buffer and the builder. Fixed colours keep
// the expected tags constant.
const SqlHtmlColors kColors{RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0xCD), 30720};

class SqlHtmlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_token.initSqlToken();
        const std::string path = m_sandbox.folder() + "keywords.txt";
        write_file_bytes(path, "select\nfrom\nwhere\nand\n");
        ASSERT_EQ(m_token.initDefaultKeyword(utf8_to_u16(path).c_str()), 0);
    }

    std::string Html(const char16_t* sql)
    {
        CEditData text;
        // The buffer gets a pointer to the fixture's token object, which outlives this local text.
        text.m_strToken = &m_token;
        text.SetText(sql);
        return to_utf8(BuildSqlHtml(text, m_token, kColors));
    }

    ProfileSandbox m_sandbox;
    CSQLStrToken m_token;
};

TEST_F(SqlHtmlTest, MarkupCharactersParseBackToTheText)
{
    const char16_t* sql = u"select a from t where a < 1 and b > 2 and c = '<b>\"&\"</b>'\n"
                          u"-- <i> & /* not a block\n"
                          u"/* a < b & \"c\"\n"
                          u"   'still comment' */ select '表' from dual";
    const std::string html = Html(sql);
    QXmlStreamReader reader(QString::fromStdString(html));
    QString text;
    // Collects the character data alone: tags drop out and the parser turns entities back into
    // characters, so what remains should be the SQL.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isCharacters())
            text += reader.text();
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << html;
    // The extra line end in front is the one written after the pre tag.
    EXPECT_EQ(text.toStdU16String(), u"\n" + std::u16string(sql));
    EXPECT_NE(html.find("&lt;b&gt;&quot;&amp;&quot;&lt;/b&gt;"), std::string::npos);
}

TEST_F(SqlHtmlTest, ColoursChangeOnlyAtKeywordsAndComments)
{
    struct Case {
        const char16_t* sql;
        const char* html;
    };
    const Case kCases[] = {
        {u"", "<table bgcolor=\"FFFFFF\" border=\"2\" cellpadding=\"4\" width=\"90%\"><td><pre>\n"
              "<font color=\"#000000\"></font></pre></td></table>\n"},
        {u"select x",
         "<table bgcolor=\"FFFFFF\" border=\"2\" cellpadding=\"4\" width=\"90%\"><td><pre>\n"
         "<font color=\"#000000\"></font><font color=\"#0000CD\">select</font>"
         "<font color=\"#000000\"> x</font></pre></td></table>\n"},
        {u"a<b --c\nd",
         "<table bgcolor=\"FFFFFF\" border=\"2\" cellpadding=\"4\" width=\"90%\"><td><pre>\n"
         "<font color=\"#000000\">a&lt;b </font><font color=\"#007800\">--c\n</font>"
         "<font color=\"#000000\">d</font></pre></td></table>\n"},
        {u"/* x\ny\n*/z\tw",
         "<table bgcolor=\"FFFFFF\" border=\"2\" cellpadding=\"4\" width=\"90%\"><td><pre>\n"
         "<font color=\"#000000\"></font><font color=\"#007800\">/* x\ny\n*/</font>"
         "<font color=\"#000000\">z w</font></pre></td></table>\n"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Html(c.sql), c.html) << to_utf8(c.sql);
}

} // namespace
