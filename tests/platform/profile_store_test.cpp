/*
 * Writes settings through the profile calls, then checks what reads back and which bytes and
 * permissions are left on disk. Values go to the user store until use_ini makes the sandbox's ini
 * file the target, so a test calls it before the profile calls meant for that file. The two
 * targets differ in the names and texts they take, in what deleting a missing entry returns and in
 * how they treat file permissions. Several tests put raw bytes in the file first, to fix the
 * encoding and layout that the calls meet.
 */
#include "platform/base/profile_store.h"

#include "platform/base/utf8.h"

#include "support/profile_sandbox.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

std::u16string u16(const CString& s)
{
    return s.str();
}

// Gives the nine permission bits. The zeroed struct makes a missing file read as 0.
mode_t file_mode(const std::string& path)
{
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

// Builds the bytes of a UTF-16 file: the mark FF FE, then each unit with its low byte first. 表
// (U+8868) becomes 68 88.
std::string utf16le(const std::u16string& s)
{
    std::string b = "\xFF\xFE";
    for (char16_t c : s) {
        b += static_cast<char>(c & 0xFF);
        b += static_cast<char>(c >> 8);
    }
    return b;
}

// gtest builds a new fixture object for each test, so no test sees another's sandbox object.
class ProfileStore : public ::testing::Test {
protected:
    void use_ini() { profile_set_target(nullptr, utf8_to_u16(box.ini_file()).c_str()); }
    ProfileSandbox box;
};

} // namespace

TEST_F(ProfileStore, UserStoreKeepsAnyTextWithCaseBlindNamesPrivatelyOnDisk)
{
    EXPECT_TRUE(WriteProfileInt(u"GRID", u"GRID_TEXT_COLOR", 0x123456));
    EXPECT_TRUE(WriteProfileString(u"SHORTCUT_SQL", u"SQL-0", u"select 1\r\nfrom dual;\n表"));
    EXPECT_TRUE(WriteProfileString(u"Odd]Section", u"[key=with;specials\\", u" padded "));
    EXPECT_EQ(profile_user_store_path(), utf8_to_u16(box.user_store_file()));
    EXPECT_EQ(file_mode(box.user_store_file()), 0600u);
    EXPECT_EQ(file_mode(box.folder() + "config"), 0700u);
    // Loosened on purpose: the next write has to bring the store back to 0600.
    chmod(box.user_store_file().c_str(), 0644);
    EXPECT_TRUE(WriteProfileInt(u"GRID", u"OTHER", 1));
    EXPECT_EQ(file_mode(box.user_store_file()), 0600u);

    // Another writer's copy of the file is read afresh.
    write_file_bytes(box.user_store_file() + ".copy", read_file_bytes(box.user_store_file()));
    std::filesystem::remove(box.user_store_file());
    // With the file gone the default comes back, so a value written earlier in this process is not
    // answered from memory.
    EXPECT_EQ(GetProfileInt(u"grid", u"grid_text_color", 7), 7);
    write_file_bytes(box.user_store_file(), read_file_bytes(box.user_store_file() + ".copy"));

    EXPECT_EQ(GetProfileInt(u"grid", u"grid_text_color", 7), 0x123456);
    EXPECT_EQ(u16(GetProfileString(u"Shortcut_Sql", u"sql-0")), u"select 1\r\nfrom dual;\n表");
    EXPECT_EQ(u16(GetProfileString(u"odd]section", u"[KEY=with;specials\\")), u" padded ");
    EXPECT_EQ(GetProfileInt(u"GRID", u"MISSING", -1), -1);
    EXPECT_EQ(u16(GetProfileString(u"NONE", u"X", u"dflt")), u"dflt");
    EXPECT_EQ(u16(GetProfileString(u"NONE", u"X")), u"");
    // A string read as a number, as the ini file would give it.
    EXPECT_TRUE(WriteProfileString(u"GRID", u"TEXT", u"42"));
    EXPECT_EQ(GetProfileInt(u"GRID", u"TEXT", 0), 42);
}

TEST_F(ProfileStore, DeletingFollowsTheRegistryInTheUserStoreAndTheIniFileElsewhere)
{
    ASSERT_TRUE(WriteProfileInt(u"S", u"A", 1));
    ASSERT_TRUE(WriteProfileInt(u"S", u"B", 2));
    EXPECT_TRUE(WriteProfileString(u"s", u"a", nullptr));
    EXPECT_EQ(GetProfileInt(u"S", u"A", -1), -1);
    // In the user store, deleting an entry or section that is not there fails.
    EXPECT_FALSE(WriteProfileString(u"S", u"A", nullptr));
    EXPECT_FALSE(WriteProfileString(u"NOSECTION", u"A", nullptr));
    EXPECT_TRUE(WriteProfileString(u"S", nullptr, nullptr));
    EXPECT_EQ(GetProfileInt(u"S", u"B", -1), -1);
    EXPECT_FALSE(WriteProfileString(u"S", nullptr, nullptr));

    use_ini();
    ASSERT_TRUE(WriteProfileInt(u"S", u"A", 1));
    EXPECT_TRUE(WriteProfileString(u"S", u"A", nullptr));
    // In the ini file the same repeated delete succeeds, as does deleting a section that never
    // existed.
    EXPECT_TRUE(WriteProfileString(u"S", u"A", nullptr));
    EXPECT_TRUE(WriteProfileString(u"NOSECTION", nullptr, nullptr));
}

TEST_F(ProfileStore, IniValuesAreReadThePlatformWay)
{
    // Code page 932 with comments, blanks, quotes, a repeated key and section, and CR LF.
    write_file_bytes(box.ini_file(),
                     "; comment=1\r\n"
                     "  [ App ]  \r\n"
                     " Name = \"quoted value\" \r\n"
                     "Single='x'\r\n"
                     "Half=\"x\r\n"
                     "J=\x95\x5c\x8e\xa6\r\n" // 表示
                     "name=second\r\n"
                     "Plain\r\n"
                     "[NUM]\n"
                     "a= 12abc\nb=0x1F\nc=-5\nd=\ne=abc\nf=4294967295\ng=+7\nh=0XfF\n"
                     "[app]\r\n"
                     "Late=1\r\n");
    use_ini();
    // The first of two entries with the same name wins, so "second" is never seen. One matching
    // pair of quotes, double or single, is taken off; a lone opening quote stays.
    EXPECT_EQ(u16(GetProfileString(u"APP", u"NAME")), u"quoted value");
    EXPECT_EQ(u16(GetProfileString(u"app", u"single")), u"x");
    EXPECT_EQ(u16(GetProfileString(u"app", u"half")), u"\"x");
    // The second byte of 表 in code page 932 is 5C, the backslash, so the bytes must be decoded as
    // pairs and not one by one.
    EXPECT_EQ(u16(GetProfileString(u"app", u"J")), u"表示");
    // A line without an equals sign is no entry, and neither is one behind a semicolon, so both
    // give the default.
    EXPECT_EQ(u16(GetProfileString(u"app", u"Plain", u"none")), u"none");
    EXPECT_EQ(u16(GetProfileString(u"app", u"comment", u"none")), u"none");

    struct Case {
        const char16_t* key;
        int expected;
    };
    // Reading stops at the first character that is no digit, so "12abc" gives 12. An empty value
    // gives the default 99 like a missing key, but text without digits gives 0. 4294967295 is 2^32
    // - 1 and wraps to -1.
    const Case kCases[] = {
        {u"a", 12}, {u"b", 31}, {u"c", -5},  {u"d", 99},       {u"e", 0},
        {u"f", -1}, {u"g", 7},  {u"h", 255}, {u"missing", 99},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(GetProfileInt(u"NUM", c.key, 99), c.expected) << to_utf8(c.key);
}

TEST_F(ProfileStore, IniWritesKeepTheFileItsLinesAndItsCodePage)
{
    write_file_bytes(box.ini_file(), "; kept\r\n[App]\r\nName = \"q\" \r\n\r\n[Other]\r\nx=1\r\n");
    chmod(box.ini_file().c_str(), 0644);
    use_ini();
    ASSERT_TRUE(WriteProfileString(u"app", u"New", u"表"));
    ASSERT_TRUE(WriteProfileInt(u"Third", u"n", -3));
    // The new entry goes after the section's last entry and before the blank line, and a new
    // section goes at the end. Untouched lines keep their quotes, trailing blanks and spelling.
    EXPECT_EQ(read_file_bytes(box.ini_file()),
              "; kept\r\n[App]\r\nName = \"q\" \r\nNew=\x95\x5c\r\n\r\n[Other]\r\nx=1\r\n"
              "[Third]\r\nn=-3\r\n");
    // Unlike the user store, an existing ini file keeps the permissions it had.
    EXPECT_EQ(file_mode(box.ini_file()), 0644u);

    // A text code page 932 cannot hold turns the file into UTF-16 instead of losing it.
    ASSERT_TRUE(WriteProfileString(u"App", u"Emoji", u"a😀"));
    std::string bytes = read_file_bytes(box.ini_file());
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // substr(2) drops the mark, which stands only at the start of the file. Finding this line
    // shows that the earlier text was converted along with the new one.
    EXPECT_NE(bytes.find(utf16le(u"New=表\r\n").substr(2)), std::string::npos);
    EXPECT_EQ(u16(GetProfileString(u"App", u"Emoji")), u"a😀");
    EXPECT_EQ(u16(GetProfileString(u"App", u"Name")), u"q");

    // Nothing that would break the file's lines is written.
    EXPECT_FALSE(WriteProfileString(u"App", u"Name", u"two\nlines"));
    // A bracket would end the section header early, an equals sign would split the key, and a
    // leading semicolon would turn the entry into a comment. The user store takes such names.
    EXPECT_FALSE(WriteProfileString(u"A]pp", u"k", u"v"));
    EXPECT_FALSE(WriteProfileString(u"App", u"k=v", u"v"));
    EXPECT_FALSE(WriteProfileString(u"App", u";k", u"v"));
    EXPECT_EQ(read_file_bytes(box.ini_file()), bytes);
}

TEST_F(ProfileStore, MarkedIniFilesAreReadAndWrittenBackInTheirOwnForm)
{
    const std::u16string text = u"[App]\r\nName=表示\r\n";
    auto utf16be = [](const std::u16string& s) {
        std::string b = "\xFE\xFF";
        for (char16_t c : s) {
            b += static_cast<char>(c >> 8);
            b += static_cast<char>(c & 0xFF);
        }
        return b;
    };
    auto utf8_marked = [](const std::u16string& s) { return "\xEF\xBB\xBF" + to_utf8(s); };
    struct Case {
        const char* form;
        std::string (*encode)(const std::u16string&);
    };
    // The unary plus turns a lambda without captures into the plain function pointer that encode
    // holds.
    const Case kCases[] = {{"UTF-16LE", utf16le}, {"UTF-16BE", +utf16be}, {"UTF-8", +utf8_marked}};
    for (const auto& c : kCases) {
        write_file_bytes(box.ini_file(), c.encode(text));
        use_ini();
        EXPECT_EQ(u16(GetProfileString(u"app", u"name")), u"表示") << c.form;
        ASSERT_TRUE(WriteProfileString(u"App", u"New", u"a😀")) << c.form;
        // The whole file is compared, so the mark and byte order must survive the rewrite. The
        // emoji covers a surrogate pair in UTF-16 and a four-byte sequence in UTF-8.
        EXPECT_EQ(read_file_bytes(box.ini_file()), c.encode(text + u"New=a😀\r\n")) << c.form;
    }
}

TEST_F(ProfileStore, NewIniFileIsUtf16AndPrivate)
{
    use_ini();
    ASSERT_TRUE(WriteProfileInt(u"APPLICATION", u"USE_INI_FILE", 1));
    // With no file to take a form from, the first write makes a marked UTF-16 file with CR LF line
    // ends.
    EXPECT_EQ(read_file_bytes(box.ini_file()), utf16le(u"[APPLICATION]\r\nUSE_INI_FILE=1\r\n"));
    EXPECT_EQ(file_mode(box.ini_file()), 0600u);
}

TEST_F(ProfileStore, BatchWritesEachFileOnceAtItsEnd)
{
    {
        CProfileBatch outer;
        {
            CProfileBatch inner;
            EXPECT_TRUE(WriteProfileInt(u"S", u"A", 1));
        }
        EXPECT_TRUE(WriteProfileInt(u"S", u"B", 2));
        // The end of the inner batch writes nothing; only the outermost one does. Until then reads
        // already see the pending values.
        EXPECT_FALSE(std::filesystem::exists(box.user_store_file()));
        EXPECT_EQ(GetProfileInt(u"S", u"A", 0), 1);
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_EQ(read_file_bytes(box.user_store_file()), "[S]\nA=1\nB=2\n");
}

TEST_F(ProfileStore, FailedWriteIsReportedAndNotRemembered)
{
    // The store's folder cannot be made: its parent is a file.
    write_file_bytes(box.folder() + "config", "x");
    EXPECT_FALSE(WriteProfileInt(u"S", u"A", 1));
    EXPECT_EQ(GetProfileInt(u"S", u"A", -1), -1);
    {
        CProfileBatch batch;
        // Inside a batch a write is only held, so it succeeds even here; the failure comes out at
        // Commit, and the held value is then dropped.
        EXPECT_TRUE(WriteProfileInt(u"S", u"A", 1));
        EXPECT_FALSE(batch.Commit());
    }
    EXPECT_EQ(GetProfileInt(u"S", u"A", -1), -1);
}

TEST_F(ProfileStore, OversizedFileIsNeitherReadNorReplaced)
{
    use_ini();
    write_file_bytes(box.ini_file(), "[S]\r\nA=1\r\n");
    // The added bytes are zeros, so A=1 still stands at the start; the size alone makes the read
    // give its default and the write fail.
    std::filesystem::resize_file(box.ini_file(), 17u * 1024 * 1024);
    EXPECT_EQ(GetProfileInt(u"S", u"A", -1), -1);
    EXPECT_FALSE(WriteProfileInt(u"S", u"B", 2));
    EXPECT_EQ(std::filesystem::file_size(box.ini_file()), 17u * 1024 * 1024);
}

TEST_F(ProfileStore, BinaryValuesUseThePlatformLetters)
{
    const BYTE data[] = {0x00, 0x1F, 0xA5, 0xFF};
    ASSERT_TRUE(WriteProfileBinary(u"Bar", u"State", data, 4));
    // Each byte becomes two letters, A for 0 up to P for 15, low half first: 0x1F gives P then B,
    // and 0xA5 gives F then K.
    EXPECT_EQ(u16(GetProfileString(u"Bar", u"State")), u"AAPBFKPP");
    std::vector<BYTE> back;
    ASSERT_TRUE(GetProfileBinary(u"Bar", u"State", &back));
    EXPECT_EQ(back, std::vector<BYTE>(data, data + 4));

    // An odd number of letters and a letter past P are both refused, and the output is emptied,
    // not left with the earlier four bytes.
    for (const char16_t* bad : {u"ABC", u"AZ"}) {
        ASSERT_TRUE(WriteProfileString(u"Bar", u"State", bad));
        EXPECT_FALSE(GetProfileBinary(u"Bar", u"State", &back)) << to_utf8(bad);
        EXPECT_TRUE(back.empty());
    }
    EXPECT_FALSE(GetProfileBinary(u"Bar", u"Missing", &back));
}

TEST_F(ProfileStore, SectionListsItsEntriesInOrder)
{
    write_file_bytes(box.ini_file(), "[A]\r\nk1=v1\r\n;c\r\nK2 = v2\r\n[B]\r\nk3=v3\r\n");
    use_ini();
    auto entries = profile_read_section(u"a");
    // The comment line is skipped and the list ends at [B]. Keys keep the file's own spelling, and
    // blanks around the equals sign are dropped.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, u"k1");
    EXPECT_EQ(entries[1].key, u"K2");
    EXPECT_EQ(entries[1].value, u"v2");
    EXPECT_TRUE(profile_read_section(u"none").empty());
}
