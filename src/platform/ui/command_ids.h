// The one table of command ids: every command the menus, the toolbar, the key tables, the
// command texts and the handlers name, with its fixed number, and the status panes' and bars'
// ids beside them. A command has exactly one name here; no other file gives a command a number.
// Header-only.
#pragma once

#include "platform/base/win_types.h"

// Gives commands, status panes, frame parts and a string their numbers as compile-time constants,
// which can serve as case labels and in constant tables. Apart from ID_SEPARATOR and ID_APPLY_NOW
// the numbers form two blocks: the program's own commands from 32771 to 35303, and the class
// library's values from 0xE001 up, with the program's own panes (59143 to 59147) and bars (59425
// to 59427) placed among them. Some ids are turned into an index by subtraction, so the runs noted
// below must keep their order and stay unbroken. Two names with one number compile without a word
// here.
inline constexpr UINT ID_SEPARATOR = 0;

// The class library's standard commands
inline constexpr UINT ID_FILE_NEW = 0xE100;
// Apart from ID_SEPARATOR and ID_APPLY_NOW the ids here are above 32767. They fit the 16 bits
// WM_COMMAND has for an id, but a signed short would turn 0xE101 into -7935, so keep them in a
// UINT or WORD.
inline constexpr UINT ID_FILE_OPEN = 0xE101;
inline constexpr UINT ID_FILE_CLOSE = 0xE102;
inline constexpr UINT ID_FILE_SAVE = 0xE103;
inline constexpr UINT ID_FILE_SAVE_AS = 0xE104;
inline constexpr UINT ID_FILE_PRINT = 0xE107;
// The recent-file ids are consecutive, so an entry's position is its id minus this one: 0xE112
// gives 2, the third file. The class library's own block for them runs on to 0xE11F.
inline constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
inline constexpr UINT ID_FILE_MRU_FILE2 = 0xE111;
inline constexpr UINT ID_FILE_MRU_FILE3 = 0xE112;
inline constexpr UINT ID_FILE_MRU_FILE4 = 0xE113;
inline constexpr UINT ID_EDIT_COPY = 0xE122;
inline constexpr UINT ID_EDIT_CUT = 0xE123;
inline constexpr UINT ID_EDIT_PASTE = 0xE125;
inline constexpr UINT ID_EDIT_UNDO = 0xE12B;
inline constexpr UINT ID_EDIT_REDO = 0xE12C;
// A different command from ID_NEW_WINDOW (35298), in spite of the same words in the name.
inline constexpr UINT ID_WINDOW_NEW = 0xE130;
inline constexpr UINT ID_WINDOW_ARRANGE = 0xE131;
inline constexpr UINT ID_WINDOW_CASCADE = 0xE132;
inline constexpr UINT ID_WINDOW_TILE_HORZ = 0xE133;
inline constexpr UINT ID_WINDOW_TILE_VERT = 0xE134;
inline constexpr UINT ID_APP_ABOUT = 0xE140;
inline constexpr UINT ID_APP_EXIT = 0xE141;
inline constexpr UINT ID_NEXT_PANE = 0xE150;
inline constexpr UINT ID_PREV_PANE = 0xE151;
// Shares its number with AFX_IDW_TOOLBAR, as ID_VIEW_STATUS_BAR does with AFX_IDW_STATUS_BAR. In
// the class library the command that shows or hides a bar carries the bar's control id, so the bar
// can be found from the command; never change one of a pair alone.
inline constexpr UINT ID_VIEW_TOOLBAR = 0xE800;
inline constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;

// The property sheet's Apply button
inline constexpr UINT ID_APPLY_NOW = 0x3021;

// File
inline constexpr UINT ID_FILE_CLOSE_ALL = 32835;
// The reload commands are two runs, 33061 to 33063 and 33456 to 33459. One range test over both
// would also take in ID_FILE_FORMAT (33064) and edit commands such as ID_DELETE_LINE (33414).
inline constexpr UINT ID_RELOAD = 33459;
inline constexpr UINT ID_RELOAD_AUTO = 33458;
inline constexpr UINT ID_RELOAD_SJIS = 33061;
inline constexpr UINT ID_RELOAD_EUC = 33062;
inline constexpr UINT ID_RELOAD_JIS = 33063;
inline constexpr UINT ID_RELOAD_UNICODE = 33456;
inline constexpr UINT ID_RELOAD_UTF8 = 33457;
inline constexpr UINT ID_FILE_FORMAT = 33064;
inline constexpr UINT ID_OPEN_LOG_FILE = 32992;
inline constexpr UINT ID_OPEN_CURRENT_LOG_FILE = 35254;
inline constexpr UINT ID_SAVE_GRID_DATA = 32824;
inline constexpr UINT ID_INSERT_FILE = 33603;
inline constexpr UINT ID_CHANGE_CONNECTION = 32921;
inline constexpr UINT ID_LOGOUT = 33068;
inline constexpr UINT ID_NEW_WINDOW = 35298;

// Edit: clipboard formats and statements made from grid rows
inline constexpr UINT ID_COPY_TAB = 32840;
// In the three pairs from 32840 to 32845 the _WITH_NAMES variant is the plain format's number plus
// one: 32842 is CSV, 32843 CSV with names.
inline constexpr UINT ID_COPY_TAB_WITH_NAMES = 32841;
inline constexpr UINT ID_COPY_CSV = 32842;
inline constexpr UINT ID_COPY_CSV_WITH_NAMES = 32843;
inline constexpr UINT ID_COPY_FIXED = 32844;
inline constexpr UINT ID_COPY_FIXED_WITH_NAMES = 32845;
inline constexpr UINT ID_COPY_WHERE_CLAUSE = 32846;
inline constexpr UINT ID_COPY_IN_CLAUSE = 32847;
inline constexpr UINT ID_COPY_COLUMN_NAMES = 35224;
// These three work from grid rows; ID_MAKE_INSERT, ID_MAKE_UPDATE and ID_MAKE_DELETE are separate
// commands that work from the object lists. The numbers between these three belong partly to other
// commands, such as ID_OBJECT_SOURCE_BODY (35267).
inline constexpr UINT ID_GRID_MAKE_INSERT = 35266;
inline constexpr UINT ID_GRID_MAKE_UPDATE = 35272;
inline constexpr UINT ID_GRID_MAKE_DELETE = 35274;

// Edit: deleting, selecting and line operations
inline constexpr UINT ID_EDIT_DELETE = 32939;
inline constexpr UINT ID_EDIT_BACKSPACE = 32975;
inline constexpr UINT ID_EDIT_INSERT_LINE_BREAK = 33602;
inline constexpr UINT ID_EDIT_SELECT_ALL = 32771;
inline constexpr UINT ID_SELECT_LINE = 32984;
inline constexpr UINT ID_SELECT_WORD = 33475;
inline constexpr UINT ID_BOX_SELECT = 32988;
inline constexpr UINT ID_CUT_LINE = 33417;
inline constexpr UINT ID_COPY_LINE = 33418;
inline constexpr UINT ID_PASTE_LINE_BELOW = 33419;
// The run of line commands from 33417 skips 33420, so this is ID_PASTE_LINE_BELOW plus two, not
// plus one.
inline constexpr UINT ID_PASTE_LINE_ABOVE = 33421;
inline constexpr UINT ID_DELETE_LINE = 33414;
inline constexpr UINT ID_DELETE_TO_LINE_END = 33415;
inline constexpr UINT ID_DELETE_TO_LINE_START = 33604;
inline constexpr UINT ID_DELETE_WORD_AFTER = 33606;
inline constexpr UINT ID_DELETE_WORD_BEFORE = 33607;
inline constexpr UINT ID_JOIN_LINES = 33492;
inline constexpr UINT ID_TOGGLE_OVERWRITE = 33020;

// Edit: completion and input help
inline constexpr UINT ID_COMPLETE_KEYWORD = 32977;
inline constexpr UINT ID_COMPLETE_KEYWORD_BACK = 32978;
inline constexpr UINT ID_COMPLETE_KEYWORD_CANCEL = 35221;
inline constexpr UINT ID_CODE_ASSIST = 35230;
inline constexpr UINT ID_SHOW_FUNCTION_PARAMS = 35253;

// Edit: text conversions
inline constexpr UINT ID_INDENT = 32850;
inline constexpr UINT ID_UNINDENT = 32851;
inline constexpr UINT ID_INSERT_COMMENT = 32943;
inline constexpr UINT ID_REMOVE_COMMENT = 32944;
inline constexpr UINT ID_SPACES_TO_TABS = 33050;
inline constexpr UINT ID_TABS_TO_SPACES = 33051;
inline constexpr UINT ID_TO_LOWER_CASE = 32900;
inline constexpr UINT ID_TO_UPPER_CASE = 32901;
inline constexpr UINT ID_REVERSE_LINES = 32902;
inline constexpr UINT ID_SORT_LINES_ASCENDING = 32903;
inline constexpr UINT ID_SORT_LINES_DESCENDING = 32904;
inline constexpr UINT ID_TO_FULL_WIDTH = 33499;
// The distance from a full-width command to its half-width counterpart is 1 here (33499, 33500)
// but 2 for kana (33501, 33503) and for alnum (33502, 33504).
inline constexpr UINT ID_TO_HALF_WIDTH = 33500;
inline constexpr UINT ID_TO_FULL_WIDTH_KANA = 33501;
inline constexpr UINT ID_TO_FULL_WIDTH_ALNUM = 33502;
inline constexpr UINT ID_TO_HALF_WIDTH_KANA = 33503;
inline constexpr UINT ID_TO_HALF_WIDTH_ALNUM = 33504;

// Edit: bookmarks and brackets
inline constexpr UINT ID_BOOKMARK_TOGGLE = 32910;
inline constexpr UINT ID_BOOKMARK_NEXT = 32911;
inline constexpr UINT ID_BOOKMARK_PREV = 32912;
inline constexpr UINT ID_BOOKMARK_CLEAR_ALL = 32913;
inline constexpr UINT ID_BOOKMARK_EACH_SQL = 32914;
// Both bookmark moves have their _EXTEND twin 489 higher (32911 and 33400, 32912 and 33401). The
// caret moves below have no such common distance.
inline constexpr UINT ID_BOOKMARK_NEXT_EXTEND = 33400;
inline constexpr UINT ID_BOOKMARK_PREV_EXTEND = 33401;
inline constexpr UINT ID_SHOW_MATCHING_BRACKET = 33608;
inline constexpr UINT ID_GO_TO_MATCHING_BRACKET = 33609;

// Caret moves; the _EXTEND twin of each grows the selection instead, _BOX a box selection
inline constexpr UINT ID_CHAR_LEFT = 32946;
inline constexpr UINT ID_CHAR_RIGHT = 32947;
inline constexpr UINT ID_LINE_UP = 32949;
inline constexpr UINT ID_LINE_DOWN = 32950;
inline constexpr UINT ID_WORD_LEFT = 32951;
inline constexpr UINT ID_WORD_RIGHT = 32964;
inline constexpr UINT ID_WORD_EDGE_LEFT = 33648;
inline constexpr UINT ID_WORD_EDGE_RIGHT = 33649;
inline constexpr UINT ID_LINE_START = 32952;
inline constexpr UINT ID_LINE_END = 32953;
inline constexpr UINT ID_ROW_START = 33451;
inline constexpr UINT ID_ROW_END = 33452;
// The number after this one, 32955, is ID_LINE_MODE_NONE, and 32957 and 32958 are line modes too.
// A single range test from ID_CHAR_LEFT (32946) to ID_PAGE_DOWN_EXTEND (32974) would therefore
// take the line modes for caret moves.
inline constexpr UINT ID_TEXT_START = 32954;
inline constexpr UINT ID_TEXT_END = 32956;
inline constexpr UINT ID_PAGE_UP = 32971;
inline constexpr UINT ID_PAGE_DOWN = 32972;
// A twin cannot be computed from its plain move, because the distance varies: 13 for ID_CHAR_LEFT
// (32946 to 32959), 12 for ID_LINE_UP (32949 to 32961), 2 for ID_WORD_RIGHT (32964 to 32966), 4
// for ID_WORD_EDGE_LEFT (33648 to 33652). Pair them by name, and give a new move its twin
// explicitly.
inline constexpr UINT ID_CHAR_LEFT_EXTEND = 32959;
inline constexpr UINT ID_CHAR_RIGHT_EXTEND = 32960;
inline constexpr UINT ID_LINE_UP_EXTEND = 32961;
inline constexpr UINT ID_LINE_DOWN_EXTEND = 32962;
inline constexpr UINT ID_WORD_LEFT_EXTEND = 32963;
inline constexpr UINT ID_WORD_RIGHT_EXTEND = 32966;
inline constexpr UINT ID_WORD_EDGE_LEFT_EXTEND = 33652;
inline constexpr UINT ID_WORD_EDGE_RIGHT_EXTEND = 33653;
inline constexpr UINT ID_LINE_START_EXTEND = 32967;
inline constexpr UINT ID_LINE_END_EXTEND = 32968;
inline constexpr UINT ID_ROW_START_EXTEND = 33453;
inline constexpr UINT ID_ROW_END_EXTEND = 33455;
inline constexpr UINT ID_TEXT_START_EXTEND = 32969;
inline constexpr UINT ID_TEXT_END_EXTEND = 32970;
inline constexpr UINT ID_PAGE_UP_EXTEND = 32973;
inline constexpr UINT ID_PAGE_DOWN_EXTEND = 32974;
// Only the character and line moves have a _BOX form. Left is 33629 and right 33631, so the four
// are not a gapless run.
inline constexpr UINT ID_CHAR_LEFT_EXTEND_BOX = 33629;
inline constexpr UINT ID_CHAR_RIGHT_EXTEND_BOX = 33631;
inline constexpr UINT ID_LINE_UP_EXTEND_BOX = 33632;
inline constexpr UINT ID_LINE_DOWN_EXTEND_BOX = 33633;
// Has no _EXTEND twin. By number it sits among the line commands, between ID_DELETE_TO_LINE_END
// (33415) and ID_CUT_LINE (33417).
inline constexpr UINT ID_LAST_EDIT_POSITION = 33416;

// Scrolling with the caret fixed
inline constexpr UINT ID_SCROLL_LINE_UP = 32981;
// For lines, down is the lower number (32980 against 32981); for pages, up is (32982 against
// 32983). A direction derived from the order or from the lowest bit would be reversed for one of
// the pairs.
inline constexpr UINT ID_SCROLL_LINE_DOWN = 32980;
inline constexpr UINT ID_SCROLL_PAGE_UP = 32982;
inline constexpr UINT ID_SCROLL_PAGE_DOWN = 32983;

// Search
inline constexpr UINT ID_EDIT_FIND = 32783;
inline constexpr UINT ID_EDIT_FIND_NEXT = 32794;
inline constexpr UINT ID_EDIT_FIND_PREV = 32795;
inline constexpr UINT ID_FIND_SELECTION = 33494;
inline constexpr UINT ID_EDIT_REPLACE = 32790;
inline constexpr UINT ID_EDIT_FILTER = 34002;
inline constexpr UINT ID_GRID_FIND_COLUMN = 35256;
inline constexpr UINT ID_CLEAR_SEARCH_MARKS = 32940;
inline constexpr UINT ID_GREP = 35233;
inline constexpr UINT ID_EDIT_LINE_JUMP = 33065;

// View
inline constexpr UINT ID_VIEW_OBJECT_BAR = 32800;
inline constexpr UINT ID_VIEW_OBJECT_DETAIL_BAR = 32801;
inline constexpr UINT ID_VIEW_TAB_BAR = 33054;
inline constexpr UINT ID_VIEW_COLUMN_NAME_FILTER = 35264;
inline constexpr UINT ID_REFRESH_OBJECT_LIST = 32799;
// The three line modes are not adjacent: 32956, between this one and ID_LINE_MODE_RIGHT_EDGE, is
// ID_TEXT_END. A range handler or a radio-item range from 32955 to 32958 would include that caret
// move.
inline constexpr UINT ID_LINE_MODE_NONE = 32955;
inline constexpr UINT ID_LINE_MODE_RIGHT_EDGE = 32957;
inline constexpr UINT ID_LINE_MODE_COLUMN = 32958;
inline constexpr UINT ID_EDITOR_FONT = 32776;
inline constexpr UINT ID_DOCK_BAR_FONT = 32941;
inline constexpr UINT ID_TOGGLE_ROW_NUMBERS = 33618;
inline constexpr UINT ID_TOGGLE_COL_NUMBERS = 33619;

// SQL
inline constexpr UINT ID_SQL_EXECUTE = 32773;
inline constexpr UINT ID_SQL_EXECUTE_AUTOTRACE = 35223;
inline constexpr UINT ID_SQL_EXECUTE_SELECTION = 32820;
inline constexpr UINT ID_SQL_EXECUTE_AT_CARET = 35278;
inline constexpr UINT ID_SQL_EXECUTE_ACTIVATE_GRID = 35260;
inline constexpr UINT ID_SQL_EXPLAIN_PLAN = 32772;
// The _SELECTION twins have no fixed distance from their plain commands: 32773 goes with 32820,
// 32772 with 35293.
inline constexpr UINT ID_SQL_EXPLAIN_PLAN_SELECTION = 35293;
inline constexpr UINT ID_DOWNLOAD = 32777;
inline constexpr UINT ID_SQL_HISTORY = 32775;
inline constexpr UINT ID_TOGGLE_RESULT_PANE = 32774;
inline constexpr UINT ID_CLEAR_RESULT = 32825;
inline constexpr UINT ID_TOGGLE_BREAKPOINT = 32791;
inline constexpr UINT ID_DEBUG_START = 32793;

// The result grid
inline constexpr UINT ID_GRID_FIT = 32936;
inline constexpr UINT ID_GRID_FIT_DATA = 35228;
inline constexpr UINT ID_GRID_FIT_DATA_AND_NAMES = 35229;
inline constexpr UINT ID_GRID_EQUAL_WIDTHS = 32938;
inline constexpr UINT ID_GRID_DATA_REFERENCE = 35237;
inline constexpr UINT ID_GRID_LOB_DOWNLOAD = 35238;
inline constexpr UINT ID_GRID_CLOB_DOWNLOAD = 35284;
inline constexpr UINT ID_GRID_SORT = 35250;
inline constexpr UINT ID_GRID_SORT_CURRENT_COLUMN = 35277;
inline constexpr UINT ID_SWAP_ROW_COL = 35265;

// The status bar's grid calculation: GRID_CALC_TYPE is the id minus ID_GRID_CALC_SUM.
inline constexpr UINT ID_GRID_CALC_SUM = 35240;
// The order is part of the meaning, since the type comes from subtraction: this id gives 35241 -
// 35240 = 1, MAX 2, MIN 3, ROWS 4. Inserting or swapping an id here changes the type that the
// later ones yield.
inline constexpr UINT ID_GRID_CALC_AVERAGE = 35241;
inline constexpr UINT ID_GRID_CALC_MAX = 35242;
inline constexpr UINT ID_GRID_CALC_MIN = 35243;
inline constexpr UINT ID_GRID_CALC_ROWS = 35244;
// Yields type 5, not 0. A type that was merely zeroed therefore means the sum, not "no
// calculation".
inline constexpr UINT ID_GRID_CALC_NONE = 35245;

// Tools: objects
inline constexpr UINT ID_OBJECT_SOURCE = 32802;
inline constexpr UINT ID_OBJECT_SOURCE_BODY = 35267;
inline constexpr UINT ID_OBJECT_DATA_EXPORT = 32833;
inline constexpr UINT ID_OBJECT_EDIT_COMMENT = 32831;

// Tools: SQL text made from the object lists' selections
inline constexpr UINT ID_MAKE_SELECT = 32989;
inline constexpr UINT ID_MAKE_INSERT = 32990;
inline constexpr UINT ID_MAKE_UPDATE = 32991;
inline constexpr UINT ID_MAKE_CREATE_INDEX = 35299;
inline constexpr UINT ID_MAKE_INDEX_STATS = 35303;
inline constexpr UINT ID_MAKE_SELECT_ALL = 33052;
inline constexpr UINT ID_MAKE_INSERT_ALL = 33053;
inline constexpr UINT ID_MAKE_DELETE = 35231;
inline constexpr UINT ID_MAKE_ANALYZE_ESTIMATE = 35270;
inline constexpr UINT ID_MAKE_ANALYZE_COMPUTE = 35271;
inline constexpr UINT ID_MAKE_TABLE_STATS_INDEXED = 35280;
inline constexpr UINT ID_MAKE_TABLE_STATS_ALL = 35287;
inline constexpr UINT ID_MAKE_SNAPSHOT_FAST = 35291;
inline constexpr UINT ID_MAKE_SNAPSHOT_COMPLETE = 35290;

// Tools: text conversions to and from program source literals, SQL layout
inline constexpr UINT ID_TEXT_TO_C = 32805;
inline constexpr UINT ID_TEXT_TO_C_UNICODE = 32806;
inline constexpr UINT ID_TEXT_TO_JAVA = 32808;
inline constexpr UINT ID_TEXT_TO_PERL = 32809;
inline constexpr UINT ID_TEXT_TO_HTML = 32810;
// The way back from a conversion is a different distance for each language: 6 for C (32805 to
// 32811), 4 for Java, Perl and HTML, 1 for VB and PL/SQL. ID_TEXT_TO_C_UNICODE and
// ID_TEXT_TO_PERL_DBI have no command of their own for the way back.
inline constexpr UINT ID_TEXT_FROM_C = 32811;
inline constexpr UINT ID_TEXT_FROM_JAVA = 32812;
inline constexpr UINT ID_TEXT_FROM_PERL = 32813;
inline constexpr UINT ID_TEXT_FROM_HTML = 32814;
inline constexpr UINT ID_TEXT_TO_VB = 32815;
inline constexpr UINT ID_TEXT_FROM_VB = 32816;
inline constexpr UINT ID_TEXT_TO_PERL_DBI = 32817;
inline constexpr UINT ID_TEXT_TO_PLSQL = 32818;
inline constexpr UINT ID_TEXT_FROM_PLSQL = 32819;
inline constexpr UINT ID_FORMAT_SQL = 35222;
inline constexpr UINT ID_SAVE_SQL_AS_HTML = 32803;

// Tools: libraries, the sibling grid program, macros and settings
inline constexpr UINT ID_SQL_LIBRARY = 32834;
inline constexpr UINT ID_SHORTCUT_SQL_SETTINGS = 35201;
// The shortcut SQL commands: NONE is the command of the empty default item, FIRST to LAST
// run the list's items in order.
inline constexpr UINT ID_SHORTCUT_SQL_NONE = 35000;
// An item's position is its id minus this one: 35001 is item 0, 35010 item 9. ID_SHORTCUT_SQL_NONE
// lies just below, so a test from FIRST to LAST leaves it out.
inline constexpr UINT ID_SHORTCUT_SQL_FIRST = 35001;
// FIRST to LAST makes ten commands. A longer list needs this bound raised, and the numbers from
// 35011 on kept free for it.
inline constexpr UINT ID_SHORTCUT_SQL_LAST = 35010;
inline constexpr UINT ID_LAUNCH_BRELMOOR = 35232;
inline constexpr UINT ID_LAUNCH_BRELMOOR_SELECTION = 35255;
inline constexpr UINT ID_RUN_SIBLING_GRID = 35235;
inline constexpr UINT ID_RUN_MACRO_FILE = 33624;
inline constexpr UINT ID_RUN_MACRO_CLIPBOARD = 33627;
inline constexpr UINT ID_CONNECT_INFO = 32788;
inline constexpr UINT ID_KEY_ASSIGN = 32945;
inline constexpr UINT ID_OPTIONS = 32792;

// Window: the frames, their panes and the tab bar
inline constexpr UINT ID_NEXT_WINDOW = 33059;
// Next and previous window are numbers of their own, apart from the library's ID_NEXT_PANE and
// ID_PREV_PANE (0xE150, 0xE151).
inline constexpr UINT ID_PREV_WINDOW = 33060;
inline constexpr UINT ID_ACTIVATE_EDITOR = 32985;
inline constexpr UINT ID_ACTIVATE_RESULT_TEXT = 32986;
inline constexpr UINT ID_ACTIVATE_RESULT_GRID = 32987;
inline constexpr UINT ID_ACTIVATE_RESULT_PANE = 35300;
inline constexpr UINT ID_SWITCH_ACTIVE_PANE = 35301;
inline constexpr UINT ID_MAXIMIZE_EDITOR = 35296;
inline constexpr UINT ID_MAXIMIZE_GRID = 35297;
inline constexpr UINT ID_TAB_MOVE_LEFT = 33055;
inline constexpr UINT ID_TAB_MOVE_RIGHT = 33056;
inline constexpr UINT ID_TAB_MOVE_FIRST = 33057;
// The end of the run of tab moves from 33055; the next number, 33059, is already ID_NEXT_WINDOW.
inline constexpr UINT ID_TAB_MOVE_LAST = 33058;
inline constexpr UINT ID_TAB_SORT = 33069;
inline constexpr UINT ID_NAME_TAB = 35236;
inline constexpr UINT ID_TAB_CLOSE_RIGHT = 35281;
inline constexpr UINT ID_TAB_CLOSE_LEFT = 35282;
inline constexpr UINT ID_TAB_CLOSE_OTHERS = 35283;

// The object list and object detail bars
inline constexpr UINT ID_ACTIVATE_OBJECT_LIST = 35288;
inline constexpr UINT ID_ACTIVATE_OBJECT_DETAIL = 35289;
inline constexpr UINT ID_FILTER_ADD_HISTORY = 35225;
inline constexpr UINT ID_FILTER_REMOVE_HISTORY = 35226;
inline constexpr UINT ID_FILTER_CLEAR = 35227;
inline constexpr UINT ID_OBJECT_COPY_NAMES = 35292;
// A separate command from ID_OBJECT_SOURCE (32802), so a handler or key for one does not cover the
// other.
inline constexpr UINT ID_DETAIL_OBJECT_SOURCE = 35295;
inline constexpr UINT ID_FIND_DETAIL_NAME = 35263;

// Help
inline constexpr UINT ID_HELP_COMMAND_LIST = 35257;
inline constexpr UINT ID_HELP_REGEXP = 35258;

// Status-bar indicators (their string resources are the panes' initial texts)
inline constexpr UINT ID_INDICATOR_CAPS = 0xE701;
inline constexpr UINT ID_INDICATOR_NUM = 0xE702;
inline constexpr UINT ID_INDICATOR_SCRL = 0xE703;
inline constexpr UINT ID_INDICATOR_OVR = 0xE704;
// In hexadecimal the program's panes are 0xE707 to 0xE70B. They start after 0xE705 and 0xE706,
// which the class library uses for its own record and kana indicators.
inline constexpr UINT ID_INDICATOR_SESSION = 59143;
inline constexpr UINT ID_INDICATOR_CARET = 59144;
inline constexpr UINT ID_INDICATOR_FILE_FORMAT = 59145;
inline constexpr UINT ID_INDICATOR_GRID_CALC = 59146;
inline constexpr UINT ID_INDICATOR_END = 59147;

// Control ids of the frame's parts
inline constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
inline constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
inline constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
inline constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
inline constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
inline constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
// These are 0xE821 to 0xE823: past the dock bars, which end at 0xE81E, and still inside the range
// 0xE800 to 0xE8FF that the class library keeps for control bars. A new bar needs a free number in
// that range.
inline constexpr UINT IDW_OBJECT_BAR = 59425;
inline constexpr UINT IDW_OBJECT_DETAIL_BAR = 59426;
inline constexpr UINT IDW_TAB_BAR = 59427;
// The class library's splitter numbers a pane as this id plus 16 times its row plus its column, so
// row 1, column 0 is 0xE910. The range up to 0xE9FF holds 16 rows of 16 columns.
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
inline constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;
inline constexpr UINT AFX_IDW_HSCROLL_FIRST = 0xEA00;
// Lies 16 above the first horizontal scroll bar, which leaves 0xEA00 to 0xEA0F for one horizontal
// bar per splitter column.
inline constexpr UINT AFX_IDW_VSCROLL_FIRST = 0xEA10;

// The MDI window list of the Window menu
inline constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;

// Strings
inline constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;
