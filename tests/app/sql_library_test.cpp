// The SQL library played through the modal seam over a temporary folder tree: the listing in
// index order with memos (code page 932, colons in memos, long lines, letter case), folders
// entered and left with Enter and Backspace, the chosen file's path; the management dialog's
// add, rename and delete with their refusals, the order it writes to "index.txt".
#include "app/list_key_ctrl.h"
#include "app/sql_library_admin_dlg.h"
#include "app/sql_library_dlg.h"
#include "app/sql_library_list.h"
#include "platform/base/utf8.h"
#include "platform/base/virtual_keys.h"
#include "support/modal_script.h"
#include "support/profile_sandbox.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Gives each test its own folder tree: four .sql files and x.txt in the root, one file in sub. The
// listing has to leave x.txt out, and D.SQL has to appear although its extension is in capitals.
class SqlLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        m_sandbox = std::make_unique<ProfileSandbox>();
        // The folder name is joined without a slash, so it ends in one. The library lies a level
        // below it, which lets a test check that "../out.sql" creates nothing outside the root.
        m_root = m_sandbox->folder() + "lib";
        mkdir(m_root.c_str(), 0700);
        mkdir((m_root + "/sub").c_str(), 0700);
        for (const char* name : {"a.sql", "b.sql", "c.sql", "D.SQL", "x.txt", "sub/inner.sql"})
            write_file_bytes(m_root + "/" + name, "select 1 from dual;\n");
    }
    std::u16string Root() const { return utf8_to_u16(m_root); }
    // Rows as "name|memo|sort_no|kind".
    static std::vector<std::string> Rows(const CListCtrl& list)
    {
        std::vector<std::string> rows;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            std::string text;
            // An empty cell leaves two bars side by side, as in "c.sql||5|2" for a file without a
            // memo.
            for (int column = 0; column < 4; ++column)
                text += (column ? "|" : "") + to_utf8(list.GetItemText(row, column).c_str());
            rows.push_back(text);
        }
        return rows;
    }
    // Exact, case-sensitive match on the first column; -1 when no row has the name. Rows move as
    // the dialogs work, so callers look the number up just before using it.
    static int RowNamed(const CListCtrl& list, const char* name)
    {
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (to_utf8(list.GetItemText(row, 0).c_str()) == name)
                return row;
        return -1;
    }

    std::unique_ptr<ProfileSandbox> m_sandbox;
    std::string m_root;
};

TEST_F(SqlLibraryTest, BrowserListsInIndexOrderAndWalksTheTreeToTheChosenFile)
{
    // Long enough to expose a reader that cuts lines: the row is expected to hold the whole memo.
    const std::string longMemo(3000, 'm');
    // "集計" in code page 932, a memo with a colon, a line for a name of other letter case.
    write_file_bytes(m_root + "/index.txt", "# library\r\n\r\nb.sql:\x8f\x57\x8c\x76\r\n"
                                            "a.sql:time: 10:00\r\nsub:" +
                                                longMemo + "\r\nd.sql:lower case\r\n");
    CSqlLibraryDlg dlg;
    // The trailing slash must not double up: the path expected at the end has a single one before
    // a.sql.
    dlg.m_root = Root() + u"/";
    std::vector<std::string> atRoot, inSub, backAtRoot;
    std::string category, selectedAfterBack;
    // Runs while the dialog is open. The rows are copied at each stop because the same list
    // control is refilled for the next folder; they are compared after DoModal returns.
    ModalScript person({[&](ModalRequest& request) {
        EXPECT_EQ(to_utf8(request.title.c_str()), "SQLライブラリ");
        atRoot = Rows(dlg.m_list);
        dlg.m_list.SetItemState(RowNamed(dlg.m_list, "sub"), LVIS_SELECTED, LVIS_SELECTED);
        // SendMessage returns after the key has been handled, so the list and the category already
        // belong to sub on the next lines.
        dlg.SendMessage(WM_LIST_KEY, VK_RETURN, 0);
        inSub = Rows(dlg.m_list);
        category = to_utf8(dlg.m_category.c_str());
        dlg.SendMessage(WM_LIST_KEY, VK_BACK, 0);
        backAtRoot = Rows(dlg.m_list);
        selectedAfterBack =
            to_utf8(dlg.m_list.GetItemText(dlg.m_list.GetNextItem(-1, LVNI_SELECTED), 0).c_str());
        // One Backspace more than there are folders to leave: the listing has to stay at the root,
        // or a.sql would not be found there.
        dlg.SendMessage(WM_LIST_KEY, VK_BACK, 0);
        request.fields["ctrl2080"] = utf8_to_u16(std::to_string(RowNamed(dlg.m_list, "a.sql")));
        return IDOK;
    }});
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(atRoot.size(), 5u);
    // The "#" line and the blank line take no number, so b.sql is 1, a.sql 2 and sub 3. The first
    // colon alone splits name from memo, which keeps "time: 10:00" whole.
    EXPECT_EQ(atRoot[0], "b.sql|集計|1|2");
    EXPECT_EQ(atRoot[1], "a.sql|time: 10:00|2|2");
    EXPECT_EQ(atRoot[2], "sub|" + longMemo + "|3|1");
    // Unindexed entries (D.SQL's line names another spelling) follow with the line count + 1.
    std::vector<std::string> unindexed(atRoot.begin() + 3, atRoot.end());
    // Both rows carry 5: four index lines, the unmatched d.sql included, plus one. Their order
    // between themselves is left open, so they are sorted here, capital D before small c.
    std::sort(unindexed.begin(), unindexed.end());
    EXPECT_EQ(unindexed, (std::vector<std::string>{"D.SQL||5|2", "c.sql||5|2"}));
    ASSERT_EQ(inSub.size(), 2u);
    EXPECT_EQ(inSub[0], "..|<Parent Directory>|0|0");
    // No index.txt was written in sub, so zero lines plus one gives its file the number 1.
    EXPECT_EQ(inSub[1], "inner.sql||1|2");
    EXPECT_EQ(category, "sub");
    EXPECT_EQ(backAtRoot, atRoot);
    EXPECT_EQ(selectedAfterBack, "sub");
    EXPECT_EQ(to_utf8(dlg.m_resultPath.c_str()), m_root + "/a.sql");
}

TEST_F(SqlLibraryTest, MissingRootIsToldAndCancelsTheBrowser)
{
    CSqlLibraryDlg dlg;
    dlg.m_root = Root() + u"/none";
    ModalScript person({[](ModalRequest& box) {
        EXPECT_EQ(box.kind, "MessageBox");
        EXPECT_NE(to_utf8(box.text.c_str()).find("SQLライブラリのディレクトリ("),
                  std::string::npos);
        return IDOK;
    }});
    // The IDOK above answers the message box, so IDCANCEL is the dialog's own result; the single
    // request shows that its window was not put up.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(person.requests().size(), 1u);
}

TEST_F(SqlLibraryTest, ManagementAddsRenamesAndDeletesWithRefusalsAndWritesTheOrder)
{
    CSqlLibraryAdminDlg admin;
    admin.m_root = Root();
    admin.m_currentFolder = Root();
    // Each helper makes a handler that answers one modal request; the command id it returns stands
    // for the button pressed.
    auto press = [](UINT id) { return [id](ModalRequest&) { return static_cast<int>(id); }; };
    auto select = [&](const char* name, UINT id) {
        // The row is looked up when the handler runs, not when the script is built, because
        // adding, deleting and moving shift the rows in between.
        return [&admin, name, id](ModalRequest& request) {
            request.fields["ctrl2080"] = utf8_to_u16(std::to_string(RowNamed(admin.m_list, name)));
            return static_cast<int>(id);
        };
    };
    auto entry = [](const char16_t* name, const char16_t* memo) {
        return [name, memo](ModalRequest& request) {
            // Also catches a script out of step: a handler meant for the entry dialog fails here
            // if another window asks.
            EXPECT_EQ(to_utf8(request.title.c_str()), "SQLライブラリの編集");
            request.fields["ctrl1950"] = name;
            request.fields["ctrl2340"] = memo;
            return static_cast<int>(IDC_LIBRARY_OK);
        };
    };
    std::vector<std::string> told;
    auto tell = [&](ModalRequest& box) {
        told.push_back(to_utf8(box.text.c_str()));
        return IDOK;
    };
    auto answer = [&](int reply) {
        // The reply is copied because the parameter is gone when the handler runs; the list of
        // texts is shared, so all boxes land in it in the order shown.
        return [&, reply](ModalRequest& box) {
            told.push_back(to_utf8(box.text.c_str()));
            return reply;
        };
    };
    // Handlers are used in order. A refused name brings a message and then the entry dialog again;
    // an accepted one leads back to the management dialog. Five rows plus new.sql less D.SQL leave
    // five, so four Up steps reach the top even from the last row. The last three name no row and
    // rely on the selection moving along.
    ModalScript person({press(IDC_LIBRARY_ADMIN_ADD),
                        entry(u"new.txt", u""),
                        tell,
                        entry(u"a.sql", u""),
                        tell,
                        entry(u"../out.sql", u""),
                        tell,
                        entry(u"new.sql", u"memo: with colon"),
                        select("a.sql", IDC_LIBRARY_ADMIN_EDIT),
                        entry(u"b.sql", u"x"),
                        tell,
                        entry(u"renamed.sql", u"was a"),
                        select("c.sql", IDC_LIBRARY_ADMIN_DELETE),
                        answer(IDNO),
                        select("D.SQL", IDC_LIBRARY_ADMIN_DELETE),
                        answer(IDYES),
                        select("sub", IDC_LIBRARY_ADMIN_EDIT),
                        entry(u"folder", u"a folder"),
                        select("new.sql", IDC_LIBRARY_ADMIN_UP),
                        press(IDC_LIBRARY_ADMIN_UP),
                        press(IDC_LIBRARY_ADMIN_UP),
                        press(IDC_LIBRARY_ADMIN_UP),
                        press(IDC_LIBRARY_OK)});
    ASSERT_EQ(admin.DoModal(), IDOK);
    EXPECT_EQ(told, (std::vector<std::string>{
                        "拡張子は.sqlにしてください",
                        "指定されたファイル名は既に存在するため，作成できません",
                        "ファイル名が不正です",
                        "指定されたファイル名は既に存在するため，変更できません",
                        "c.sqlを削除します。よろしいですか？",
                        "D.SQLを削除します。よろしいですか？",
                    }));
    struct stat info;
    EXPECT_EQ(stat((m_root + "/new.sql").c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 0);
    // The refused "../out.sql" would have landed here, one level above the library root.
    EXPECT_NE(stat((m_sandbox->folder() + "out.sql").c_str(), &info), 0);
    EXPECT_EQ(stat((m_root + "/renamed.sql").c_str(), &info), 0);
    EXPECT_NE(stat((m_root + "/a.sql").c_str(), &info), 0);
    EXPECT_EQ(stat((m_root + "/c.sql").c_str(), &info), 0);
    EXPECT_NE(stat((m_root + "/D.SQL").c_str(), &info), 0);
    // Renaming the folder has to carry its contents along.
    EXPECT_EQ(stat((m_root + "/folder/inner.sql").c_str(), &info), 0);

    const std::string index = read_file_bytes(m_root + "/index.txt");
    // A search from the end limited to position 0 is a prefix test: the file has to begin with the
    // "#" line and then new.sql, the row moved to the top.
    EXPECT_EQ(index.rfind("#\r\nnew.sql:memo: with colon\r\n", 0), 0u) << index;
    EXPECT_NE(index.find("renamed.sql:was a\r\n"), std::string::npos) << index;
    EXPECT_NE(index.find("folder:a folder\r\n"), std::string::npos) << index;

    std::vector<std::u16string> lines;
    ReadLibraryIndex(Root().c_str(), lines);
    ASSERT_FALSE(lines.empty());
    // The "#" line is not among the lines read back, and the memo's own colon survives the round
    // trip.
    EXPECT_EQ(to_utf8(lines[0].c_str()), "new.sql:memo: with colon");
}

} // namespace
