// Randomised model test: random edits, groups, undo and redo on a text model and on a plain
// reference (rows in a vector, the history as a bounded stack of texts), compared after
// every step: text, caret and modified state.
#include "text/edit_data.h"

#include "support/u16.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::u16string>;

struct Step {
    Rows rows;
    POINT undoCaret; // where undoing this step leaves the caret
    POINT redoCaret; // where redoing it leaves the caret
};

// The reference history: states[0] is the bottom, states[i] the text after step i.
class Reference {
public:
    // Starts with one empty row. The bottom's carets are never read, as Undo stops at index 0 and
    // Redo enters index 1 or higher.
    explicit Reference(int depth) : m_depth(depth) { m_steps.push_back({Rows{u""}, {}, {}}); }

    const Rows& rows() const { return m_steps[m_cur].rows; }
    bool modified() const { return m_save != static_cast<long>(m_cur); }
    void SetUnmodified() { m_save = static_cast<long>(m_cur); }

    void Push(const Rows& rows, POINT undoCaret, POINT redoCaret)
    {
        // A saved state above m_cur is among the redo states cut next, and -1 matches no index, so
        // the text counts as modified until the next SetUnmodified. Saved at 3, undone to 1 and
        // then edited, m_save becomes -1.
        if (m_save > static_cast<long>(m_cur))
            m_save = -1;
        m_steps.resize(m_cur + 1);
        m_steps.push_back({rows, undoCaret, redoCaret});
        ++m_cur;
        // Depth 5 holds the bottom and four steps: the push that raises m_cur to 5 drops the front
        // and brings it back to 4. The indexes shift down by one, so a saved state at 3 is then
        // found at 2.
        if (m_depth != kUndoUnlimited && static_cast<int>(m_cur) > m_depth - 1) {
            m_steps.pop_front();
            --m_cur;
            m_save = m_save <= 1 ? -1 : m_save - 1;
        }
    }
    // Replaces the top step (the one a group is filling); its first edit sets the undo caret.
    void Amend(const Rows& rows, const POINT* undoCaret, POINT redoCaret)
    {
        m_steps[m_cur].rows = rows;
        if (undoCaret != nullptr)
            m_steps[m_cur].undoCaret = *undoCaret;
        m_steps[m_cur].redoCaret = redoCaret;
    }
    // Takes back the step of a group that stayed empty. Redo states cut by its Push do not return.
    void Pop()
    {
        m_steps.resize(m_cur);
        --m_cur;
    }
    // Takes the caret from the step being left, while Redo takes it from the one being entered;
    // with nowhere to go, both leave it untouched.
    bool Undo(POINT* caret)
    {
        if (m_cur == 0)
            return false;
        *caret = m_steps[m_cur].undoCaret;
        --m_cur;
        return true;
    }
    bool Redo(POINT* caret)
    {
        if (m_cur + 1 >= m_steps.size())
            return false;
        ++m_cur;
        *caret = m_steps[m_cur].redoCaret;
        return true;
    }

private:
    int m_depth;
    std::deque<Step> m_steps;
    std::size_t m_cur = 0;
    long m_save = 0;
};

std::u16string Join(const Rows& rows)
{
    std::u16string s;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            s += u'\n';
        s += rows[i];
    }
    return s;
}

Rows Split(const std::u16string& s)
{
    Rows rows(1);
    for (char16_t c : s) {
        if (c == u'\n')
            rows.emplace_back();
        else
            rows.back() += c;
    }
    return rows;
}

// Index of p in the joined text, counting one extra for the '\n' of each row above: with rows "ab"
// and "c", row 1 column 1 is 3 + 1 = 4.
std::size_t Offset(const Rows& rows, POINT p)
{
    std::size_t off = 0;
    for (int r = 0; r < p.y; ++r)
        off += rows[r].size() + 1;
    return off + p.x;
}

// Inverse of Offset. An offset equal to a row's size stays at that row's end: in "ab\nc", 2 is row
// 0 column 2 and 3 is row 1 column 0. The offset must not exceed the joined length, or the loop
// runs past the last row.
POINT PosOf(const Rows& rows, std::size_t off)
{
    POINT p = {0, 0};
    while (off > rows[p.y].size()) {
        off -= rows[p.y].size() + 1;
        ++p.y;
    }
    p.x = static_cast<LONG>(off);
    return p;
}

// Turns "\r\n", "\r" and "\n" each into one '\n', so "\r\n\r" gives two breaks.
std::u16string Normalise(const std::u16string& text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Replaces [start, end) by text in the reference rows; returns the position behind the text.
POINT Apply(Rows& rows, POINT start, POINT end, const std::u16string& text)
{
    std::u16string flat = Join(rows);
    std::size_t a = Offset(rows, start);
    std::size_t b = Offset(rows, end);
    std::u16string inserted = Normalise(text);
    flat.replace(a, b - a, inserted);
    rows = Split(flat);
    return PosOf(rows, a + inserted.size());
}

// Makes each random edit on m_data and on m_ref, with m_caret as the expected caret. The seed
// fixes the sequence, so a failing run can be repeated.
class ModelRun {
public:
    ModelRun(int depth, unsigned seed) : m_ref(depth), m_rng(seed)
    {
        if (depth == kUndoUnlimited) {
            m_data.SetUndoUnlimited();
        } else if (depth != kDefaultUndoDepth) {
            m_data.m_undo = std::make_unique<CUndoList>(depth);
            m_data.m_undo->Init();
        }
    }

    void Run(int steps)
    {
        // A failed ASSERT only returns from the helper it stands in, so the loop has to look for
        // failures itself.
        for (int i = 0; i < steps && !::testing::Test::HasFailure(); ++i) {
            m_step = i;
            Once();
            Check();
        }
        // Closes the groups still open, so that the last Check compares the modified state as
        // well.
        while (m_groupDepth > 0)
            EndGroup();
        Check();
    }

private:
    int Pick(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }

    std::u16string RandomText()
    {
        static const char16_t* const kFragments[] = {u"a",    u"b",          u"xyz", u"\r", u"\n",
                                                     u"\r\n", u"\U0001F600", u"\0",  u"あ", u"\t"};
        std::u16string text;
        int n = 1 + Pick(6);
        for (int i = 0; i < n; ++i) {
            int k = Pick(10);
            // Entry 7 is a lone null character, which the pointer constructor would read as an
            // empty string; the count constructor keeps it.
            text += k == 7 ? std::u16string(1, u'\0') : std::u16string(kFragments[k]);
        }
        return text;
    }

    POINT RandomPos()
    {
        int row = Pick(m_data.GetLineCount());
        POINT p = {Pick(m_data.GetLineLength(row) + 1), row};
        m_data.NormalizePos(&p);
        return p;
    }

    void RandomRange(POINT* start, POINT* end)
    {
        *start = RandomPos();
        *end = RandomPos();
        if (end->y < start->y || (end->y == start->y && end->x < start->x))
            std::swap(*start, *end);
    }

    void Record(const Rows& rows, POINT undoCaret, POINT redoCaret)
    {
        if (m_groupDepth == 0) {
            m_ref.Push(rows, undoCaret, redoCaret);
            return;
        }
        // A lazy group's first edit pushes the step. A plain group's step exists already, so its
        // first edit fills it and sets the undo caret. Later edits in either replace only the rows
        // and the redo caret, so one undo goes back over the whole group.
        if (!m_groupStepPushed) {
            m_ref.Push(rows, undoCaret, redoCaret);
            m_groupStepPushed = true;
        } else {
            m_ref.Amend(rows, m_groupHasOps ? nullptr : &undoCaret, redoCaret);
        }
        m_groupHasOps = true;
    }

    void BeginGroup()
    {
        int lazy = Pick(2);
        if (m_groupDepth == 0) {
            m_groupHasOps = false;
            m_groupStepPushed = false;
            m_outerLazy = lazy;
            if (!lazy) {
                // A plain group opens its step at once; filled by the first edit.
                m_ref.Push(m_ref.rows(), m_data.m_caret, m_data.m_caret);
                m_groupStepPushed = true;
            }
        }
        m_data.GetUndoList()->BeginGroup(lazy);
        ++m_groupDepth;
    }

    void EndGroup()
    {
        m_data.GetUndoList()->EndGroup();
        --m_groupDepth;
        // A plain group without edits leaves no step behind; a lazy one never pushed any.
        if (m_groupDepth == 0 && !m_groupHasOps && !m_outerLazy)
            m_ref.Pop();
    }

    void Once()
    {
        Rows rows = m_ref.rows();
        // Shares out of 100: 30 inserts, 15 deletions, 15 replacements, 6 group starts, 8 group
        // ends, 13 undos, 10 redos and 3 save marks.
        int op = Pick(100);
        if (op < 30) {
            POINT at = RandomPos();
            m_data.SetCaretPos(at.y, at.x);
            std::u16string text = RandomText();
            ASSERT_EQ(m_data.InsertText(text), 0);
            m_caret = Apply(rows, at, at, text);
            Record(rows, at, m_caret);
        } else if (op < 45) {
            POINT s, e;
            RandomRange(&s, &e);
            if (s.x == e.x && s.y == e.y)
                return;
            ASSERT_EQ(m_data.DeleteRange(s, e, 0, 1), 0);
            m_caret = Apply(rows, s, e, u"");
            Record(rows, s, m_caret);
        } else if (op < 60) {
            POINT s, e;
            RandomRange(&s, &e);
            POINT before = RandomPos();
            std::u16string text = Pick(4) == 0 ? std::u16string() : RandomText();
            if (text.empty() && s.x == e.x && s.y == e.y)
                return;
            // The caret is placed independently of the range, because undoing a replacement is
            // expected to return to before, not to the range's start.
            m_data.SetCaretPos(before.y, before.x);
            ASSERT_EQ(m_data.ReplaceRange(s, e, text), 0);
            m_caret = Apply(rows, s, e, text);
            Record(rows, before, m_caret);
        } else if (op < 66) {
            if (m_groupDepth < 3)
                BeginGroup();
        } else if (op < 74) {
            if (m_groupDepth > 0)
                EndGroup();
        } else if (op < 87) {
            if (m_groupDepth > 0)
                return;
            bool expected = m_ref.Undo(&m_caret);
            // Undo is expected to answer 0 when there is a step to undo and 1 at the bottom, where
            // the model's own caret becomes the expected one.
            ASSERT_EQ(m_data.Undo(), expected ? 0 : 1) << "undo at step " << m_step;
            if (!expected)
                m_caret = m_data.m_caret;
        } else if (op < 97) {
            if (m_groupDepth > 0)
                return;
            bool expected = m_ref.Redo(&m_caret);
            ASSERT_EQ(m_data.Redo(), expected ? 0 : 1) << "redo at step " << m_step;
            if (!expected)
                m_caret = m_data.m_caret;
        } else {
            if (m_groupDepth > 0)
                return;
            m_data.SetUnmodified();
            m_ref.SetUnmodified();
        }
    }

    void Check()
    {
        const Rows& rows = m_ref.rows();
        ASSERT_EQ(m_data.GetLineCount(), static_cast<int>(rows.size())) << "step " << m_step;
        // The length is passed because rows can hold null characters.
        for (int r = 0; r < m_data.GetLineCount(); ++r)
            ASSERT_EQ(std::u16string(m_data.GetLineText(r), m_data.GetLineLength(r)), rows[r])
                << "row " << r << " at step " << m_step;
        ASSERT_EQ(m_data.m_caret.x, m_caret.x) << "step " << m_step;
        ASSERT_EQ(m_data.m_caret.y, m_caret.y) << "step " << m_step;
        // m_ref pushes a plain group's step as the group opens, so modified() can be true before
        // the group's first edit.
        if (m_groupDepth == 0) {
            ASSERT_EQ(m_data.IsModified(), m_ref.modified() ? 1 : 0) << "step " << m_step;
        }
    }

    CEditData m_data;
    Reference m_ref;
    std::mt19937 m_rng;
    POINT m_caret = {0, 0};
    int m_groupDepth = 0;
    int m_outerLazy = 0;
    bool m_groupHasOps = false;
    bool m_groupStepPushed = false;
    int m_step = 0;
};

} // namespace

TEST(EditDataModel, RandomEditsUndoAndRedoMatchAPlainReference)
{
    // Depth 5 is full after four steps, so its runs keep exercising the dropping of the oldest
    // state.
    for (int depth : {kUndoUnlimited, kDefaultUndoDepth, 5}) {
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE("depth " + std::to_string(depth) + " seed " + std::to_string(seed));
            ModelRun run(depth, seed);
            run.Run(3000);
        }
    }
}
