// The grid_diff command: the row diff of the results of two documents, picked by their tab
// numbers, into the running document's result text.
#include "document/grid_row_diff.h"
#include "document/pevrane_doc.h"
#include "document/tab_bar.h"
#include "document/tool_handlers.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"

#include <climits>

namespace {

constexpr int kTabWordChars = 127;

// A tab number as the command gives it, quotes removed, made a 0-based index; a word without
// digits counts as 0.
const WCHAR* ReadTabIndex(const WCHAR* p, int* index)
{
    CString word;
    p = ReadToolWord(p, &word, kTabWordChars);
    std::u16string digits(word.GetString());
    std::erase(digits, u'"');
    long long value = 0;
    bool negative = !digits.empty() && digits[0] == u'-';
    for (size_t i = negative ? 1 : 0; i < digits.size() && digits[i] >= u'0' && digits[i] <= u'9';
         ++i)
        value = std::min<long long>(value * 10 + (digits[i] - u'0'), INT_MAX);
    *index = static_cast<int>(negative ? -value : value) - 1;
    return p;
}

// The grid data a document shows: its transposed view while it shows that.
CGridData* ShownGridData(CPevraneDoc* doc)
{
    if (doc->m_swapRowCol == 1)
        return &doc->m_swapGridData;
    return &doc->m_gridData;
}

} // namespace

int tool_grid_diff(const ToolCommandContext& ctx, const WCHAR* rest)
{
    int first = 0;
    int second = 0;
    ReadTabIndex(ReadTabIndex(rest, &first), &second);
    CPevraneDoc* doc1 = g_tab_bar.GetTabDoc(first);
    if (doc1 == nullptr) {
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"Tabのindexが無効です(%d)", first);
        return 1;
    }
    CPevraneDoc* doc2 = g_tab_bar.GetTabDoc(second);
    if (doc2 == nullptr) {
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"Tabのindexが無効です(%d)", second);
        return 1;
    }
    CGridData* grid1 = ShownGridData(doc1);
    CGridData* grid2 = ShownGridData(doc2);
    int changes = 0;
    const std::vector<GridDiffEdit> edits = grid_row_diff(grid1, grid2, &changes);
    if (changes == 0) {
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"差分はありません");
        AppendToolOutput(ctx.link, g_msg_buf);
        return 0;
    }
    const std::u16string listing =
        format_grid_diff(edits, grid1, doc1->GetTitle(), grid2, doc2->GetTitle());
    AppendToolOutput(ctx.link, listing.c_str());
    AppendToolOutput(ctx.link, u"\n");
    return 0;
}
