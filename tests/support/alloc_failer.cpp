/*
 * Counts allocation attempts through a hook and decides for each whether it is refused.
 */
#include "support/alloc_failer.h"

#include "text/alloc_fail_hook.h"

AllocFailer::AllocFailer(long fail_at) : m_failAt(fail_at)
{
    SetAllocFailHook(&AllocFailer::Hook, this);
}

AllocFailer::~AllocFailer()
{
    SetAllocFailHook(nullptr, nullptr);
}

bool AllocFailer::Hook(void* arg)
{
    auto* self = static_cast<AllocFailer*>(arg);
    ++self->m_count;
    // With m_failAt 3, attempts 1 and 2 pass, 3 is refused and 4 passes again.
    bool fail = self->m_failAt == 0 || self->m_count == self->m_failAt;
    self->m_fired = self->m_fired || fail;
    return fail;
}
