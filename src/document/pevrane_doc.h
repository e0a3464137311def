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
#include "oracle/exec_bind.h"
#include "oracle/sql_buffer.h"
#include "platform/ui/document.h"

class CEditCtrl;
class CView;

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
    // What the grid views show: the transposed table while m_swapRowCol is 1.
    CGridData* GetActiveGridData();

    CSqlBuffer m_sqlBuffer;
    CLogEditData m_resultText;
    CEditData m_sqlText;
    COraGridData m_gridData;
    CGridData_SwapRowCol m_swapGridData;
    oci_dataset* m_dataset = nullptr;
    exec_bind_map m_bindVars;
    exec_bind_map m_bindValues;
    int m_kanjiCode;
    int m_lineEnd;
    int m_isLogFile = 0;
    CString m_sourceKey;
    int m_focusedPane = 0;
    int m_swapRowCol = 0;
    int m_swapDataCurrent = 0;
};

// The active document of the main window's active child when it is an SQL document; null
// when the main window is not the multi-document frame or nothing is open.
CPevraneDoc* GetActiveSqlDoc();
