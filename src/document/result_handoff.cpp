// Handing a query's dataset from the worker to the UI thread and back.
#include "document/result_handoff.h"

#include "oracle/oci_dataset.h"

#include <cstring>

namespace {

// Datasets circulate: TakeForFill hands one out, Publish queues it, Take moves it to the screen,
// and the one it replaces returns through m_givenBack. One mutex guards both lists and the
// counters, and lists to be freed are swapped out first so that freeing runs without the lock.
// Numbers rise by one per Publish, so Take can work from the front of the queue.
void Delete(oci_dataset* ds)
{
    oci_delete_dataset(&ds);
}

} // namespace

ResultHandoff::~ResultHandoff()
{
    Clear();
}

oci_dataset* ResultHandoff::TakeForFill()
{
    std::vector<oci_dataset*> givenBack;
    {
        std::lock_guard lock(m_lock);
        givenBack.swap(m_givenBack);
    }
    // Emptying and freeing happen here, on the worker: a large result costs its pages to free.
    oci_dataset* ds = nullptr;
    for (oci_dataset* back : givenBack) {
        if (ds == nullptr) {
            ds = back;
            // The first one given back keeps its struct but loses its contents, and the memset
            // clears what the fields still held. With three given back, the other two are deleted.
            oci_free_dataset(ds);
            std::memset(ds, 0, sizeof *ds);
        } else {
            Delete(back);
        }
    }
    return ds != nullptr ? ds : oci_init_dataset(nullptr);
}

unsigned ResultHandoff::Publish(oci_dataset* ds)
{
    // 1000 rows of 92 bytes with 8-byte pointers make 100,000. Both factors are widened before
    // multiplying so that a large result does not overflow.
    const size_t bytes =
        static_cast<size_t>(ds->row_cnt) * (static_cast<size_t>(ds->row_size) + sizeof(char*));
    std::lock_guard lock(m_lock);
    m_published.push_back({++m_last, ds, bytes});
    return m_last;
}

unsigned ResultHandoff::Published()
{
    std::lock_guard lock(m_lock);
    return m_last;
}

size_t ResultHandoff::Waiting()
{
    std::lock_guard lock(m_lock);
    return m_published.size();
}

size_t ResultHandoff::HeldBytes()
{
    std::lock_guard lock(m_lock);
    size_t bytes = m_shownBytes;
    for (const Entry& entry : m_published)
        bytes += entry.bytes;
    return bytes;
}

oci_dataset* ResultHandoff::Take(unsigned number, oci_dataset* shown)
{
    std::lock_guard lock(m_lock);
    // With 3, 4 and 5 waiting, asking for 4 gives back 3, returns 4 and leaves 5. When null is
    // returned, shown stays with the caller.
    while (!m_published.empty() && m_published.front().number < number) {
        m_givenBack.push_back(m_published.front().ds);
        m_published.pop_front();
    }
    if (m_published.empty() || m_published.front().number != number)
        return nullptr;
    const Entry taken = m_published.front();
    m_published.pop_front();
    if (shown != nullptr)
        m_givenBack.push_back(shown);
    m_shownBytes = taken.bytes;
    return taken.ds;
}

void ResultHandoff::GiveBack(oci_dataset* ds)
{
    std::lock_guard lock(m_lock);
    m_givenBack.push_back(ds);
    m_shownBytes = 0;
}

// m_last goes on counting, so a number from before Clear does not match a later dataset.
void ResultHandoff::Clear()
{
    std::deque<Entry> published;
    std::vector<oci_dataset*> givenBack;
    {
        std::lock_guard lock(m_lock);
        published.swap(m_published);
        givenBack.swap(m_givenBack);
    }
    for (const Entry& entry : published)
        Delete(entry.ds);
    for (oci_dataset* ds : givenBack)
        Delete(ds);
}
