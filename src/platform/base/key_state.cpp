// The process-wide key table. Atomics keep readers on worker threads free of locks.
#include "platform/base/key_state.h"

#include <atomic>

namespace {

std::atomic<bool> g_down[kVirtualKeyCount];
// Set by a press, cleared by GetAsyncKeyState: a tap between two polls is not lost.
std::atomic<bool> g_pressed[kVirtualKeyCount];
std::atomic<KeyStatePump> g_pump{nullptr};

} // namespace

SHORT GetKeyState(int vk)
{
    if (vk < 0 || vk >= static_cast<int>(kVirtualKeyCount))
        return 0;
    return g_down[vk].load() ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int vk)
{
    if (vk < 0 || vk >= static_cast<int>(kVirtualKeyCount))
        return 0;
    const bool pressed = g_pressed[vk].exchange(false);
    return static_cast<SHORT>((g_down[vk].load() ? 0x8000 : 0) | (pressed ? 0x0001 : 0));
}

void key_state_set(UINT vk, bool down)
{
    if (vk >= kVirtualKeyCount)
        return;
    g_down[vk].store(down);
    if (down)
        g_pressed[vk].store(true);
}

void key_state_clear()
{
    for (auto& key : g_down)
        key.store(false);
    for (auto& key : g_pressed)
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
