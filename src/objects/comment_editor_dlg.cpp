// The comment editor: loading the columns and the table comment, the grid where only COMMENTS
// is editable, the layout, and the COMMENT ON script made on OK.
#include "objects/comment_editor_dlg.h"

#include "controls/common/editor_font.h"
#include "objects/ddl_clauses.h"
#include "oracle/dictionary.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_dataset_ops.h"
#include "oracle/oci_select.h"
#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/base/msg_buf.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dialog_fields.h"
#include "platform/ui/track_size.h"
#include "settings/option_data.h"

#include <string>

namespace {

// These two are dialog units for the template. The gaps and margins below are client pixels, used
// on rectangles already mapped.
constexpr short kDialogWidth = 300;
constexpr short kDialogHeight = 230;
constexpr int kMinTrackWidth = 520;
constexpr int kMinTrackHeight = 390;
constexpr int kButtonBottomGap = 5;
constexpr int kButtonCentreGap = 10;
constexpr int kGridMargin = 10;
// This index and the next are fixed positions in the dataset, true only after the column swaps in
// LoadComments. A change to the column list or to those swaps must keep both in step, or the wrong
// column becomes editable.
constexpr int kCommentColumn = 1;
constexpr int kColumnNameColumn = 0;
constexpr UINT kGridStyle =
    GS_COLHEADER | GS_ROWHEADER | GS_MULTISELECT | GS_CTRLKEYS | GS_CURCOLHEADER;
constexpr DWORD kGridWindowStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;

// Places in dialog units: left, top, right, bottom.
constexpr RECT kOwnerLabel = {7, 9, 57, 19};
constexpr RECT kOwnerEdit = {60, 7, 180, 21};
constexpr RECT kTableLabel = {7, 27, 57, 37};
constexpr RECT kTableEdit = {60, 25, 260, 39};
constexpr RECT kCommentLabel = {7, 45, 57, 55};
// Its bottom edge decides where the grid starts, both in CreateGrid and in LayOut.
constexpr RECT kCommentEdit = {60, 43, 290, 79};
constexpr RECT kOkButton = {90, 206, 140, 220};
constexpr RECT kCancelButton = {160, 206, 210, 220};

const WCHAR kTableCommentSql[] =
    u"select comments \nfrom all_tab_comments b \nwhere owner = :X0 \nand table_name = :X1 \n";

// A line of exactly "/" ends a statement for the statement splitter even inside a quoted
// literal: the rest of the comment would run as statements of their own.
bool HasStatementEndLine(const WCHAR* text)
{
    // Only the bare character counts: "a\r\n/\r\nb" gives the lines "a", "/" and "b" and returns
    // true, while " /" or "/ " does not match.
    const std::u16string_view all(text);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(u'\n', start);
        if (end == std::u16string_view::npos)
            end = all.size();
        std::u16string_view line = all.substr(start, end - start);
        // Line breaks may be CR LF or LF alone, so a trailing CR is dropped before the comparison.
        if (!line.empty() && line.back() == u'\r')
            line.remove_suffix(1);
        if (line == u"/")
            return true;
        // For the last line end equals the text's size, so start becomes size + 1 and the loop
        // stops. The <= in its condition lets a text that ends in a line break finish with one
        // empty line.
        start = end + 1;
    }
    return false;
}

// Builds the keys shared with the modal answerer: ("comment", 2) gives "comment2". Rows count from
// 0.
std::string RowField(const char* prefix, int row)
{
    return prefix + std::to_string(row);
}

// The mapping depends on the dialog's own window and font, so this is for use once the window
// exists. The constant is copied and stays in dialog units.
CRect DialogRect(const CDialog& dialog, const RECT& units)
{
    CRect rect(units);
    dialog.MapDialogRect(&rect);
    return rect;
}

} // namespace

// The OK button has its own id instead of IDOK, so its command has to be routed to OnOK here.
BEGIN_MESSAGE_MAP(CCommentEditorDlg, CDialog)
ON_COMMAND(IDC_COMMENT_OK, OnOK)
END_MESSAGE_MAP()

CCommentEditorDlg::CCommentEditorDlg(oci_session* session, const CString& owner,
                                     const CString& table)
    : m_session(session), m_owner(owner), m_table(table)
{
    m_dialogTemplate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    m_dialogTemplate.cx = kDialogWidth;
    m_dialogTemplate.cy = kDialogHeight;
    m_dialogTemplate.title = u"コメントの編集";
    m_template = &m_dialogTemplate;
    // The seam needs the grid's comments, which the generic dialog fields cannot show.
    m_askModalAnswerer = false;
    SetDefID(IDC_COMMENT_OK);
}

CCommentEditorDlg::~CCommentEditorDlg()
{
    // The window goes first, while the controls and grid data it uses still exist. Then the grid
    // data lets go of the dataset, and only after that is the dataset deleted.
    if (m_hWnd != nullptr)
        DestroyWindow();
    m_gridData.SetDataset(nullptr);
    oci_delete_dataset(&m_dataset);
}

void CCommentEditorDlg::OnCreateControls()
{
    struct Label {
        CStatic* label;
        const WCHAR* text;
        RECT place;
    };
    for (const Label& l : {Label{&m_ownerLabel, u"Owner", kOwnerLabel},
                           Label{&m_tableLabel, u"Table名", kTableLabel},
                           Label{&m_commentLabel, u"Tableコメント", kCommentLabel}}) {
        l.label->Create(l.text, WS_VISIBLE, DialogRect(*this, l.place), this, 0xFFFF);
        l.label->SetFont(GetFont());
    }
    m_ownerEdit.Create(WS_VISIBLE | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL,
                       DialogRect(*this, kOwnerEdit), this, IDC_COMMENT_OWNER);
    m_tableEdit.Create(WS_VISIBLE | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL,
                       DialogRect(*this, kTableEdit), this, IDC_COMMENT_TABLE);
    // ES_WANTRETURN makes Enter start a new line here instead of pressing the default button, so a
    // table comment can have several lines.
    m_commentEdit.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN |
                             ES_AUTOVSCROLL,
                         DialogRect(*this, kCommentEdit), this, IDC_COMMENT_TABLE_COMMENT);
    m_okButton.Create(u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                      DialogRect(*this, kOkButton), this, IDC_COMMENT_OK);
    m_cancelButton.Create(u"キャンセル", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                          DialogRect(*this, kCancelButton), this, IDCANCEL);
    CDlgControl* const controls[] = {&m_ownerEdit, &m_tableEdit, &m_commentEdit, &m_okButton,
                                     &m_cancelButton};
    for (CDlgControl* control : controls)
        control->SetFont(GetFont());
}

int CCommentEditorDlg::LoadComments(WCHAR* msg)
{
    // A second load reuses the same dataset object, emptied first, so the pointer stays the same.
    if (m_dataset == nullptr)
        oci_init_dataset(&m_dataset);
    else
        oci_free_dataset(m_dataset);
    int rc = get_table_column_list(m_session, m_owner, m_table, m_dataset, msg);
    if (rc != 0)
        return rc;
    const auto index = [this](const WCHAR* name) {
        return oci_get_col_index(m_dataset->cols, m_dataset->col_cnt, name);
    };
    // Two swaps bring the name to column 0 and the comment to column 1. From COLUMN_ID,
    // COLUMN_NAME, ..., COMMENTS, the first gives COMMENTS, COLUMN_NAME, ..., COLUMN_ID and the
    // second COLUMN_NAME, COMMENTS, ..., COLUMN_ID. The indexes are looked up again for the second
    // because the first has moved COMMENTS.
    if (index(u"COLUMN_ID") >= 0 && index(u"COMMENTS") >= 0)
        oci_swap_column(m_dataset, index(u"COLUMN_ID"), index(u"COMMENTS"));
    if (index(u"COLUMN_NAME") >= 0 && index(u"COMMENTS") >= 0)
        oci_swap_column(m_dataset, index(u"COLUMN_NAME"), index(u"COMMENTS"));

    oci_dataset* comment = nullptr;
    oci_init_dataset(&comment);
    rc = oci_select(m_session, comment, kTableCommentSql, 1, msg, u"SS", m_owner.GetString(),
                    m_table.GetString());
    if (rc == 0) {
        // No row counts as an empty comment, not as a failure.
        m_tableComment = comment->row_cnt > 0 ? oci_get_data(comment, 0, 0) : u"";
        // The untouched copy BuildScript compares with to tell whether the table comment was
        // changed.
        m_readComment = m_tableComment;
    }
    oci_delete_dataset(&comment);
    return rc;
}

BOOL CCommentEditorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Loading comes before the grid is made, since CreateGrid reads the dataset's column count. On
    // failure the dialog ends without a grid.
    if (LoadComments(g_msg_buf) != 0) {
        MessageBox(m_hWnd, g_msg_buf, u"Error", MB_OK | MB_ICONWARNING);
        EndDialog(IDCANCEL);
        return FALSE;
    }
    CreateGrid();
    UpdateData(FALSE);
    SetWindowTrackSize(this, CSize(kMinTrackWidth, kMinTrackHeight), CSize(0, 0));
    CRect client;
    GetClientRect(&client);
    // A size message that came before the grid existed could place only the buttons, so the layout
    // is run once more here.
    LayOut(client.Width(), client.Height());
    // Last, because it reads the filled fields and the grid's rows, and may end the dialog at
    // once.
    AnswerThroughModalSeam();
    return TRUE;
}

void CCommentEditorDlg::CreateGrid()
{
    m_gridData.SetDataset(m_dataset);
    const int columns = m_dataset->col_cnt;
    // Clearing the flags of every other column leaves COMMENTS as the only one that can be edited.
    for (int col = 0; col < columns && m_gridData.m_colFlags != nullptr; ++col)
        if (col != kCommentColumn)
            m_gridData.m_colFlags[col] = 0;
    m_grid.SetGridData(&m_gridData);
    CRect client;
    GetClientRect(&client);
    const CRect comment = DialogRect(*this, kCommentEdit);
    const CRect cancel = DialogRect(*this, kCancelButton);
    // Only a first position: OnInitDialog calls LayOut soon after, which sets the final one.
    const CRect place(kGridMargin * 2, comment.bottom + 15, client.Width() - kGridMargin * 2,
                      cancel.top - kGridMargin);
    m_grid.Create(nullptr, nullptr, kGridWindowStyle, place, this, 0);
    m_grid.SetGridStyle(kGridStyle, FALSE);
    if (g_editor_font.IsCreated())
        m_grid.SetGridFont(&g_editor_font);
}

void CCommentEditorDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_COMMENT_OWNER, m_owner);
    DDX_Text(dx, IDC_COMMENT_TABLE, m_table);
    DDX_Text(dx, IDC_COMMENT_TABLE_COMMENT, m_tableComment);
}

void CCommentEditorDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    LayOut(cx, cy);
}

void CCommentEditorDlg::LayOut(int width, int height)
{
    // Size messages can arrive before the controls are created.
    if (m_okButton.GetSafeHwnd() == nullptr || m_cancelButton.GetSafeHwnd() == nullptr)
        return;
    CRect ok;
    m_okButton.GetWindowRect(&ok);
    CRect cancel;
    m_cancelButton.GetWindowRect(&cancel);
    // In a client area 600 wide and 400 high with buttons 80 by 25, both tops are at 370, OK
    // starts at 210 and Cancel at 310, leaving 20 pixels between them.
    const int buttonTop = height - kButtonBottomGap - ok.Height();
    const int centre = width / 2;
    m_okButton.SetWindowPos(nullptr, centre - kButtonCentreGap - ok.Width(), buttonTop, 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER);
    m_cancelButton.SetWindowPos(nullptr, centre + kButtonCentreGap, buttonTop, 0, 0,
                                SWP_NOSIZE | SWP_NOZORDER);
    if (m_grid.GetSafeHwnd() == nullptr || m_commentEdit.GetSafeHwnd() == nullptr)
        return;
    CRect comment;
    m_commentEdit.GetWindowRect(&comment);
    // GetWindowRect gives screen coordinates. The buttons needed only their size, but here the
    // bottom edge itself is used, so it must be turned into client coordinates.
    ScreenToClient(&comment);
    const int top = comment.bottom + kGridMargin;
    // The grid takes all the height left between the comment field and the buttons; the comment
    // field keeps its size.
    m_grid.SetWindowPos(nullptr, kGridMargin, top, width - 2 * kGridMargin,
                        buttonTop - kGridMargin - top, SWP_NOZORDER);
}

bool CCommentEditorDlg::AnswerThroughModalSeam()
{
    ModalRequest request;
    request.kind = "CCommentEditorDlg";
    request.title = m_dialogTemplate.title;
    ReadDialogFields(this, &request.fields);
    const int rows = m_gridData.GetRowCount();
    for (int row = 0; row < rows; ++row) {
        request.fields[RowField("column", row)] = m_gridData.GetCellText(row, kColumnNameColumn);
        request.fields[RowField("comment", row)] = m_gridData.GetCellText(row, kCommentColumn);
    }
    int answer = IDCANCEL;
    if (!AskModalAnswerer(request, &answer))
        return false;
    WriteDialogFields(this, request.fields);
    for (int row = 0; row < rows; ++row)
        if (auto field = request.fields.find(RowField("comment", row));
            field != request.fields.end())
            m_gridData.SetCellText(row, kCommentColumn, field->second.c_str(), -1);
    // If Accept refuses the script, control falls through to the cancel below, so an answered
    // dialog never stays open.
    if ((answer == IDOK || answer == static_cast<int>(IDC_COMMENT_OK)) && Accept())
        return true;
    EndDialog(IDCANCEL);
    return true;
}

// The base handler is not called: Accept alone decides whether the dialog closes, and after a
// refusal it stays open for correction.
void CCommentEditorDlg::OnOK()
{
    Accept();
}

bool CCommentEditorDlg::Accept()
{
    // The fields must be read first, as BuildScript takes the table comment from m_tableComment.
    if (!UpdateData(TRUE) || !BuildScript())
        return false;
    EndDialog(IDOK);
    return true;
}

void CCommentEditorDlg::AppendComment(const WCHAR* comment)
{
    std::u16string quoted(u" IS '");
    // Quotes are doubled to stay inside the SQL literal: it's becomes IS 'it''s'; in the script.
    // An empty comment gives IS '', which in Oracle removes the comment.
    for (const WCHAR* p = comment; *p != 0; ++p) {
        quoted += *p;
        if (*p == u'\'')
            quoted += u'\'';
    }
    quoted += u"';\n";
    m_scratch.InsertText(quoted);
}

bool CCommentEditorDlg::BuildScript()
{
    // OK may be pressed again after a refusal, so each run starts from empty text, and a refused
    // run leaves m_script empty.
    m_scratch.m_disp.ResetSelection();
    m_scratch.ClearText();
    m_scratch.ResetUndo();
    m_script.Empty();
    // A cell still being edited is finished first, before the loops below read the cells.
    if (m_grid.GetSafeHwnd() != nullptr)
        m_grid.EndEdit();
    const int rows = m_gridData.GetRowCount();
    // All checks run before any statement is written, and the first offending comment stops them.
    // refused holds the name shown in the message: the table's or the column's.
    const WCHAR* refused = nullptr;
    if (HasStatementEndLine(m_tableComment))
        refused = m_table.GetString();
    for (int row = 0; row < rows && refused == nullptr; ++row)
        if (m_gridData.IsCellModified(row, kCommentColumn) &&
            HasStatementEndLine(m_gridData.GetCellText(row, kCommentColumn)))
            refused = m_gridData.GetCellText(row, kColumnNameColumn);
    if (refused != nullptr) {
        CString text;
        text.Format(u"%s のコメントに「/」だけの行があります。\nこの行はSQLの区切りになるため，"
                    u"スクリプトを作成できません",
                    refused);
        MessageBox(m_hWnd, text, u"Error", MB_OK | MB_ICONWARNING);
        return false;
    }

    if (m_tableComment != m_readComment) {
        m_scratch.InsertText(u"COMMENT ON TABLE ");
        ddl_put_owner_name(&m_scratch, m_owner, m_table);
        AppendComment(m_tableComment);
    }
    // Unmodified rows are skipped, so only changed columns get a statement, in grid order.
    for (int row = 0; row < rows; ++row) {
        if (!m_gridData.IsCellModified(row, kCommentColumn))
            continue;
        m_scratch.InsertText(u"COMMENT ON COLUMN ");
        ddl_put_owner_name(&m_scratch, m_owner, m_table);
        m_scratch.InsertText(u".");
        ddl_put_name(&m_scratch, m_gridData.GetCellText(row, kColumnNameColumn));
        AppendComment(m_gridData.GetCellText(row, kCommentColumn));
    }
    // With nothing changed the script is empty and the result still true, so the dialog closes
    // with IDOK; callers must expect an empty script.
    m_script = m_scratch.GetAllText();
    return true;
}
