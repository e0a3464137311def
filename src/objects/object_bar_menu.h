// The object list bar's context menu: which object commands it shows for the selected
// object's type, and which are greyed, by the connection and the owner. UI thread only.
#pragma once

#include "platform/base/cstring.h"

class CMenu;

// Builds the popup for an object of type (the row's own type for the combined list) owned by
// owner into menu, which must be empty; false when the menu cannot be made.
bool BuildObjectListMenu(CMenu* menu, const CString& type, const CString& owner);
