// The bind-variable editor: its layout, loading the statement's variables, the seam answer,
// OK, and the grid's Tab and Enter keys.
#include "document/bind_param_editor_dlg.h"

#include "document/bind_check.h"
#include "platform/base/key_state.h"
#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/win_app.h"
#include "settings/option_data.h"
#include "text/wstr.h"

#include <string>

namespace {

// Passed to FindStatementBindVars, which counts the colon in the limit, so a name keeps at most
// 1022 units.
constexpr int kNameChars = 1023;
constexpr int kNameColumnWidth = 100;
constexpr int kValueColumnWidth = 200;
constexpr UINT kGridStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER;
constexpr int kModifiedColour = 6;
constexpr int kBackgroundColour = 0;

// The layout in dialog units: the dialog, and the two buttons as x, y, cx, cy.
constexpr short kDialogWidth = 240;
constexpr short kDialogHeight = 160;
// A RECT holds edges, not sizes, hence the sums. OK ends at 172 and Cancel starts at 180, leaving
// 8 units between them; Cancel ends at 230, 10 units from the dialog's right edge.
constexpr RECT kOkRect = {122, 139, 122 + 50, 139 + 14};
constexpr RECT kCancelRect = {180, 139, 180 + 50, 139 + 14};
// These three are pixels: OnInitDialog uses them in client coordinates without MapDialogRect,
// unlike the button rectangles.
constexpr int kGridMargin = 20;
constexpr int kGridTop = 15;
constexpr int kGridGap = 10;

// Gives the key form of the declared variables. The argument is a copy, so the name shown in the
// grid keeps its spelling.
std::u16string UpperName(std::u16string text)
{
    wstr_toupper(text.data());
    return text;
}

// Row 2 with the prefix "value" gives "value2". Writing and reading the seam's fields both go
// through here, so the names agree.
std::string FieldName(const char* prefix, int row)
{
    return prefix + std::to_string(row);
}

} // namespace

BEGIN_MESSAGE_MAP(CBindParamEditorDlg, CDialog)
ON_COMMAND(IDC_BIND_PARAM_OK, OnOK)
END_MESSAGE_MAP()

CBindParamEditorDlg::CBindParamEditorDlg(CSQLStrToken* tokenizer, const WCHAR* stmtText,
                                         exec_bind_map* bindVars, exec_bind_map* bindValues)
    : m_tokenizer(tokenizer), m_stmtText(stmtText != nullptr ? stmtText : u""),
      m_pBindVars(bindVars), m_pBindValues(bindValues)
{
    m_dlgTemplate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    m_dlgTemplate.cx = kDialogWidth;
    m_dlgTemplate.cy = kDialogHeight;
    m_dlgTemplate.title = u"バインド変数の編集";
    m_template = &m_dlgTemplate;
    // The seam gets the grid's cells, which the generic dialog fields cannot show.
    m_askModalAnswerer = false;
    // The OK button has an id of its own instead of IDOK, so it must be named as the default
    // button here and tied to OnOK in the message map.
    SetDefID(IDC_BIND_PARAM_OK);
}

void CBindParamEditorDlg::LoadBindParams()
{
    // One flat list, row by row: variables a and b give a, value of a, b, value of b, which
    // SetTable splits by its two column titles.
    std::vector<std::u16string> cells;
    for (StatementBindVar& var : FindStatementBindVars(m_stmtText, kNameChars)) {
        std::u16string value;
        // The two maps have different keys: declarations are found by the upper-cased name, typed
        // values by the spelling in the statement, which is how OnOK stores them.
        if (auto declared = m_pBindVars->find(UpperName(var.name)); declared != m_pBindVars->end())
            value = declared->second;
        else if (auto typed = m_pBindValues->find(var.name); typed != m_pBindValues->end())
            value = typed->second;
        // The name is moved out only now, after both lookups have used it.
        cells.push_back(std::move(var.name));
        cells.push_back(std::move(value));
    }
    m_gridData.SetTable({u"変数名", u"値"}, std::move(cells));
    if (m_gridData.m_colFlags != nullptr)
        m_gridData.m_colFlags[0] = 0;
}

BOOL CBindParamEditorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The rows are loaded before the column widths are set and before the grid takes the data, so
    // the grid window is created over a filled table.
    LoadBindParams();
    m_gridData.SetColWidth(0, kNameColumnWidth);
    m_gridData.SetColWidth(1, kValueColumnWidth);

    CRect ok(kOkRect);
    MapDialogRect(&ok);
    m_okButton.Create(u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, ok, this,
                      IDC_BIND_PARAM_OK);
    m_okButton.SetFont(GetFont());
    CRect cancel(kCancelRect);
    MapDialogRect(&cancel);
    m_cancelButton.Create(u"キャンセル", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, cancel, this,
                          IDCANCEL);
    m_cancelButton.SetFont(GetFont());

    CRect client;
    GetClientRect(&client);
    // The grid takes what is left above the buttons. MapDialogRect has already turned cancel.top
    // into pixels, so it can be mixed with the pixel margins.
    const CRect gridRect(kGridMargin, kGridTop, client.Width() - kGridMargin,
                         cancel.top - kGridGap);
    m_grid.SetGridData(&m_gridData);
    m_grid.Create(nullptr, nullptr, kGridStyle, gridRect, this, 0);
    // With both colours equal, a value that was typed over does not stand out from the rest.
    m_gridData.m_dispData->m_colors[kModifiedColour] =
        m_gridData.m_dispData->m_colors[kBackgroundColour];
    UINT style = GS_COLHEADER | GS_ROWHEADER | GS_MULTISELECT | GS_F2EDIT;
    if (g_option.GRID_SHOW_LINE_FEED != 0)
        style |= GS_EOLMARK;
    if (g_option.GRID_SHOW_TAB != 0)
        style |= GS_TABMARK;
    if (g_option.GRID_SHOW_SPACE != 0)
        style |= GS_SPACEMARK;
    if (g_option.GRID_SHOW_2BYTE_SPACE != 0)
        style |= GS_ZENSPACEMARK;
    if (g_option.IME_CARET_COLOR != 0)
        style |= GS_EDITIME;
    m_grid.SetGridStyle(style, FALSE);

    // Centres on the main window: with its left edge at 100, a width of 1000 and a dialog 300
    // wide, the new left edge is 100 + 500 - 150 = 450. Without a main window the dialog stays
    // where it was created.
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->GetSafeHwnd() != nullptr) {
        CRect own;
        GetWindowRect(&own);
        CRect area;
        main->GetWindowRect(&area);
        SetWindowPos(nullptr, area.left + area.Width() / 2 - own.Width() / 2,
                     area.top + area.Height() / 2 - own.Height() / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_grid.SetFocus();
    m_grid.MoveCursorTo(1, 0);
    // Runs last because it reads the filled grid and may end the dialog at once.
    AnswerThroughModalSeam();
    // FALSE tells the dialog manager to leave the focus alone; TRUE would move it from the grid to
    // the first tab stop it picks.
    return FALSE;
}

bool CBindParamEditorDlg::AnswerThroughModalSeam()
{
    ModalRequest request;
    request.kind = "CBindParamEditorDlg";
    request.title = m_dlgTemplate.title;
    const int rows = m_gridData.GetRowCount();
    for (int row = 0; row < rows; ++row) {
        request.fields[FieldName("name", row)] = m_gridData.GetCellText(row, 0);
        request.fields[FieldName("value", row)] = m_gridData.GetCellText(row, 1);
    }
    int answer = IDCANCEL;
    if (!AskModalAnswerer(request, &answer))
        return false;
    // Only values are read back; a changed name is ignored, and a value field that was removed
    // leaves its cell as it was.
    for (int row = 0; row < rows; ++row)
        if (auto field = request.fields.find(FieldName("value", row));
            field != request.fields.end())
            m_gridData.SetCellText(row, 1, field->second.c_str(), -1);
    if (answer == IDOK || answer == static_cast<int>(IDC_BIND_PARAM_OK))
        OnOK();
    else
        EndDialog(IDCANCEL);
    return true;
}

void CBindParamEditorDlg::OnOK()
{
    // Values typed for earlier statements are dropped, so afterwards the map holds just the
    // variables of this grid.
    m_pBindValues->clear();
    // A cell may still be open for editing, and the edit has to end before the cells are read
    // below. The check lets OnOK run without a grid window.
    if (m_grid.GetSafeHwnd() != nullptr)
        m_grid.EndEdit();
    for (int row = 0; row < m_gridData.GetRowCount(); ++row) {
        const std::u16string name = m_gridData.GetCellText(row, 0);
        const std::u16string value = m_gridData.GetCellText(row, 1);
        (*m_pBindValues)[name] = value;
        // An existing declaration takes the new value, but a variable without one gets no
        // declaration here.
        if (auto declared = m_pBindVars->find(UpperName(name)); declared != m_pBindVars->end())
            declared->second = value;
    }
    EndDialog(IDOK);
}

void CBindParamGridCtrl::OnKeyDown(UINT nChar, UINT repCnt, UINT flags)
{
    CGridData* data = GetGridData();
    CWnd* parent = GetParent();
    auto* dialog = dynamic_cast<CDialog*>(parent);
    if ((nChar == VK_TAB || nChar == VK_RETURN) && data != nullptr) {
        const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        const int row = data->m_cursor.y;
        // With 3 rows, Tab leaves the grid from row 2 and Shift+Tab from row 0. An empty grid
        // counts as an edge in the forward direction as well, since 0 >= -1.
        const bool edge = back ? row <= 0 : row >= data->GetRowCount() - 1;
        if (edge) {
            if (dialog != nullptr)
                if (CWnd* next = dialog->GetNextDlgTabItem(this, back ? TRUE : FALSE))
                    dialog->GotoDlgCtrl(next);
            return;
        }
        // Moves go to column 1, the values, whichever column the cursor was in, so the names are
        // passed over.
        MoveCursorTo(1, row + (back ? -1 : 1));
        if (back)
            ClearSelection(TRUE);
        return;
    }
    // Posted rather than sent, so the grid handles Escape itself below before the parent takes the
    // message from its queue.
    if (nChar == VK_ESCAPE && parent != nullptr)
        parent->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    CGridCtrl::OnKeyDown(nChar, repCnt, flags);
}
