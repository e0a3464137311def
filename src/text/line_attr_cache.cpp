// The line-render cache: slot i mod count per line, valid while the line record is unchanged.
#include "text/line_attr_cache.h"

#include "text/edit_data.h"
#include "text/edit_line.h"

#include <algorithm>

// Maps each line to one slot by its number modulo the slot count, so lines that share a slot
// displace each other. Lookup accepts a slot only when the record pointer and the line number both
// match and the record is not dirty. Prepare empties the slot and leaves it unmatched, so its
// caller must set m_line and m_index before Lookup can return it; Invalidate unmatches every slot.
CLineAttrEntry* CLineAttrCache::Lookup(int line)
{
    if (m_owner == nullptr || m_slots.empty() || line < 0 || line >= m_owner->GetLineCount())
        return nullptr;
    CLineAttrEntry& slot = m_slots[static_cast<std::size_t>(line) % m_slots.size()];
    const CEditLine* record = m_owner->GetLine(line);
    if (slot.m_line != record || slot.m_index != line || (record->m_flags & LINE_DIRTY) != 0)
        return nullptr;
    return &slot;
}

CLineAttrEntry* CLineAttrCache::Prepare(int line)
{
    if (m_owner == nullptr || m_slots.empty())
        return nullptr;
    bool valid = line >= 0 && line < m_owner->GetLineCount();
    CLineAttrEntry& slot = m_slots[valid ? static_cast<std::size_t>(line) % m_slots.size() : 0];
    std::size_t count = valid ? static_cast<std::size_t>(m_owner->GetLineLength(line)) + 1 : 1;
    // Keeps the size above count, in steps of 1024: a count of 1023 gives 1024 entries, 1024 gives
    // 2048.
    if (slot.m_attrs.size() <= count)
        slot.m_attrs.resize((count + 1 + 1023) / 1024 * 1024);
    std::fill_n(slot.m_attrs.begin(), count, CLineAttr{0, 0, 0});
    slot.m_index = -1;
    slot.m_line = nullptr;
    slot.m_length = static_cast<int>(count);
    return &slot;
}

void CLineAttrCache::Invalidate()
{
    for (CLineAttrEntry& slot : m_slots) {
        slot.m_index = -1;
        slot.m_length = -1;
        slot.m_line = nullptr;
    }
}
