// The work area of the screen (the desktop less panels and docks), as pop-ups that must stay
// on screen need it. UI thread only.
#pragma once

#include "platform/ui/geometry.h"

// The work area of the screen holding the point (the primary screen when none does); an empty
// rectangle without a screen.
RECT GetWorkAreaAt(POINT point);
