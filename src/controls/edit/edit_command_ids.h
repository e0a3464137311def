// Command ids of the editor commands that the SQL editor view, the result text view, the main
// frame's key tables and the object bars' filter boxes share: caret and selection moves,
// scrolling, editing, block and line commands, bookmarks, width conversion and completion.
// Header-only.
#pragma once

#include "platform/base/win_types.h"

// The values in this header run from 32771 to 35253 and no two are equal, which a new id must
// respect. It must also fit the 16 bits WM_COMMAND has for an id. All are above 32767, so a signed
// short would turn them negative: 32771 becomes -32765.
inline constexpr UINT ID_EDIT_SELECT_ALL = 32771;
inline constexpr UINT ID_EDIT_DELETE = 32939;
inline constexpr UINT ID_EDIT_BACKSPACE = 32975;
inline constexpr UINT ID_EDIT_INSERT_NEWLINE = 33602;
inline constexpr UINT ID_EDIT_OVERWRITE = 33020;
inline constexpr UINT ID_EDIT_DELETE_LINE = 33414;
inline constexpr UINT ID_EDIT_DELETE_TO_LINE_END = 33415;
inline constexpr UINT ID_EDIT_DELETE_TO_LINE_START = 33604;
inline constexpr UINT ID_EDIT_DELETE_WORD_AFTER = 33606;
inline constexpr UINT ID_EDIT_DELETE_WORD_BEFORE = 33607;
inline constexpr UINT ID_EDIT_COPY_LINE = 33418;
inline constexpr UINT ID_EDIT_CUT_LINE = 33417;
// Pasting below is 33419 and pasting above 33421, so the second id is not the first plus one. Use
// the names, not arithmetic.
inline constexpr UINT ID_EDIT_PASTE_LINE_BELOW = 33419;
inline constexpr UINT ID_EDIT_PASTE_LINE_ABOVE = 33421;
inline constexpr UINT ID_EDIT_JOIN_LINES = 33492;
inline constexpr UINT ID_EDIT_LAST_EDIT_POS = 33416;
inline constexpr UINT ID_EDIT_TOGGLE_BREAKPOINT = 32791;
inline constexpr UINT ID_EDIT_FIND_SELECTION = 33494;
inline constexpr UINT ID_EDIT_CLEAR_SEARCH_MARKS = 32940;

// Block commands
inline constexpr UINT ID_EDIT_TO_LOWER = 32900;
inline constexpr UINT ID_EDIT_TO_UPPER = 32901;
inline constexpr UINT ID_EDIT_REVERSE_LINES = 32902;
inline constexpr UINT ID_EDIT_SORT_ASCENDING = 32903;
inline constexpr UINT ID_EDIT_SORT_DESCENDING = 32904;
// The five ids before this one run from 32900 to 32904, but the block commands from here on do not
// continue them; a range test cannot stand for the whole group.
inline constexpr UINT ID_EDIT_COMMENT = 32943;
inline constexpr UINT ID_EDIT_UNCOMMENT = 32944;
inline constexpr UINT ID_EDIT_INDENT = 32850;
inline constexpr UINT ID_EDIT_UNINDENT = 32851;
// The pair is in descending order here: 33051 for this direction, 33050 for the next.
inline constexpr UINT ID_EDIT_TABS_TO_SPACES = 33051;
inline constexpr UINT ID_EDIT_SPACES_TO_TABS = 33050;

// Bookmarks
inline constexpr UINT ID_BOOKMARK_TOGGLE = 32910;
inline constexpr UINT ID_BOOKMARK_NEXT = 32911;
inline constexpr UINT ID_BOOKMARK_PREV = 32912;
// The two selecting moves lie outside the run 32910 to 32914 of the other bookmark ids, so a test
// for that range misses them.
inline constexpr UINT ID_BOOKMARK_SELECT_NEXT = 33400;
inline constexpr UINT ID_BOOKMARK_SELECT_PREV = 33401;
inline constexpr UINT ID_BOOKMARK_CLEAR_ALL = 32913;
inline constexpr UINT ID_BOOKMARK_EACH_STATEMENT = 32914;

// Full and half width
inline constexpr UINT ID_WIDTH_TO_FULL = 33499;
// The six width ids run without a gap from 33499 to 33504, alternating full and half.
inline constexpr UINT ID_WIDTH_TO_HALF = 33500;
inline constexpr UINT ID_WIDTH_TO_FULL_KATAKANA = 33501;
inline constexpr UINT ID_WIDTH_TO_FULL_ALNUM = 33502;
inline constexpr UINT ID_WIDTH_TO_HALF_KATAKANA = 33503;
inline constexpr UINT ID_WIDTH_TO_HALF_ALNUM = 33504;

// Completion and hints
inline constexpr UINT ID_COMPLETE_KEYWORD = 32977;
inline constexpr UINT ID_COMPLETE_KEYWORD_BACK = 32978;
// Far from 32977 and 32978, the two commands it belongs with, so it needs its own case wherever
// those are tested as a range.
inline constexpr UINT ID_COMPLETE_KEYWORD_CANCEL = 35221;
inline constexpr UINT ID_CODE_ASSIST = 35230;
inline constexpr UINT ID_PARAM_HINT = 35253;

// Caret moves and their selection-extending twins
inline constexpr UINT ID_CARET_CHAR_LEFT = 32946;
inline constexpr UINT ID_CARET_CHAR_RIGHT = 32947;
inline constexpr UINT ID_CARET_LINE_UP = 32949;
inline constexpr UINT ID_CARET_LINE_DOWN = 32950;
inline constexpr UINT ID_CARET_WORD_LEFT = 32951;
// Lies among the ids of the selecting moves, 32959 to 32970, so that range does not mean "extends
// the selection".
inline constexpr UINT ID_CARET_WORD_RIGHT = 32964;
inline constexpr UINT ID_CARET_WORD_END_LEFT = 33648;
inline constexpr UINT ID_CARET_WORD_END_RIGHT = 33649;
inline constexpr UINT ID_CARET_LINE_START = 32952;
inline constexpr UINT ID_CARET_LINE_END = 32953;
inline constexpr UINT ID_CARET_ROW_START = 33451;
inline constexpr UINT ID_CARET_ROW_END = 33452;
inline constexpr UINT ID_CARET_TEXT_START = 32954;
inline constexpr UINT ID_CARET_TEXT_END = 32956;
inline constexpr UINT ID_CARET_PAGE_UP = 32971;
inline constexpr UINT ID_CARET_PAGE_DOWN = 32972;
// A move and its selecting twin are not a fixed distance apart: character left goes from 32946 to
// 32959, 13 on, line up from 32949 to 32961, 12 on, and word right from 32964 to 32966, 2 on. Pair
// them in a table.
inline constexpr UINT ID_SELECT_CHAR_LEFT = 32959;
inline constexpr UINT ID_SELECT_CHAR_RIGHT = 32960;
inline constexpr UINT ID_SELECT_LINE_UP = 32961;
inline constexpr UINT ID_SELECT_LINE_DOWN = 32962;
inline constexpr UINT ID_SELECT_WORD_LEFT = 32963;
inline constexpr UINT ID_SELECT_WORD_RIGHT = 32966;
inline constexpr UINT ID_SELECT_WORD_END_LEFT = 33652;
inline constexpr UINT ID_SELECT_WORD_END_RIGHT = 33653;
inline constexpr UINT ID_SELECT_LINE_START = 32967;
inline constexpr UINT ID_SELECT_LINE_END = 32968;
inline constexpr UINT ID_SELECT_ROW_START = 33453;
inline constexpr UINT ID_SELECT_ROW_END = 33455;
inline constexpr UINT ID_SELECT_TEXT_START = 32969;
inline constexpr UINT ID_SELECT_TEXT_END = 32970;
inline constexpr UINT ID_SELECT_PAGE_UP = 32973;
inline constexpr UINT ID_SELECT_PAGE_DOWN = 32974;
// The box ids are 33629 and then 33631 to 33633; 33630 is not one of them.
inline constexpr UINT ID_BOX_SELECT_CHAR_LEFT = 33629;
inline constexpr UINT ID_BOX_SELECT_CHAR_RIGHT = 33631;
inline constexpr UINT ID_BOX_SELECT_LINE_UP = 33632;
inline constexpr UINT ID_BOX_SELECT_LINE_DOWN = 33633;
// Up is the higher number of this pair, 32981 against 32980, while for pages up is the lower one.
inline constexpr UINT ID_SCROLL_LINE_UP = 32981;
inline constexpr UINT ID_SCROLL_LINE_DOWN = 32980;
inline constexpr UINT ID_SCROLL_PAGE_UP = 32982;
inline constexpr UINT ID_SCROLL_PAGE_DOWN = 32983;
inline constexpr UINT ID_SELECT_LINE = 32984;
inline constexpr UINT ID_SELECT_WORD = 33475;
inline constexpr UINT ID_BOX_SELECT = 32988;
inline constexpr UINT ID_BRACKET_SHOW_MATCH = 33608;
inline constexpr UINT ID_BRACKET_GO_TO_MATCH = 33609;
