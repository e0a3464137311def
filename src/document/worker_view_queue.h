// What the execution worker tells its dialog without waiting for an answer: view hints that
// only add to what the views show, the query results it hands over, the dialog's status lines
// and the fetch count. The worker queues them with their texts copied and runs on; the dialog
// drains the queue on the UI thread, on a short timer and before every message the worker sends
// or posts, so the views see everything in the worker's order. A full queue holds the worker
// until the next drain.
// Push* on the worker thread, Drain and Close on the UI thread.
#pragma once

#include "platform/base/win_types.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

class CPevraneDoc;

class WorkerViewQueue {
public:
    // Where a drain delivers: each hint in order, then the last status-line text and the last
    // fetch count that were queued (only what the dialog would show in the end).
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void OnHint(LPARAM hint, void* object) = 0;
        // doc takes its query result number (CPevraneDoc::TakeQueryResult).
        virtual void OnResult(CPevraneDoc* doc, unsigned number) = 0;
        virtual void OnLine(int line, const WCHAR* text) = 0;
        virtual void OnFetchCount(long long rows) = 0;
        // Around the deliveries of a drain that has any.
        virtual void OnDrainBegin() {}
        virtual void OnDrainEnd() {}
    };

    // A hint the queue can carry: one that only adds to the result text, the status bar or the
    // grid's message and result, with a text or a pane code as its object. A batch counts when
    // every pair (nested batches included) does.
    static bool CanQueue(LPARAM hint, void* object);

    // False (nothing queued) when CanQueue refuses the hint.
    bool PushHint(LPARAM hint, void* object);
    void PushResult(CPevraneDoc* doc, unsigned number);
    // Line 0 (progress) or 1 (long operation).
    void PushLine(int line, const WCHAR* text);
    void PushFetchCount(long long rows);

    // Whether the worker has queued enough that it may soon wait for a drain.
    bool Backlogged();
    void Drain(Sink& sink);
    // The dialog is going: later pushes are dropped and nobody waits for room.
    void Close();

private:
    enum class Kind { Hint, Result, Line, FetchCount };
    struct Entry {
        Kind kind;
        LPARAM hint;     // the hint, or the line
        void* object;    // the object when it is no text, or the document
        long long value; // the fetch count or the result's number
        size_t text;     // offset of the text in the arena, npos for none
    };
    struct Buffer {
        std::vector<Entry> entries;
        std::u16string arena;
    };

    bool PushLocked(LPARAM hint, void* object);
    void Add(Entry entry, const WCHAR* text);
    void WaitForRoom(std::unique_lock<std::mutex>& lock);

    std::mutex m_lock;
    std::condition_variable m_drained;
    Buffer m_pending;
    // Emptied storage of the last drain; UI thread only.
    Buffer m_spare;
    bool m_closed = false;
};
