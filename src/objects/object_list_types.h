// The object types the object list bar offers, in the order of its type list, each with the
// row of the column-width table its lists use. Read by the bar and by the code that selects a
// type by name. Constant; any thread.
#pragma once

#include "platform/base/win_types.h"

struct ObjectBarType {
    const WCHAR* name;
    int widthSlot;
};

inline constexpr int kObjectBarTypeCount = 18;
// The combined list of tables, views and synonyms.
inline constexpr const WCHAR* kCombinedObjectType = u"TABLE|VIEW|SYNONYM";
extern const ObjectBarType g_object_bar_types[kObjectBarTypeCount];

// The width slot of the type named exactly name; -1 for any other text.
int ObjectTypeIndex(const WCHAR* name);
