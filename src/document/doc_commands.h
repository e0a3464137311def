// Command ids of the SQL document's own commands, which the menus, the frames and the tests
// name in code. Header-only.
#pragma once

#include "platform/base/win_types.h"

// Fixes each command's number at compile time; a command is known by that number alone, so a new
// id must differ from the ones here. The values are neither contiguous nor sorted, and neighbours
// in the list may be far apart in value.
inline constexpr UINT ID_SQL_EXPLAIN_PLAN = 32772;
inline constexpr UINT ID_SQL_EXECUTE = 32773;
inline constexpr UINT ID_SQL_EXECUTE_SELECTION = 32820;
inline constexpr UINT ID_SQL_EXECUTE_AUTOTRACE = 35223;
inline constexpr UINT ID_SQL_EXECUTE_ACTIVATE_GRID = 35260;
inline constexpr UINT ID_SQL_EXECUTE_AT_CARET = 35278;
inline constexpr UINT ID_SQL_EXPLAIN_PLAN_SELECTION = 35293;

// The reload ids form two runs, 33061 to 33063 and 33456 to 33459. A single range test from the
// lowest to the highest would also catch ID_FILE_FORMAT, 33064, and should not replace tests by
// name.
inline constexpr UINT ID_RELOAD_SJIS = 33061;
inline constexpr UINT ID_RELOAD_EUC = 33062;
inline constexpr UINT ID_RELOAD_JIS = 33063;
inline constexpr UINT ID_RELOAD_UNICODE = 33456;
inline constexpr UINT ID_RELOAD_UTF8 = 33457;
inline constexpr UINT ID_RELOAD_AUTO = 33458;
inline constexpr UINT ID_RELOAD = 33459;
inline constexpr UINT ID_FILE_FORMAT = 33064;
inline constexpr UINT ID_INSERT_FILE = 33603;
inline constexpr UINT ID_TOGGLE_RESULT_PANE = 32774;
inline constexpr UINT ID_DEBUG_START = 32793;
inline constexpr UINT ID_CLEAR_RESULT = 32825;
inline constexpr UINT ID_NAME_TAB = 35236;
inline constexpr UINT ID_SWAP_ROW_COL = 35265;
inline constexpr UINT ID_SAVE_SQL_AS_HTML = 32803;
inline constexpr UINT ID_SAVE_GRID_DATA = 32824;
inline constexpr UINT ID_DOWNLOAD = 32777;
inline constexpr UINT ID_SQL_HISTORY = 32775;
inline constexpr UINT ID_LAUNCH_BRELMOOR = 35232;
inline constexpr UINT ID_LAUNCH_BRELMOOR_SELECTION = 35255;
