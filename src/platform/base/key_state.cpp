// The process-wide key table. Atomics keep readers on worker threads free of locks.
#include "platform/base/key_state.h"

#include <atomic>

namespace {

std::atomic<bool> g_down[kVirtualKeyCount];
std::atomic<KeyStatePump> g_pump{nullptr};

} // namespace

SHORT GetKeyState(int vk)
{
    return GetAsyncKeyState(vk);
}

SHORT GetAsyncKeyState(int vk)
{
    if (vk < 0 || vk >= static_cast<int>(kVirtualKeyCount))
        return 0;
    return g_down[vk].load() ? static_cast<SHORT>(0x8000) : 0;
}

void key_state_set(UINT vk, bool down)
{
    if (vk < kVirtualKeyCount)
        g_down[vk].store(down);
}

void key_state_clear()
{
    for (auto& key : g_down)
        key.store(false);
}

void key_state_pump()
{
    if (KeyStatePump pump = g_pump.load())
        pump();
}

void key_state_set_pump(KeyStatePump pump)
{
    g_pump.store(pump);
}
