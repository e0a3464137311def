// Test seam: makes allocations of the text pools fail on this thread while it lives, either
// all of them or only the n-th one from now (counting from 1). Restores the hook on exit.
#pragma once

class AllocFailer {
public:
    // fail_at 0: every allocation fails; n > 0: only the n-th.
    explicit AllocFailer(long fail_at = 0);
    ~AllocFailer();
    AllocFailer(const AllocFailer&) = delete;
    AllocFailer& operator=(const AllocFailer&) = delete;

    // Allocations asked for so far.
    long count() const { return m_count; }
    // True once the chosen allocation was refused.
    bool fired() const { return m_fired; }

private:
    static bool Hook(void* arg);

    long m_failAt;
    long m_count = 0;
    bool m_fired = false;
};
