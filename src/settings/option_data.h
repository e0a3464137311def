// COptionData: every user option of the program in one process-wide block, g_option, read
// directly by every subsystem; and the operations that load it from and save it into the
// settings store (app/option_store.h adds what other layers keep beside it). The block is written
// on the UI thread only (start-up, the options sheet, commands); other threads only read it.
#pragma once

#include "platform/base/cstring.h"

inline constexpr int kCotCount = 14;
inline constexpr int kEditorColorSlots = 13;
inline constexpr int kGridColorSlots = 16;
// The database layer takes the buffer sizes within these bounds.
inline constexpr int kMinReadBufSize = 1;
inline constexpr int kMaxReadBufSize = 16777216;

// The values a number option keeps to, whether read from the settings store or typed into the
// options sheet: a damaged or mistyped number never asks for a giant font, layout, window or
// buffer, nor overflows the sums made with it.
struct OptionRange {
    int minimum;
    int maximum;
};
inline constexpr OptionRange kFetchRecordCntRange{1, 1000};
inline constexpr OptionRange kMaxMsgRowRange{100, 2000000000};
inline constexpr OptionRange kTabStopRange{1, 64};
inline constexpr OptionRange kLineLenRange{1, 10000};
inline constexpr OptionRange kEditSpaceRange{0, 100}; // row, character and margin spaces (pt)
inline constexpr OptionRange kDispCntRange{10, 30};
inline constexpr OptionRange kCommentDispWidthRange{200, 1000};
inline constexpr OptionRange kEditorHeightRateRange{10, 90};
inline constexpr OptionRange kFontPointRange{10, 720}; // tenths of a point

// Fields in their fixed order; a field takes the name of its settings key, with its section in
// front where a key occurs in two sections. Integers start at 0 and strings empty until loaded.
class COptionData {
public:
    COptionData() = default;
    COptionData(const COptionData&) = delete;
    COptionData& operator=(const COptionData&) = delete;

    // The editor's colour slots 0..12 and the grid's 0..15, in slot order; null outside them.
    int* EditorColor(int slot);
    int* GridColor(int slot);

    int FETCH_RECORD_CNT = 0;
    int LONG_READ_BUF_SIZE = 0;
    int CLOB_READ_BUF_SIZE = 0;
    int DBMS_OUTPUT_ENABLE = 0;
    int DBMS_OUTPUT_BUF_SIZE = 0;
    int DBMS_OUTPUT_UNLIMITED = 0;
    int SQL_LIMIT_CHECK_ENABLE = 0;
    int SQL_LIMIT_SIZE = 0;
    int TABSTOP = 0;
    int ROW_SPACE = 0;
    int CHAR_SPACE = 0;
    int TOP_SPACE = 0;
    int LEFT_SPACE = 0;
    int LINE_MODE = 0;
    int LINE_LEN = 0;
    int SHOW_LINE_FEED = 0;
    int SHOW_TAB = 0;
    int SHOW_ROW_NUM = 0;
    int SHOW_COL_NUM = 0;
    int SHOW_SPACE = 0;
    int SHOW_2BYTE_SPACE = 0;
    int SHOW_ROW_LINE = 0;
    int SHOW_EDIT_ROW = 0;
    int SHOW_BRACKETS_BOLD = 0;
    int TEXT_COLOR = 0;
    int KEYWORD_COLOR = 0;
    int COMMENT_COLOR = 0;
    int BG_COLOR = 0;
    int PEN_COLOR = 0;
    int QUOTE_COLOR = 0;
    int SEARCH_COLOR = 0;
    int SELECTED_COLOR = 0;
    int RULER_COLOR = 0;
    int OPERATOR_COLOR = 0;
    int KEYWORD2_COLOR = 0;
    int IME_CARET_COLOR_RGB = 0;
    int EDITOR_COLOR_12 = 0; // editor slot 12: no key, never loaded or saved
    int TABLE_NAME_COMPLETION = 0;
    int PUBLIC_SYNONYM_COMPLETION = 0;
    int PLSQL_COMPLETION = 0;
    int COLUMN_NAME_COMPLETION = 0;
    int TABLE_ALIAS_NAME_COMPLETION = 0;
    int KEYWORD_COMPLETION_ESC_CANCEL = 0;
    int COPY_LOWER_NAME = 0;
    int COPY_QUOTED_NAME = 0;
    int AUTO_INDENT = 0;
    int TAB_AS_SPACE = 0;
    int DRAG_DROP_EDIT = 0;
    int ROW_COPY_AT_NO_SEL = 0;
    int CLEAR_AFTER_COPY = 0;
    int IME_CARET_COLOR = 0;
    int COT[kCotCount] = {}; // 51..64: COT_0..COT_13
    int GRID_SHOW_SPACE = 0;
    int GRID_SHOW_2BYTE_SPACE = 0;
    int GRID_SHOW_TAB = 0;
    int GRID_SHOW_LINE_FEED = 0;
    int ADJUST_COL_WIDTH_NO_USE_COLNAME = 0;
    int ADJUST_COL_WIDTH_TRIM_CHAR_DATA = 0;
    int INVERT_SELECT_TEXT = 0;
    int COL_HEADER_DBL_CLK_PASTE = 0;
    int COPY_ESCAPE_DBLQUOTE = 0;
    int END_KEY_LIKE_EXCEL = 0;
    int DISP_COLUMN_NAME_TOOL_TIP = 0;
    int GRID_BG_COLOR = 0;
    int GRID_HEADER_BG_COLOR = 0;
    int GRID_LINE_COLOR = 0;
    int GRID_SELECT_COLOR = 0;
    int GRID_DELETE_COLOR = 0;
    int GRID_INSERT_COLOR = 0;
    int GRID_UPDATE_COLOR = 0;
    int GRID_UNEDITABLE_COLOR = 0;
    int GRID_TEXT_COLOR = 0;
    int GRID_NULL_CELL_COLOR = 0;
    int GRID_MARK_COLOR = 0;
    int GRID_HEADER_LINE_COLOR = 0;
    int GRID_COLOR_12 = 0; // grid slots 12 and 13: no key, never loaded or saved
    int GRID_COLOR_13 = 0;
    int GRID_SEARCH_COLOR = 0;
    int GRID_CUR_ROW_TEXT_COLOR = 0;
    CString NULL_TEXT;
    int PUT_COLUMN_NAME = 0;
    int SAVE_SELECT_RESULT_ONLY = 0;
    int KANJI_CODE = 0;
    int LINE_TYPE = 0;
    int IGNORE_SQL_ERROR = 0;
    int REFRESH_TABLE_LIST_AFTER_DDL = 0;
    int ADJUST_COL_WIDTH_AFTER_SELECT = 0;
    int CHECK_BIND_PARAMS = 0;
    int PRINT_BIND_PARAMS = 0;
    int PRINT_SESSION_LONGOPS = 0;
    int SQL_RUN_SELECTED_AREA = 0;
    int FETCH_BLOCK_MODE = 0;
    int AVOID_ORA_3113 = 0;
    int MAX_FETCH_RECORDS = 0;
    int USE_SELECTED_AREA = 0;
    int SELECT_SQL_USE_SEMICOLON = 0;
    int ADD_TABLE_NAME = 0;
    int ADD_ALIAS_NAME = 0;
    CString ALIAS_NAME;
    int OBJECT_NAME_FORMAT = 0;
    int GET_GRANT_SQL = 0;
    int GET_BODY_SQL = 0;
    int STORAGE_FORMAT = 0;
    int USE_KEYWORD_WINDOW = 0;
    int ENABLE_CODE_ASSIST = 0;
    int ENABLE_CODE_ASSIST_DB_LINK = 0;
    int ENABLE_PARAM_ASSIST = 0;
    int ENABLE_CODE_ASSIST_INCR_SEARCH = 0;
    int ENABLE_CODE_ASSIST_GRAY_CANDIDATE = 0;
    int DISP_COMMENT_ON_CODE_ASSIST = 0;
    int SORT_COLUMN_KEY = 0;
    int DISP_CNT = 0;
    int MAX_COMMENT_DISP_WIDTH = 0;
    int COMMA_POSITION_IS_BEFORE_CNAME = 0;
    int WORD_SET_RIGHT = 0;
    int PUT_SEMICOLON = 0;
    int NEXT_LINE_POS = 0;
    int NLS_UTF8 = 0;
    int REPLACE_WAVE_DASH = 0;
    CString FACENAME;
    int POINT = 0;
    CString DLG_BAR_FACENAME;
    int DLG_BAR_POINT = 0;
    int MAX_MSG_ROW = 0;
    int PASTE_OBJECT_NAME_LINE_SIZE = 0;
    int SAVE_MODIFIED = 0;
    int CONFIRM_LOGOUT_IN_TRANSACTION = 0;
    CString INITIAL_DIR;
    CString SQL_LIB_DIR;
    CString STARTUP_SQL_FILE;
    CString SQL_KEYWORD_FILE;
    CString NLS_DATE_FORMAT;
    CString NLS_DATE_LANGUAGE;
    CString NLS_TIMESTAMP_FORMAT;
    CString NLS_TIMESTAMP_TZ_FORMAT;
    CString TIMEZONE;
    int SEARCH_LOOP_MSG = 0;
    int SEARCH_DLG_CLOSE_AT_FOUND = 0;
    int MAX_MRU = 0;
    int TAB_TITLE_IS_PATH_NAME = 0;
    int TAB_CLOSE_AT_MCLICK = 0;
    int TAB_CREATE_AT_DBLCLICK = 0;
    int TAB_DRAG_MOVE = 0;
    int CLOSE_BTN_ON_TAB = 0;
    int SHOW_TAB_TOOLTIP = 0;
    int SQL_LOGGING = 0;
    CString SQL_LOG_DIR;
    int SQL_LOG_UNIQ_FILE = 0;
    int USE_INI_FILE = 0; // set by the settings store: 1 ini file, 0 per-user store
    CString INIT_OBJECT_LIST_TYPE;
    int FILTER_SEARCH_COMMENT = 0;
    int WHEN_LOGIN_CANCEL_EXIT = 0;
    CString SQL_STMT_STR;
    CString VB_CR_LF_STR;
    int EDITOR_HEIGHT_RATE = 0;
    int EDITOR_HEIGHT_PREV = 0;
    int GRID_CALC_TYPE = 0;
    int PUT_DQUOTE = 0;
    int ASYNC_SS_LOGOUT_TIME = 0;
    int FIX_FLOATING_BAR = 0;
    int DISP_COLUMN_NAME_FILTER = 0;
    int NO_INIT_OBJECT_LIST = 0; // 1 when the command line holds "-NO_INIT_OBJECT_LIST"
    CString OCI_PATH;
    CString TNS_ADMIN;
};

extern COptionData g_option;

// Reads every option but the font keys, the state options and USE_INI_FILE, with the loading
// rules (ranges, the user's folders for empty folders, the older object-list key).
void LoadOptionBlock();
// The eight state options.
void LoadStateOptionBlock();
// DLG_BAR_FACENAME and DLG_BAR_POINT, defaulting to the editor font's.
void LoadDlgBarFont();
// Brings every number option that has a range into it, a value outside to the nearer end.
void BoundOptionNumbers();
// Writes every option that LoadOptionBlock reads, inside one profile batch.
void SaveOptionBlock();
// Writes the eight state options (the program's exit does).
void SaveStateOptions();
