// The result text with an attached file: what is inserted reaches the file first, each line end
// converted to the file's own, and the text keeps what was inserted unchanged.
#include "document/log_edit_data.h"
#include "platform/base/utf8.h"
#include "support/profile_sandbox.h"
#include "support/u16.h"
#include "text/line_end.h"
#include "text/text_file.h"

#include <gtest/gtest.h>

namespace {

TEST(LogEditDataTest, AttachedFileTakesInsertedTextWithItsOwnLineEnds)
{
    ProfileSandbox sandbox;
    const std::string path = sandbox.folder() + "out.txt";
    CTextFile file;
    ASSERT_TRUE(file.Open(utf8_to_u16(path).c_str(), u"w", KANJI_CODE_UTF8N, LINE_END_CRLF));
    CLogEditData text;
    text.InsertText(u"before\n");
    text.AttachFile(&file);
    text.InsertText(u"a\rb\nc\r\nd");
    text.InsertText(u"");
    text.InsertText(u"表");
    text.DetachFile();
    text.InsertText(u"after");
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(read_file_bytes(path), "a\r\nb\r\nc\r\nd表");
    EXPECT_EQ(to_utf8(text.GetAllText().str()), "before\r\na\r\nb\r\nc\r\nd表after");
    EXPECT_EQ(text.GetLineCount(), 5);
}

} // namespace
