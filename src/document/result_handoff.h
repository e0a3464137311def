// The result datasets of a document's queries between the execution worker, which fills them,
// and the UI thread, which shows them: the worker fills a dataset no view reads and publishes
// it under a number; the UI thread takes it when that number reaches it in the worker's order
// and gives back the one it showed, which the worker empties and fills next. A query so never
// waits for the views, and the grid never paints rows being written.
// TakeForFill and Publish on the worker (one at a time); Take and Clear on the UI thread;
// Published, Waiting and HeldBytes on any thread. The handoff owns every dataset in it.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

struct oci_dataset;

class ResultHandoff {
public:
    ResultHandoff() = default;
    ~ResultHandoff();
    ResultHandoff(const ResultHandoff&) = delete;
    ResultHandoff& operator=(const ResultHandoff&) = delete;

    // An empty dataset to fill: one given back, or a new one; null when out of memory.
    oci_dataset* TakeForFill();
    // ds (filled completely or not) goes to the UI thread; its number.
    unsigned Publish(oci_dataset* ds);
    // The number of the last dataset published, 0 before the first.
    unsigned Published();
    // Datasets published and not taken yet.
    size_t Waiting();
    // The bytes of rows of the datasets the worker cannot refill: the one the UI shows and
    // those published and not taken yet.
    size_t HeldBytes();

    // The dataset published as number in place of shown, which is given back; null when that
    // number is not waiting (taken already, or dropped by Clear). Those published before it were
    // never shown and are given back with it.
    oci_dataset* Take(unsigned number, oci_dataset* shown);
    // A dataset the UI showed and shows no more; the worker frees or refills it.
    void GiveBack(oci_dataset* ds);
    // Frees every dataset the handoff holds, not the one shown (after a run, while nothing
    // fills).
    void Clear();

private:
    struct Entry {
        unsigned number;
        oci_dataset* ds;
        size_t bytes;
    };

    std::mutex m_lock;
    std::deque<Entry> m_published;
    std::vector<oci_dataset*> m_givenBack;
    unsigned m_last = 0;
    size_t m_shownBytes = 0;
};
