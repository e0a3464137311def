// Saved connections: the section CONNECT_INFO round trip with deletion, older stores, look-up,
// the list-view rows and the stored form of passwords.
#include "app/connect_info.h"

#include "app/password_scramble.h"
#include "app/settings_store.h"
#include "oracle/oci_result.h"
#include "platform/base/profile_store.h"
#include "platform/ui/list_ctrl.h"
#include "support/profile_sandbox.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace {

// Checks the saved connections by building entries with Entry, saving them through a
// CConnectInfoList, then reading the raw keys or loading a second list. Entries hold their
// password scrambled in memory as well as in the store, so a test compares plain text only after
// unscramble_password. Tests that touch the store make a ProfileSandbox before their first write,
// and the last one then switches the store to an ini file. The look-up test works on a list in
// memory alone.
std::unique_ptr<CConnectInfo> Entry(const CString& user, const CString& password,
                                    int mode = CONNECT_MODE_NORMAL)
{
    return std::make_unique<CConnectInfo>(user, u"DEMO", scramble_password(password), mode, 0,
                                          u"notes of " + user, 0, kConnectInfoWhite,
                                          kConnectInfoWhite);
}

TEST(ConnectInfo, DeletingAConnectionLeavesNoneOfItsKeys)
{
    ProfileSandbox sandbox;
    CConnectInfoList list;
    list.Add(Entry(u"SCOTT", u"tiger"));
    list.Add(Entry(u"HR", u"h-pass"));
    list.Add(Entry(u"SYS", u"s3cret", CONNECT_MODE_SYSDBA));
    ASSERT_EQ(list.Save(), 1);
    // This key shares the section and the USER- prefix with the list's numbered keys, so a Save
    // that cleared by prefix or wiped the section would lose it.
    WriteProfileString(u"CONNECT_INFO", u"USER-CUR", u"HR");

    CConnectInfoList loaded;
    loaded.Load();
    ASSERT_EQ(loaded.GetCount(), 3);
    EXPECT_EQ(unscramble_password(loaded.GetAt(2)->m_password), u"s3cret");
    // Removing HR at 1 moves SYS from 2 to 1, so every key ending in -2 is now left over.
    loaded.RemoveAt(1);
    ASSERT_EQ(loaded.Save(), 1);

    for (const profile_entry& entry : profile_read_section(u"CONNECT_INFO"))
        EXPECT_EQ(entry.key.find(u"-2"), std::u16string::npos) << "left behind";
    // Had Save only written the two remaining entries, the removed slot would still hold a
    // password here.
    EXPECT_TRUE(GetProfileString(u"CONNECT_INFO", u"PASSWD-2").IsEmpty());
    EXPECT_EQ(GetProfileString(u"CONNECT_INFO", u"USER-CUR"), u"HR") << "not the list's";
    CConnectInfoList again;
    again.Load();
    ASSERT_EQ(again.GetCount(), 2);
    EXPECT_EQ(again.GetAt(1)->m_user, u"SYS");
    EXPECT_EQ(again.GetAt(1)->GetModeText(), u"SYSDBA");
    EXPECT_EQ(GetProfileInt(u"CONNECT_INFO", u"ENCODE_VER", 0), 2);
}

TEST(ConnectInfo, OlderSectionLoadsAndSavesInTheCurrentForm)
{
    ProfileSandbox sandbox;
    // No ENCODE_VER is written, which marks the section as an older one with plain passwords.
    // Entry 1 gets only a mode, so its other fields must come from defaults.
    WriteProfileInt(u"CONNECT_INFO", u"COUNT", 2);
    WriteProfileString(u"CONNECT_INFO", u"USER-0", u"SCOTT");
    WriteProfileString(u"CONNECT_INFO", u"PASSWD-0", u"tiger");
    WriteProfileInt(u"CONNECT_INFO", u"CONNECT_MODE-1", 3); // an unknown mode stays as it is
    CConnectInfoList list;
    list.Load();
    ASSERT_EQ(list.GetCount(), 2);
    // Load scrambles the plain password at once, so the list holds one form whatever the age of
    // the store.
    EXPECT_NE(list.GetAt(0)->m_password, u"tiger");
    EXPECT_EQ(unscramble_password(list.GetAt(0)->m_password), u"tiger");
    EXPECT_TRUE(list.GetAt(1)->m_user.IsEmpty());
    EXPECT_EQ(list.GetAt(1)->m_connectMode, 3);
    EXPECT_TRUE(list.GetAt(1)->GetModeText().IsEmpty());
    EXPECT_EQ(list.GetAt(1)->m_gridBgColor, kConnectInfoWhite);
    list.Save();
    EXPECT_NE(GetProfileString(u"CONNECT_INFO", u"PASSWD-0"), u"tiger") << "no plain text kept";
}

TEST(ConnectInfo, FindIgnoresCaseButNotModeOrOci7)
{
    CConnectInfoList list;
    // The SYSDBA entry stands first, so a look-up that ignored the mode would return it for the
    // NORMAL search below.
    list.Add(Entry(u"Scott", u"a", CONNECT_MODE_SYSDBA));
    list.Add(Entry(u"SCOTT", u"b"));
    list.Add(Entry(u"scott", u"c"));
    // Entries 1 and 2 both match when case is ignored; the earlier one wins.
    EXPECT_EQ(list.Find(u"SCOTT", u"demo", 0, CONNECT_MODE_NORMAL), list.GetAt(1));
    EXPECT_EQ(list.Find(u"scott", u"DEMO", 0, CONNECT_MODE_SYSDBA), list.GetAt(0));
    EXPECT_EQ(list.Find(u"SCOTT", u"DEMO", 1, CONNECT_MODE_NORMAL), nullptr);
    EXPECT_EQ(list.Find(u"SCOTT", u"OTHER", 0, CONNECT_MODE_NORMAL), nullptr);
}

TEST(ConnectInfo, ListViewRowsCarryThePlainPasswordsIndex)
{
    EnsureTestApplication();
    ProfileSandbox sandbox;
    CConnectInfoList saved;
    saved.Add(Entry(u"SCOTT", u"tiger"));
    saved.Add(std::make_unique<CConnectInfo>(u"OPS$ME", u"", u"", CONNECT_MODE_NORMAL, 1, u"", 1,
                                             0x112233, 0x445566));
    // fill_connection_list is given no list and reads the store, so the entries have to be saved
    // first.
    saved.Save();

    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, u"p", WS_OVERLAPPED, CRect(0, 0, 400, 200), nullptr, 0));
    CListCtrl view;
    ASSERT_TRUE(view.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 400, 200), &parent, 1));
    for (int c = 0; c < 12; ++c)
        view.InsertColumn(c, u"", c == 8 ? LVCFMT_RIGHT : LVCFMT_LEFT, 40);
    // The old element must go: if it stayed, the vector would hold three passwords and the rows
    // would no longer match their indexes.
    std::vector<CString> passwords{u"stale"};
    fill_connection_list(passwords, &view);
    ASSERT_EQ(view.GetItemCount(), 2);
    ASSERT_EQ(passwords.size(), 2u);
    // Colours appear as decimal numbers: 0x112233 is 17 * 65536 + 34 * 256 + 51 = 1122867, and
    // white is 16777215. A password shows as asterisks, an empty one as nothing.
    const std::u16string expected[2][12] = {
        {u"SCOTT", u"*****", u"DEMO", u"NORMAL", u"", u"notes of SCOTT", u"1", u"0", u"0", u"0",
         u"16777215", u"16777215"},
        {u"OPS$ME", u"", u"", u"NORMAL", u"\u25CB", u"", u"1", u"1", u"1", u"1", u"1122867",
         u"4478310"},
    };
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ(view.GetItemText(row, c), expected[row][c]) << row << "," << c;
    EXPECT_EQ(passwords[0], u"tiger");
    EXPECT_TRUE(passwords[1].IsEmpty());
    parent.DestroyWindow();
}

TEST(ConnectInfo, PasswordsSurviveTheStoredFormAndTheIniFileIsPrivate)
{
    // Besides plain letters these cover Japanese text, characters with a meaning in an ini file,
    // and a character that takes two UTF-16 units.
    for (const char16_t* plain : {u"tiger", u"パスワード", u"a b=c;[d]\"", u"\U0001F600x"}) {
        const CString stored = scramble_password(plain);
        EXPECT_EQ(stored.Find(plain), -1);
        EXPECT_EQ(unscramble_password(stored), plain);
    }
    // A malformed string gives an empty password, not a partly decoded one; 12G4 has a letter that
    // is no hex digit, 123 an odd length.
    EXPECT_TRUE(unscramble_password(u"12G4").IsEmpty()) << "not in the stored form";
    EXPECT_TRUE(unscramble_password(u"123").IsEmpty());

    ProfileSandbox sandbox;
    // The setting has to be in the file before InitProfileStore runs, as that call makes the ini
    // file the store.
    write_file_bytes(sandbox.ini_file(), "[APPLICATION]\r\nUSE_INI_FILE=1\r\n");
    ::chmod(sandbox.ini_file().c_str(), 0644);
    InitProfileStore();
    CConnectInfoList list;
    list.Add(Entry(u"SCOTT", u"tiger"));
    list.Save();
    struct stat st {};
    ASSERT_EQ(::stat(sandbox.ini_file().c_str(), &st), 0);
    // The file began as 0644, so 0600 shows that its mode was tightened. The mask drops the file
    // type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

} // namespace
