// COptionData: every user option of the program in one process-wide block, g_option, read
// directly by every subsystem; and the operations that load it from and save it into the
// settings store, and copy the database layer's settings out of it. The block is written on the
// UI thread only (start-up, the options sheet, commands); other threads only read it.
#pragma once

#include "platform/base/cstring.h"

inline constexpr int kCotCount = 14;
inline constexpr int kEditorColorSlots = 13;
inline constexpr int kGridColorSlots = 16;
// The database layer takes the buffer sizes within these bounds.
inline constexpr int kMinReadBufSize = 1;
inline constexpr int kMaxReadBufSize = 16777216;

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

    int FETCH_RECORD_CNT;
    int LONG_READ_BUF_SIZE;
    int CLOB_READ_BUF_SIZE;
    int DBMS_OUTPUT_ENABLE;
    int DBMS_OUTPUT_BUF_SIZE;
    int DBMS_OUTPUT_UNLIMITED;
    int SQL_LIMIT_CHECK_ENABLE;
    int SQL_LIMIT_SIZE;
    int TABSTOP;
    int ROW_SPACE;
    int CHAR_SPACE;
    int TOP_SPACE;
    int LEFT_SPACE;
    int LINE_MODE;
    int LINE_LEN;
    int SHOW_LINE_FEED;
    int SHOW_TAB;
    int SHOW_ROW_NUM;
    int SHOW_COL_NUM;
    int SHOW_SPACE;
    int SHOW_2BYTE_SPACE;
    int SHOW_ROW_LINE;
    int SHOW_EDIT_ROW;
    int SHOW_BRACKETS_BOLD;
    int TEXT_COLOR;
    int KEYWORD_COLOR;
    int COMMENT_COLOR;
    int BG_COLOR;
    int PEN_COLOR;
    int QUOTE_COLOR;
    int SEARCH_COLOR;
    int SELECTED_COLOR;
    int RULER_COLOR;
    int OPERATOR_COLOR;
    int KEYWORD2_COLOR;
    int IME_CARET_COLOR_RGB;
    int EDITOR_COLOR_12;
    int TABLE_NAME_COMPLETION;
    int PUBLIC_SYNONYM_COMPLETION;
    int PLSQL_COMPLETION;
    int COLUMN_NAME_COMPLETION;
    int TABLE_ALIAS_NAME_COMPLETION;
    int KEYWORD_COMPLETION_ESC_CANCEL;
    int COPY_LOWER_NAME;
    int COPY_QUOTED_NAME;
    int AUTO_INDENT;
    int TAB_AS_SPACE;
    int DRAG_DROP_EDIT;
    int ROW_COPY_AT_NO_SEL;
    int CLEAR_AFTER_COPY;
    int IME_CARET_COLOR;
    int COT[kCotCount]; // 51..64: COT_0..COT_13
    int GRID_SHOW_SPACE;
    int GRID_SHOW_2BYTE_SPACE;
    int GRID_SHOW_TAB;
    int GRID_SHOW_LINE_FEED;
    int ADJUST_COL_WIDTH_NO_USE_COLNAME;
    int ADJUST_COL_WIDTH_TRIM_CHAR_DATA;
    int INVERT_SELECT_TEXT;
    int COL_HEADER_DBL_CLK_PASTE;
    int COPY_ESCAPE_DBLQUOTE;
    int END_KEY_LIKE_EXCEL;
    int DISP_COLUMN_NAME_TOOL_TIP;
    int GRID_BG_COLOR;
    int GRID_HEADER_BG_COLOR;
    int GRID_LINE_COLOR;
    int GRID_SELECT_COLOR;
    int GRID_DELETE_COLOR;
    int GRID_INSERT_COLOR;
    int GRID_UPDATE_COLOR;
    int GRID_UNEDITABLE_COLOR;
    int GRID_TEXT_COLOR;
    int GRID_NULL_CELL_COLOR;
    int GRID_MARK_COLOR;
    int GRID_HEADER_LINE_COLOR;
    int GRID_COLOR_12;
    int GRID_COLOR_13;
    int GRID_SEARCH_COLOR;
    int GRID_CUR_ROW_TEXT_COLOR;
    CString NULL_TEXT;
    int PUT_COLUMN_NAME;
    int SAVE_SELECT_RESULT_ONLY;
    int KANJI_CODE;
    int LINE_TYPE;
    int IGNORE_SQL_ERROR;
    int REFRESH_TABLE_LIST_AFTER_DDL;
    int ADJUST_COL_WIDTH_AFTER_SELECT;
    int CHECK_BIND_PARAMS;
    int PRINT_BIND_PARAMS;
    int PRINT_SESSION_LONGOPS;
    int SQL_RUN_SELECTED_AREA;
    int FETCH_BLOCK_MODE;
    int AVOID_ORA_3113;
    int MAX_FETCH_RECORDS;
    int USE_SELECTED_AREA;
    int SELECT_SQL_USE_SEMICOLON;
    int ADD_TABLE_NAME;
    int ADD_ALIAS_NAME;
    CString ALIAS_NAME;
    int OBJECT_NAME_FORMAT;
    int GET_GRANT_SQL;
    int GET_BODY_SQL;
    int STORAGE_FORMAT;
    int USE_KEYWORD_WINDOW;
    int ENABLE_CODE_ASSIST;
    int ENABLE_CODE_ASSIST_DB_LINK;
    int ENABLE_PARAM_ASSIST;
    int ENABLE_CODE_ASSIST_INCR_SEARCH;
    int ENABLE_CODE_ASSIST_GRAY_CANDIDATE;
    int DISP_COMMENT_ON_CODE_ASSIST;
    int SORT_COLUMN_KEY;
    int DISP_CNT;
    int MAX_COMMENT_DISP_WIDTH;
    int COMMA_POSITION_IS_BEFORE_CNAME;
    int WORD_SET_RIGHT;
    int PUT_SEMICOLON;
    int NEXT_LINE_POS;
    int NLS_UTF8;
    int REPLACE_WAVE_DASH;
    CString FACENAME;
    int POINT;
    CString DLG_BAR_FACENAME;
    int DLG_BAR_POINT;
    int MAX_MSG_ROW;
    int PASTE_OBJECT_NAME_LINE_SIZE;
    int SAVE_MODIFIED;
    int CONFIRM_LOGOUT_IN_TRANSACTION;
    CString INITIAL_DIR;
    CString SQL_LIB_DIR;
    CString STARTUP_SQL_FILE;
    CString SQL_KEYWORD_FILE;
    CString NLS_DATE_FORMAT;
    CString NLS_DATE_LANGUAGE;
    CString NLS_TIMESTAMP_FORMAT;
    CString NLS_TIMESTAMP_TZ_FORMAT;
    CString TIMEZONE;
    int SEARCH_LOOP_MSG;
    int SEARCH_DLG_CLOSE_AT_FOUND;
    int MAX_MRU;
    int TAB_TITLE_IS_PATH_NAME;
    int TAB_CLOSE_AT_MCLICK;
    int TAB_CREATE_AT_DBLCLICK;
    int TAB_DRAG_MOVE;
    int CLOSE_BTN_ON_TAB;
    int SHOW_TAB_TOOLTIP;
    int SQL_LOGGING;
    CString SQL_LOG_DIR;
    int SQL_LOG_UNIQ_FILE;
    int USE_INI_FILE;
    CString INIT_OBJECT_LIST_TYPE;
    int FILTER_SEARCH_COMMENT;
    int WHEN_LOGIN_CANCEL_EXIT;
    CString SQL_STMT_STR;
    CString VB_CR_LF_STR;
    int EDITOR_HEIGHT_RATE;
    int EDITOR_HEIGHT_PREV;
    int GRID_CALC_TYPE;
    int PUT_DQUOTE;
    int ASYNC_SS_LOGOUT_TIME;
    int FIX_FLOATING_BAR;
    int DISP_COLUMN_NAME_FILTER;
    int NO_INIT_OBJECT_LIST;
    CString OCI_PATH;
    CString TNS_ADMIN;
};

extern COptionData g_option;

// Reads every option but the font keys, the state options and USE_INI_FILE, with the loading
// rules (ranges, the program-folder paths for empty folders, the older object-list key), then
// copies the database layer's settings (LoadOptionLayerSettings).
void LoadOptions();
// The eight state options, then SQL/SQL_TRACE_MODE into the database layer's trace settings.
void LoadStateOptions();
// FACENAME and POINT; fontOption (the text after "-FONT=", null when absent) replaces the face
// for this run when a font of that name with Japanese glyphs is installed.
void LoadEditorFont(const WCHAR* fontOption);
// DLG_BAR_FACENAME and DLG_BAR_POINT, defaulting to the editor font's.
void LoadDlgBarFont();
// Writes every option that LoadOptions reads. Inside one profile batch.
void SaveOptions();
// Writes the eight state options (the program's exit does).
void SaveStateOptions();
// Copies the options that the database layer keeps settings of into it: the read-buffer sizes
// (limited to kMinReadBufSize..kMaxReadBufSize), fetch-block mode, the ORA-3113 avoidance and the
// most rows fetched.
void LoadOptionLayerSettings();
// The trace settings for a SQL_TRACE_MODE value: the flag, and the trace file ("ocitrc.txt" in
// the program folder, or in the per-user folder) when the value is not 0, else no file.
void ApplySqlTraceMode(int traceMode);
