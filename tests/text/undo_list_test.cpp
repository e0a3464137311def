/*
 * Tests the undo history of CEditData: how edits are gathered into steps, how steps are dropped or
 * stored as the history fills, and how the modified state follows undo and redo. Type and
 * Backspace imitate the editor by opening a record only when the current one cannot continue, then
 * making the edit. Most tests edit a document and count how many times Undo succeeds, which needs
 * the unlimited history, since the default keeps one step.
 */
#include "text/edit_data.h"
#include "text/undo_list.h"

#include "support/alloc_failer.h"
#include "support/edit_text.h"
#include "support/modal_recorder.h"
#include "support/u16.h"
#include "text/str_token.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Typing as the editor does it: a typed unit continues the open insert record by the rule.
// The default tokenizer's delimiters are NUL, TAB, LF, CR and space (and the wide ones).
void Type(CEditData& d, WCHAR c)
{
    CUndoList* undo = d.GetUndoList();
    if (!UndoTypingContinues(undo->m_recType, c, static_cast<WCHAR>(d.m_lastTypedChar),
                             *d.m_strToken)) {
        // The caret is stored before the insertion moves it, so the record holds the place where
        // the typed run begins.
        undo->NewRecord(UNDO_INSERT, 0);
        undo->m_curRecord->m_row = d.m_caret.y;
        undo->m_curRecord->m_column = d.m_caret.x;
    }
    d.m_lastTypedChar = c;
    d.InsertChar(c);
}

void Backspace(CEditData& d)
{
    CUndoList* undo = d.GetUndoList();
    if (undo->m_recType != UNDO_BACKSPACE)
        undo->NewRecord(UNDO_BACKSPACE, 0);
    d.DeletePrevChar();
    // Stored after each deletion, the opposite of typing: the run grows to the left, and undo has
    // to put the text back at its leftmost point.
    undo->m_curRecord->m_row = d.m_caret.y;
    undo->m_curRecord->m_column = d.m_caret.x;
}

int UndoStepsOf(CEditData& d)
{
    // Undo returns 0 while it finds a step. Counting uses the history up, so afterwards the
    // document is in its oldest reachable state.
    int steps = 0;
    while (d.Undo() == 0)
        ++steps;
    return steps;
}

} // namespace

TEST(UndoList, NewTextKeepsOnlyItsLastStep)
{
    CEditData d;
    // The loop runs over the array of the literal, including its closing NUL, which must not be
    // typed.
    for (WCHAR c : u"abc")
        if (c != 0)
            Type(d, c);
    d.MoveCaretByChars(-1);
    // A word character after a word character would normally continue the record, but the caret
    // has moved, so this starts a new step and pushes "abc" out of the history.
    Type(d, u'd');
    EXPECT_EQ(AllText(d), u"abdc");
    EXPECT_EQ(d.Undo(), 0);
    EXPECT_EQ(AllText(d), u"abc");
    EXPECT_EQ(d.Undo(), 1);
    EXPECT_EQ(AllText(d), u"abc");
}

TEST(UndoList, TypingGroupsRunsOfWordCharactersAndRepeats)
{
    struct Case {
        const char16_t* typed;
        int steps;
    };
    // A delimiter ends a word, and a run of the same character stays together: "a  b" makes the
    // steps a, two spaces, and b. The wide comma and \r count as delimiters too.
    const Case kCases[] = {{u"ab cd", 3}, {u"aaaa", 1}, {u"   ", 1},
                           {u"a  b", 3},  {u"x、y", 3}, {u"ab\rc", 3}};
    for (const auto& c : kCases) {
        CEditData d;
        d.SetUndoUnlimited();
        for (const char16_t* p = c.typed; *p != 0; ++p)
            Type(d, *p);
        EXPECT_EQ(UndoStepsOf(d), c.steps) << to_utf8(c.typed);
        EXPECT_EQ(AllText(d), u"") << to_utf8(c.typed);
    }
}

TEST(UndoList, BackspacesInARowAreOneRecordUndoneTogether)
{
    CEditData d;
    LoadText(d, u"wxyz");
    d.MoveCaretToEnd();
    for (int i = 0; i < 3; ++i)
        Backspace(d);
    EXPECT_EQ(AllText(d), u"w");
    CUndoRecord* r = d.GetUndoList()->m_curRecord;
    // The record keeps characters in the order they were deleted, so undo has to insert them in
    // reverse.
    EXPECT_EQ(std::u16string(r->m_text, r->m_length), u"zyx");
    EXPECT_EQ(d.Undo(), 0);
    EXPECT_EQ(AllText(d), u"wxyz");
    EXPECT_EQ(d.m_caret.x, 4);
    EXPECT_EQ(d.Redo(), 0);
    EXPECT_EQ(AllText(d), u"w");
}

TEST(UndoList, EmptyGroupsLeaveTheHistoryAlone)
{
    for (int lazy : {0, 1}) {
        CEditData d;
        d.SetUndoUnlimited();
        d.InsertText(u"a");
        CUndoList* undo = d.GetUndoList();
        // If this id is 1, the empty group uses up 2 and the next edit gets 3, while the current
        // id stays 1 in between.
        int id = undo->GetCurrentId();
        int opened = undo->BeginGroup(lazy);
        undo->EndGroup();
        EXPECT_EQ(undo->GetCurrentId(), id) << lazy;
        d.InsertText(u"b");
        // A group takes its id even when it records nothing.
        EXPECT_EQ(undo->GetCurrentId(), id + 2) << lazy;
        if (lazy) {
            EXPECT_EQ(opened, id + 1);
        }
        EXPECT_EQ(UndoStepsOf(d), 2) << lazy;
    }
}

TEST(UndoList, GroupsMakeOneStepNestedOrLazy)
{
    for (int lazy : {0, 1}) {
        CEditData d;
        d.SetUndoUnlimited();
        CUndoList* undo = d.GetUndoList();
        {
            CUndoGroupGuard outer(undo, lazy);
            d.InsertText(u"x");
            {
                CUndoGroupGuard inner(undo, 0);
                d.InsertText(u"y\n");
            }
            // Points are given as column, then row: this removes the "x" typed by the outer group,
            // after the inner group has closed. All three edits must still undo as one step.
            d.DeleteRange({0, 0}, {1, 0}, 0, 1);
        }
        EXPECT_EQ(AllText(d), u"y\n");
        EXPECT_EQ(UndoStepsOf(d), 1) << lazy;
        EXPECT_EQ(AllText(d), u"");
        EXPECT_EQ(d.Redo(), 0);
        EXPECT_EQ(AllText(d), u"y\n");
    }
}

TEST(UndoList, UndoToTheSavePointClearsChangeMarks)
{
    CEditData d;
    LoadText(d, u"one\ntwo");
    // Row first, then column, so the caret stands at the end of "two".
    d.SetCaretPos(1, 3);
    d.InsertText(u"!");
    EXPECT_EQ(d.IsModified(), 1);
    EXPECT_EQ(d.IsLineModified(1), 1);
    EXPECT_EQ(d.IsLineModified(0), 0);
    d.Undo();
    EXPECT_EQ(d.IsModified(), 0);
    EXPECT_EQ(d.IsLineModified(1), 0);
    d.Redo();
    EXPECT_EQ(d.IsModified(), 1);
    EXPECT_EQ(d.IsLineModified(1), 1);
}

TEST(UndoList, UndoAfterRingOverflowKeepsTextModified)
{
    // The default ring keeps one step: the second edit pushes the first one out, so undoing
    // the second can no longer reach the saved text.
    CEditData d;
    d.InsertText(u"a");
    d.MoveCaretByChars(-1);
    d.InsertText(u"b");
    EXPECT_EQ(d.Undo(), 0);
    // The empty saved text lies before "a", and that step is gone, so the text must stay modified
    // even with nothing left to undo.
    EXPECT_EQ(AllText(d), u"a");
    EXPECT_EQ(d.IsModified(), 1);
    EXPECT_EQ(d.Undo(), 1);
    EXPECT_EQ(d.IsModified(), 1);

    // Same when the save point is the step that falls out.
    CEditData s;
    s.InsertText(u"a");
    s.SetUnmodified();
    s.InsertText(u"b");
    s.InsertText(u"c");
    // The saved text was "a". Adding "c" drops the step for "b", so undo stops at "ab".
    EXPECT_EQ(s.Undo(), 0);
    EXPECT_EQ(s.IsModified(), 1);
}

TEST(UndoList, UnlimitedHistoryGrowsItsSlotsBySixtyFour)
{
    CEditData d;
    d.SetUndoUnlimited();
    CUndoList* undo = d.GetUndoList();
    EXPECT_EQ(undo->m_allocSlots, kUndoSlotStep);
    // One insertion fills one slot, so this stops at slot 62, whose successor 63 still fits.
    while (undo->m_curSlot < kUndoSlotStep - 2)
        d.InsertText(u"x");
    EXPECT_EQ(undo->m_allocSlots, kUndoSlotStep);
    d.InsertText(u"x"); // this step's successor is slot 64
    EXPECT_EQ(undo->m_curSlot, kUndoSlotStep - 1);
    EXPECT_EQ(undo->m_allocSlots, 2 * kUndoSlotStep);
    EXPECT_EQ(UndoStepsOf(d), kUndoSlotStep - 1);
}

TEST(UndoList, FailedSlotGrowthShowsTheMessageOnceAndTheEditFails)
{
    ModalRecorder boxes;
    CEditData d;
    d.SetUndoUnlimited();
    CUndoList* undo = d.GetUndoList();
    while (undo->m_curSlot < kUndoSlotStep - 2)
        d.InsertText(u"x");
    // Taken outside the failing scope, because building this string allocates memory as well.
    std::u16string before = AllText(d);
    {
        AllocFailer fail(1);
        EXPECT_EQ(d.InsertText(u"y"), 1);
    }
    EXPECT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(AllText(d), before);
    // The failed edit leaves no trace, so the same edit works once memory is available, and the
    // count of 63 includes it only once.
    EXPECT_EQ(d.InsertText(u"y"), 0);
    EXPECT_EQ(UndoStepsOf(d), kUndoSlotStep - 1);
}

TEST(UndoList, RecordTextGrowsByDoublingFromSixtyFourBytes)
{
    CUndoRecord* r = CUndoRecord::Create(1);
    ASSERT_NE(r, nullptr);
    struct Case {
        int append;
        int capacity;
    };
    // Capacity is in bytes and a unit takes two. 31 units need 62 bytes and fit in 64, but 32
    // units fill 64 exactly and already move to 128. 132 units need 264, so the size doubles twice
    // to 512.
    const Case kCases[] = {{1, 64}, {30, 64}, {1, 128}, {100, 512}};
    std::u16string all;
    for (const auto& c : kCases) {
        std::u16string units(static_cast<std::size_t>(c.append), u'q');
        ASSERT_EQ(r->AppendText(units.data(), c.append), 0);
        all += units;
        EXPECT_EQ(r->m_capacity, c.capacity) << all.size();
    }
    EXPECT_EQ(std::u16string(r->m_text, r->m_length), all);
    // The text has no closing NUL until this call, which adds one without counting it in m_length.
    // Before that it must be read by length.
    ASSERT_EQ(r->TerminateText(), 0);
    EXPECT_EQ(r->m_text[r->m_length], 0);
    CUndoRecord::Destroy(r);
}
