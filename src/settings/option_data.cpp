// The option block's table of keys and defaults, and its loading and saving through the profile
// store.
#include "settings/option_data.h"

#include "platform/base/file_utils.h"
#include "platform/base/profile_store.h"
#include "platform/base/user_folder.h"
#include "platform/base/utf8.h"

#include <algorithm>
#include <cstdlib>

// Holds the program's options in one global block and moves them to and from the profile store by
// walking tables. Each table row ties a section and key to a field through a member pointer, so
// one pair of helpers loads and saves every row, and further tables give the numeric limits and
// the colour slots. A load fills the fields first, then clamps the numbers, then replaces empty
// folders with defaults. The dialog bar font falls back on the editor font, so the editor font has
// to be in the block before LoadDlgBarFont runs.
COptionData g_option;

namespace {

// GRID_CUR_ROW_TEXT_COLOR has no fixed default: it takes GRID_TEXT_COLOR as just read.
constexpr int kNoDefault = -1;

// One row of a load and save table. Exactly one of number and text is set, and that choice decides
// whether the key is handled as an integer or as a string; the default of the other kind is
// ignored.
struct option_item {
    const WCHAR* section;
    // Unique only together with its section: ENABLE occurs under DBMS_OUTPUT and SQL_LIMIT_CHECK,
    // and SHOW_SPACE under TEXT_EDITOR and GRID.
    const WCHAR* key;
    // Null in a text row. The test on it also works for the first field of the class, because a
    // null member pointer differs from a pointer to any real member, even one at offset 0.
    int COptionData::*number;
    CString COptionData::*text;
    int number_default;
    const WCHAR* text_default;
};

// Every keyed field that LoadOptionBlock reads and SaveOptionBlock writes, in field order (so that
// GRID_TEXT_COLOR is read before GRID_CUR_ROW_TEXT_COLOR).
const option_item kOptionItems[] = {
    {u"BUF_SIZE", u"FETCH_RECORD_CNT", &COptionData::FETCH_RECORD_CNT, nullptr, 100, nullptr},
    {u"BUF_SIZE", u"LONG_READ_BUF_SIZE", &COptionData::LONG_READ_BUF_SIZE, nullptr, 65536, nullptr},
    {u"BUF_SIZE", u"CLOB_READ_BUF_SIZE", &COptionData::CLOB_READ_BUF_SIZE, nullptr, 4096, nullptr},
    {u"DBMS_OUTPUT", u"ENABLE", &COptionData::DBMS_OUTPUT_ENABLE, nullptr, 1, nullptr},
    {u"DBMS_OUTPUT", u"BUF_SIZE", &COptionData::DBMS_OUTPUT_BUF_SIZE, nullptr, 20000, nullptr},
    {u"DBMS_OUTPUT", u"UNLIMITED", &COptionData::DBMS_OUTPUT_UNLIMITED, nullptr, 0, nullptr},
    {u"SQL_LIMIT_CHECK", u"ENABLE", &COptionData::SQL_LIMIT_CHECK_ENABLE, nullptr, 0, nullptr},
    {u"SQL_LIMIT_CHECK", u"SQL_LIMIT_SIZE", &COptionData::SQL_LIMIT_SIZE, nullptr, 65536, nullptr},
    {u"TEXT_EDITOR", u"TABSTOP", &COptionData::TABSTOP, nullptr, 4, nullptr},
    {u"TEXT_EDITOR", u"ROW_SPACE", &COptionData::ROW_SPACE, nullptr, 0, nullptr},
    {u"TEXT_EDITOR", u"CHAR_SPACE", &COptionData::CHAR_SPACE, nullptr, 0, nullptr},
    {u"TEXT_EDITOR", u"TOP_SPACE", &COptionData::TOP_SPACE, nullptr, 5, nullptr},
    {u"TEXT_EDITOR", u"LEFT_SPACE", &COptionData::LEFT_SPACE, nullptr, 5, nullptr},
    {u"TEXT_EDITOR", u"LINE_LEN", &COptionData::LINE_LEN, nullptr, 80, nullptr},
    {u"TEXT_EDITOR", u"SHOW_LINE_FEED", &COptionData::SHOW_LINE_FEED, nullptr, 0, nullptr},
    {u"TEXT_EDITOR", u"SHOW_TAB", &COptionData::SHOW_TAB, nullptr, 0, nullptr},
    {u"TEXT_EDITOR", u"SHOW_ROW_NUM", &COptionData::SHOW_ROW_NUM, nullptr, 0, nullptr},
    {u"TEXT_EDITOR", u"SHOW_COL_NUM", &COptionData::SHOW_COL_NUM, nullptr, 0, nullptr},
    {u"TEXT_EDITOR", u"SHOW_SPACE", &COptionData::SHOW_SPACE, nullptr, 0, nullptr},
    {u"TEXT_EDITOR", u"SHOW_2BYTE_SPACE", &COptionData::SHOW_2BYTE_SPACE, nullptr, 0, nullptr},
    {u"TEXT_EDITOR", u"SHOW_ROW_LINE", &COptionData::SHOW_ROW_LINE, nullptr, 0, nullptr},
    {u"TEXT_EDITOR", u"SHOW_EDIT_ROW", &COptionData::SHOW_EDIT_ROW, nullptr, 0, nullptr},
    {u"TEXT_EDITOR", u"SHOW_BRACKETS_BOLD", &COptionData::SHOW_BRACKETS_BOLD, nullptr, 1, nullptr},
    {u"TEXT_EDITOR", u"TEXT_COLOR", &COptionData::TEXT_COLOR, nullptr, 0x000000, nullptr},
    {u"TEXT_EDITOR", u"KEYWORD_COLOR", &COptionData::KEYWORD_COLOR, nullptr, 0xCD0000, nullptr},
    {u"TEXT_EDITOR", u"COMMENT_COLOR", &COptionData::COMMENT_COLOR, nullptr, 0x007800, nullptr},
    {u"TEXT_EDITOR", u"BG_COLOR", &COptionData::BG_COLOR, nullptr, 0xFFFFFF, nullptr},
    {u"TEXT_EDITOR", u"PEN_COLOR", &COptionData::PEN_COLOR, nullptr, 0x969600, nullptr},
    {u"TEXT_EDITOR", u"QUOTE_COLOR", &COptionData::QUOTE_COLOR, nullptr, 0x0000DC, nullptr},
    {u"TEXT_EDITOR", u"SEARCH_COLOR", &COptionData::SEARCH_COLOR, nullptr, 0xC8C8C8, nullptr},
    {u"TEXT_EDITOR", u"SELECTED_COLOR", &COptionData::SELECTED_COLOR, nullptr, 0x320000, nullptr},
    {u"TEXT_EDITOR", u"RULER_COLOR", &COptionData::RULER_COLOR, nullptr, 0x006400, nullptr},
    {u"TEXT_EDITOR", u"OPERATOR_COLOR", &COptionData::OPERATOR_COLOR, nullptr, 0x000080, nullptr},
    {u"TEXT_EDITOR", u"KEYWORD2_COLOR", &COptionData::KEYWORD2_COLOR, nullptr, 0xC08000, nullptr},
    {u"TEXT_EDITOR", u"IME_CARET_COLOR_RGB", &COptionData::IME_CARET_COLOR_RGB, nullptr, 0x00A000,
     nullptr},
    {u"TEXT_EDITOR", u"TABLE_NAME_COMPLETION", &COptionData::TABLE_NAME_COMPLETION, nullptr, 1,
     nullptr},
    {u"TEXT_EDITOR", u"PUBLIC_SYNONYM_COMPLETION", &COptionData::PUBLIC_SYNONYM_COMPLETION, nullptr,
     1, nullptr},
    {u"TEXT_EDITOR", u"PLSQL_COMPLETION", &COptionData::PLSQL_COMPLETION, nullptr, 1, nullptr},
    {u"TEXT_EDITOR", u"COLUMN_NAME_COMPLETION", &COptionData::COLUMN_NAME_COMPLETION, nullptr, 0,
     nullptr},
    {u"TEXT_EDITOR", u"TABLE_ALIAS_NAME_COMPLETION", &COptionData::TABLE_ALIAS_NAME_COMPLETION,
     nullptr, 0, nullptr},
    {u"TEXT_EDITOR", u"KEYWORD_COMPLETION_ESC_CANCEL", &COptionData::KEYWORD_COMPLETION_ESC_CANCEL,
     nullptr, 0, nullptr},
    {u"TEXT_EDITOR", u"COPY_LOWER_NAME", &COptionData::COPY_LOWER_NAME, nullptr, 0, nullptr},
    {u"TEXT_EDITOR", u"COPY_QUOTED_NAME", &COptionData::COPY_QUOTED_NAME, nullptr, 0, nullptr},
    {u"TEXT_EDITOR", u"AUTO_INDENT", &COptionData::AUTO_INDENT, nullptr, 0, nullptr},
    {u"TEXT_EDITOR", u"TAB_AS_SPACE", &COptionData::TAB_AS_SPACE, nullptr, 0, nullptr},
    {u"TEXT_EDITOR", u"DRAG_DROP_EDIT", &COptionData::DRAG_DROP_EDIT, nullptr, 0, nullptr},
    {u"TEXT_EDITOR", u"ROW_COPY_AT_NO_SEL", &COptionData::ROW_COPY_AT_NO_SEL, nullptr, 1, nullptr},
    {u"TEXT_EDITOR", u"CLEAR_AFTER_COPY", &COptionData::CLEAR_AFTER_COPY, nullptr, 0, nullptr},
    {u"TEXT_EDITOR", u"IME_CARET_COLOR", &COptionData::IME_CARET_COLOR, nullptr, 1, nullptr},
    {u"GRID", u"SHOW_SPACE", &COptionData::GRID_SHOW_SPACE, nullptr, 0, nullptr},
    {u"GRID", u"SHOW_2BYTE_SPACE", &COptionData::GRID_SHOW_2BYTE_SPACE, nullptr, 0, nullptr},
    {u"GRID", u"SHOW_TAB", &COptionData::GRID_SHOW_TAB, nullptr, 0, nullptr},
    {u"GRID", u"SHOW_LINE_FEED", &COptionData::GRID_SHOW_LINE_FEED, nullptr, 0, nullptr},
    {u"GRID", u"ADJUST_COL_WIDTH_NO_USE_COLNAME", &COptionData::ADJUST_COL_WIDTH_NO_USE_COLNAME,
     nullptr, 0, nullptr},
    {u"GRID", u"ADJUST_COL_WIDTH_TRIM_CHAR_DATA", &COptionData::ADJUST_COL_WIDTH_TRIM_CHAR_DATA,
     nullptr, 0, nullptr},
    {u"GRID", u"INVERT_SELECT_TEXT", &COptionData::INVERT_SELECT_TEXT, nullptr, 0, nullptr},
    {u"GRID", u"COL_HEADER_DBL_CLK_PASTE", &COptionData::COL_HEADER_DBL_CLK_PASTE, nullptr, 0,
     nullptr},
    {u"GRID", u"COPY_ESCAPE_DBLQUOTE", &COptionData::COPY_ESCAPE_DBLQUOTE, nullptr, 1, nullptr},
    {u"GRID", u"END_KEY_LIKE_EXCEL", &COptionData::END_KEY_LIKE_EXCEL, nullptr, 0, nullptr},
    {u"GRID", u"DISP_COLUMN_NAME_TOOL_TIP", &COptionData::DISP_COLUMN_NAME_TOOL_TIP, nullptr, 1,
     nullptr},
    {u"GRID", u"GRID_BG_COLOR", &COptionData::GRID_BG_COLOR, nullptr, 0xFFFFFF, nullptr},
    {u"GRID", u"GRID_HEADER_BG_COLOR", &COptionData::GRID_HEADER_BG_COLOR, nullptr, 0xFFE6E6,
     nullptr},
    {u"GRID", u"GRID_LINE_COLOR", &COptionData::GRID_LINE_COLOR, nullptr, 0xFAC8C8, nullptr},
    {u"GRID", u"GRID_SELECT_COLOR", &COptionData::GRID_SELECT_COLOR, nullptr, 0xDCC8C8, nullptr},
    {u"GRID", u"GRID_DELETE_COLOR", &COptionData::GRID_DELETE_COLOR, nullptr, 0x969696, nullptr},
    {u"GRID", u"GRID_INSERT_COLOR", &COptionData::GRID_INSERT_COLOR, nullptr, 0xFFDCDC, nullptr},
    {u"GRID", u"GRID_UPDATE_COLOR", &COptionData::GRID_UPDATE_COLOR, nullptr, 0xDCDCFF, nullptr},
    {u"GRID", u"GRID_UNEDITABLE_COLOR", &COptionData::GRID_UNEDITABLE_COLOR, nullptr, 0xF0F0F0,
     nullptr},
    {u"GRID", u"GRID_TEXT_COLOR", &COptionData::GRID_TEXT_COLOR, nullptr, 0x000000, nullptr},
    {u"GRID", u"GRID_NULL_CELL_COLOR", &COptionData::GRID_NULL_CELL_COLOR, nullptr, 0xF5F5F5,
     nullptr},
    {u"GRID", u"GRID_MARK_COLOR", &COptionData::GRID_MARK_COLOR, nullptr, 0x969600, nullptr},
    {u"GRID", u"GRID_HEADER_LINE_COLOR", &COptionData::GRID_HEADER_LINE_COLOR, nullptr, 0x646464,
     nullptr},
    {u"GRID", u"GRID_SEARCH_COLOR", &COptionData::GRID_SEARCH_COLOR, nullptr, 0x32FFFF, nullptr},
    {u"GRID", u"GRID_CUR_ROW_TEXT_COLOR", &COptionData::GRID_CUR_ROW_TEXT_COLOR, nullptr,
     kNoDefault, nullptr},
    {u"GRID", u"NULL_TEXT", nullptr, &COptionData::NULL_TEXT, 0, u""},
    {u"SQL", u"IGNORE_SQL_ERROR", &COptionData::IGNORE_SQL_ERROR, nullptr, 1, nullptr},
    {u"SQL", u"REFRESH_TABLE_LIST_AFTER_DDL", &COptionData::REFRESH_TABLE_LIST_AFTER_DDL, nullptr,
     1, nullptr},
    {u"SQL", u"ADJUST_COL_WIDTH_AFTER_SELECT", &COptionData::ADJUST_COL_WIDTH_AFTER_SELECT, nullptr,
     0, nullptr},
    {u"SQL", u"CHECK_BIND_PARAMS", &COptionData::CHECK_BIND_PARAMS, nullptr, 1, nullptr},
    {u"SQL", u"PRINT_BIND_PARAMS", &COptionData::PRINT_BIND_PARAMS, nullptr, 0, nullptr},
    {u"SQL", u"PRINT_SESSION_LONGOPS", &COptionData::PRINT_SESSION_LONGOPS, nullptr, 1, nullptr},
    {u"SQL", u"SQL_RUN_SELECTED_AREA", &COptionData::SQL_RUN_SELECTED_AREA, nullptr, 0, nullptr},
    {u"SQL", u"FETCH_BLOCK_MODE", &COptionData::FETCH_BLOCK_MODE, nullptr, 0, nullptr},
    {u"SQL", u"AVOID_ORA_3113", &COptionData::AVOID_ORA_3113, nullptr, 0, nullptr},
    {u"SQL", u"MAX_FETCH_RECORDS", &COptionData::MAX_FETCH_RECORDS, nullptr, 400, nullptr},
    {u"BRELMOOR", u"USE_SELECTED_AREA", &COptionData::USE_SELECTED_AREA, nullptr, 0, nullptr},
    {u"MAKE_SQL", u"SELECT_SQL_USE_SEMICOLON", &COptionData::SELECT_SQL_USE_SEMICOLON, nullptr, 1,
     nullptr},
    {u"MAKE_SQL", u"ADD_TABLE_NAME", &COptionData::ADD_TABLE_NAME, nullptr, 0, nullptr},
    {u"MAKE_SQL", u"ADD_ALIAS_NAME", &COptionData::ADD_ALIAS_NAME, nullptr, 0, nullptr},
    {u"MAKE_SQL", u"ALIAS_NAME", nullptr, &COptionData::ALIAS_NAME, 0, u""},
    {u"GET_SRC", u"OBJECT_NAME_FORMAT", &COptionData::OBJECT_NAME_FORMAT, nullptr, 1, nullptr},
    {u"GET_SRC", u"GET_GRANT_SQL", &COptionData::GET_GRANT_SQL, nullptr, 1, nullptr},
    {u"GET_SRC", u"GET_BODY_SQL", &COptionData::GET_BODY_SQL, nullptr, 0, nullptr},
    {u"GET_SRC", u"STORAGE_FORMAT", &COptionData::STORAGE_FORMAT, nullptr, 0, nullptr},
    {u"CODE_ASSIST", u"USE_KEYWORD_WINDOW", &COptionData::USE_KEYWORD_WINDOW, nullptr, 1, nullptr},
    {u"CODE_ASSIST", u"ENABLE_CODE_ASSIST", &COptionData::ENABLE_CODE_ASSIST, nullptr, 1, nullptr},
    {u"CODE_ASSIST", u"ENABLE_CODE_ASSIST_DB_LINK", &COptionData::ENABLE_CODE_ASSIST_DB_LINK,
     nullptr, 1, nullptr},
    {u"CODE_ASSIST", u"ENABLE_PARAM_ASSIST", &COptionData::ENABLE_PARAM_ASSIST, nullptr, 1,
     nullptr},
    {u"CODE_ASSIST", u"ENABLE_CODE_ASSIST_INCR_SEARCH",
     &COptionData::ENABLE_CODE_ASSIST_INCR_SEARCH, nullptr, 0, nullptr},
    {u"CODE_ASSIST", u"ENABLE_CODE_ASSIST_GRAY_CANDIDATE",
     &COptionData::ENABLE_CODE_ASSIST_GRAY_CANDIDATE, nullptr, 1, nullptr},
    {u"CODE_ASSIST", u"DISP_COMMENT_ON_CODE_ASSIST", &COptionData::DISP_COMMENT_ON_CODE_ASSIST,
     nullptr, 0, nullptr},
    {u"CODE_ASSIST", u"SORT_COLUMN_KEY", &COptionData::SORT_COLUMN_KEY, nullptr, 1, nullptr},
    {u"CODE_ASSIST", u"DISP_CNT", &COptionData::DISP_CNT, nullptr, 10, nullptr},
    {u"CODE_ASSIST", u"MAX_COMMENT_DISP_WIDTH", &COptionData::MAX_COMMENT_DISP_WIDTH, nullptr, 240,
     nullptr},
    {u"SQL_LINT", u"COMMA_POSITION_IS_BEFORE_CNAME", &COptionData::COMMA_POSITION_IS_BEFORE_CNAME,
     nullptr, 0, nullptr},
    {u"SQL_LINT", u"WORD_SET_RIGHT", &COptionData::WORD_SET_RIGHT, nullptr, 0, nullptr},
    {u"SQL_LINT", u"PUT_SEMICOLON", &COptionData::PUT_SEMICOLON, nullptr, 1, nullptr},
    {u"SQL_LINT", u"NEXT_LINE_POS", &COptionData::NEXT_LINE_POS, nullptr, 78, nullptr},
    {u"UNICODE", u"NLS_UTF8", &COptionData::NLS_UTF8, nullptr, 1, nullptr},
    {u"UNICODE", u"REPLACE_WAVE_DASH", &COptionData::REPLACE_WAVE_DASH, nullptr, 0, nullptr},
    {u"APPLICATION", u"MAX_MSG_ROW", &COptionData::MAX_MSG_ROW, nullptr, 1000, nullptr},
    {u"APPLICATION", u"PASTE_OBJECT_NAME_LINE_SIZE", &COptionData::PASTE_OBJECT_NAME_LINE_SIZE,
     nullptr, 70, nullptr},
    {u"APPLICATION", u"SAVE_MODIFIED", &COptionData::SAVE_MODIFIED, nullptr, 1, nullptr},
    {u"APPLICATION", u"CONFIRM_LOGOUT_IN_TRANSACTION", &COptionData::CONFIRM_LOGOUT_IN_TRANSACTION,
     nullptr, 0, nullptr},
    {u"APPLICATION", u"INITIAL_DIR", nullptr, &COptionData::INITIAL_DIR, 0, u""},
    {u"APPLICATION", u"SQL_LIB_DIR", nullptr, &COptionData::SQL_LIB_DIR, 0, u""},
    {u"APPLICATION", u"STARTUP_SQL_FILE", nullptr, &COptionData::STARTUP_SQL_FILE, 0, u""},
    {u"APPLICATION", u"SQL_KEYWORD_FILE", nullptr, &COptionData::SQL_KEYWORD_FILE, 0, u""},
    {u"SESSION", u"NLS_DATE_FORMAT", nullptr, &COptionData::NLS_DATE_FORMAT, 0, u"YYYY-MM-DD"},
    {u"SESSION", u"NLS_DATE_LANGUAGE", nullptr, &COptionData::NLS_DATE_LANGUAGE, 0, u""},
    {u"SESSION", u"NLS_TIMESTAMP_FORMAT", nullptr, &COptionData::NLS_TIMESTAMP_FORMAT, 0,
     u"YYYY-MM-DD HH24:MI:SSXFF"},
    {u"SESSION", u"NLS_TIMESTAMP_TZ_FORMAT", nullptr, &COptionData::NLS_TIMESTAMP_TZ_FORMAT, 0,
     u"YYYY-MM-DD HH24:MI:SSXFF TZH:TZM"},
    {u"SESSION", u"TIMEZONE", nullptr, &COptionData::TIMEZONE, 0, u"+09:00"},
    {u"APPLICATION", u"SEARCH_LOOP_MSG", &COptionData::SEARCH_LOOP_MSG, nullptr, 0, nullptr},
    {u"APPLICATION", u"SEARCH_DLG_CLOSE_AT_FOUND", &COptionData::SEARCH_DLG_CLOSE_AT_FOUND, nullptr,
     0, nullptr},
    {u"APPLICATION", u"MAX_MRU", &COptionData::MAX_MRU, nullptr, 4, nullptr},
    {u"APPLICATION", u"TAB_TITLE_IS_PATH_NAME", &COptionData::TAB_TITLE_IS_PATH_NAME, nullptr, 0,
     nullptr},
    {u"APPLICATION", u"TAB_CLOSE_AT_MCLICK", &COptionData::TAB_CLOSE_AT_MCLICK, nullptr, 0,
     nullptr},
    {u"APPLICATION", u"TAB_CREATE_AT_DBLCLICK", &COptionData::TAB_CREATE_AT_DBLCLICK, nullptr, 0,
     nullptr},
    {u"APPLICATION", u"TAB_DRAG_MOVE", &COptionData::TAB_DRAG_MOVE, nullptr, 1, nullptr},
    {u"APPLICATION", u"CLOSE_BTN_ON_TAB", &COptionData::CLOSE_BTN_ON_TAB, nullptr, 1, nullptr},
    {u"APPLICATION", u"SHOW_TAB_TOOLTIP", &COptionData::SHOW_TAB_TOOLTIP, nullptr, 1, nullptr},
    {u"APPLICATION", u"SQL_LOGGING", &COptionData::SQL_LOGGING, nullptr, 0, nullptr},
    {u"APPLICATION", u"SQL_LOG_DIR", nullptr, &COptionData::SQL_LOG_DIR, 0, u""},
    {u"APPLICATION", u"SQL_LOG_UNIQ_FILE", &COptionData::SQL_LOG_UNIQ_FILE, nullptr, 0, nullptr},
    {u"APPLICATION", u"INIT_OBJECT_LIST_TYPE", nullptr, &COptionData::INIT_OBJECT_LIST_TYPE, 0,
     u"TABLE"},
    {u"APPLICATION", u"FILTER_SEARCH_COMMENT", &COptionData::FILTER_SEARCH_COMMENT, nullptr, 1,
     nullptr},
    {u"APPLICATION", u"WHEN_LOGIN_CANCEL_EXIT", &COptionData::WHEN_LOGIN_CANCEL_EXIT, nullptr, 0,
     nullptr},
    {u"APPLICATION", u"SQL_STMT_STR", nullptr, &COptionData::SQL_STMT_STR, 0, u"sql_stmt"},
    {u"APPLICATION", u"VB_CR_LF_STR", nullptr, &COptionData::VB_CR_LF_STR, 0, u"vbCrLf"},
    {u"APPLICATION", u"EDITOR_HEIGHT_RATE", &COptionData::EDITOR_HEIGHT_RATE, nullptr, 60, nullptr},
    {u"APPLICATION", u"EDITOR_HEIGHT_PREV", &COptionData::EDITOR_HEIGHT_PREV, nullptr, 0, nullptr},
    {u"APPLICATION", u"ASYNC_SS_LOGOUT_TIME", &COptionData::ASYNC_SS_LOGOUT_TIME, nullptr, 60,
     nullptr},
    {u"APPLICATION", u"FIX_FLOATING_BAR", &COptionData::FIX_FLOATING_BAR, nullptr, 0, nullptr},
    {u"APPLICATION", u"OCI_PATH", nullptr, &COptionData::OCI_PATH, 0, u""},
    {u"APPLICATION", u"TNS_ADMIN", nullptr, &COptionData::TNS_ADMIN, 0, u""},
};

// Kept apart from kOptionItems because these rows have their own load and save calls:
// SaveOptionBlock leaves their keys alone, and SaveStateOptions writes nothing else. A row moved
// from one table to the other changes when its value reaches the store.
const option_item kStateItems[] = {
    {u"APPLICATION", u"GRID_CALC_TYPE", &COptionData::GRID_CALC_TYPE, nullptr, 0, nullptr},
    {u"APPLICATION", u"PUT_DQUOTE", &COptionData::PUT_DQUOTE, nullptr, 1, nullptr},
    {u"DOWNLOAD", u"PUT_COLUMN_NAME", &COptionData::PUT_COLUMN_NAME, nullptr, 1, nullptr},
    {u"DOWNLOAD", u"KANJI_CODE", &COptionData::KANJI_CODE, nullptr, 1, nullptr},
    {u"DOWNLOAD", u"LINE_TYPE", &COptionData::LINE_TYPE, nullptr, 1, nullptr},
    {u"DOWNLOAD", u"SAVE_SELECT_RESULT_ONLY", &COptionData::SAVE_SELECT_RESULT_ONLY, nullptr, 1,
     nullptr},
    {u"TEXT_EDITOR", u"LINE_MODE", &COptionData::LINE_MODE, nullptr, 0, nullptr},
    {u"APPLICATION", u"DISP_COLUMN_NAME_FILTER", &COptionData::DISP_COLUMN_NAME_FILTER, nullptr, 1,
     nullptr},
};

// Pairs a number field with the inclusive limits that BoundOptionNumbers applies to it.
struct option_range {
    int COptionData::*number;
    OptionRange range;
};

// Covers fields from both item tables and the two font sizes, so one pass checks them all,
// whichever loader has just run. A number with no row here, such as MAX_MRU, passes through
// BoundOptionNumbers unchanged. In every row the minimum must not exceed the maximum, or
// std::clamp has undefined behaviour.
const option_range kOptionRanges[] = {
    {&COptionData::FETCH_RECORD_CNT, kFetchRecordCntRange},
    {&COptionData::MAX_MSG_ROW, kMaxMsgRowRange},
    {&COptionData::TABSTOP, kTabStopRange},
    {&COptionData::LINE_LEN, kLineLenRange},
    {&COptionData::ROW_SPACE, kEditSpaceRange},
    {&COptionData::CHAR_SPACE, kEditSpaceRange},
    {&COptionData::TOP_SPACE, kEditSpaceRange},
    {&COptionData::LEFT_SPACE, kEditSpaceRange},
    {&COptionData::DISP_CNT, kDispCntRange},
    {&COptionData::MAX_COMMENT_DISP_WIDTH, kCommentDispWidthRange},
    {&COptionData::EDITOR_HEIGHT_RATE, kEditorHeightRateRange},
    {&COptionData::POINT, kFontPointRange},
    {&COptionData::DLG_BAR_POINT, kFontPointRange},
    // The choices of the menus that set them: the wrap modes and the grid's calculations.
    {&COptionData::LINE_MODE, {0, 2}},
    {&COptionData::GRID_CALC_TYPE, {0, 5}},
};

// The position in this list is the slot number that EditorColor takes, so entries can't be
// reordered without changing what callers get: slot 0 is TEXT_COLOR and slot 12 is
// EDITOR_COLOR_12. When kEditorColorSlots grows, an entry must be added too, as a missing one
// would be a null member pointer that EditorColor then applies.
int COptionData::*const kEditorSlots[kEditorColorSlots] = {
    &COptionData::TEXT_COLOR,      &COptionData::KEYWORD_COLOR,  &COptionData::COMMENT_COLOR,
    &COptionData::BG_COLOR,        &COptionData::PEN_COLOR,      &COptionData::QUOTE_COLOR,
    &COptionData::SEARCH_COLOR,    &COptionData::SELECTED_COLOR, &COptionData::RULER_COLOR,
    &COptionData::OPERATOR_COLOR,  &COptionData::KEYWORD2_COLOR, &COptionData::IME_CARET_COLOR_RGB,
    &COptionData::EDITOR_COLOR_12,
};

// Indexed by grid slot in the same way. Slots 12 and 13 have no row in kOptionItems but must keep
// their places here, since they hold GRID_SEARCH_COLOR at 14 and GRID_CUR_ROW_TEXT_COLOR at 15.
int COptionData::*const kGridSlots[kGridColorSlots] = {
    &COptionData::GRID_BG_COLOR,     &COptionData::GRID_HEADER_BG_COLOR,
    &COptionData::GRID_LINE_COLOR,   &COptionData::GRID_SELECT_COLOR,
    &COptionData::GRID_DELETE_COLOR, &COptionData::GRID_INSERT_COLOR,
    &COptionData::GRID_UPDATE_COLOR, &COptionData::GRID_UNEDITABLE_COLOR,
    &COptionData::GRID_TEXT_COLOR,   &COptionData::GRID_NULL_CELL_COLOR,
    &COptionData::GRID_MARK_COLOR,   &COptionData::GRID_HEADER_LINE_COLOR,
    &COptionData::GRID_COLOR_12,     &COptionData::GRID_COLOR_13,
    &COptionData::GRID_SEARCH_COLOR, &COptionData::GRID_CUR_ROW_TEXT_COLOR,
};

// Reads one row's key into its field of g_option, with the row's default for a key the store
// lacks. Numbers arrive unclamped, so the loaders call BoundOptionNumbers after their last row.
void load_item(const option_item& item)
{
    if (item.number) {
        int def = item.number_default;
        // The current row's text colour follows the grid's text colour until it has a key of its
        // own. With GRID_TEXT_COLOR read as 0x0000FF and no GRID_CUR_ROW_TEXT_COLOR stored, both
        // become 0x0000FF. SaveOptionBlock then writes both keys, and from that point a change to
        // one no longer carries over to the other.
        if (item.number == &COptionData::GRID_CUR_ROW_TEXT_COLOR)
            def = g_option.GRID_TEXT_COLOR;
        g_option.*item.number = GetProfileInt(item.section, item.key, def);
    } else {
        g_option.*item.text = GetProfileString(item.section, item.key, item.text_default);
    }
}

// Mirror of load_item: the same member pointer picks the field and the kind of write. The value
// goes out as it stands in the block, without a range check and without regard to whether it
// equals the default.
void save_item(const option_item& item)
{
    if (item.number)
        WriteProfileInt(item.section, item.key, g_option.*item.number);
    else
        WriteProfileString(item.section, item.key, g_option.*item.text);
}

// Older stores kept a yes/no switch in place of the object type listed after login.
void migrate_init_object_list()
{
    // Here -1 stands for a missing key, which keeps it apart from a stored 0, the switch turned
    // off.
    int old = GetProfileInt(u"APPLICATION", u"AUTO_INIT_TABLE_LIST", -1);
    if (old == -1)
        return;
    // Off is stored as an empty text rather than left out, because a missing INIT_OBJECT_LIST_TYPE
    // would load as its default, TABLE. So an old 1 gives TABLE, and an old 0 or any other number
    // gives the empty text.
    WriteProfileString(u"APPLICATION", u"INIT_OBJECT_LIST_TYPE", old == 1 ? u"TABLE" : u"");
    // In MFC's profile calls, whose names these functions share, a null value deletes the key. If
    // the old switch stayed in the store, each load would run the migration again and overwrite a
    // type chosen since.
    WriteProfileString(u"APPLICATION", u"AUTO_INIT_TABLE_LIST", nullptr);
}

// A folder the program keeps files in, by default in the user's data folder (the program's own
// folder is shared and often not writable); made when missing, so that its first use works.
CString data_folder_or(const CString& value, const WCHAR* sub)
{
    // A folder the user has set is returned unchanged, and it is neither checked nor created here.
    if (!value.IsEmpty())
        return value;
    const std::u16string base = user_data_folder();
    // The parts are joined with no separator added, so the base has to end in a slash, and sub
    // brings its own closing one, as in "log/". The program's folder serves only when no user data
    // folder is known.
    const CString folder = (base.empty() ? GetAppFolder() : CString(base.c_str())) + sub;
    // Mode 0700 gives access to the owner alone, which suits a folder that may hold logged SQL.
    CreateDirectories(folder, 0700);
    return folder;
}

// Where the program and its file dialogs start: the user's home folder by default.
CString home_folder_or(const CString& value)
{
    if (!value.IsEmpty())
        return value;
    const char* home = getenv("HOME");
    // HOME may be unset or set to nothing, and both cases fall back to the program's folder. The
    // null test must come first, as the second test reads the first character.
    if (home == nullptr || *home == 0)
        return GetAppFolder();
    CString folder(utf8_to_u16(home).c_str());
    // Gives the folder a closing slash exactly once: "/home/user" becomes "/home/user/", while a
    // HOME of "/" stays as it is.
    if (folder.Right(1) != u"/")
        folder += u"/";
    return folder;
}

} // namespace

// Turns a slot number into a pointer to the matching field of this object, so a write through it
// changes the option block directly, with no range check and nothing saved to the store.
int* COptionData::EditorColor(int slot)
{
    // The range test guards the table lookup: slot 12 gives EDITOR_COLOR_12, while -1 and 13 give
    // null, which a caller must test for before use.
    return slot >= 0 && slot < kEditorColorSlots ? &(this->*kEditorSlots[slot]) : nullptr;
}

// Works as EditorColor does, over the grid's table: slot 15 is the last valid one and 16 gives
// null.
int* COptionData::GridColor(int slot)
{
    return slot >= 0 && slot < kGridColorSlots ? &(this->*kGridSlots[slot]) : nullptr;
}

// The steps build on one another: migration first, then the table rows, then the clamping and the
// folder defaults. Each call overwrites the fields it loads, so changes in the block that were not
// saved are lost.
void LoadOptionBlock()
{
    // Opened before the migration, which may write to the store, and held until the function
    // returns, so those writes and all the reads fall within one batch.
    CProfileBatch batch;
    // Has to run before the rows are read, so that the loop below already finds the converted
    // INIT_OBJECT_LIST_TYPE.
    migrate_init_object_list();
    for (const option_item& item : kOptionItems)
        load_item(item);
    // The COT values live in an array, which a member pointer to a plain int can't address, so
    // they get a loop of their own. The keys run from COT_0 to COT_13, and each one defaults to 1.
    for (int i = 0; i < kCotCount; ++i) {
        CString key;
        key.Format(u"COT_%d", i);
        g_option.COT[i] = GetProfileInt(u"COT", key, 1);
    }
    // The pass covers the whole range table, including fields not loaded by this function. A font
    // size still at 0, for example, is raised to 10 here until its own load replaces it.
    BoundOptionNumbers();
    // An empty folder is filled in the block itself, not just for the moment of use.
    // SaveOptionBlock therefore stores the full path, and later loads take that path as the user's
    // setting instead of working out the default again.
    g_option.INITIAL_DIR = home_folder_or(g_option.INITIAL_DIR);
    g_option.SQL_LOG_DIR = data_folder_or(g_option.SQL_LOG_DIR, u"log/");
    g_option.SQL_LIB_DIR = data_folder_or(g_option.SQL_LIB_DIR, u"sql_lib/");
}

// Loads the rows of kStateItems alone, so it can run before or after LoadOptionBlock: neither
// table's defaults depend on the other's fields.
void LoadStateOptionBlock()
{
    for (const option_item& item : kStateItems)
        load_item(item);
    // LINE_MODE and GRID_CALC_TYPE are limited by this pass: a stored LINE_MODE of 7 becomes 2,
    // and a GRID_CALC_TYPE of -1 becomes 0.
    BoundOptionNumbers();
}

// Uses FACENAME and POINT as the defaults, so both must already hold the editor font. Called too
// early, it would give the dialog bar whatever placeholder values the block has at that time.
void LoadDlgBarFont()
{
    g_option.DLG_BAR_FACENAME = GetProfileString(u"FONT_U", u"DLG_BAR_FACENAME", g_option.FACENAME);
    // With POINT at 105 and no key stored, the dialog bar also gets 105, which is 10.5 points.
    g_option.DLG_BAR_POINT = GetProfileInt(u"FONT_U", u"DLG_BAR_POINT", g_option.POINT);
    BoundOptionNumbers();
}

// Walks kOptionRanges and corrects the block in place. Running it again changes nothing, so each
// loader can simply call it at its end, and so can any code that has put new numbers in the block.
void BoundOptionNumbers()
{
    for (const option_range& item : kOptionRanges) {
        int& value = g_option.*item.number;
        // Both ends are allowed values. For TABSTOP, with limits 1 and 64, a 0 becomes 1, a 500
        // becomes 64, and 64 stays.
        const int bounded = std::clamp(value, item.range.minimum, item.range.maximum);
        // Only a changed value is written: the completion and session threads read the block.
        if (bounded != value)
            value = bounded;
    }
}

// Writes the block as it stands, so numbers from elsewhere should go through BoundOptionNumbers
// first. It uses the same table as LoadOptionBlock, so a new row there is both loaded and saved
// with no change here.
void SaveOptionBlock()
{
    CProfileBatch batch;
    for (const option_item& item : kOptionItems)
        save_item(item);
    // Must build the same key names and cover the same count as the loop in LoadOptionBlock, or a
    // saved COT value would not be found again.
    for (int i = 0; i < kCotCount; ++i) {
        CString key;
        key.Format(u"COT_%d", i);
        WriteProfileInt(u"COT", key, g_option.COT[i]);
    }
}

// Saves what LoadStateOptionBlock loads. If that load has not run, the fields still hold their
// initial zeros, and this call would replace the stored values with them.
void SaveStateOptions()
{
    CProfileBatch batch;
    for (const option_item& item : kStateItems)
        save_item(item);
}
