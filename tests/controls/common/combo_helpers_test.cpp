/*
 * Exercises combo type-ahead and the small text helpers by sending window messages to a real combo
 * box inside a parent window. The fixture fills the combo with six items, selects the first and
 * attaches the type-ahead, whose state is then reached through the combo's m_userData. Keys go
 * through SendMessage, so the selection can be checked straight after each one, while the parent's
 * CBN_SELCHANGE arrives only once events are pumped. Key state outlives a test, so it is cleared
 * both before and after.
 */
#include "controls/common/combo_helpers.h"

#include "platform/base/key_state.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/combo_box.h"
#include "support/pump_events.h"
#include "support/qt_app.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stores the combo's selection as it stands when the notice arrives, so a late notice records the
// final item.
class Parent : public CWnd {
public:
    std::vector<int> selChanges;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE && LOWORD(wParam) == 77)
            selChanges.push_back(static_cast<int>(
                static_cast<CComboBox*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam)))
                    ->GetCurSel()));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ComboHelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        key_state_clear();
        ASSERT_TRUE(parent.Create(nullptr, u"", 0, CRect(0, 0, 200, 100), nullptr, 0));
        ASSERT_TRUE(combo.Create(WS_VISIBLE, CRect(0, 0, 150, 20), &parent, 77));
        // Insertion order fixes the indexes 0 to 5 that the tests expect, and the mixed case shows
        // that typing ignores case.
        for (const char16_t* item : {u"Apple", u"tea", u"Table", u"toast", u"tab", u"Zoo"})
            combo.AddString(item);
        combo.SetCurSel(0);
        AttachComboTypeAhead(&combo);
    }
    void TearDown() override { key_state_clear(); }
    ComboTypeAhead* State() { return static_cast<ComboTypeAhead*>(combo.m_userData); }
    void Type(const char* keys)
    {
        for (const char* k = keys; *k; ++k)
            combo.SendMessage(WM_CHAR, static_cast<WPARAM>(*k), 0);
    }
    // As if the user paused longer than the type-ahead delay.
    void Pause() { State()->lastKeyTime -= kComboNoticeDelayMs + 1; }

    // Declared before the combo, so the combo is destroyed first, while its parent still exists.
    Parent parent;
    CComboBox combo;
};

TEST_F(ComboHelpersTest, TypeAheadSelectsByPrefix)
{
    Type("t");
    EXPECT_EQ(combo.GetCurSel(), 1); // tea
    Pause();
    Type("t");
    EXPECT_EQ(combo.GetCurSel(), 2); // Table, the next item starting with t
    Pause();
    Type("ta");
    EXPECT_EQ(combo.GetCurSel(), 4); // t -> toast, then "ta" from toast on: tab
    Pause();
    Type("tt");
    EXPECT_EQ(combo.GetCurSel(), 2); // t -> tea (wrapping), no "tt": the next t, Table
}

TEST_F(ComboHelpersTest, SameKeyTwiceMovesToTheNextItemWithIt)
{
    combo.SetCurSel(1);
    Type("tt");
    EXPECT_EQ(combo.GetCurSel(), 3); // t -> Table, then "tt" matches none -> toast
    // The failed "tt" falls back to the single letter, so a further t would step on again.
    EXPECT_EQ(State()->prefix, u"t");
}

TEST_F(ComboHelpersTest, ShiftSearchesBackwardsAndUnknownPrefixClears)
{
    combo.SetCurSel(3);
    key_state_set(VK_SHIFT, true);
    Type("t");
    EXPECT_EQ(combo.GetCurSel(), 2);
    key_state_set(VK_SHIFT, false);
    Pause();
    Type("q");
    // No item starts with q: the selection stays, and prefix and time are reset so the next key
    // starts afresh.
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_TRUE(State()->prefix.empty());
    EXPECT_EQ(State()->lastKeyTime, 0u);
}

TEST_F(ComboHelpersTest, ArrowsWrapAndTheParentHearsOnceAfterTheLastKey)
{
    // Up from item 0 wraps to item 5, the last of six.
    combo.SendMessage(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(combo.GetCurSel(), 5);
    combo.SendMessage(WM_KEYUP, VK_UP, 0);
    combo.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(combo.GetCurSel(), 0);
    combo.SendMessage(WM_KEYUP, VK_DOWN, 0);
    combo.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    combo.SendMessage(WM_KEYUP, VK_RIGHT, 0);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_TRUE(parent.selChanges.empty());
    PumpEventsUntil([&] { return !parent.selChanges.empty(); });
    // Three moves give one notice, carrying only the last selection.
    EXPECT_EQ(parent.selChanges, std::vector<int>{1});
    EXPECT_EQ(combo.SendMessage(WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
}

TEST_F(ComboHelpersTest, DestroyingTheComboRemovesTheSubclass)
{
    combo.DestroyWindow();
    EXPECT_EQ(combo.m_userData, nullptr);
}

TEST_F(ComboHelpersTest, FindAndSelectedText)
{
    EXPECT_EQ(FindComboString(&combo, u"tab"), 4);
    EXPECT_EQ(FindComboString(&combo, u"TAB"), -1);
    EXPECT_EQ(GetComboSelText(&combo), u"Apple");
    combo.SetCurSel(-1);
    EXPECT_EQ(GetComboSelText(&combo), u"");
}

TEST_F(ComboHelpersTest, CopyTextToClipboardPutsUnicodeText)
{
    EXPECT_EQ(CopyTextToClipboard(u"選択 text"), 1);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf16(u"選択 text"));
    // Holding the clipboard open here makes the copy fail, which is reported as 0.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(CopyTextToClipboard(u"x"), 0);
    CloseClipboard();
}

} // namespace
