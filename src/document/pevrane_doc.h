// CPevraneDoc: the SQL document behind every editor window. It owns the SQL text the editor
// views show, the result text of the output pane, the statement buffer the splitter cuts
// statements into, the result dataset of the last query with its two grid tables (plain and
// transposed), the bind-variable maps and the format the text is saved in; its views learn
// what changed through the hints of view_hints.h. Made by the document template.
// Threads: the UI thread, except while the execution engine runs: the worker then writes the
// statement buffer, the dataset and the grid tables and reads the bind maps, and the UI thread
// touches the document only when the worker asks it to.
#pragma once

#include "document/grid_data_swap_row_col.h"
#include "document/log_edit_data.h"
#include "document/ora_grid_data.h"
#include "document/result_handoff.h"
#include "oracle/exec_bind.h"
#include "oracle/sql_buffer.h"
#include "oracle/sql_statement_index.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/document.h"
#include "platform/ui/idle_work.h"

#include <memory>

class CFile;
class CTextFile;

class CPevraneDoc : public CDocument {
public:
    CPevraneDoc();
    ~CPevraneDoc() override;

    // Loading reads the text with g_open_encoding (detection when it is KANJI_CODE_AUTO) and
    // keeps the code and line end found; storing writes with them.
    void Serialize(CArchive& ar) override;

    // The first row at or after startRow that holds at least one character (blanks count),
    // in text or, when it is null, in the SQL text; the row count when there is none.
    int SkipBlankLines(int startRow, CEditData* text = nullptr);
    // What the grid views show: an empty table while a run may refill the result, else the
    // transposed table while m_swapRowCol is 1, else the result table.
    CGridData* GetActiveGridData();
    int IsRunning() const { return m_running; }
    // After m_dataset was filled or replaced: the grid tables show it, widths brought to its
    // columns, the transposed table refreshed while it is the one shown.
    void OnResultDatasetFilled();
    // The query result m_results published as number becomes m_dataset (UI thread; a run
    // without windows: the worker); nothing when it is shown already or was dropped.
    void TakeQueryResult(unsigned number);
    // The grid shows an empty result and the one it showed goes back to m_results, whose
    // worker frees it before the next query fills (UI thread).
    void GiveBackShownResult();

    // Runs rows firstRow up to endRow of text (null: the SQL text; 0 and 0: all of it) on a
    // worker under the cancel dialog, and applies what the run asked for afterwards. Queries
    // write to download (opened at downloadPath) when it is given. The run's result: 0,
    // ORARC_CANCELLED or a failure's code; 1 with a message box when this document is already
    // running (a run's own post-login steps may ask for another one).
    // With autotrace, each successful statement is followed by its plan and statistics.
    int ExecuteSql(CEditData* text, int firstRow, int endRow, CTextFile* download = nullptr,
                   const WCHAR* downloadPath = nullptr, int autotrace = 0);
    // Prints the plan of p, the statement buffer's first token, which stands at the 0-based
    // editor row and column, to the result text (UI thread): 1, or 0 after printing the error.
    int ExplainPlan(const WCHAR* p, int row, int column);
    // Copies the SQL text's selection into target, preceded by the selection's start row in
    // line breaks and its start column in spaces, so every character keeps its row and column.
    void GetSelectionAsText(CEditData* target);
    // The modified flag and the title's " *" follow the SQL text: set while its undo position
    // is off the save point.
    void UpdateModifiedState();
    // Renews the status bar's calculation over the selection of the grid shown
    // (GRID_CALC_TYPE); empty without a selection, with one cell, while the text pane shows or
    // while a run may refill the result. Always in the fetched orientation.
    void CalcGridSelection();

    // Files (pevrane_doc_file.cpp). A save writes beside the file and replaces it only when
    // everything was written; the text counts as saved only then. A text the kanji code
    // cannot hold is refused before anything is written.
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCWSTR path) override;
    BOOL OnSaveDocument(LPCWSTR path) override;
    BOOL DoSave(LPCWSTR path, BOOL replace = TRUE) override;
    // The file at path opened with CFile flags; for writing it goes beside the path and takes
    // its place at Close. Null when it cannot be opened.
    std::unique_ptr<CFile> GetFile(LPCWSTR path, UINT flags, int* error = nullptr);
    // Reads the document's file again with kanjiCode (KANJI_CODE_AUTO: detected). The file is
    // read completely before the text is replaced; one that cannot be read leaves the text.
    void ReloadFile(int kanjiCode);
    // The name a first save proposes: the title with the characters a file name cannot hold
    // made "_", cut at the first blank, '#', '%' or ';', with the default extension.
    CString MakeDefaultSaveName() const;
    void UpdateFileFormatText();

    // Title and close (pevrane_doc_state.cpp)
    void SetTitle(LPCWSTR title) override;
    // A new title that keeps the " *" of a modified document.
    void SetDocTitle(LPCWSTR title);
    // The title without that mark: the document's name for a print job or a file.
    CString GetPlainTitle() const;
    // Both refuse while the document runs (m_running): the run uses it until it ends.
    BOOL SaveModified() override;
    void OnCloseDocument() override;

    // The sibling grid program (pevrane_doc_sibling.cpp). LaunchBrelmoor: 1 when it was started
    // for the statement, 0 after telling the user why not. FindFirstSqlStatement cuts the SQL
    // text's statements into the statement buffer up to the first SQL, PL/SQL or query one: the
    // row after it (0 for an empty text), -1 when the buffer could not grow.
    int LaunchBrelmoor(const WCHAR* statement);
    BOOL MakeBrelmoorCondFile(const WCHAR* statement, const WCHAR* path);
    int FindFirstSqlStatement();

    // Exports (pevrane_doc_export.cpp). 0, or 1 after a failure the user was told about.
    int SaveSqlAsHtml(const WCHAR* path);

    CSqlBuffer m_sqlBuffer;
    CLogEditData m_resultText;
    CEditData m_sqlText;
    // The statement boundaries of m_sqlText, computed while the program is idle after a file
    // opens; the statement-at-caret command reads them.
    CSqlStatementIndex m_statementIndex;
    CIdleWork m_statementWork;
    COraGridData m_gridData;
    CGridData_SwapRowCol m_swapGridData;
    // The result the grid shows; owned by the UI thread, also during a run: the worker fills
    // the datasets of m_results and hands them over.
    oci_dataset* m_dataset = nullptr;
    ResultHandoff m_results;
    exec_bind_map m_bindVars;
    exec_bind_map m_bindValues;
    int m_kanjiCode;
    int m_lineEnd;
    int m_isLogFile = 0;
    CString m_sourceKey;
    // The generator's text when the object's source was fetched: asking for it again compares
    // with it to tell an object changed since.
    CString m_sourceText;
    int m_focusedPane = 0;
    int m_swapRowCol = 0;
    int m_swapDataCurrent = 0;

protected:
    void OnReloadSjis();
    void OnReloadEuc();
    void OnReloadJis();
    void OnReloadUnicode();
    void OnReloadUtf8();
    void OnReloadAuto();
    void OnReload();
    void OnFileFormat();
    void OnInsertFile();
    void OnToggleResultPane();
    void OnDebugStart();
    void OnClearResult();
    void OnNameTab();
    void OnUpdateNameTab(CCmdUI* ui);
    void OnExecuteAndActivateGrid();
    void OnSwapRowCol();
    void OnUpdateSwapRowCol(CCmdUI* ui);
    void OnSaveSqlAsHtml();
    void OnSaveGridData();
    void OnDownload();
    void OnExecute();
    void OnExecuteSelection();
    void OnExecuteAtCaret();
    void OnUpdateExecute(CCmdUI* ui);
    void OnUpdateExecuteSelection(CCmdUI* ui);
    void OnExecuteAutotrace();
    void OnExplainPlan();
    void OnExplainPlanSelection();
    void OnLaunchBrelmoor();
    void OnLaunchBrelmoorSelection();
    void OnUpdateLaunchBrelmoorSelection(CCmdUI* ui);
    void OnUpdateExplainPlanSelection(CCmdUI* ui);
    // Commands ID_SHORTCUT_SQL_FIRST to _LAST (pevrane_doc_shortcut.cpp).
    void OnShortcutSql(UINT id);
    // The SQL history or, with SQL logging, the log file browser (pevrane_doc_history.cpp).
    void OnSqlHistory();

private:
    // Reads the SQL text with g_open_encoding, keeping the code and line end found: 0 or 1.
    int LoadText(CArchive& ar);
    // Refuses a box selection; otherwise runs the selection, or nothing without one.
    void ExecuteSelection();
    // Cuts statements of text into the statement buffer up to the first one a plan can be made
    // of (or the last one); the row where the last cut one starts, -1 when none was cut.
    int CutFirstExplainable(CEditData* text);
    void ExplainFirstStatement(CEditData* text);

    int m_running = 0;
    // The file's text was read with U+FFFD for bytes its code cannot read: writing it back
    // would lose those bytes.
    bool m_readLossy = false;
    COraGridData m_emptyGridData;

    DECLARE_MESSAGE_MAP()
};

// The active document of the main window's active child when it is an SQL document; null
// when the main window is not the multi-document frame or nothing is open.
CPevraneDoc* GetActiveSqlDoc();
