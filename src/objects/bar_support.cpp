// The object bars' shared helpers.
#include "objects/bar_support.h"

#include "oracle/oci_dataset.h"
#include "platform/base/file_utils.h"
#include "platform/base/key_state.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/messages.h"
#include "platform/ui/wnd.h"
#include "text/regex/regex.h"

#include <algorithm>
#include <string_view>

namespace {

// Null until SetMenuShortcutTextWriter is called; ApplyMenuShortcutTexts then leaves the menu as
// it is.
MenuShortcutTextWriter g_shortcut_writer = nullptr;
// What a filter pass may spend beyond what its texts earn: a blink on the window thread, far
// more than a sound pattern needs for names and comments.
constexpr int64_t kFilterPassSteps = 2'000'000;
// Whether the status bar shows why a filter pass stopped, so the next full pass clears it.
bool g_filter_stop_shown = false;

} // namespace

CString FilterHistoryPath(const WCHAR* fileName)
{
    CString path = GetAppFolder();
    path += u"data/";
    path += fileName;
    return path;
}

void PlaceChild(CWnd& child, int x, int y, int cx, int cy)
{
    if (child.m_hWnd == nullptr)
        return;
    CRect now;
    // GetWindowRect answers in screen coordinates, so the rectangle is moved into the parent's
    // before it is compared with x and y.
    child.GetWindowRect(&now);
    if (CWnd* parent = child.GetParent())
        parent->ScreenToClient(&now);
    if (now.left == x && now.top == y && now.Width() == cx && now.Height() == cy)
        return;
    child.SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    child.Invalidate();
}

int BottomOf(const CWnd& child)
{
    CRect rect;
    child.GetWindowRect(&rect);
    if (CWnd* parent = child.GetParent())
        parent->ScreenToClient(&rect);
    return rect.bottom;
}

void SetMenuShortcutTextWriter(MenuShortcutTextWriter writer)
{
    g_shortcut_writer = writer;
}

void ApplyMenuShortcutTexts(CMenu* menu)
{
    if (g_shortcut_writer != nullptr && menu != nullptr)
        g_shortcut_writer(menu);
}

namespace {

// The high bit of the sampled state means the key is down. MatchWithinBudget hands this to the
// regex engine as its cancel check, so Esc can end a search under way.
int EscapeHeld(void*)
{
    return (key_state_sample(VK_ESCAPE) & 0x8000) != 0 ? 1 : 0;
}

// One text against the pass's remaining budget: 1 found, 0 not, or why the pass stops.
int MatchWithinBudget(rx_pattern* regex, const WCHAR* text, int64_t& budget)
{
    CString lower = text != nullptr ? text : u"";
    lower.MakeLower();
    // The text earns its share before the search: one of 9 units adds 10 times RX_STEPS_PER_START,
    // and an empty one still adds one share.
    budget += RX_STEPS_PER_START * (static_cast<int64_t>(lower.GetLength()) + 1);
    rx_set_limits(regex, budget, EscapeHeld, nullptr);
    const int r = rx_match_string(regex, lower);
    // The steps spent come off the caller's budget, so a costly row leaves less for the rows after
    // it.
    budget -= regex->search_steps;
    // A match counts even when it used up the budget; only a miss is turned into RX_TOO_COMPLEX
    // below.
    if (r == 1 || r < 0)
        return r;
    return budget > 0 ? 0 : RX_TOO_COMPLEX;
}

} // namespace

std::vector<bool> FilterRows(rx_pattern* regex, int count,
                             const std::function<FilterTexts(int row)>& textsOf, int* stop)
{
    *stop = 0;
    // A negative count gives an empty result, and the loop below does not run.
    std::vector<bool> kept(static_cast<size_t>(std::max(count, 0)), true);
    if (regex == nullptr)
        return kept;
    int64_t budget = kFilterPassSteps;
    for (int r = 0; r < count; ++r) {
        const FilterTexts texts = textsOf(r);
        int found = MatchWithinBudget(regex, texts.name, budget);
        // The comment is searched only after a clean miss on the name; a match or a stop skips it.
        if (found == 0 && texts.comment != nullptr)
            found = MatchWithinBudget(regex, texts.comment, budget);
        if (found < 0) {
            *stop = found;
            // The rows already decided are dropped too, so the list is never half filtered.
            return std::vector<bool>(kept.size(), true);
        }
        kept[static_cast<size_t>(r)] = found == 1;
    }
    return kept;
}

void ReportFilterStop(CWnd& bar, int stop)
{
    // An ordinary pass leaves the status bar alone unless an earlier stop message is still to be
    // cleared.
    if (stop == 0 && !g_filter_stop_shown)
        return;
    g_filter_stop_shown = stop != 0;
    const WCHAR* text = stop == RX_CANCELLED      ? u"フィルタを中止しました"
                        : stop == RX_TOO_COMPLEX ? u"フィルタが複雑すぎるため、すべて表示しています"
                                                 : u"";
    if (CFrameWnd* frame = bar.GetParentFrame())
        frame->SetMessageText(text);
}

int ColumnIndex(const oci_dataset* ds, const WCHAR* name)
{
    // The comparison is exact, case included, and the first of equal names wins.
    for (int c = 0; c < ds->col_cnt; ++c)
        if (std::u16string_view(ds->cols[c].wname) == name)
            return c;
    return -1;
}
