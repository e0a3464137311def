// The key-assignment table: editing, the settings section ACCELERATOR and look-ups.
#include "platform/ui/accel_table.h"

#include "platform/base/profile_store.h"
#include "platform/ui/cursor.h"

#include <algorithm>
#include <new>

namespace {

// Edits an ordered list of key assignments, stores it as numbered settings and answers look-ups
// from command to key and back. Loading, restoring the defaults and copying empty the list and
// refill it through Add, which appends and so keeps the order. Look-ups scan towards the end, so
// an earlier entry wins over a later duplicate; Add does not reject duplicates. Listing a
// command's keys chains GetKeyText, which rests on FindCommand, from one match to the next.
constexpr const WCHAR* kSection = u"ACCELERATOR";
constexpr int kGrowth = 100;
constexpr int kAbsent = -1;

} // namespace

int CAccelTable::Load()
{
    m_entries.clear();
    const int count = GetProfileInt(kSection, u"ACCEL_CNT", kAbsent);
    if (count == kAbsent)
        return LoadDefaults();
    const int stored = std::min(count, kMaxStoredAccelEntries);
    for (int i = 0; i < stored; ++i) {
        CString cmdKey, keyKey, virtKey;
        // Entry 7 is stored under CMD_0007, KEY_0007 and VIRT_0007; Save must build the same
        // names.
        cmdKey.Format(u"CMD_%.4d", i);
        keyKey.Format(u"KEY_%.4d", i);
        virtKey.Format(u"VIRT_%.4d", i);
        const int cmd = GetProfileInt(kSection, cmdKey, kAbsent);
        const int key = GetProfileInt(kSection, keyKey, kAbsent);
        const int virt = GetProfileInt(kSection, virtKey, kAbsent);
        // An absent key would be cut to a valid-looking 0xFFFF.
        if (cmd == kAbsent || key == kAbsent || virt == kAbsent)
            continue;
        const auto cmd16 = static_cast<WORD>(cmd);
        const auto key16 = static_cast<WORD>(key);
        const auto virt8 = static_cast<BYTE>(virt);
        // Tested after the cut to 16 and 8 bits, so a stored 0x10000, which becomes 0, is skipped
        // too.
        if (cmd16 != 0 && key16 != 0 && virt8 != 0)
            Add(cmd16, key16, virt8);
    }
    return 1;
}

int CAccelTable::Save() const
{
    CWaitCursor wait;
    CProfileBatch batch;
    // Entries left from a longer table are not removed here; Load ignores them because it stops at
    // this count.
    WriteProfileInt(kSection, u"ACCEL_CNT", GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        const ACCEL& entry = m_entries[static_cast<size_t>(i)];
        CString cmdKey, keyKey, virtKey;
        cmdKey.Format(u"CMD_%.4d", i);
        keyKey.Format(u"KEY_%.4d", i);
        virtKey.Format(u"VIRT_%.4d", i);
        WriteProfileInt(kSection, cmdKey, entry.cmd);
        WriteProfileInt(kSection, keyKey, entry.key);
        WriteProfileInt(kSection, virtKey, entry.fVirt);
    }
    return batch.Commit() ? 1 : 0;
}

int CAccelTable::LoadDefaults()
{
    m_entries.clear();
    for (const ACCEL& entry : g_default_accel_table)
        Add(entry.cmd, entry.key, entry.fVirt);
    return 1;
}

int CAccelTable::Add(WORD cmd, WORD key, BYTE fVirt)
{
    try {
        // Grows in steps of 100 entries: a full capacity of 100 asks for 200. If the allocation
        // throws, the vector is unchanged.
        if (m_entries.size() == m_entries.capacity())
            m_entries.reserve(m_entries.capacity() + kGrowth);
        m_entries.push_back(ACCEL{fVirt, key, cmd});
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

int CAccelTable::RemoveKey(WORD key, BYTE fVirt)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const ACCEL& entry) {
        return entry.key == key && entry.fVirt == fVirt;
    });
    if (it != m_entries.end())
        m_entries.erase(it);
    return 1;
}

int CAccelTable::RemoveCommand(WORD cmd)
{
    std::erase_if(m_entries, [cmd](const ACCEL& entry) { return entry.cmd == cmd; });
    return 1;
}

int CAccelTable::FindCommand(WORD cmd, int start) const
{
    // A negative start would become a huge index in the cast to size_t.
    for (int i = std::max(start, 0); i < GetCount(); ++i)
        if (m_entries[static_cast<size_t>(i)].cmd == cmd)
            return i;
    return -1;
}

int CAccelTable::GetKeyText(WORD cmd, int start, CString& text) const
{
    const int index = FindCommand(cmd, start);
    if (index < 0)
        return -1;
    text = FormatAccelKey(m_entries[static_cast<size_t>(index)]);
    // Index + 1 is above 0 for every match and doubles as the next start: matches at 0 and 3 give
    // 1, 4, then -1.
    return index + 1;
}

int CAccelTable::GetKeyTextList(WORD cmd, CString& text) const
{
    text.Empty();
    CString key;
    for (int next = GetKeyText(cmd, 0, key); next > 0; next = GetKeyText(cmd, next, key)) {
        if (!text.IsEmpty())
            text += u", ";
        text += key;
    }
    return text.IsEmpty() ? -1 : 0;
}

int CAccelTable::FindKey(const WCHAR* keyText) const
{
    WORD key = 0;
    BYTE fVirt = 0;
    ParseKeyName(keyText, &key, &fVirt);
    for (const ACCEL& entry : m_entries)
        if (entry.key == key && entry.fVirt == fVirt)
            return entry.cmd;
    return -1;
}

void CAccelTable::Copy(const CAccelTable& other)
{
    // Without this test the clear below would empty the source before it is read.
    if (&other == this)
        return;
    m_entries.clear();
    for (const ACCEL& entry : other.m_entries)
        Add(entry.cmd, entry.key, entry.fVirt);
}
