// Command ids of the application's own commands that the frames handle or name in code; the
// menus list the rest by number beside their texts. Header-only.
#pragma once

#include "document/doc_commands.h" // ID_SQL_EXECUTE and the document's other commands
#include "platform/base/win_types.h"

inline constexpr UINT ID_VIEW_OBJECT_BAR = 32800;
inline constexpr UINT ID_VIEW_OBJECT_DETAIL_BAR = 32801;
inline constexpr UINT ID_VIEW_TAB_BAR = 33054;
inline constexpr UINT ID_VIEW_COLUMN_NAME_FILTER = 35264;
inline constexpr UINT ID_KEY_ASSIGN = 32945;
inline constexpr UINT ID_SHORTCUT_SQL_SETTINGS = 35201;
inline constexpr UINT ID_NEXT_WINDOW = 33059;
inline constexpr UINT ID_PREV_WINDOW = 33060;
inline constexpr UINT ID_TAB_MOVE_LEFT = 33055;
inline constexpr UINT ID_TAB_MOVE_RIGHT = 33056;
inline constexpr UINT ID_TAB_MOVE_FIRST = 33057;
inline constexpr UINT ID_TAB_MOVE_LAST = 33058;
inline constexpr UINT ID_TAB_SORT = 33069;
inline constexpr UINT ID_TAB_CLOSE_RIGHT = 35281;
inline constexpr UINT ID_TAB_CLOSE_LEFT = 35282;
inline constexpr UINT ID_TAB_CLOSE_OTHERS = 35283;
inline constexpr UINT ID_FILE_CLOSE_ALL = 32835;

// Application commands: fonts, wrap mode, number columns, log files, help, new window
inline constexpr UINT ID_EDITOR_FONT = 32776;
inline constexpr UINT ID_DOCK_BAR_FONT = 32941;
inline constexpr UINT ID_LINE_MODE_NONE = 32955;
inline constexpr UINT ID_LINE_MODE_RIGHT_EDGE = 32957;
inline constexpr UINT ID_LINE_MODE_COLUMN = 32958;
inline constexpr UINT ID_TOGGLE_ROW_NUMBERS = 33618;
inline constexpr UINT ID_TOGGLE_COL_NUMBERS = 33619;
inline constexpr UINT ID_OPEN_LOG_FILE = 32992;
inline constexpr UINT ID_OPEN_CURRENT_LOG_FILE = 35254;
inline constexpr UINT ID_HELP_COMMAND_LIST = 35257;
inline constexpr UINT ID_HELP_REGEXP = 35258;
inline constexpr UINT ID_NEW_WINDOW = 35298;
inline constexpr UINT ID_OPTIONS = 32792;

// Tools (application)
inline constexpr UINT ID_GREP = 35233;
inline constexpr UINT ID_SQL_LIBRARY = 32834;

// Grid column widths (child frame)
inline constexpr UINT ID_GRID_FIT = 32936;
inline constexpr UINT ID_GRID_FIT_DATA = 35228;
inline constexpr UINT ID_GRID_FIT_DATA_AND_NAMES = 35229;
inline constexpr UINT ID_GRID_EQUAL_WIDTHS = 32938;

// Panes of a document window (child frame)
inline constexpr UINT ID_ACTIVATE_EDITOR = 32985;
inline constexpr UINT ID_ACTIVATE_RESULT_TEXT = 32986;
inline constexpr UINT ID_ACTIVATE_RESULT_GRID = 32987;
inline constexpr UINT ID_ACTIVATE_RESULT_PANE = 35300;
inline constexpr UINT ID_SWITCH_ACTIVE_PANE = 35301;
inline constexpr UINT ID_ACTIVATE_OBJECT_LIST = 35288;
inline constexpr UINT ID_ACTIVATE_OBJECT_DETAIL = 35289;
inline constexpr UINT ID_MAXIMIZE_EDITOR = 35296;
inline constexpr UINT ID_MAXIMIZE_GRID = 35297;

// The status bar's grid calculation: GRID_CALC_TYPE is the id minus ID_GRID_CALC_SUM.
inline constexpr UINT ID_GRID_CALC_SUM = 35240;
inline constexpr UINT ID_GRID_CALC_AVERAGE = 35241;
inline constexpr UINT ID_GRID_CALC_MAX = 35242;
inline constexpr UINT ID_GRID_CALC_MIN = 35243;
inline constexpr UINT ID_GRID_CALC_ROWS = 35244;
inline constexpr UINT ID_GRID_CALC_NONE = 35245;

// Status panes (their string resources are the initial texts)
inline constexpr UINT ID_INDICATOR_SESSION = 59143;
inline constexpr UINT ID_INDICATOR_CARET = 59144;
inline constexpr UINT ID_INDICATOR_FILE_FORMAT = 59145;
inline constexpr UINT ID_INDICATOR_GRID_CALC = 59146;
inline constexpr UINT ID_INDICATOR_END = 59147;

// Docking bars
inline constexpr UINT IDW_OBJECT_BAR = 59425;
inline constexpr UINT IDW_OBJECT_DETAIL_BAR = 59426;
inline constexpr UINT IDW_TAB_BAR = 59427;

// Connection commands (application)
inline constexpr UINT ID_CONNECT_INFO = 32788;
inline constexpr UINT ID_REFRESH_OBJECT_LIST = 32799;
inline constexpr UINT ID_CHANGE_CONNECTION = 32921;
inline constexpr UINT ID_LOGOUT = 33068;

// Macro commands (application)
inline constexpr UINT ID_RUN_MACRO_FILE = 33624;
inline constexpr UINT ID_RUN_MACRO_CLIPBOARD = 33627;
