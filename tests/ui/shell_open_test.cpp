/*
 * Checks which addresses ShellExecute passes on to the opener, and what ShellOpenDocument answers
 * when no program can open a file. The first test swaps in an opener that only collects addresses,
 * so no browser starts; the second changes PATH and the Qt message handler. All three are
 * process-wide and are put back for later tests.
 */
#include "platform/ui/shell_open.h"

#include "support/qt_app.h"
#include "support/u16.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <vector>

TEST(ShellOpen, OpensOnlyWebAndMailAddresses)
{
    struct Case {
        const char16_t* text;
        const char16_t* opened; // null: refused
    };
    const Case kCases[] = {
        {u"http://example.com/a?b=1", u"http://example.com/a?b=1"},
        {u"HTTPS://example.com", u"HTTPS://example.com"},
        {u"ftp://host/file", u"ftp://host/file"},
        {u"mailto:a@example.com", u"mailto:a@example.com"},
        {u"www.example.com", u"http://www.example.com"},
        {u"file:///etc/passwd", nullptr},
        {u"javascript:alert(1)", nullptr},
        {u"/bin/sh", nullptr},
        {u"http://a b", nullptr},
        {u"http://", nullptr},
        {u"calc.exe", nullptr},
    };
    std::vector<std::u16string> opened;
    ShellOpener previous = shell_open_set_opener([&](const std::u16string& address) {
        opened.push_back(address);
        return true;
    });
    for (const Case& c : kCases) {
        opened.clear();
        INT_PTR result = ShellExecute(nullptr, u"open", c.text, nullptr, nullptr, SW_SHOWNORMAL);
        if (c.opened == nullptr) {
            // By the ShellExecute convention a result above 32 is success, and 32 or less is an
            // error code.
            EXPECT_LE(result, 32) << to_utf8(c.text);
            EXPECT_TRUE(opened.empty()) << to_utf8(c.text);
        } else {
            EXPECT_GT(result, 32) << to_utf8(c.text);
            ASSERT_EQ(opened.size(), 1u) << to_utf8(c.text);
            EXPECT_EQ(opened[0], c.opened);
        }
    }
    // The same address is refused once it comes with parameters or with a verb other than open.
    EXPECT_LE(ShellExecute(nullptr, u"open", u"http://x.org", u"--flag", nullptr, SW_SHOWNORMAL),
              32);
    EXPECT_LE(ShellExecute(nullptr, u"runas", u"http://x.org", nullptr, nullptr, SW_SHOWNORMAL),
              32);
    shell_open_set_opener(previous);
}

// A desktop with no program to open files with (no xdg-open on the path) answers "no
// association" at once, so that the caller opens the file itself, and nothing is said on the
// console about a launcher it could not find.
TEST(ShellOpen, DocumentWithoutADesktopOpenerIsNoAssociation)
{
    EnsureTestApplication();
    // Static because a Qt message handler is a plain function pointer: the lambda can capture
    // nothing, but it can reach a static.
    static QStringList said;
    said.clear();
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // An empty folder as the whole search path means that no launcher can be found.
    qputenv("PATH", empty.path().toLocal8Bit());
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { said << text; });
    const INT_PTR result = ShellOpenDocument(empty.path().toStdU16String() + u"/command.txt");
    qInstallMessageHandler(previous);
    qputenv("PATH", path);
    EXPECT_EQ(result, SE_ERR_NOASSOC);
    EXPECT_TRUE(said.isEmpty()) << said.join(u'\n').toStdString();
}
