// The key-state service behind GetAsyncKeyState and GetKeyState: one process-wide table of
// keys held down, fed by the window layer's application event filter and set by tests.
// Waits on the UI thread that dispatch no messages call key_state_pump now and then, so that
// input arriving during the wait (Esc above all) reaches the table. Any thread may read and
// feed the table; the pump does something only on the UI thread.
#pragma once

#include "platform/base/virtual_keys.h"

using SHORT = std::int16_t;

// 0x8000 set when the key is down now; 0x0001 set when it was pressed since the previous call
// for it (the call clears that). Unknown codes read as up.
SHORT GetAsyncKeyState(int vk);
// Only the down bit of the same table: this layer keeps no per-message snapshot or toggles.
SHORT GetKeyState(int vk);

// Feeding: the event filter reports each press and release; tests set the keys they need.
void key_state_set(UINT vk, bool down);
// All keys up (a test's clean start; focus leaving the application).
void key_state_clear();

// Runs pending input into the table while the caller waits without a message loop. The window
// layer installs the pump; without one (no windows) this does nothing.
void key_state_pump();
using KeyStatePump = void (*)();
void key_state_set_pump(KeyStatePump pump);

// The key as it is on the keyboard now (0x8000 when down), for work that keeps the UI thread
// busy without looking at its input, as a macro's loop sampling its cancel key: Windows reads
// the keyboard itself there. Asks the keyboard reader the window layer installs, and the table;
// for a key the reader cannot read, or without one, runs pending input into the table (now and
// then) first.
SHORT key_state_sample(int vk);
// 1 when the key is down, 0 when up, -1 when the reader cannot tell.
using KeyboardReader = int (*)(int vk);
void key_state_set_keyboard_reader(KeyboardReader reader);
