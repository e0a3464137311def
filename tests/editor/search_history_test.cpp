// The search histories in the settings store and the history combos.
#include "controls/search/search_history.h"
#include "platform/base/profile_store.h"
#include "platform/ui/combo_box.h"
#include "support/profile_sandbox.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A history text with the option bits saved for it.
struct Entry {
    std::u16string text;
    int bits;
};

// Keeps only keys that start with a digit, so the "status_" keys are not taken for entries. The
// bits of key "3" are read from "status_3" and count as 0 when that key is missing. The order is
// the one in which the store returns the keys, and a gap in the numbers does not stop it.
std::vector<Entry> ReadSection(const WCHAR* section)
{
    std::vector<Entry> entries;
    for (const profile_entry& e : profile_read_section(section))
        if (!e.key.empty() && e.key[0] >= u'0' && e.key[0] <= u'9')
            entries.push_back({e.value, GetProfileInt(section, (u"status_" + e.key).c_str(), 0)});
    return entries;
}

// Makes a single digit, so i must stay within 0 to 9; 10 would give a colon.
std::u16string Key(int i)
{
    return std::u16string(1, static_cast<char16_t>(u'0' + i));
}

void Save(const std::u16string& text, int bits = 0)
{
    save_search_history(kSearchTextSection, text.c_str(), bits, SEARCH_HISTORY_MAX, TRUE);
}

class SearchHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before a widget exists, so this comes before both
        // windows.
        EnsureTestApplication();
        ASSERT_TRUE(parent.Create(nullptr, u"p", WS_OVERLAPPED, CRect(0, 0, 300, 200), nullptr, 0));
        ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 200, 20), &parent, 1));
    }
    std::vector<std::u16string> Items()
    {
        std::vector<std::u16string> items;
        for (int i = 0; i < combo.GetCount(); ++i)
            items.push_back(combo.GetLBText(i));
        return items;
    }

    // Declared first and so destroyed last: the settings stay in the sandbox until the combo and
    // its parent are gone.
    ProfileSandbox sandbox;
    CWnd parent;
    CComboBox combo;
};

} // namespace

TEST_F(SearchHistoryTest, KeepsEachTextOnceNewestFirstWithItsLastOptions)
{
    // The bits are i % 8, so t3 is saved with 3, t8 with 0 and t9 with 1. The 3 of t3 is looked at
    // again below, once the entries have moved.
    for (int i = 0; i < 10; ++i)
        Save(u"t" + Key(i), i % 8);
    std::vector<Entry> entries = ReadSection(kSearchTextSection);
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries[0].text, u"t9");
    EXPECT_EQ(entries[9].text, u"t0");

    // t4 stood at index 5 behind t9 to t5. Moving it to the front shifts those five down by one,
    // while t3 and the older ones stay where they were.
    Save(u"t4", HISTORY_BIT_REGEX | HISTORY_BIT_CASE);
    entries = ReadSection(kSearchTextSection);
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries[0].text, u"t4");
    EXPECT_EQ(entries[0].bits, HISTORY_BIT_REGEX | HISTORY_BIT_CASE);
    EXPECT_EQ(entries[1].text, u"t9");
    EXPECT_EQ(entries[6].text, u"t3") << "the older ones keep their places";
    EXPECT_EQ(entries[6].bits, 3);

    // The list is full with ten entries, t0 at its end, so a new text at the front drops t0 and
    // leaves t1 last.
    Save(u"new");
    entries = ReadSection(kSearchTextSection);
    ASSERT_EQ(entries.size(), 10u) << "the oldest is pushed out";
    EXPECT_EQ(entries[9].text, u"t1");

    Save(u"NEW");
    EXPECT_EQ(ReadSection(kSearchTextSection)[1].text, u"new") << "letter case makes another entry";
}

TEST_F(SearchHistoryTest, SameTextAndOptionsWriteNothing)
{
    Save(u"a", HISTORY_BIT_WIDTH);
    Save(u"b", HISTORY_BIT_WIDTH);
    // The whole store file is compared, so even a rewrite that left the entries equal but changed
    // a byte would show.
    std::string before = read_file_bytes(sandbox.user_store_file());
    Save(u"b", HISTORY_BIT_WIDTH);
    EXPECT_EQ(read_file_bytes(sandbox.user_store_file()), before);
    // Other options on the newest text replace its bits in place; the count stays at two and no
    // second "b" appears.
    Save(u"b", HISTORY_BIT_CASE);
    std::vector<Entry> entries = ReadSection(kSearchTextSection);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].bits, HISTORY_BIT_CASE);
    EXPECT_EQ(entries[1].text, u"a");
}

TEST_F(SearchHistoryTest, AGapEndsTheListAndTheNextSaveClosesIt)
{
    // Key 2 is left out on purpose. Loading counts up from 0 and stops at the first missing
    // number, so e3 and e4 are stored but not listed.
    for (const char16_t* key : {u"0", u"1", u"3", u"4"})
        WriteProfileString(kSearchTextSection, key, (std::u16string(u"e") + key).c_str());
    int bits[SEARCH_HISTORY_MAX] = {};
    load_search_history(kSearchTextSection, bits, &combo, SEARCH_HISTORY_MAX);
    EXPECT_EQ(Items(), (std::vector<std::u16string>{u"e0", u"e1"}));

    // The save also picks up what lies behind the gap and numbers everything anew: n, e0, e1, e3
    // and e4 become 0 to 4, so the next load reaches them.
    Save(u"n");
    load_search_history(kSearchTextSection, bits, &combo, SEARCH_HISTORY_MAX);
    EXPECT_EQ(Items(), (std::vector<std::u16string>{u"n", u"e0", u"e1", u"e3", u"e4"}));
    EXPECT_EQ(ReadSection(kSearchTextSection).size(), 5u);
}

TEST_F(SearchHistoryTest, LongEntryComesBackWhole)
{
    // The one character that is not ASCII stands at the very end, so a text cut short or badly
    // converted could not compare equal.
    std::u16string longText(5000, u'x');
    longText += u"終";
    Save(longText, HISTORY_BIT_REGEX);
    // A second entry pushes the long one to row 1, which shows that bits[i] belongs to row i of
    // the combo.
    Save(u"short");
    int bits[SEARCH_HISTORY_MAX] = {};
    load_search_history(kSearchTextSection, bits, &combo, SEARCH_HISTORY_MAX);
    ASSERT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.GetLBText(1), longText);
    EXPECT_EQ(bits[1], HISTORY_BIT_REGEX);
}

TEST_F(SearchHistoryTest, ExchangeSelectsAnEqualEntryOrAddsTheText)
{
    // The two entries differ only in letter case, so picking index 1 proves that the comparison is
    // exact.
    combo.AddString(u"Abc");
    combo.AddString(u"abc");
    CString text(u"abc");
    exchange_combo_text(COMBO_PUT_TEXT, &combo, text);
    EXPECT_EQ(combo.GetCurSel(), 1);
    // No entry equals this text, so it is put in at index 0 and selected, which makes three
    // entries.
    text = u"xyz";
    exchange_combo_text(COMBO_PUT_TEXT, &combo, text);
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_EQ(combo.GetCount(), 3);
    text = u"";
    exchange_combo_text(COMBO_PUT_TEXT, &combo, text);
    EXPECT_EQ(combo.GetCount(), 3) << "an empty text is never added";

    combo.SetWindowText(u"typed");
    exchange_combo_text(COMBO_GET_TEXT, &combo, text);
    EXPECT_EQ(text, u"typed") << "what the user typed over a chosen entry is what counts";
}

TEST_F(SearchHistoryTest, TextTheStoreCannotHoldLeavesTheHistoryAsItWas)
{
    // The store is pointed at an ini file, where a value ends with its line and so cannot hold the
    // line break saved below.
    profile_set_target(nullptr, CString(sandbox.folder_u16() + u"tarnwick.ini"));
    Save(u"a");
    Save(u"b");
    // The refused text must not move the others either: b stays at 0 and a at 1, with no empty
    // slot in front.
    Save(u"two\nlines");
    std::vector<Entry> entries = ReadSection(kSearchTextSection);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, u"b");
    EXPECT_EQ(entries[1].text, u"a");
}
