// The key-assignment table: key texts both ways, the defaults, look-ups and the section
// ACCELERATOR, including what a damaged store must not turn into.
#include "platform/ui/accel_table.h"

#include "platform/base/profile_store.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/resources.h"
#include "support/profile_sandbox.h"
#include "support/u16.h"

#include <gtest/gtest.h>

namespace {

constexpr BYTE kCtrl = kAccelBaseVirt | FCONTROL;

TEST(AccelTable, KeyTextsParseAndFormat)
{
    struct Case {
        const char16_t* text;
        WORD key;
        BYTE fVirt;
        const char16_t* formatted;
    };
    const Case kCases[] = {
        {u"Ctrl+Shift+A", 0x41, 0x0F, u"Ctrl+Shift+A"},
        {u"Shift+Ctrl+A", 0x41, 0x0F, u"Ctrl+Shift+A"},
        {u"f5", 0x46, 0x03, u"F"}, // not F5: the key of the character
        {u"F5", 0x74, 0x03, u"F5"},
        {u"Ctrl+F4", 0x73, 0x0B, u"Ctrl+F4"},
        {u"Alt+Ctrl+Shift+ESCAPE", 0x1B, 0x1F, u"Alt+Ctrl+Shift+ESCAPE"},
        {u"Ctrl+9", 0x39, 0x0B, u"Ctrl+9"},
        {u"Ctrl+,", 0xBC, 0x0B, u"Ctrl+,"},
        {u"ENTER", 0x0D, 0x03, u"ENTER"},
        {u"NUMPAD7", 0x67, 0x03, u"NUMPAD7"},
    };
    for (const Case& c : kCases) {
        WORD key = 0;
        BYTE fVirt = 0;
        EXPECT_EQ(ParseKeyName(c.text, &key, &fVirt), 1);
        EXPECT_EQ(key, c.key) << to_utf8(c.text);
        EXPECT_EQ(fVirt, c.fVirt) << to_utf8(c.text);
        EXPECT_EQ(FormatAccelKey(ACCEL{fVirt, key, 1}), c.formatted) << to_utf8(c.text);
    }
    EXPECT_EQ(ACCEL_KEY_CODE(0x73, 0x0B), 0x000B0073u);
    EXPECT_EQ(FormatKeyName(VK_SHIFT, FALSE, TRUE, TRUE), u"Ctrl+Shift+") << "no character";
}

TEST(AccelTable, DefaultsAndLookUps)
{
    ProfileSandbox sandbox;
    CAccelTable table;
    table.Load();
    ASSERT_EQ(table.GetCount(), kDefaultAccelCount);
    CString text;
    EXPECT_EQ(table.GetKeyTextList(ID_EDIT_COPY, text), 0);
    EXPECT_EQ(text, u"Ctrl+C, Ctrl+INSERT");
    EXPECT_EQ(table.GetKeyTextList(ID_HELP_COMMAND_LIST, text), -1);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(table.FindKey(u"Ctrl+R"), ID_SQL_EXECUTE);
    EXPECT_EQ(table.FindKey(u"F6"), ID_NEXT_PANE);
    EXPECT_EQ(table.FindKey(u"ESCAPE"), -1);
    EXPECT_EQ(table.GetKeyText(ID_EDIT_COPY, 0, text), 18);
    EXPECT_EQ(text, u"Ctrl+C");

    // Removing a key that is not bound changes nothing; of two equal keys the first goes.
    table.RemoveKey('K', kCtrl);
    EXPECT_EQ(table.GetCount(), kDefaultAccelCount);
    table.Add(40000, 'R', kCtrl);
    table.RemoveKey('R', kCtrl);
    EXPECT_EQ(table.FindKey(u"Ctrl+R"), 40000);
    table.RemoveCommand(ID_EDIT_COPY);
    EXPECT_EQ(table.FindCommand(ID_EDIT_COPY, 0), -1);
}

TEST(AccelTable, StoreKeepsTheTableAndRefusesWhatIsNotThere)
{
    ProfileSandbox sandbox;
    CAccelTable saved;
    saved.Add(ID_SQL_EXECUTE, 'R', kCtrl);
    saved.Add(ID_FILE_NEW, 'N', kCtrl);
    ASSERT_EQ(saved.Save(), 1);
    CAccelTable loaded;
    loaded.Load();
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.FindKey(u"Ctrl+N"), ID_FILE_NEW);

    // A count larger than the stored entries: absent keys are skipped, not read as 0xFFFF.
    WriteProfileInt(u"ACCELERATOR", u"ACCEL_CNT", 5);
    WriteProfileInt(u"ACCELERATOR", u"CMD_0003", ID_SQL_EXPLAIN_PLAN);
    WriteProfileInt(u"ACCELERATOR", u"KEY_0003", 'E');
    loaded.Load();
    EXPECT_EQ(loaded.GetCount(), 2);
    // A huge count does not walk billions of keys; zero means no keys at all.
    WriteProfileInt(u"ACCELERATOR", u"ACCEL_CNT", 0x7FFFFFFF);
    loaded.Load();
    EXPECT_EQ(loaded.GetCount(), 2);
    WriteProfileInt(u"ACCELERATOR", u"ACCEL_CNT", 0);
    loaded.Load();
    EXPECT_EQ(loaded.GetCount(), 0);
}

TEST(AccelTable, CommandStringsSplitIntoPromptAndShortName)
{
    RegisterStringResource(40100, u"SQLを実行して,実行結果を表示する\nSQL実行");
    RegisterStringResource(40101, u"説明だけ");
    EXPECT_EQ(GetCommandPromptText(40100), u"SQLを実行して,実行結果を表示する");
    EXPECT_EQ(GetCommandTipText(40100), u"SQL実行");
    EXPECT_EQ(GetCommandPromptText(40101), u"説明だけ");
    EXPECT_TRUE(GetCommandTipText(40101).IsEmpty());
}

} // namespace
