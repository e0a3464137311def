// The keyboard layout's characters of virtual keys and back (a US layout, the one the window
// layer's key map assumes), as MapVirtualKey and VkKeyScan give them. Stateless; any thread.
#pragma once

#include "platform/base/key_state.h"
#include "platform/base/win_types.h"

inline constexpr UINT MAPVK_VK_TO_CHAR = 2;

// For MAPVK_VK_TO_CHAR: the unshifted character of the key (capitals for letters), 0 when the
// key gives none. Other map types give 0.
UINT MapVirtualKey(UINT code, UINT mapType);
// The key that types ch in the low byte and the shift state it needs in the high byte (1
// Shift); -1 when no key types it.
SHORT VkKeyScan(WCHAR ch);
