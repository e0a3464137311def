// The process-wide key table. Atomics keep readers on worker threads free of locks.
#include "platform/base/key_state.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<bool> g_down[kVirtualKeyCount];
// Set by a press, cleared by GetAsyncKeyState: a tap between two polls is not lost.
std::atomic<bool> g_pressed[kVirtualKeyCount];
std::atomic<KeyStatePump> g_pump{nullptr};
std::atomic<KeyboardReader> g_reader{nullptr};
// A sample pumps no more often than this: a loop samples every few hundred steps.
constexpr auto kSamplePumpInterval = std::chrono::milliseconds(10);
std::atomic<std::chrono::steady_clock::rep> g_last_sample_pump{0};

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

SHORT key_state_sample(int vk)
{
    // A key the program saw go down and not up yet counts as well: a test sets keys so.
    if (KeyboardReader reader = g_reader.load()) {
        const int down = reader(vk);
        if (down >= 0)
            return static_cast<SHORT>(GetAsyncKeyState(vk) | (down != 0 ? 0x8000 : 0));
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto last = std::chrono::steady_clock::duration(g_last_sample_pump.load());
    if (now - last >= kSamplePumpInterval) {
        g_last_sample_pump.store(now.count());
        key_state_pump();
    }
    return GetAsyncKeyState(vk);
}

void key_state_set_keyboard_reader(KeyboardReader reader)
{
    g_reader.store(reader);
}
