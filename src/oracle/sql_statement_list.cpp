// The compact statement list: statements decoded from the start of their block, whole ones
// looked up by index among the few that did not fit.
#include "oracle/sql_statement_list.h"

#include <algorithm>

// Stores row ranges as differences from the statement before and turns them back into absolute
// rows on request. Append fills the last block and opens a new one after 256 statements. Get and
// FindEndingAfter must walk a block from its start, because a range is known only once the one
// before it is; both go through Next, which turns to WideAt for ranges kept whole. DropEndingAfter
// cuts the tail and has to leave m_last, the last block's end and m_wide in step with m_count,
// since the next Append builds on them.
CSqlStatementList::Statement CSqlStatementList::WideAt(int index) const
{
    auto it = std::lower_bound(m_wide.begin(), m_wide.end(), index,
                               [](const WideStatement& w, int i) { return w.index < i; });
    return it->statement;
}

CSqlStatementList::Statement CSqlStatementList::Next(int block, int k, Statement before) const
{
    const Counts c = m_blocks[block]->counts[k];
    if (c.skipped == kWide && c.rows == kWide)
        return WideAt(block * kBlockStatements + k);
    // After a statement whose next is 10, counts {2, 5} give rows 12 up to 17.
    const int first = before.next + c.skipped;
    return {first, first + c.rows};
}

CSqlStatementList::Statement CSqlStatementList::Decode(int block, int last) const
{
    Statement s = {m_blocks[block]->start, m_blocks[block]->start};
    for (int k = 0; k <= last; ++k)
        s = Next(block, k, s);
    return s;
}

CSqlStatementList::Statement CSqlStatementList::Get(int i) const
{
    return Decode(i / kBlockStatements, i % kBlockStatements);
}

void CSqlStatementList::Append(Statement s)
{
    const int slot = m_count % kBlockStatements;
    if (slot == 0) {
        m_blocks.push_back(std::make_unique<Block>());
        m_blocks.back()->start = m_count == 0 ? 0 : m_last.next;
    }
    Block& b = *m_blocks.back();
    const int previousNext = slot == 0 ? b.start : m_last.next;
    // Widened before subtracting, so that extreme row numbers cannot overflow int; a negative
    // difference falls through to the wide form.
    const long long skipped = static_cast<long long>(s.first) - previousNext;
    const long long rows = static_cast<long long>(s.next) - s.first;
    if (skipped >= 0 && skipped < kWide && rows >= 0 && rows < kWide) {
        b.counts[slot] = {static_cast<uint16_t>(skipped), static_cast<uint16_t>(rows)};
    } else {
        b.counts[slot] = {kWide, kWide};
        m_wide.push_back({m_count, s});
    }
    b.end = s.next;
    m_last = s;
    ++m_count;
}

int CSqlStatementList::FindEndingAfter(int row) const
{
    // Statement ends only grow, so the block ends are in order too.
    auto block =
        std::upper_bound(m_blocks.begin(), m_blocks.end(), row,
                         [](int r, const std::unique_ptr<Block>& b) { return r < b->end; });
    if (block == m_blocks.end())
        return m_count;
    const int index = static_cast<int>(block - m_blocks.begin());
    // The last block may be part full, and after a drop its later slots still hold old counts.
    const int inBlock = std::min(kBlockStatements, m_count - index * kBlockStatements);
    Statement s = {(*block)->start, (*block)->start};
    for (int k = 0; k < inBlock; ++k) {
        s = Next(index, k, s);
        if (s.next > row)
            return index * kBlockStatements + k;
    }
    return m_count;
}

void CSqlStatementList::DropEndingAfter(int row)
{
    const int keep = FindEndingAfter(row);
    if (keep == m_count)
        return;
    m_count = keep;
    // Rounds up: 256 kept statements need one block, 257 need two.
    m_blocks.resize((keep + kBlockStatements - 1) / kBlockStatements);
    // Entries are in index order, so the stale ones are at the back; one left behind could be
    // found in place of a new statement with the same index.
    while (!m_wide.empty() && m_wide.back().index >= keep)
        m_wide.pop_back();
    if (keep == 0) {
        m_last = {0, 0};
        return;
    }
    m_last = Get(keep - 1);
    // FindEndingAfter searches by block end, so a block that lost statements must end earlier too.
    m_blocks.back()->end = m_last.next;
}

void CSqlStatementList::Clear()
{
    m_blocks.clear();
    m_wide.clear();
    m_count = 0;
    m_last = {0, 0};
}
