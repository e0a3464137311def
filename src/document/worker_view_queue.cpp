// The queue between the execution worker and its dialog: which hints may wait, the copies of
// their texts in one arena per drain, the bound that holds a worker which runs ahead of the
// views, and the drain that keeps only the last status texts.
#include "document/worker_view_queue.h"

#include "document/view_hints.h"
#include "text/wstr.h"

#include <utility>

namespace {

// A worker that runs this far ahead of the views waits: some thousands of statements' output.
constexpr size_t kMaxEntries = 1 << 16;
// Counted in UTF-16 units with each text's terminator: 4 << 20 is 4,194,304 units, 8 MiB. The
// limit is tested before a push and not during it, so one long text or batch can take the arena
// past it.
constexpr size_t kMaxTextUnits = 4 << 20;
// Offset 0 is the place of the first text, so "no text" needs a value that no arena offset
// reaches.
constexpr size_t kNoText = static_cast<size_t>(-1);

// For these hints the object is a string that has to be copied; for the others the pointer value
// itself is queued and handed on unchanged.
bool CarriesText(LPARAM hint)
{
    return hint == HINT_OUTPUT_APPEND || hint == HINT_STATUS_TEXT || hint == HINT_GRID_MESSAGE ||
           hint == HINT_GRID_RESULT;
}

} // namespace

bool WorkerViewQueue::CanQueue(LPARAM hint, void* object)
{
    switch (hint) {
    case HINT_OUTPUT_APPEND:
    case HINT_OUTPUT_BEGIN:
    case HINT_OUTPUT_SEPARATOR:
    case HINT_STATUS_TEXT:
    case HINT_GRID_MESSAGE:
    case HINT_GRID_RESULT:
    case HINT_SHOW_RESULT_PANE:
        return true;
    case HINT_BATCH:
        // The pairs must end with HINT_BATCH_END, since nothing else stops the walk. One refused
        // pair refuses the whole batch before anything is queued.
        for (auto* pair = static_cast<const ViewHint*>(object); pair->hint != HINT_BATCH_END;
             ++pair)
            if (!CanQueue(pair->hint, pair->object))
                return false;
        return true;
    default:
        return false;
    }
}

bool WorkerViewQueue::PushHint(LPARAM hint, void* object)
{
    if (!CanQueue(hint, object))
        return false;
    std::unique_lock lock(m_lock);
    // Room is awaited once, for the whole batch. The lock is then held until the last pair is in,
    // so a drain never sees half a batch.
    WaitForRoom(lock);
    return PushLocked(hint, object);
}

bool WorkerViewQueue::PushLocked(LPARAM hint, void* object)
{
    // True although the hint is dropped: false is kept for hints that CanQueue refuses.
    if (m_closed)
        return true;
    if (hint == HINT_BATCH) {
        for (auto* pair = static_cast<const ViewHint*>(object); pair->hint != HINT_BATCH_END;
             ++pair)
            PushLocked(pair->hint, pair->object);
        return true;
    }
    const bool text = CarriesText(hint) && object != nullptr;
    // The caller's text pointer is not stored, because the text may be gone by the time of the
    // drain. A text hint with a null object stays null and is delivered as null.
    Add({Kind::Hint, hint, text ? nullptr : object, 0, kNoText},
        text ? static_cast<const WCHAR*>(object) : nullptr);
    return true;
}

void WorkerViewQueue::PushResult(CPevraneDoc* doc, unsigned number)
{
    std::unique_lock lock(m_lock);
    WaitForRoom(lock);
    if (!m_closed)
        Add({Kind::Result, 0, doc, number, kNoText}, nullptr);
}

void WorkerViewQueue::PushLine(int line, const WCHAR* text)
{
    std::unique_lock lock(m_lock);
    WaitForRoom(lock);
    // A null text becomes an empty one, because Drain takes a null line text to mean that there is
    // nothing to show for that line.
    if (!m_closed)
        Add({Kind::Line, line, nullptr, 0, kNoText}, text != nullptr ? text : u"");
}

void WorkerViewQueue::PushFetchCount(long long rows)
{
    std::unique_lock lock(m_lock);
    WaitForRoom(lock);
    if (!m_closed)
        Add({Kind::FetchCount, 0, nullptr, rows, kNoText}, nullptr);
}

void WorkerViewQueue::Add(Entry entry, const WCHAR* text)
{
    if (text != nullptr) {
        // An offset and not a pointer, since a later append may move the arena. "ab" and then "c"
        // get the offsets 0 and 3.
        entry.text = m_pending.arena.size();
        m_pending.arena.append(text, wstr_len(text));
        m_pending.arena.push_back(u'\0');
    }
    m_pending.entries.push_back(entry);
}

void WorkerViewQueue::WaitForRoom(std::unique_lock<std::mutex>& lock)
{
    m_drained.wait(lock, [this] {
        return m_closed ||
               (m_pending.entries.size() < kMaxEntries && m_pending.arena.size() < kMaxTextUnits);
    });
}

bool WorkerViewQueue::Backlogged()
{
    std::lock_guard lock(m_lock);
    // A quarter of either bound: 16,384 entries or 1,048,576 text units.
    return m_pending.entries.size() >= kMaxEntries / 4 ||
           m_pending.arena.size() >= kMaxTextUnits / 4;
}

void WorkerViewQueue::Drain(Sink& sink)
{
    // The worker goes on in the storage the last drain emptied: a run fills the queue to about
    // the same size every time, and regrowing it would copy and fault in fresh memory.
    Buffer batch = std::move(m_spare);
    {
        std::lock_guard lock(m_lock);
        if (m_pending.entries.empty()) {
            m_spare = std::move(batch);
            return;
        }
        // Only the swap needs the lock. The sink then runs without it, so the worker can go on
        // pushing during the deliveries.
        std::swap(batch, m_pending);
    }
    m_drained.notify_all();
    const WCHAR* lastLine[2] = {nullptr, nullptr};
    bool fetched = false;
    long long fetchedRows = 0;
    sink.OnDrainBegin();
    for (const Entry& entry : batch.entries) {
        const WCHAR* text = entry.text == kNoText ? nullptr : batch.arena.data() + entry.text;
        switch (entry.kind) {
        case Kind::Hint:
            sink.OnHint(entry.hint, text != nullptr ? const_cast<WCHAR*>(text) : entry.object);
            break;
        case Kind::Result:
            sink.OnResult(static_cast<CPevraneDoc*>(entry.object),
                          static_cast<unsigned>(entry.value));
            break;
        case Kind::Line:
            if (entry.hint == 0 || entry.hint == 1)
                lastLine[entry.hint] = text;
            fetched = fetched && entry.hint != 0;
            break;
        case Kind::FetchCount:
            fetched = true;
            fetchedRows = entry.value;
            lastLine[0] = nullptr;
            break;
        }
    }
    for (int line = 0; line < 2; ++line)
        if (lastLine[line] != nullptr)
            sink.OnLine(line, lastLine[line]);
    if (fetched)
        sink.OnFetchCount(fetchedRows);
    sink.OnDrainEnd();
    batch.entries.clear();
    batch.arena.clear();
    m_spare = std::move(batch);
}

void WorkerViewQueue::Close()
{
    {
        std::lock_guard lock(m_lock);
        // Set under the lock, so that a worker between testing the condition and going to sleep
        // cannot miss the wake-up below. What was still pending is dropped undelivered.
        m_closed = true;
        m_pending = Buffer();
    }
    m_spare = Buffer();
    m_drained.notify_all();
}
