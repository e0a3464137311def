/*
 * Runs the Win32-shaped clipboard calls on top of Qt's clipboard and checks both sides, through
 * the calls themselves and through QMimeData. A write goes through open, empty, set and close in
 * that order, and its result is read after the close. Data travels as byte blocks in std::string:
 * clipboard_text_block packs UTF-16 text into one and clipboard_block_text reads it back up to the
 * first zero unit. The clipboard is shared by all the tests, so each one that reads contents first
 * puts its own there.
 */
#include "platform/ui/clipboard.h"

#include "support/qt_app.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// No window stands behind the handle, so it must not be used as one; the tests need only that 1
// and 2 differ.
HWND FakeOwner(int n)
{
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(n));
}

class ClipboardTest : public ::testing::Test {
protected:
    // Qt's clipboard exists only once there is an application object.
    void SetUp() override { EnsureTestApplication(); }
};

} // namespace

TEST_F(ClipboardTest, RegisteredNamesKeepTheirIds)
{
    UINT box = RegisterClipboardFormat(u"MIRET_EditCtrl_CF_IS_BOX_UNICODE");
    UINT tab = RegisterClipboardFormat(u"MIRET_EditCtrl_CF_TAB_IDX");
    // Registered formats start at 0xC000 on Win32, which keeps them apart from the predefined CF_
    // numbers.
    EXPECT_GE(box, 0xC000u);
    EXPECT_NE(box, tab);
    EXPECT_EQ(RegisterClipboardFormat(u"MIRET_EditCtrl_CF_IS_BOX_UNICODE"), box);
    EXPECT_EQ(RegisterClipboardFormat(u""), 0u);
    EXPECT_EQ(RegisterClipboardFormat(nullptr), 0u);
}

TEST_F(ClipboardTest, TextAndRegisteredFormatRoundTrip)
{
    UINT box = RegisterClipboardFormat(u"MIRET_EditCtrl_CF_IS_BOX_UNICODE");
    ASSERT_TRUE(OpenClipboard(FakeOwner(1)));
    EXPECT_FALSE(SetClipboardData(CF_UNICODETEXT, "x")) << "set before empty is not published";
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, clipboard_text_block(u"表\r\nb")));
    ASSERT_TRUE(SetClipboardData(box, clipboard_text_block(u"TRUE")));
    ASSERT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(box));
    // Windows would derive CF_TEXT from the Unicode text; here it is not offered.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(mime->text().toStdU16String(), u"表\r\nb");
    std::string block;
    // The private format is fetched by its id from the same mime data that carries the plain text.
    ASSERT_TRUE(clipboard_get_block(mime, box, &block));
    EXPECT_EQ(clipboard_block_text(block), u"TRUE");
}

TEST_F(ClipboardTest, OneOwnerAtATime)
{
    ASSERT_TRUE(OpenClipboard(FakeOwner(1)));
    EXPECT_FALSE(OpenClipboard(FakeOwner(2)));
    EXPECT_TRUE(CloseClipboard());
    // The first close ended the session, so a second close, an empty and a set all fail.
    EXPECT_FALSE(CloseClipboard());
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(SetClipboardData(CF_UNICODETEXT, clipboard_text_block(u"a")));
}

TEST_F(ClipboardTest, TextFromAnotherProgramHasNoMarker)
{
    // Set through Qt directly, as a foreign program's text would arrive, with no private format
    // beside it.
    QGuiApplication::clipboard()->setText(QStringLiteral("plain"));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(
        IsClipboardFormatAvailable(RegisterClipboardFormat(u"MIRET_EditCtrl_CF_IS_BOX_UNICODE")));
}

// In little-endian order 'a' and U+8000 are the bytes 61 00 00 80: two zeros side by side that
// belong to different units and must not end the text.
TEST_F(ClipboardTest, TextBlocksEndAtTheirFirstNul)
{
    // Units whose bytes hold zeros are text; only a whole zero unit ends it, wherever it falls.
    const std::u16string text = u"\u0100a\u8000\u00FF\uFF00表\u0001bcdefg";
    // The zero unit is tried at every position, from an empty text at 0 to just behind the last
    // character.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        std::u16string withNul = text.substr(0, cut) + u'\0' + u"tail";
        std::string block = clipboard_text_block(withNul);
        // A second block behind the first must stay unseen, like the "tail".
        block.append(clipboard_text_block(u"more"));
        EXPECT_EQ(clipboard_block_text(block), text.substr(0, cut)) << cut;

        ASSERT_TRUE(OpenClipboard(FakeOwner(1)));
        ASSERT_TRUE(EmptyClipboard());
        ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, block));
        ASSERT_TRUE(CloseClipboard());
        std::string back;
        ASSERT_TRUE(GetClipboardData(CF_UNICODETEXT, &back));
        EXPECT_EQ(clipboard_block_text(back), text.substr(0, cut)) << cut;
    }
    std::string odd = clipboard_text_block(u"ab");
    // Losing one byte halves the closing zero unit, so no whole one is left; the odd byte must not
    // become text.
    odd.resize(odd.size() - 1);
    EXPECT_EQ(clipboard_block_text(odd), u"ab") << "a block without a NUL is text to its end";
}

// Text written in place is the published text, and whichever of it and a text block was set
// last wins; an emptied or closed clipboard keeps neither.
TEST_F(ClipboardTest, TextWrittenInPlaceIsPublishedAsTheLastTextSet)
{
    // The size is in UTF-16 units, and the text is written without a terminator.
    auto inPlace = [](std::u16string_view text) {
        ClipboardText out(text.size());
        std::copy(text.begin(), text.end(), out.Data());
        return out;
    };
    EXPECT_FALSE(SetClipboardText(inPlace(u"shut"))) << "not open";
    ASSERT_TRUE(OpenClipboard(FakeOwner(1)));
    EXPECT_FALSE(SetClipboardText(inPlace(u"early"))) << "set before empty";
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, clipboard_text_block(u"block")));
    ASSERT_TRUE(SetClipboardText(inPlace(u"表\tb\r\n")));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->text().toStdU16String(), u"表\tb\r\n");

    ASSERT_TRUE(OpenClipboard(FakeOwner(1)));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(SetClipboardText(inPlace(u"dropped")));
    ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, clipboard_text_block(u"block")));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->text().toStdU16String(), u"block");

    ASSERT_TRUE(OpenClipboard(FakeOwner(1)));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(SetClipboardText(inPlace(u"emptied")));
    // The second empty drops the pending text, and the empty string set after it is what gets
    // published.
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(SetClipboardText(inPlace(u"")));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->text().toStdU16String(), u"");
}
