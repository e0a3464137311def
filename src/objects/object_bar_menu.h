// The object list bar's context menu: which object commands it shows for the selected
// object's type, and which are greyed, by the connection and the owner. UI thread only.
#pragma once

#include "platform/base/cstring.h"

class CMenu;

inline constexpr UINT ID_OBJECT_SOURCE = 32802;
inline constexpr UINT ID_OBJECT_SOURCE_BODY = 35267;
inline constexpr UINT ID_OBJECT_DATA_EXPORT = 32833;
inline constexpr UINT ID_OBJECT_EDIT_COMMENT = 32831;
inline constexpr UINT ID_MAKE_SELECT_ALL = 33052;
inline constexpr UINT ID_MAKE_INSERT_ALL = 33053;
inline constexpr UINT ID_MAKE_DELETE = 35231;
inline constexpr UINT ID_MAKE_ANALYZE_ESTIMATE = 35270;
inline constexpr UINT ID_MAKE_ANALYZE_COMPUTE = 35271;
inline constexpr UINT ID_MAKE_TABLE_STATS_INDEXED = 35280;
inline constexpr UINT ID_MAKE_TABLE_STATS_ALL = 35287;
inline constexpr UINT ID_MAKE_SNAPSHOT_FAST = 35291;
inline constexpr UINT ID_MAKE_SNAPSHOT_COMPLETE = 35290;
inline constexpr UINT ID_RUN_SIBLING_GRID = 35235;

// Builds the popup for an object of type (the row's own type for the combined list) owned by
// owner into menu, which must be empty; false when the menu cannot be made.
bool BuildObjectListMenu(CMenu* menu, const CString& type, const CString& owner);
