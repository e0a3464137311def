// The options command: the sheet filled from the option block, and after OK the block taken
// back, each change applied where it takes effect at once, the block saved (or the settings
// store switched) and a restart asked for when a change waits for one.
// The pages before the frame, which brings in Qt's "slots".
#include "app/option_sheet.h"

#include "app/file_types.h"
#include "app/main_frame.h"
#include "app/option_store.h"
#include "app/pevrane_app.h"
#include "app/second_instance.h"
#include "app/settings_store.h"
#include "document/grid_option_values.h"
#include "document/sql_logger.h"
#include "document/tab_bar.h"
#include "document/view_hints.h"
#include "editor/object_candidates.h"
#include "editor/table_column_cache.h"
#include "objects/object_bar.h"
#include "oracle/connection_state.h"
#include "oracle/dbms_output.h"
#include "oracle/identifier_utils.h"
#include "oracle/main_session.h"
#include "oracle/oci_env.h"
#include "oracle/oci_exec.h"
#include "oracle/sql_str_token.h"
#include "platform/base/message_box.h"
#include "platform/base/msg_buf.h"
#include "platform/base/utf8.h"
#include "platform/ui/cursor.h"
#include "settings/option_data.h"

#include <unistd.h>

namespace {

// Moves the options between the global block and the pages of the option sheet, then applies what
// changed. One table of field and option pairs serves both directions, so filling and reading back
// cannot drift apart. OnOptions compares the pages with the block before it takes them over,
// because afterwards the differences are gone. The flags from that comparison then decide which
// parts are refreshed, rebuilt or left for a restart, and saving follows once the changes are
// applied.
HWND OptionsOwnerHandle()
{
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->m_hWnd : nullptr;
}

// One pair of page field and option, moved in the direction asked: into the page before the
// sheet opens, back into the option block after OK. Only a changed value is written back: the
// completion and session threads read the block meanwhile.
void Move(bool toPage, int& field, int& option)
{
    if (toPage)
        field = option;
    else if (option != field)
        option = field;
}

// The page holds the number unsigned while the option is a signed int. The comparison is made as
// int, so an untouched -1, shown to the page as 4294967295, turns back into -1 and causes no
// write.
void Move(bool toPage, UINT& field, int& option)
{
    if (toPage)
        field = static_cast<UINT>(option);
    else if (option != static_cast<int>(field))
        option = static_cast<int>(field);
}

// Skipping an equal string matters more here than for numbers, since an assignment could replace
// the buffer another thread is reading.
void Move(bool toPage, CString& field, CString& option)
{
    if (toPage)
        field = option;
    else if (option.Compare(field) != 0)
        option = field;
}

// Every option a page edits, apart from the grid page's (GridOptionValues), the association
// check and the ini-file choice, which are not options the block keeps as they are.
void ExchangeOptions(OptionPages& p, bool toPage)
{
    // Each line binds one page field to one option for both directions, so a new option needs a
    // single line here. One that must take effect at once also needs a test in CompareOptionPages
    // and a step in OnOptions.
    COptionData& o = g_option;
    CEditorOptionPage& e = p.editor;
    Move(toPage, e.m_tabStop, o.TABSTOP);
    Move(toPage, e.m_lineLen, o.LINE_LEN);
    Move(toPage, e.m_rowSpace, o.ROW_SPACE);
    Move(toPage, e.m_charSpace, o.CHAR_SPACE);
    Move(toPage, e.m_topSpace, o.TOP_SPACE);
    Move(toPage, e.m_leftSpace, o.LEFT_SPACE);
    Move(toPage, e.m_showRowLine, o.SHOW_ROW_LINE);
    Move(toPage, e.m_showEditRow, o.SHOW_EDIT_ROW);
    Move(toPage, e.m_imeCaretColor, o.IME_CARET_COLOR);
    Move(toPage, e.m_showLineFeed, o.SHOW_LINE_FEED);
    Move(toPage, e.m_showTab, o.SHOW_TAB);
    Move(toPage, e.m_showRowNum, o.SHOW_ROW_NUM);
    Move(toPage, e.m_showColNum, o.SHOW_COL_NUM);
    Move(toPage, e.m_showSpace, o.SHOW_SPACE);
    Move(toPage, e.m_show2ByteSpace, o.SHOW_2BYTE_SPACE);
    Move(toPage, e.m_showBracketsBold, o.SHOW_BRACKETS_BOLD);
    // EditorColor returns a pointer to the slot's option, and it is dereferenced so that Move can
    // write to it on the way back.
    for (int slot = 0; slot < kEditorColorSlots; ++slot)
        Move(toPage, e.m_colors[slot], *o.EditorColor(slot));
    CEditorOptionPage2& e2 = p.editor2;
    Move(toPage, e2.m_copyLowerName, o.COPY_LOWER_NAME);
    Move(toPage, e2.m_copyQuotedName, o.COPY_QUOTED_NAME);
    Move(toPage, e2.m_autoIndent, o.AUTO_INDENT);
    Move(toPage, e2.m_dragDropEdit, o.DRAG_DROP_EDIT);
    Move(toPage, e2.m_tabAsSpace, o.TAB_AS_SPACE);
    Move(toPage, e2.m_rowCopyAtNoSel, o.ROW_COPY_AT_NO_SEL);
    Move(toPage, e2.m_clearAfterCopy, o.CLEAR_AFTER_COPY);
    CFuncOptionPage& f = p.func;
    Move(toPage, f.m_dbmsOutputEnable, o.DBMS_OUTPUT_ENABLE);
    Move(toPage, f.m_dbmsOutputBufSize, o.DBMS_OUTPUT_BUF_SIZE);
    Move(toPage, f.m_dbmsOutputUnlimited, o.DBMS_OUTPUT_UNLIMITED);
    Move(toPage, f.m_ignoreSqlError, o.IGNORE_SQL_ERROR);
    Move(toPage, f.m_refreshTableListAfterDdl, o.REFRESH_TABLE_LIST_AFTER_DDL);
    Move(toPage, f.m_adjustColWidthAfterSelect, o.ADJUST_COL_WIDTH_AFTER_SELECT);
    Move(toPage, f.m_checkBindParams, o.CHECK_BIND_PARAMS);
    Move(toPage, f.m_printBindParams, o.PRINT_BIND_PARAMS);
    Move(toPage, f.m_printSessionLongops, o.PRINT_SESSION_LONGOPS);
    Move(toPage, f.m_sqlRunSelectedArea, o.SQL_RUN_SELECTED_AREA);
    Move(toPage, f.m_fetchBlockMode, o.FETCH_BLOCK_MODE);
    Move(toPage, f.m_avoidOra3113, o.AVOID_ORA_3113);
    Move(toPage, f.m_sqlLimitCheckEnable, o.SQL_LIMIT_CHECK_ENABLE);
    Move(toPage, f.m_sqlLimitSize, o.SQL_LIMIT_SIZE);
    Move(toPage, f.m_maxFetchRecords, o.MAX_FETCH_RECORDS);
    Move(toPage, f.m_sqlLogging, o.SQL_LOGGING);
    Move(toPage, f.m_sqlLogDir, o.SQL_LOG_DIR);
    Move(toPage, f.m_sqlLogUniqFile, o.SQL_LOG_UNIQ_FILE);
    Move(toPage, f.m_selectSqlUseSemicolon, o.SELECT_SQL_USE_SEMICOLON);
    Move(toPage, f.m_addTableName, o.ADD_TABLE_NAME);
    Move(toPage, f.m_addAliasName, o.ADD_ALIAS_NAME);
    Move(toPage, f.m_aliasName, o.ALIAS_NAME);
    CFuncOptionPage2& f2 = p.func2;
    Move(toPage, f2.m_objectNameFormat, o.OBJECT_NAME_FORMAT);
    Move(toPage, f2.m_storageFormat, o.STORAGE_FORMAT);
    Move(toPage, f2.m_getGrantSql, o.GET_GRANT_SQL);
    Move(toPage, f2.m_getBodySql, o.GET_BODY_SQL);
    Move(toPage, f2.m_tableNameCompletion, o.TABLE_NAME_COMPLETION);
    Move(toPage, f2.m_columnNameCompletion, o.COLUMN_NAME_COMPLETION);
    Move(toPage, f2.m_publicSynonymCompletion, o.PUBLIC_SYNONYM_COMPLETION);
    Move(toPage, f2.m_plsqlCompletion, o.PLSQL_COMPLETION);
    Move(toPage, f2.m_tableAliasNameCompletion, o.TABLE_ALIAS_NAME_COMPLETION);
    Move(toPage, f2.m_keywordCompletionEscCancel, o.KEYWORD_COMPLETION_ESC_CANCEL);
    Move(toPage, f2.m_useKeywordWindow, o.USE_KEYWORD_WINDOW);
    Move(toPage, f2.m_enableCodeAssist, o.ENABLE_CODE_ASSIST);
    Move(toPage, f2.m_enableCodeAssistDbLink, o.ENABLE_CODE_ASSIST_DB_LINK);
    Move(toPage, f2.m_enableParamAssist, o.ENABLE_PARAM_ASSIST);
    Move(toPage, f2.m_enableCodeAssistGrayCandidate, o.ENABLE_CODE_ASSIST_GRAY_CANDIDATE);
    Move(toPage, f2.m_enableCodeAssistIncrSearch, o.ENABLE_CODE_ASSIST_INCR_SEARCH);
    Move(toPage, f2.m_dispCommentOnCodeAssist, o.DISP_COMMENT_ON_CODE_ASSIST);
    Move(toPage, f2.m_sortColumnKey, o.SORT_COLUMN_KEY);
    Move(toPage, f2.m_dispCnt, o.DISP_CNT);
    Move(toPage, f2.m_maxCommentDispWidth, o.MAX_COMMENT_DISP_WIDTH);
    // These switches select the object types for completion. CompareOptionPages checks the same
    // range, so that changing one rebuilds the word list.
    for (int i = 0; i < kCotCount; ++i)
        Move(toPage, f2.m_cot[i], o.COT[i]);
    CFuncOptionPage3& f3 = p.func3;
    Move(toPage, f3.m_commaPositionIsBeforeCname, o.COMMA_POSITION_IS_BEFORE_CNAME);
    Move(toPage, f3.m_wordSetRight, o.WORD_SET_RIGHT);
    Move(toPage, f3.m_putSemicolon, o.PUT_SEMICOLON);
    Move(toPage, f3.m_nextLinePos, o.NEXT_LINE_POS);
    Move(toPage, f3.m_useSelectedArea, o.USE_SELECTED_AREA);
    Move(toPage, f3.m_asyncSsLogoutTime, o.ASYNC_SS_LOGOUT_TIME);
    CSetupPage& s = p.setup;
    Move(toPage, s.m_initialDir, o.INITIAL_DIR);
    Move(toPage, s.m_sqlLibDir, o.SQL_LIB_DIR);
    Move(toPage, s.m_startupSqlFile, o.STARTUP_SQL_FILE);
    Move(toPage, s.m_sqlKeywordFile, o.SQL_KEYWORD_FILE);
    Move(toPage, s.m_ociPath, o.OCI_PATH);
    Move(toPage, s.m_tnsAdmin, o.TNS_ADMIN);
    Move(toPage, s.m_saveModified, o.SAVE_MODIFIED);
    Move(toPage, s.m_tabTitleIsPathName, o.TAB_TITLE_IS_PATH_NAME);
    Move(toPage, s.m_tabCloseAtMclick, o.TAB_CLOSE_AT_MCLICK);
    Move(toPage, s.m_tabCreateAtDblclick, o.TAB_CREATE_AT_DBLCLICK);
    Move(toPage, s.m_tabDragMove, o.TAB_DRAG_MOVE);
    Move(toPage, s.m_closeBtnOnTab, o.CLOSE_BTN_ON_TAB);
    Move(toPage, s.m_showTabTooltip, o.SHOW_TAB_TOOLTIP);
    Move(toPage, s.m_searchLoopMsg, o.SEARCH_LOOP_MSG);
    Move(toPage, s.m_searchDlgCloseAtFound, o.SEARCH_DLG_CLOSE_AT_FOUND);
    Move(toPage, s.m_fixFloatingBar, o.FIX_FLOATING_BAR);
    Move(toPage, s.m_maxMru, o.MAX_MRU);
    CSetupPage2& s2 = p.setup2;
    Move(toPage, s2.m_initObjectListType, o.INIT_OBJECT_LIST_TYPE);
    Move(toPage, s2.m_filterSearchComment, o.FILTER_SEARCH_COMMENT);
    Move(toPage, s2.m_whenLoginCancelExit, o.WHEN_LOGIN_CANCEL_EXIT);
    Move(toPage, s2.m_confirmLogoutInTransaction, o.CONFIRM_LOGOUT_IN_TRANSACTION);
    Move(toPage, s2.m_maxMsgRow, o.MAX_MSG_ROW);
    Move(toPage, s2.m_editorHeightRate, o.EDITOR_HEIGHT_RATE);
    Move(toPage, s2.m_editorHeightPrev, o.EDITOR_HEIGHT_PREV);
    Move(toPage, s2.m_pasteObjectNameLineSize, o.PASTE_OBJECT_NAME_LINE_SIZE);
    Move(toPage, s2.m_nlsDateFormat, o.NLS_DATE_FORMAT);
    Move(toPage, s2.m_nlsTimestampFormat, o.NLS_TIMESTAMP_FORMAT);
    Move(toPage, s2.m_nlsTimestampTzFormat, o.NLS_TIMESTAMP_TZ_FORMAT);
    Move(toPage, s2.m_timezone, o.TIMEZONE);
    Move(toPage, s2.m_nlsDateLanguage, o.NLS_DATE_LANGUAGE);
    Move(toPage, s2.m_sqlStmtStr, o.SQL_STMT_STR);
    Move(toPage, s2.m_vbCrLfStr, o.VB_CR_LF_STR);
    Move(toPage, s2.m_fetchRecordCnt, o.FETCH_RECORD_CNT);
    Move(toPage, s2.m_longReadBufSize, o.LONG_READ_BUF_SIZE);
    Move(toPage, s2.m_clobReadBufSize, o.CLOB_READ_BUF_SIZE);
    Move(toPage, s2.m_nlsUtf8, o.NLS_UTF8);
    Move(toPage, s2.m_replaceWaveDash, o.REPLACE_WAVE_DASH);
}

void FillOptionPages(OptionPages& pages, int fileTypeRegistered)
{
    // Must come first: it fills the two read buffer sizes from the stored options, and the lines
    // at the end overwrite them with the sizes in use. If 10 is stored but 100 is in use, the page
    // shows 100, and OK then carries 100 into the option.
    ExchangeOptions(pages, true);
    pages.grid.m_values = ReadGridOptionValues();
    pages.setup.m_associateSql = fileTypeRegistered;
    pages.setup.m_useIniFile = g_option.USE_INI_FILE;
    // The sizes the database layer really uses, not the stored ones it had to bring into range.
    pages.setup2.m_longReadBufSize = static_cast<UINT>(g_long_read_buf_size.load());
    pages.setup2.m_clobReadBufSize = static_cast<UINT>(g_clob_read_buf_size.load());
}

// What the pages change that needs more than the stored value, compared before they are taken.
struct OptionChanges {
    // Each flag stands for one follow-up step in OnOptions, not for one option; several options
    // can raise the same flag.
    bool dbmsOutput = false;
    bool tabTitle = false;
    bool lineLen = false;
    bool completion = false;
    bool initialDir = false;
    bool waveDash = false;
    bool endKey = false;
    bool restart = false;
};

// Reads both sides and changes neither. It has to run while g_option still holds the old values;
// after ExchangeOptions the fields compared here would be equal.
OptionChanges CompareOptionPages(const OptionPages& p)
{
    const COptionData& o = g_option;
    OptionChanges c;
    // The buffer size and the unlimited switch count as well as the on/off choice, because
    // set_dbms_output takes both.
    c.dbmsOutput = p.func.m_dbmsOutputEnable != o.DBMS_OUTPUT_ENABLE ||
                   p.func.m_dbmsOutputBufSize != o.DBMS_OUTPUT_BUF_SIZE ||
                   p.func.m_dbmsOutputUnlimited != o.DBMS_OUTPUT_UNLIMITED;
    c.tabTitle = p.setup.m_tabTitleIsPathName != o.TAB_TITLE_IS_PATH_NAME;
    c.lineLen = p.editor.m_lineLen != o.LINE_LEN;
    c.completion = p.func2.m_tableNameCompletion != o.TABLE_NAME_COMPLETION ||
                   p.func2.m_publicSynonymCompletion != o.PUBLIC_SYNONYM_COMPLETION ||
                   p.func2.m_columnNameCompletion != o.COLUMN_NAME_COMPLETION;
    // Once true, the flag stays true through the loop, so one changed object type is enough and a
    // later equal one does not reset it.
    for (int i = 0; i < kCotCount; ++i)
        c.completion = c.completion || p.func2.m_cot[i] != o.COT[i];
    c.initialDir = p.setup.m_initialDir.Compare(o.INITIAL_DIR) != 0;
    c.waveDash = p.setup2.m_replaceWaveDash != o.REPLACE_WAVE_DASH;
    // The grid values travel in their own structure and not through ExchangeOptions, so this
    // compares against that structure.
    c.endKey = p.grid.m_values.endKeyLikeExcel != o.END_KEY_LIKE_EXCEL;
    // These options are stored at once, but OnOptions ends by asking for a restart when one of
    // them changes. ASYNC_SS_LOGOUT_TIME, for example, is handed over when the secondary session
    // is created at login.
    c.restart = p.func2.m_dispCommentOnCodeAssist != o.DISP_COMMENT_ON_CODE_ASSIST ||
                p.func3.m_asyncSsLogoutTime != o.ASYNC_SS_LOGOUT_TIME ||
                p.func.m_sqlLogUniqFile != o.SQL_LOG_UNIQ_FILE ||
                p.setup.m_fixFloatingBar != o.FIX_FLOATING_BAR ||
                p.setup.m_ociPath.Compare(o.OCI_PATH) != 0 || p.setup2.m_nlsUtf8 != o.NLS_UTF8;
    return c;
}

// Turns DBMS_OUTPUT on or off on the main session as the options now say.
void ApplyDbmsOutput()
{
    // Needs an open main session, which OnOptions checks before the call. Both branches leave
    // their error text in g_msg_buf, so one message box serves either.
    const int rc =
        g_option.DBMS_OUTPUT_ENABLE == 0
            ? oci_exec_sql(g_session, u"begin \n\tdbms_output.disable; \nend; \n", g_msg_buf)
            : set_dbms_output(g_option.DBMS_OUTPUT_BUF_SIZE, g_option.DBMS_OUTPUT_UNLIMITED);
    if (rc != 0)
        AfxMessageBox(g_msg_buf, MB_OK);
}

// The completion word list again, from the object types now chosen, and empty caches.
void RebuildCompletion()
{
    // The array has room for every type, and the count tells how many entries at the front are
    // filled.
    const WCHAR* types[kCotTypeCount] = {};
    const int count = get_enabled_object_types(types);
    // Without a connection only the caches are emptied; the next login builds the list with the
    // new options.
    if (g_connected == 1) {
        // This build runs on the main session and in the calling thread, unlike the one at login,
        // so the user waits for it under the wait cursor.
        CWaitCursor wait;
        // The words come from the schema selected in the object bar, whereas the login thread uses
        // the logged-in user's schema.
        const CString owner = g_object_bar.GetOwner();
        g_sql_token.initKeywordForCompletion(
            g_session, owner, g_msg_buf, g_option.TABLE_NAME_COMPLETION,
            g_option.COLUMN_NAME_COMPLETION, g_option.PUBLIC_SYNONYM_COMPLETION, types, count);
    }
    // Columns and synonyms cached under the earlier choice are dropped even when no list was
    // built.
    ClearTableColumnCache();
    ClearSynonymCache();
}

// The old registration is removed in both cases, so turning the association off needs nothing
// more, and turning it on starts from a clean state. A failed registration is reported but does
// not stop the rest of the options.
void ApplyFileTypeChoice(int associate)
{
    UnregisterFileTypes();
    if (associate != 0 && !RegisterFileTypes(ProgramFilePath()))
        MessageBox(OptionsOwnerHandle(), u"拡張子(.sql)を関連づけられませんでした", u"Error",
                   MB_ICONWARNING);
}

} // namespace

void CPevraneApp::OnOptions()
{
    OptionPages pages;
    // Kept until after OK, where it is compared with the page so that the association is touched
    // only if the user changed it.
    const int registered = IsFileTypeRegistered();
    FillOptionPages(pages, registered);
    {
        // The sheet works on pages through a pointer, so pages is declared outside this block and
        // outlives it. Cancel returns here with the option block unchanged.
        COptionSheet sheet(&pages, AfxGetMainWnd());
        if (sheet.DoModal() != IDOK)
            return;
    }
    CWaitCursor wait;
    // The comparison must stay ahead of the next writes, or every flag would come out false and no
    // follow-up step would run.
    const OptionChanges changed = CompareOptionPages(pages);
    // ExchangeOptions leaves this choice out, so g_option.USE_INI_FILE still holds the old value
    // when the two are compared at the end.
    const int useIniFile = pages.setup.m_useIniFile;
    ExchangeOptions(pages, false);
    WriteGridOptionValues(pages.grid.m_values);
    // Placed after both the page options and the grid values are stored, so the limits cover them
    // together, and before the steps below use the numbers.
    BoundOptionNumbers();
    // Without a connection nothing is sent; LoadAfterLogin turns DBMS_OUTPUT on at the next login
    // if the option asks for it.
    if (changed.dbmsOutput && g_connected == 1)
        ApplyDbmsOutput();
    if (g_sql_logger != nullptr)
        g_sql_logger->SetLogDir(g_option.SQL_LOG_DIR);
    // A folder that does not exist leaves the current one, as at start-up.
    if (changed.initialDir && !g_option.INITIAL_DIR.IsEmpty())
        static_cast<void>(chdir(u16_to_utf8(g_option.INITIAL_DIR.GetString()).c_str()));
    // Not tied to a change flag: each OK sends the NLS settings to the session again.
    if (g_connected == 1)
        ApplySessionNlsSettings();
    // The tab text depends on whether the path or the title is shown, so each open tab gets its
    // text again.
    if (changed.tabTitle)
        for (int tab = 0; tab < g_tab_bar.GetTabCount(); ++tab)
            g_tab_bar.SetDocTabText(tab);
    if (pages.setup.m_associateSql != registered)
        ApplyFileTypeChoice(pages.setup.m_associateSql);
    // The documents have to wrap their lines again for the new length; the general settings hint
    // further down is sent on each OK and does not stand in for this one.
    if (changed.lineLen)
        UpdateAllDocuments(HINT_WORD_WRAP_CHANGED, nullptr);
    if (changed.completion)
        RebuildCompletion();
    // The conversion is chosen through a function pointer, so text converted from now on uses the
    // new routine, while text already fetched stays as it is.
    if (changed.waveDash)
        g_oci_to_wide = g_option.REPLACE_WAVE_DASH != 0 ? oci_mb_to_wide_ex : oci_mb_to_wide;
    LoadOptionLayerSettings();
    // The status indicators depend on the End key option, and there may be no main frame to
    // update.
    if (changed.endKey && MainFrame() != nullptr)
        MainFrame()->SetStatusIndicators();
    // Sent late, after the option values and layer settings are in place, so that the views
    // refresh from the final state.
    UpdateAllDocuments(HINT_APPLY_SETTINGS, nullptr);
    g_tab_bar.ApplyTabStyle();
    // With the store unchanged, the options are saved where they were. A different choice goes to
    // ChangeProfileStore, which takes the place of the plain save.
    if (useIniFile == g_option.USE_INI_FILE)
        SaveOptions();
    else
        ChangeProfileStore(useIniFile);
    // Asked last, when the new values have already been handed to the store.
    if (changed.restart)
        MessageBox(OptionsOwnerHandle(), u"設定を反映するために，tarnwickの再起動が必要です",
                   u"Message", MB_ICONINFORMATION);
}
