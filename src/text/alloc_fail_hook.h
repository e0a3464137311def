// Test seam for allocation failure: the text pools (memory pool, fixed-size block pools, row
// tables) ask it before every allocation, so a test can make any chosen allocation fail and
// check that the text model reports it and stays as it was. The hook is per thread: a test
// only affects the allocations of its own thread. Never set outside tests.
#pragma once

// Returns true when the allocation about to happen must fail.
using AllocFailHook = bool (*)(void* arg);

// Installs the calling thread's hook (null removes it).
void SetAllocFailHook(AllocFailHook hook, void* arg);

// True when the calling thread's hook asks the current allocation to fail.
bool AllocShouldFail();
