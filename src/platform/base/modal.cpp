// Process-wide modal answerer: one slot, swapped by tests.
#include "platform/base/modal.h"

#include <mutex>

namespace {

// One answerer slot guarded by a lock: installing swaps it, asking calls a copy of it.
std::mutex g_answerer_lock;
ModalAnswerer g_answerer;

} // namespace

ModalAnswerer SetModalAnswerer(ModalAnswerer answerer)
{
    std::lock_guard<std::mutex> guard(g_answerer_lock);
    std::swap(g_answerer, answerer);
    return answerer;
}

bool AskModalAnswerer(ModalRequest& request, int* result)
{
    // Calling the copy after the lock is released lets an answerer install another or ask again
    // without deadlock.
    ModalAnswerer answerer;
    {
        std::lock_guard<std::mutex> guard(g_answerer_lock);
        answerer = g_answerer;
    }
    if (!answerer)
        return false;
    *result = answerer(request);
    return true;
}
