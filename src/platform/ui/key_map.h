// Virtual-key codes from Qt key events, for the key messages and the key-state table.
// Stateless; any thread.
#pragma once

#include "platform/base/virtual_keys.h"

class QKeyEvent;

// 0 for keys without a virtual-key code.
UINT VirtualKeyFromQt(int qtKey);
// The same for an event, telling the left and right modifier keys apart where Qt can.
UINT VirtualKeyFromEvent(const QKeyEvent& event);
// The left/right form of a modifier key (VK_LSHIFT for VK_SHIFT...), 0 when not known.
UINT SidedModifierKey(const QKeyEvent& event);
// Navigation keys outside the numeric pad carry the extended-key bit in the message.
bool IsExtendedKey(const QKeyEvent& event);
