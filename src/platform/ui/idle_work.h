// CIdleWork: long work cut into short steps that run on the UI thread whenever its event queue
// is empty, so that input, painting and posted messages go first and the window never freezes.
// Without an event loop (no application object) nothing runs. UI thread only.
#pragma once

#include <functional>
#include <memory>

class QTimer;

class CIdleWork {
public:
    CIdleWork();
    ~CIdleWork();
    CIdleWork(const CIdleWork&) = delete;
    CIdleWork& operator=(const CIdleWork&) = delete;

    // Runs step, one call per empty queue, until it returns true; replaces any running work.
    void Start(std::function<bool()> step);
    void Stop();
    bool IsRunning() const;

private:
    std::unique_ptr<QTimer> m_timer;
    std::function<bool()> m_step;
};
