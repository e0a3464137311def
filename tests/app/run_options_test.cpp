// Options of the options sheet that change what the running program does: the object list read
// again after DDL (the parameter hints' memory forgotten either way), the grid fitted to a
// query's data (and again after a font change), the recent-file list and its length across a
// restart, docking bars that stay where they are; explain plan on a new database, and commands
// with nothing to do that say why.
// The document before the frame, which brings in Qt's "slots".
#include "document/pevrane_doc.h"

#include "app/main_frame.h"
#include "document/grid_view.h"
#include "editor/param_list_cache.h"
#include "objects/object_bar.h"
#include "platform/base/profile_store.h"
#include "platform/base/utf8.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/shell_open.h"
#include "settings/option_data.h"
#include "support/modal_recorder.h"
#include "support/modal_script.h"
#include "support/profile_sandbox.h"
#include "support/u16.h"

#include "frame_fixture.h"
#include "running_app_fixture.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RunOptionsTest : public RunningAppTest {
protected:
    std::vector<std::string> RecentFileItems()
    {
        std::vector<std::string> items;
        QMenu* file = OpenFrameMenu(m_app->MainFrame(), u"ファイル(&F)");
        if (file == nullptr)
            return items;
        for (QAction* action : file->actions())
            if (action->text().startsWith("&") || action->text() == "最新のファイル")
                items.push_back(action->text().toStdString() +
                                (action->isEnabled() ? "" : " (off)"));
        return items;
    }
    std::string WriteSql(const char* name)
    {
        const std::string path = m_sandbox->folder() + name;
        write_file_bytes(path, std::string("select 1 from dual;\n"));
        return path;
    }
};

TEST_F(RunOptionsTest, DdlReadsTheObjectListAgainOnlyWithItsOption)
{
    StartLoggedIn();
    struct Case {
        int option;
        const char16_t* table;
        int listed;
    };
    const Case cases[] = {{1, u"T52_LISTED", 1}, {0, u"T52_UNLISTED", 0}};
    for (const Case& c : cases) {
        g_option.REFRESH_TABLE_LIST_AFTER_DDL = c.option;
        // A routine looked up before it existed is not remembered as one without a hint.
        AddNoParamKey(u"P52..");
        RunInEditor(std::u16string(u"create table ") + c.table + u" (a number)");
        EXPECT_EQ(g_object_bar.SelectObjectByName(c.table), c.listed) << to_utf8(c.table);
        EXPECT_TRUE(IsUnknownParamKey(u"P52..")) << c.option;
    }
}

TEST_F(RunOptionsTest, QueryFitsItsColumnsWithTheOptionAndAgainAfterAFontChange)
{
    StartLoggedIn();
    const std::u16string query = u"select rpad('x', 24, 'x') wide, 1 n from dual";
    g_option.ADJUST_COL_WIDTH_AFTER_SELECT = 0;
    RunInEditor(query);
    CGridView* grid = ActiveGrid();
    ASSERT_NE(grid, nullptr);
    const int unfitted = grid->m_grid.GetColWidth(0);

    g_option.ADJUST_COL_WIDTH_AFTER_SELECT = 1;
    RunInEditor(query);
    const int fitted = grid->m_grid.GetColWidth(0);
    EXPECT_GT(fitted, unfitted);

    ModalScript person({[](ModalRequest& font) {
        font.fields["face"] = u"Noto Sans Mono CJK JP";
        font.fields["size"] = u"200";
        return IDOK;
    }});
    m_app->MainFrame()->SendMessage(WM_COMMAND, ID_EDITOR_FONT, 0);
    EXPECT_GT(grid->m_grid.GetColWidth(0), fitted) << "widths measured in the larger font";
}

TEST_F(RunOptionsTest, RecentFilesKeepTheirNumberSurviveARestartAndOpenTheirFiles)
{
    WriteProfileInt(u"APPLICATION", u"MAX_MRU", 2);
    StartLoggedIn();
    EXPECT_EQ(RecentFileItems(), std::vector<std::string>{"最新のファイル (off)"});
    const std::string a = WriteSql("a.sql");
    const std::string b = WriteSql("b & c.sql");
    const std::string c = WriteSql("c.sql");
    for (const std::string& path : {a, b, c})
        ASSERT_NE(m_app->OpenDocumentFile(utf8_to_u16(path).c_str()), nullptr);
    const std::vector<std::string> expected = {"&1 " + c, "&2 " + std::string(m_sandbox->folder()) +
                                                              "b && c.sql"};
    EXPECT_EQ(RecentFileItems(), expected);

    Restart();
    EXPECT_EQ(RecentFileItems(), expected);
    m_app->MainFrame()->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1, 0);
    ASSERT_NE(ActiveDoc(), nullptr);
    EXPECT_EQ(to_utf8(ActiveDoc()->GetPathName().GetString()), b);
    EXPECT_EQ(RecentFileItems(),
              (std::vector<std::string>{"&1 " + std::string(m_sandbox->folder()) + "b && c.sql",
                                        "&2 " + c}));
}

TEST_F(RunOptionsTest, FixedDockingBarsDoNotFloat)
{
    struct Case {
        int option;
        bool floats;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}}) {
        WriteProfileInt(u"APPLICATION", u"FIX_FLOATING_BAR", c.option);
        Restart();
        g_object_bar.FloatAt(CPoint(40, 40));
        EXPECT_EQ(g_object_bar.IsFloating() != FALSE, c.floats) << c.option;
        EXPECT_EQ(g_object_bar.IsFixed(), !c.floats);
    }
}

// Every user of a new database has a PLAN_TABLE, as on a server, and sees only its own plans.
TEST_F(RunOptionsTest, ExplainPlanWorksOnAFreshDemoDatabase)
{
    StartLoggedIn();
    ModalRecorder modal(IDOK);
    ActiveDoc()->m_sqlText.SetText(u"select ename from emp where empno = 7839");
    m_app->MainFrame()->SendMessage(WM_COMMAND, ID_SQL_EXPLAIN_PLAN, 0);
    for (const ModalRequest& request : modal.requests())
        ADD_FAILURE() << to_utf8(request.text.c_str());
    const std::string result = to_utf8(ActiveDoc()->m_resultText.GetAllText().GetString());
    EXPECT_NE(result.find("SELECT STATEMENT"), std::string::npos) << result;
    EXPECT_NE(result.find("EMP"), std::string::npos) << result;
    EXPECT_EQ(result.find("PLAN_TABLE"), std::string::npos) << result;
}

TEST_F(RunOptionsTest, CommandsWithNothingToDoSayWhy)
{
    StartLoggedIn();
    g_option.SQL_LOGGING = 0;
    const ShellOpener previous = shell_open_set_opener([](const std::u16string&) { return false; });
    ModalRecorder modal(IDOK);
    m_app->MainFrame()->SendMessage(WM_COMMAND, ID_OPEN_CURRENT_LOG_FILE, 0);
    m_app->MainFrame()->SendMessage(WM_COMMAND, ID_HELP_COMMAND_LIST, 0);
    shell_open_set_opener(previous);
    // Without a desktop opener the command list opens as a document of its own, asking nothing.
    ASSERT_EQ(modal.requests().size(), 1u);
    EXPECT_EQ(to_utf8(modal.requests()[0].text.c_str()), "SQLログを記録していません");
}

} // namespace
