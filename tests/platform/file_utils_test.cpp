// Path helpers on Linux paths: trailing separators, parents, on-disk spelling, existence,
// folder chains with their failure message, extensions and the program's version.
#include <gtest/gtest.h>

#include "platform/base/file_utils.h"
#include "platform/base/msg_buf.h"
#include "platform/base/utf8.h"
#include "support/u16.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fresh folder for one test, removed with everything in it when the object goes. path() serves
// the POSIX and stream calls, u16() the helpers under test.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp writes the chosen name over the six X's, so the template has to be a writable
        // array.
        char tmpl[] = "/tmp/tarnwick_files_XXXXXX";
        path_ = mkdtemp(tmpl);
    }
    ~TempFolder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    std::u16string u16() const { return utf8_to_u16(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Runs a helper that edits its buffer in place on a copy of s. The string keeps its size when the
// helper cuts the text short, so the result is read only up to the first zero: "/a/b/" comes back
// as "/a/b".
std::u16string apply(void (*fn)(WCHAR*), std::u16string s)
{
    s.push_back(0);
    fn(s.data());
    return std::u16string(s.c_str());
}

TEST(FileUtils, TrailingSeparatorAndParentFolder)
{
    struct Case {
        const char16_t* path;
        const char16_t* without_slash;
        const char16_t* parent;
        int parent_result;
    };
    // The root keeps its slash and is its own parent. A bare name such as "a" has no parent to cut
    // to, so it stays as it is and gives 1, while the empty path gives 0.
    const Case cases[] = {
        {u"/a/b/", u"/a/b", u"/a", 0},
        {u"/a", u"/a", u"/", 0},
        {u"/", u"/", u"/", 0},
        {u"a", u"a", u"a", 1},
        {u"a/b", u"a/b", u"a", 0},
        {u"", u"", u"", 0},
        {u"/a/\U0001F600", u"/a/\U0001F600", u"/a", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(apply(RemoveTrailingBackslash, c.path), c.without_slash) << to_utf8(c.path);
        std::u16string p(c.path);
        p.push_back(0);
        EXPECT_EQ(GetParentFolder(p.data()), c.parent_result) << to_utf8(c.path);
        EXPECT_EQ(std::u16string(p.c_str()), c.parent) << to_utf8(c.path);
    }
}

TEST(FileUtils, ExtensionsIgnoreLetterCase)
{
    struct Case {
        const char16_t* path;
        const char16_t* ext;
        int expected;
    };
    // Only the end of the last name counts: the folder in "/a.txt/x" gives no match, "x.tar.txt"
    // matches by its final part, and "x.txtx" fails because the whole extension is compared.
    const Case cases[] = {
        {u"x.TXT", u".txt", 1},        {u"/a/x.csv", u".txt", 0}, {u"/a.txt/x", u".txt", 0},
        {u"/a/x.tar.txt", u".txt", 1}, {u"x.txtx", u".txt", 0},   {u"x", u".txt", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsFileExtension(c.path, c.ext), c.expected) << to_utf8(c.path);
}

TEST(FileUtils, ExistenceAndExactSpelling)
{
    TempFolder tmp;
    ASSERT_EQ(mkdir((tmp.path() + "/Data").c_str(), 0700), 0);
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // checks below.
    std::ofstream(tmp.path() + "/Data/Report.TXT") << "x";
    std::u16string root = tmp.u16();

    EXPECT_EQ(DirectoryExists((root + u"/Data/").c_str()), 1);
    EXPECT_EQ(DirectoryExists((root + u"/Data/Report.TXT").c_str()), 0);
    EXPECT_EQ(DirectoryExists(u""), 0);
    EXPECT_EQ(DirectoryExists(u"/"), 1);
    EXPECT_EQ(FileExists((root + u"/Data/Report.TXT").c_str()), 1);
    EXPECT_EQ(FileExists((root + u"/Data").c_str()), 0);

    WCHAR out[1024];
    // The walk stops at Report.TXT, a file, and still succeeds with "/more" dropped. A name
    // missing from a folder, a relative path or a buffer too small for the result gives 0.
    ASSERT_EQ(GetExactPath((root + u"/data/report.txt/more").c_str(), out, 1024), 1);
    EXPECT_EQ(std::u16string(out), root + u"/Data/Report.TXT");
    EXPECT_EQ(GetExactPath((root + u"/data/missing").c_str(), out, 1024), 0);
    EXPECT_EQ(GetExactPath(u"relative/path", out, 1024), 0);
    EXPECT_EQ(GetExactPath((root + u"/Data").c_str(), out, 4), 0);
}

TEST(FileUtils, CreateDirectoriesMakesTheChainAndReportsTheWholePath)
{
    TempFolder tmp;
    std::u16string chain = tmp.u16() + u"/a/b/c";
    EXPECT_EQ(CreateDirectories(chain.c_str()), 0);
    EXPECT_EQ(DirectoryExists(chain.c_str()), 1);
    // A chain that already exists counts as success.
    EXPECT_EQ(CreateDirectories(chain.c_str()), 0);

    std::ofstream(tmp.path() + "/file") << "x";
    std::u16string blocked = tmp.u16() + u"/file/sub/deeper";
    // Emptied first, so the text compared below can only come from this call. It names the whole
    // path asked for, not just the folder that could not be made.
    g_msg_buf[0] = 0;
    EXPECT_EQ(CreateDirectories(blocked.c_str()), 1);
    EXPECT_EQ(std::u16string(g_msg_buf), u"ディレクトリが作成できません(" + blocked + u")");
}

TEST(FileUtils, OnlyTheProgramCarriesAVersion)
{
    CString folder = GetAppFolder();
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_EQ(folder[folder.GetLength() - 1], u'/');

    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    std::u16string exe = utf8_to_u16(std::string(self, static_cast<size_t>(n)));
    // Nines show up if a call leaves its outputs alone: the version would then differ from the
    // program's own, and the last sum would not be 0.
    WORD v[4] = {9, 9, 9, 9};
    EXPECT_EQ(GetFileVersion(exe.c_str(), &v[0], &v[1], &v[2], &v[3]), 1);
    CString expected;
    expected.Format(u"%u.%u.%u.%u", unsigned{v[0]}, unsigned{v[1]}, unsigned{v[2]}, unsigned{v[3]});
    EXPECT_EQ(GetAppVersionString().str(), expected.str());

    EXPECT_EQ(GetFileVersion(u"/bin/sh", &v[0], &v[1], &v[2], &v[3]), 0);
    EXPECT_EQ(v[0] + v[1] + v[2] + v[3], 0);
}

} // namespace
