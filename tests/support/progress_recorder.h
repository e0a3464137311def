// Test seam: a progress sink that records what a worker reported and answers GetState from a
// value the test sets. Safe to call from the worker while the test thread reads it.
#pragma once

#include "platform/base/progress_sink.h"

#include <mutex>
#include <string>
#include <vector>

class ProgressRecorder : public ProgressSink {
public:
    struct Event {
        UINT message;        // the WM_WORKER_* or WM_CANCELDLG_* message the call stands for
        long long value = 0; // line, rows, position, upper bound or result
        std::u16string text; // SetText only
        int step = 0;        // SetRange only
    };

    void SetText(int line, const WCHAR* text) override;
    void FetchCount(long long rows) override;
    int GetState() override;
    void SetRange(int step, int upper) override;
    void SetPos(int pos) override;
    void Step() override;
    void Done(int result) override;

    void set_state(int state);
    std::vector<Event> events() const;
    // The events of one message only.
    std::vector<Event> events(UINT message) const;

private:
    void add(Event e);

    mutable std::mutex m_lock;
    std::vector<Event> m_events;
    int m_state = 0;
};
