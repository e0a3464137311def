// Recording progress sink for worker tests.
#include "progress_recorder.h"

void ProgressRecorder::add(Event e)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_events.push_back(std::move(e));
}

void ProgressRecorder::SetText(int line, const WCHAR* text)
{
    UINT message = line == 1 ? WM_WORKER_SETTEXT : WM_CANCELDLG_SETTEXT;
    add({message, line, text ? text : u""});
}

void ProgressRecorder::FetchCount(long long rows)
{
    add({WM_WORKER_FETCHCOUNT, rows, {}});
}

int ProgressRecorder::GetState()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Pushed directly because add() would lock m_lock a second time, which a std::mutex does not
    // allow. One lock also keeps the recorded state equal to the returned one.
    m_events.push_back({WM_CANCELDLG_GETSTATE, m_state, {}});
    return m_state;
}

void ProgressRecorder::SetRange(int step, int upper)
{
    add({WM_CANCELDLG_SETRANGE, upper, {}, step});
}

void ProgressRecorder::SetPos(int pos)
{
    add({WM_CANCELDLG_SETPOS, pos, {}});
}
void ProgressRecorder::Step()
{
    add({WM_CANCELDLG_STEP, 0, {}});
}
void ProgressRecorder::Done(int result)
{
    add({WM_CANCELDLG_DONE, result, {}});
}

void ProgressRecorder::set_state(int state)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_state = state;
}

std::vector<ProgressRecorder::Event> ProgressRecorder::events() const
{
    // The copy is made under the lock, so the caller can walk it while a worker goes on recording.
    std::lock_guard<std::mutex> guard(m_lock);
    return m_events;
}

std::vector<ProgressRecorder::Event> ProgressRecorder::events(UINT message) const
{
    std::vector<Event> out;
    for (const Event& e : events())
        if (e.message == message)
            out.push_back(e);
    return out;
}
