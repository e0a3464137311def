// The SQL document: its members' set-up and release, new and serialised documents, the
// blank-row skip of the execution commands and the lookup of the active document.
#include "document/pevrane_doc.h"

#include "oracle/oci_dataset.h"
#include "oracle/sql_str_token.h"
#include "platform/base/archive.h"
#include "platform/ui/mdi_frame_wnd.h"
#include "platform/ui/win_app.h"
#include "text/line_end.h"
#include "text/text_file.h"

CPevraneDoc::CPevraneDoc() : m_kanjiCode(KANJI_CODE_SJIS), m_lineEnd(LINE_END_CRLF)
{
    m_resultText.m_strToken = &g_sql_token;
    m_sqlText.m_strToken = &g_sql_token;
    m_sqlText.SetUndoUnlimited();
    m_statementIndex.Attach(&m_sqlText);
    // The dataset has to exist before the grid table is pointed at it and takes its column widths;
    // the transposed table then reads through the plain one.
    oci_init_dataset(&m_dataset);
    m_gridData.SetDataset(m_dataset);
    m_gridData.InitColWidths();
    m_swapGridData.SetSource(&m_gridData);
}

CPevraneDoc::~CPevraneDoc()
{
    // The grid table outlives this body, so it lets go of the dataset before that is freed.
    m_gridData.SetDataset(nullptr);
    oci_delete_dataset(&m_dataset);
}

void CPevraneDoc::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        LoadText(ar);
    } else {
        m_sqlText.SaveToArchive(ar, m_kanjiCode, m_lineEnd);
    }
}

int CPevraneDoc::SkipBlankLines(int startRow, CEditData* text)
{
    if (text == nullptr)
        text = &m_sqlText;
    const int count = text->GetLineCount();
    int row = startRow;
    // A startRow at or past the end is returned unchanged, so callers must compare the result with
    // the line count before using it as a row.
    while (row < count && text->GetLineLength(row) == 0)
        ++row;
    return row;
}

CGridData* CPevraneDoc::GetActiveGridData()
{
    // The run is tested first, so neither result table is handed out while it lasts, whichever
    // orientation is chosen.
    if (m_running != 0)
        return &m_emptyGridData;
    if (m_swapRowCol == 1)
        return &m_swapGridData;
    return &m_gridData;
}

void CPevraneDoc::OnResultDatasetFilled()
{
    m_gridData.SetDataset(m_dataset);
    m_gridData.InitColWidths();
    // The transposed copy is out of date from here on; the flag returns to 1 only after a refresh,
    // which is skipped while the plain table is shown.
    m_swapDataCurrent = 0;
    if (m_swapRowCol == 1) {
        m_swapGridData.Refresh(FALSE);
        m_swapDataCurrent = 1;
    }
}

void CPevraneDoc::TakeQueryResult(unsigned number)
{
    // A null result leaves the dataset and the grid tables as they are.
    if (oci_dataset* taken = m_results.Take(number, m_dataset)) {
        m_dataset = taken;
        OnResultDatasetFilled();
    }
}

void CPevraneDoc::GiveBackShownResult()
{
    // The replacement is made first: if that fails, the old result simply stays shown.
    oci_dataset* empty = oci_init_dataset(nullptr);
    if (empty == nullptr)
        return;
    oci_dataset* shown = m_dataset;
    m_dataset = empty;
    OnResultDatasetFilled();
    // The old dataset is handed back last, when the grid tables no longer point at it, because the
    // worker may free it from then on.
    m_results.GiveBack(shown);
}

CPevraneDoc* GetActiveSqlDoc()
{
    auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (frame == nullptr || frame->GetSafeHwnd() == nullptr)
        return nullptr;
    CMDIChildWnd* child = frame->MDIGetActive();
    if (child == nullptr)
        return nullptr;
    // The cast gives null for a child window whose document is of another kind.
    return dynamic_cast<CPevraneDoc*>(child->GetActiveDocument());
}
