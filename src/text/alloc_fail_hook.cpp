// The per-thread allocation-failure hook of the text pools.
#include "text/alloc_fail_hook.h"

namespace {

thread_local AllocFailHook t_hook = nullptr;
thread_local void* t_arg = nullptr;

} // namespace

void SetAllocFailHook(AllocFailHook hook, void* arg)
{
    t_hook = hook;
    t_arg = arg;
}

bool AllocShouldFail()
{
    return t_hook != nullptr && t_hook(t_arg);
}
