// The Help menu's documents as the program finds them beside its binary: both are there as
// UTF-8 text with LF line ends, and every example line of regexp.txt holds for the engine, so
// that the document cannot drift from the code.
#include "platform/base/file_utils.h"
#include "platform/base/utf8.h"
#include "support/profile_sandbox.h"
#include "support/u16.h"
#include "text/regex/regex.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string ReadHelpDocument(const char* name)
{
    return read_file_bytes(u16_to_utf8(GetAppFolder().str()) + "doc/" + name);
}

// Examples write a line break inside 「」 as ↵.
std::u16string DocExampleText(std::u16string text)
{
    for (size_t at = text.find(u'↵'); at != std::u16string::npos; at = text.find(u'↵', at))
        text[at] = u'\n';
    return text;
}

std::vector<std::u16string> DocExampleFields(const std::u16string& line)
{
    std::vector<std::u16string> fields;
    for (size_t open = line.find(u'「'); open != std::u16string::npos;
         open = line.find(u'「', open)) {
        const size_t close = line.find(u'」', open + 1);
        if (close == std::u16string::npos)
            break;
        fields.push_back(line.substr(open + 1, close - open - 1));
        open = close + 1;
    }
    return fields;
}

// The first match of pattern in text, or a note saying why there is none.
std::u16string DocFirstMatch(rx_pattern* pattern, const std::u16string& text)
{
    int index = 0;
    int length = 0;
    const int rc = rx_search_string(pattern, text.c_str(), 0, &index, &length);
    if (rc != RX_FOUND)
        return u"<search result " + utf8_to_u16(std::to_string(rc)) + u">";
    return text.substr(static_cast<size_t>(index), static_cast<size_t>(length));
}

std::u16string DocReplaceAll(rx_pattern* pattern, const std::u16string& tmpl,
                             const std::u16string& text)
{
    rx_replace_args args{tmpl.c_str(), 1, nullptr, 0, nullptr, nullptr, 0};
    WCHAR* result = rx_replace_string(&args, pattern, text.c_str());
    if (result == nullptr)
        return u"<failed>";
    std::u16string out(result);
    if (result != text.c_str())
        std::free(result);
    return out;
}

// One example line, in one of four forms:
//   「pattern」 は 「text」 の 「match」 に一致
//   「pattern」 は 「text」 に一致しない
//   「pattern」 は不正なパターン
//   「pattern」 を 「template」 に置換: 「text」 → 「result」
void CheckDocExample(const std::u16string& line)
{
    const std::vector<std::u16string> f = DocExampleFields(line);
    const bool invalid = line.ends_with(u"は不正なパターン");
    const bool noMatch = line.ends_with(u"に一致しない");
    const bool match = !noMatch && line.ends_with(u"に一致");
    const bool replace = line.find(u"に置換:") != std::u16string::npos;
    const size_t wanted = invalid ? 1 : noMatch ? 2 : match ? 3 : replace ? 4 : 0;
    ASSERT_TRUE(wanted != 0 && f.size() == wanted) << "not an example form";
    RxPatternPtr pattern(rx_compile(f[0].c_str(), 0));
    if (invalid) {
        EXPECT_TRUE(pattern == nullptr) << "compiles";
        return;
    }
    ASSERT_TRUE(pattern != nullptr) << "does not compile";
    if (replace)
        EXPECT_EQ(to_utf8(DocReplaceAll(pattern.get(), f[1], DocExampleText(f[2]))),
                  to_utf8(DocExampleText(f[3])));
    else if (noMatch)
        EXPECT_EQ(rx_match_string(pattern.get(), DocExampleText(f[1]).c_str()), RX_NOT_FOUND);
    else
        EXPECT_EQ(to_utf8(DocFirstMatch(pattern.get(), DocExampleText(f[1]))),
                  to_utf8(DocExampleText(f[2])));
}

TEST(HelpDocumentTest, BothDocumentsReachTheProgramFolderAsUtf8WithLineFeeds)
{
    for (const char* name : {"command.txt", "regexp.txt"}) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadHelpDocument(name);
        ASSERT_FALSE(bytes.empty());
        size_t invalid = 0;
        utf8_to_u16(bytes, &invalid);
        EXPECT_EQ(invalid, 0u);
        EXPECT_EQ(bytes.find('\r'), std::string::npos);
        EXPECT_EQ(bytes.back(), '\n');
    }
}

TEST(HelpDocumentTest, EveryRegexExampleHoldsForTheEngine)
{
    const std::u16string text = utf8_to_u16(ReadHelpDocument("regexp.txt"));
    int examples = 0;
    int lineNumber = 0;
    for (size_t from = 0; from < text.size();) {
        size_t end = text.find(u'\n', from);
        if (end == std::u16string::npos)
            end = text.size();
        std::u16string line = text.substr(from, end - from);
        from = end + 1;
        ++lineNumber;
        line.erase(0, line.find_first_not_of(u' '));
        // A line that starts like an example but is not written as one would go unchecked.
        if (line.rfind(u"例", 0) != 0 || line.find(u'「') == std::u16string::npos)
            continue;
        SCOPED_TRACE("regexp.txt line " + std::to_string(lineNumber) + ": " + to_utf8(line));
        ASSERT_EQ(line.rfind(u"例: ", 0), 0u) << "an example starts with 例: and a blank";
        CheckDocExample(line);
        ++examples;
    }
    EXPECT_GT(examples, 0);
}

} // namespace
