// The object list's type table.
#include "objects/object_list_types.h"

#include <string_view>

// Pairs each type name with its width slot, in the bar's order. Position and slot differ: the
// combined entry stands fourth yet has slot 17, and INDEX after it has slot 3, so ObjectTypeIndex
// returns the stored slot.
const ObjectBarType g_object_bar_types[kObjectBarTypeCount] = {
    {u"TABLE", 0},      {u"VIEW", 1},         {u"SYNONYM", 2},  {kCombinedObjectType, 17},
    {u"INDEX", 3},      {u"CLUSTER", 4},      {u"SEQUENCE", 5}, {u"DATABASE LINK", 6},
    {u"SNAPSHOT", 7},   {u"SNAPSHOT LOG", 8}, {u"PACKAGE", 9},  {u"PACKAGE BODY", 10},
    {u"FUNCTION", 11},  {u"PROCEDURE", 12},   {u"TRIGGER", 13}, {u"TYPE", 14},
    {u"TYPE BODY", 15}, {u"LIBRARY", 16},
};

int ObjectTypeIndex(const WCHAR* name)
{
    if (name == nullptr)
        return -1;
    for (const ObjectBarType& type : g_object_bar_types)
        if (std::u16string_view(type.name) == name)
            return type.widthSlot;
    return -1;
}
