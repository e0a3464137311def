// The undo ring: steps, groups (plain and lazy), record texts and the typing grouping rule.
#include "text/undo_list.h"

#include "platform/base/message_box.h"
#include "text/alloc_fail_hook.h"
#include "text/str_token.h"

#include <cstdlib>
#include <cstring>

constinit CFixedBlockPool g_UndoRecordPool(sizeof(CUndoRecord), kUndoRecordsPerChunk);

namespace {

constexpr int kUndoUnitBytes = static_cast<int>(sizeof(WCHAR));
constexpr int kFirstTextBytes = 64;
constexpr int kReserveDefaultBytes = 32;

void ShowOutOfMemory()
{
    MessageBox(nullptr, u"メモリが確保できません", u"メッセージ", MB_ICONINFORMATION);
}

CUndoRecord* FirstOf(CUndoRecord* r)
{
    while (r != nullptr && r->m_prev != nullptr)
        r = r->m_prev;
    return r;
}

// Accepts any record of the chain, since it walks back to the first one. The next pointer is read
// before Destroy hands the record back to the pool.
void DestroyChain(CUndoRecord* r)
{
    r = FirstOf(r);
    while (r != nullptr) {
        CUndoRecord* next = r->m_next;
        CUndoRecord::Destroy(r);
        r = next;
    }
}

} // namespace

// Every field is set because the pool hands out plain blocks. Null means the pool is exhausted;
// showing the message is left to the caller.
CUndoRecord* CUndoRecord::Create(int id)
{
    auto* r = static_cast<CUndoRecord*>(g_UndoRecordPool.Alloc());
    if (r != nullptr)
        *r = CUndoRecord{id, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
    return r;
}

// The text block is released with its size, so m_capacity must stay exactly the byte count it was
// allocated with.
void CUndoRecord::Destroy(CUndoRecord* record)
{
    if (record == nullptr)
        return;
    if (record->m_text != nullptr)
        SmallBlockFree(record->m_text, static_cast<std::size_t>(record->m_capacity));
    g_UndoRecordPool.Free(record);
}

// Takes bytes, while m_length counts units. Returns 0 on success and 1 when allocation fails, in
// which case the old text and capacity are untouched.
int CUndoRecord::Reserve(int bytes)
{
    if (bytes == 0)
        bytes = kReserveDefaultBytes;
    if (bytes <= m_capacity)
        return 0;
    auto* text = static_cast<WCHAR*>(SmallBlockAlloc(static_cast<std::size_t>(bytes)));
    if (text == nullptr)
        return 1;
    if (m_text != nullptr) {
        std::memcpy(text, m_text, static_cast<std::size_t>(m_length) * kUndoUnitBytes);
        SmallBlockFree(m_text, static_cast<std::size_t>(m_capacity));
    }
    m_text = text;
    m_capacity = bytes;
    return 0;
}

// Capacity is kept strictly above the need. An empty record given 32 units needs 64 bytes, so the
// starting 64 doubles to 128. The sums are 64-bit, and a result above INT_MAX is refused with 1.
int CUndoRecord::ReserveAppend(int n)
{
    long long need = (static_cast<long long>(m_length) + n) * kUndoUnitBytes;
    if (n <= 0 || need < m_capacity)
        return 0;
    long long capacity = m_capacity > 0 ? m_capacity : kFirstTextBytes;
    while (capacity <= need)
        capacity *= 2;
    if (capacity > INT_MAX)
        return 1;
    return Reserve(static_cast<int>(capacity));
}

// A negative n means the text ends at its U+0000, which is not copied. On failure the record keeps
// its earlier text.
int CUndoRecord::AppendText(const WCHAR* units, int n)
{
    if (n < 0) {
        n = 0;
        while (units[n] != 0)
            ++n;
    }
    if (n == 0)
        return 0;
    if (ReserveAppend(n) != 0)
        return 1;
    std::memcpy(m_text + m_length, units, static_cast<std::size_t>(n) * kUndoUnitBytes);
    m_length += n;
    return 0;
}

// The terminator is not counted in m_length, so a later AppendText overwrites it.
int CUndoRecord::TerminateText()
{
    if (ReserveAppend(1) != 0)
        return 1;
    m_text[m_length] = 0;
    return 0;
}

int CUndoList::Init()
{
    return GrowSlots(m_depth < kUndoSlotStep ? m_depth : kUndoSlotStep);
}

// Returns null for an index beyond the allocated slots, since the ring grows in steps and may be
// shorter than m_depth.
CUndoRecord* CUndoList::GetSlot(int index) const
{
    return index >= 0 && index < m_allocSlots ? m_slots[index] : nullptr;
}

int CUndoList::GetCurrentId() const
{
    CUndoRecord* first = GetSlot(m_curSlot);
    return first != nullptr ? first->m_id : 0;
}

int CUndoList::PrevSlot(int index) const
{
    return index == 0 ? m_depth - 1 : index - 1;
}

// Wraps at m_depth, not at the allocated count: with a depth of 100, slot 99 is followed by 0, and
// PrevSlot(0) is 99.
int CUndoList::NextSlot(int index) const
{
    return index + 1 >= m_depth ? 0 : index + 1;
}

// m_slots is replaced only after success, because a failed realloc leaves the old block in place.
// New entries are nulled since FreeSlot and GetSlot read them.
int CUndoList::GrowSlots(int n)
{
    auto* slots = AllocShouldFail() ? nullptr
                                    : static_cast<CUndoRecord**>(std::realloc(
                                          m_slots, sizeof(CUndoRecord*) * static_cast<size_t>(n)));
    if (slots == nullptr) {
        ShowOutOfMemory();
        return 1;
    }
    for (int i = m_allocSlots; i < n; ++i)
        slots[i] = nullptr;
    m_slots = slots;
    m_allocSlots = n;
    return 0;
}

void CUndoList::FreeSlot(int index)
{
    if (index < 0 || index >= m_allocSlots || m_slots[index] == nullptr)
        return;
    // This must come before the chain is destroyed: FirstOf walks its records, and m_curRecord
    // would otherwise point at a freed one.
    if (m_curRecord != nullptr && FirstOf(m_curRecord) == m_slots[index])
        m_curRecord = nullptr;
    DestroyChain(m_slots[index]);
    m_slots[index] = nullptr;
}

// m_lastId is not reset, so ids go on rising afterwards.
void CUndoList::FreeAll()
{
    for (int i = 0; i < m_allocSlots; ++i)
        FreeSlot(i);
    if (m_curRecord != nullptr)
        DestroyChain(m_curRecord); // an open lazy chain lives outside the slots
    std::free(m_slots);
    m_slots = nullptr;
    m_allocSlots = 0;
    m_curRecord = nullptr;
    m_curSlot = 0;
    m_recType = 0;
    m_groupDepth = 0;
}

// Inside a group, or with force, the record joins the current chain and shares its id. Otherwise
// it starts a new step in the next slot. Returns 0, or 1 when out of memory.
int CUndoList::NewRecord(int type, int force)
{
    if ((m_groupDepth > 0 || force) && m_curRecord != nullptr) {
        CUndoRecord* r = CUndoRecord::Create(m_lastId);
        if (r == nullptr) {
            ShowOutOfMemory();
            return 1;
        }
        r->m_prev = m_curRecord;
        r->m_next = m_curRecord->m_next;
        if (r->m_next != nullptr)
            r->m_next->m_prev = r;
        m_curRecord->m_next = r;
        m_curRecord = r;
    } else {
        // Everything that can fail comes first, so a failure leaves the ring as it was.
        int cur = NextSlot(m_curSlot);
        // The slot after the new step is emptied too, so there is always a gap between the newest
        // step and the oldest. With a depth of 4, at most 3 steps are held.
        int following = NextSlot(cur);
        if (following >= m_allocSlots && GrowSlots(m_allocSlots + kUndoSlotStep) != 0)
            return 1;
        CUndoRecord* head = CUndoRecord::Create(m_lastId + 1);
        if (head == nullptr) {
            ShowOutOfMemory();
            return 1;
        }
        int previous_id = GetCurrentId();
        for (int index : {following, cur}) {
            CUndoRecord* old = GetSlot(index);
            // Only steps up to the current id count as dropped. Higher ids are undone steps ahead
            // of the current one, which a new step discards anyway.
            if (old != nullptr && old->m_id <= previous_id)
                ++m_droppedSteps;
            FreeSlot(index);
        }
        m_lastId += 1;
        m_curSlot = cur;
        m_slots[cur] = head;
        m_curRecord = head;
    }
    m_recType = type;
    m_curRecord->m_type = type;
    m_curRecord->m_length = 0;
    return 0;
}

// A lazy outermost group keeps its head outside the ring, so no slot is freed until EndGroup finds
// something recorded. It returns the new id or -1, other groups 0 or 1. The depth rises even on
// failure, so each call still needs its EndGroup.
int CUndoList::BeginGroup(int lazy)
{
    int result = 0;
    if (!lazy || m_groupDepth > 0) {
        result = NewRecord(0, 0);
    } else {
        CUndoRecord* head = CUndoRecord::Create(m_lastId + 1);
        if (head == nullptr) {
            ShowOutOfMemory();
            result = -1;
        } else {
            m_lastId += 1;
            m_recType = 0;
            // Type 0 with length 1 marks the lazy head; EndGroup looks for this.
            head->m_length = 1;
            m_curRecord = head;
            result = m_lastId;
        }
    }
    ++m_groupDepth;
    return result;
}

void CUndoList::EndGroup()
{
    --m_groupDepth;
    if (m_groupDepth > 0 || m_curRecord == nullptr)
        return;
    CUndoRecord* first = FirstOf(m_curRecord);
    bool recorded = false;
    // A record of type 0 is only a group marker, so a group holding nothing else counts as empty.
    for (CUndoRecord* r = first; r != nullptr && !recorded; r = r->m_next)
        recorded = r->m_type != 0;
    bool lazy_head = first != GetSlot(m_curSlot) && first->m_length == 1;
    if (!recorded) {
        if (lazy_head) {
            m_curRecord = GetSlot(m_curSlot);
            DestroyChain(first);
        } else {
            int dropped = m_curSlot;
            // An empty plain group gives its slot back. The current record moves to the previous
            // step first, so FreeSlot does not clear it.
            m_curSlot = PrevSlot(m_curSlot);
            m_curRecord = GetSlot(m_curSlot);
            FreeSlot(dropped);
        }
        return;
    }
    if (!lazy_head)
        return;
    CUndoRecord* last = m_curRecord;
    m_curRecord = GetSlot(m_curSlot);
    // The depth is 0 by now, so this opens a real step in the ring. If m_lastId was 7 before the
    // group, the lazy chain has id 8 and this head gets 9.
    if (NewRecord(0, 0) != 0) {
        DestroyChain(first);
        return;
    }
    // The whole lazy chain is hung behind the new head, and its last record becomes current again
    // so that later records follow it.
    m_curRecord->m_next = first;
    first->m_prev = m_curRecord;
    m_curRecord = last;
}

// Only the current record can be cancelled, and only while it holds no text. One inside a chain is
// unlinked; the head of a step gives up its slot and the previous step becomes current.
void CUndoList::CancelRecord(CUndoRecord* record)
{
    if (record == nullptr || record != m_curRecord || record->m_length != 0)
        return;
    if (record->m_prev != nullptr) {
        m_curRecord = record->m_prev;
        m_curRecord->m_next = record->m_next;
        if (record->m_next != nullptr)
            record->m_next->m_prev = m_curRecord;
        CUndoRecord::Destroy(record);
    } else if (record == GetSlot(m_curSlot)) {
        int dropped = m_curSlot;
        m_curSlot = PrevSlot(m_curSlot);
        m_curRecord = GetSlot(m_curSlot);
        FreeSlot(dropped);
    }
    m_recType = 0;
}

// Typing goes on in the same step within a word or a run of one repeated character. If space is a
// delimiter, "ab" continues and so do two spaces, but a space after "b" or a letter after a space
// does not.
bool UndoTypingContinues(int recordingType, WCHAR unit, WCHAR lastTyped, const CStrToken& token)
{
    if (recordingType != UNDO_INSERT)
        return false;
    return unit == lastTyped || (!token.isDelimiter(unit) && !token.isDelimiter(lastTyped));
}
