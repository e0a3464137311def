// Accelerator tables behind HACCEL handles and their translation of key-down messages.
#include "platform/ui/accel.h"

#include "platform/base/key_state.h"
#include "platform/ui/message_queue.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Stores accelerator tables as copied entry lists in one map keyed by handle, guarded by a single
// mutex. The query and the translating call share FindCommand, which compares a key-down and the
// current modifier state with the entries in order and hands back a command number. The mutex is
// held only for that search, so the message to the window is sent with no table lock held.
std::mutex g_tables_lock;
std::map<HACCEL, std::vector<ACCEL>> g_tables;
// Starts above zero so that no handle equals the null that reports failure; guarded by
// g_tables_lock.
UINT_PTR g_next_table = 0x10;

bool IsDown(int vk)
{
    return (GetKeyState(vk) & 0x8000) != 0;
}

BYTE ModifierState()
{
    return (IsDown(VK_SHIFT) ? FSHIFT : 0) | (IsDown(VK_CONTROL) ? FCONTROL : 0) |
           (IsDown(VK_MENU) ? FALT : 0);
}

// The command of the first entry of table that takes the key of msg; false when none does.
bool FindCommand(HACCEL table, const MSG* msg, WORD* command)
{
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return false;
    const BYTE state = ModifierState();
    std::lock_guard<std::mutex> guard(g_tables_lock);
    auto it = g_tables.find(table);
    if (it == g_tables.end())
        return false;
    for (const ACCEL& entry : it->second) {
        if (!(entry.fVirt & FVIRTKEY) || entry.key != static_cast<WORD>(msg->wParam))
            continue;
        // The modifiers must match exactly: with Ctrl+Shift down state is 0x08 | 0x04 = 0x0C, so
        // an entry with only FCONTROL (0x08) is passed over.
        if ((entry.fVirt & (FSHIFT | FCONTROL | FALT)) != state)
            continue;
        *command = entry.cmd;
        return true;
    }
    return false;
}

} // namespace

int g_escape_cmd = -1;

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count)
{
    if (entries == nullptr || count <= 0)
        return nullptr;
    std::lock_guard<std::mutex> guard(g_tables_lock);
    // Handles are never reused, so a destroyed one stays invalid.
    auto table = reinterpret_cast<HACCEL>(g_next_table);
    g_next_table += 0x10;
    g_tables[table].assign(entries, entries + count);
    return table;
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    std::lock_guard<std::mutex> guard(g_tables_lock);
    return g_tables.erase(table) ? TRUE : FALSE;
}

int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count)
{
    std::lock_guard<std::mutex> guard(g_tables_lock);
    auto it = g_tables.find(table);
    if (it == g_tables.end())
        return 0;
    int size = static_cast<int>(it->second.size());
    if (entries == nullptr)
        return size;
    // A negative count becomes 0, so the result is never negative.
    int copied = std::min(size, std::max(count, 0));
    std::copy_n(it->second.begin(), copied, entries);
    return copied;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg)
{
    WORD command = 0;
    if (!FindCommand(table, msg, &command) || !IsWindow(hwnd))
        return 0;
    // The handler may create or destroy tables: std::mutex is not recursive, so still holding it
    // here would deadlock.
    SendMessage(hwnd, WM_COMMAND, MAKELONG(command, 1), 0);
    return 1;
}

BOOL AcceleratorHasKey(HACCEL table, const MSG* msg)
{
    WORD command = 0;
    return FindCommand(table, msg, &command) ? TRUE : FALSE;
}
