// The options sheet's grid page: its controls, the preview grid, the colour choices.
#include "document/grid_option_page.h"

#include "controls/common/custom_colors.h"
#include "controls/common/editor_font.h"
#include "platform/base/message_box.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"

#include <algorithm>
#include <iterator>

namespace {

// Builds the page from tables and keeps m_values, the controls and the preview grid in step. The
// tick boxes and the NULL text pass through DoDataExchange; the colours do not, they live in
// m_values.colors and ShowColors copies them to the buttons. A change the preview can show runs
// from OnCommand to RefreshPreview, which reads the controls into m_values and applies that record
// to the grid. The controls must therefore be filled before the first refresh, because a refresh
// reads them back.
struct ColorButtonSlot {
    UINT id;
    const WCHAR* label;
    int index;
};
// In the order the buttons sit: three rows of three, then the current row's text colour.
const ColorButtonSlot kColorButtons[] = {
    {2243, u"背景", GCI_BACKGROUND},       {2244, u"背景(ヘッダ)", GCI_HEADER},
    {2246, u"背景(NULL)", GCI_NULLCELL},   {2247, u"線", GCI_GRIDLINE},
    {2252, u"線(ヘッダ)", GCI_HEADERLINE}, {2248, u"テキスト", GCI_TEXT},
    {2245, u"選択範囲", GCI_SELECT},       {2250, u"記号", GCI_MARK},
    {2251, u"検索結果", GCI_SEARCH},       {2249, u"テキスト(現在行)", GCI_CURROWTEXT},
};
constexpr int kButtonsPerRow = 3;

// "標準の設定": every colour but 12 and 13, which have no button and no default.
struct DefaultColor {
    int index;
    int color;
};
// The values are COLORREFs, with blue in the high byte and red in the low one: 0x32FFFF is red
// 255, green 255, blue 50, a yellow. There are more entries than buttons, so a reset also changes
// colours that cannot be picked on this page.
const DefaultColor kDefaultColors[] = {
    {0, 0xFFFFFF}, {1, 16770790}, {2, 16435400},  {3, 14469320}, {4, 9868950},
    {5, 16768220}, {6, 14474495}, {7, 15790320},  {8, 0},        {9, 16119285},
    {10, 9868800}, {11, 6579300}, {14, 0x32FFFF}, {15, 0},
};

// One entry drives a tick box's creation, its data exchange and the handling of its clicks; the
// member pointer selects the int of m_values it edits.
struct CheckSlot {
    UINT id;
    const WCHAR* label;
    int GridOptionValues::*value;
    bool preview; // a click shows in the preview
};
const CheckSlot kChecks[] = {
    {IDC_GRID_OPT_SHOW_2BYTE_SPACE, u"全角空白を表示", &GridOptionValues::show2ByteSpace, true},
    {IDC_GRID_OPT_SHOW_SPACE, u"半角空白を表示", &GridOptionValues::showSpace, true},
    {IDC_GRID_OPT_SHOW_TAB, u"タブを表示", &GridOptionValues::showTab, true},
    {IDC_GRID_OPT_SHOW_LINE_FEED, u"改行を表示", &GridOptionValues::showLineFeed, true},
    {IDC_GRID_OPT_FIT_NO_COLNAME, u"列幅を調整するとき，カラム名を考慮しない",
     &GridOptionValues::adjustColWidthNoUseColname, true},
    {IDC_GRID_OPT_FIT_TRIM_CHAR, u"列幅を調整するとき，char型の末尾のスペースを考慮しない",
     &GridOptionValues::adjustColWidthTrimCharData, true},
    {IDC_GRID_OPT_INVERT_SELECT_TEXT, u"選択範囲のテキストの色を反転する",
     &GridOptionValues::invertSelectText, true},
    {IDC_GRID_OPT_HEADER_DBLCLK_PASTE,
     u"カラムヘッダのダブルクリックで，エディタにカラム名を挿入する",
     &GridOptionValues::colHeaderDblClkPaste, false},
    {IDC_GRID_OPT_COPY_ESCAPE_DBLQUOTE,
     u"ダブルクォートや改行を含むカラムをコピーするとき，ダブルクォートで囲む",
     &GridOptionValues::copyEscapeDblquote, false},
    {IDC_GRID_OPT_END_KEY_LIKE_EXCEL, u"Endキーを押した後，矢印キーでカーソルを移動する",
     &GridOptionValues::endKeyLikeExcel, true},
    {IDC_GRID_OPT_COLUMN_NAME_TIP, u"カラム名のツールチップを表示する",
     &GridOptionValues::dispColumnNameToolTip, true},
};

// Three pairs of label and colour button per row; the full-width rows span the same six columns.
constexpr int kColumns = 6;
// The starting style only: ApplyGridOptionValues later sets or clears the option bits,
// GS_NULLCOLOR among them, on top of it.
constexpr UINT kPreviewStyle =
    GS_COLHEADER | GS_ROWHEADER | GS_MULTISELECT | GS_NULLCOLOR | GS_CURCOLHEADER;
const WCHAR* const kPreviewColumns[] = {u"CNAME1", u"CNAME2"};
constexpr int kPreviewHeight = 130;
// Row by row; the last cell is empty, so it shows as NULL.
const WCHAR* const kPreviewCells[] = {u"AAA", u"1", u"BBB\n", u"2", u"C C\u3000C\tC", u""};

} // namespace

CGridOptionPage::CGridOptionPage() : COptionPage(300, 360, u"グリッド")
{
}

CGridOptionPage::~CGridOptionPage()
{
    // The window goes while m_previewData, which the grid points to, still exists. The handle is
    // null if the controls were never created.
    if (m_preview.GetSafeHwnd() != nullptr)
        m_preview.DestroyWindow();
}

int CGridOptionPage::ColorIndexOfButton(UINT id)
{
    for (const ColorButtonSlot& slot : kColorButtons)
        if (slot.id == id)
            return slot.index;
    return -1;
}

void CGridOptionPage::OnCreateControls()
{
    OptionPageControls make(this, &m_controls);
    int row = 0;
    for (const CheckSlot& check : kChecks)
        make.Check(check.id, check.label, row++, 0, kColumns);
    make.Label(u"NULLの表示文字列", row, 0, 2);
    make.Edit(IDC_GRID_OPT_NULL_TEXT, row++, 2, 2);
    // Keeps one row free for the group box's heading; the box itself is made once its last row is
    // known.
    const int groupRow = row++;
    // Button 4 gets column 4 % 3 * 2 = 2 for its label and 3 for the button. The row advances
    // after buttons 2, 5 and 8, so button 9 sits alone at the left of a fourth row, which the
    // default button then shares from column 4.
    for (size_t i = 0; i < std::size(kColorButtons); ++i) {
        const int column = static_cast<int>(i % kButtonsPerRow) * 2;
        make.Label(kColorButtons[i].label, row, column);
        make.ColorButton(kColorButtons[i].id, row, column + 1);
        if (i % kButtonsPerRow == kButtonsPerRow - 1)
            ++row;
    }
    make.Button(IDC_GRID_OPT_DEFAULT_COLORS, u"標準の設定", row++, 4, 2);
    // Covers the heading row, the three full button rows and the shared one: 5 rows.
    make.Group(u"色の設定", groupRow, row - groupRow, 0, kColumns);
    // High enough for the column names and every sample row with the bar below them.
    m_preview.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER,
                     CRect(0, 0, 200, kPreviewHeight), this, IDC_GRID_OPT_PREVIEW);
    m_preview.SetGridData(&m_previewData);
    make.Place(&m_preview, row, 0, 1, kColumns);
    make.StretchRow(row);
    make.Finish();
}

BOOL CGridOptionPage::OnInitDialog()
{
    m_ready = false;
    // The base class fills the controls from m_values through DoDataExchange. Setting the NULL
    // text raises EN_CHANGE, which OnCommand swallows while m_ready is false.
    CPropertyPage::OnInitDialog();
    m_ready = true;
    ShowColors();
    // Must precede RefreshPreview: it sets the plain preview style, which would wipe out option
    // bits applied earlier.
    BuildPreview();
    RefreshPreview();
    return TRUE;
}

// Serves both directions, as dx decides. The colours are absent, so UpdateData never changes them.
void CGridOptionPage::DoDataExchange(CDataExchange* dx)
{
    for (const CheckSlot& check : kChecks)
        DDX_Check(dx, static_cast<int>(check.id), m_values.*check.value);
    DDX_Text(dx, IDC_GRID_OPT_NULL_TEXT, m_values.nullText);
}

void CGridOptionPage::BuildPreview()
{
    m_previewData.FreeCells();
    // Both counts follow from the sample tables: 6 cells over 2 columns make 3 rows. Samples must
    // be added in whole rows, as the division drops a remainder.
    m_previewData.m_colCount = static_cast<int>(std::size(kPreviewColumns));
    m_previewData.m_rowCount =
        static_cast<int>(std::size(kPreviewCells) / std::size(kPreviewColumns));
    m_previewData.m_colNames = new CString[std::size(kPreviewColumns)];
    for (size_t i = 0; i < std::size(kPreviewColumns); ++i)
        m_previewData.m_colNames[i] = kPreviewColumns[i];
    m_previewData.m_cells = new CString[std::size(kPreviewCells)];
    for (size_t i = 0; i < std::size(kPreviewCells); ++i)
        m_previewData.m_cells[i] = kPreviewCells[i];
    m_previewData.m_editable = FALSE;
    // Handed over again now that the counts and arrays are filled; OnCreateControls attached the
    // data while it was still empty.
    m_preview.SetGridData(&m_previewData);
    m_preview.SetGridStyle(kPreviewStyle, FALSE);
    if (g_editor_font.IsCreated())
        m_preview.SetGridFont(&g_editor_font);
}

void CGridOptionPage::RefreshPreview()
{
    // Reads every tick box and the NULL text, not just the control that changed, so m_values is
    // complete before it is applied. The repaint is explicit because ApplyGridOptionValues does
    // none.
    UpdateData(TRUE);
    ApplyGridOptionValues(&m_preview, m_values);
    m_preview.Invalidate(TRUE);
    m_preview.UpdateWindow();
}

void CGridOptionPage::ShowColors()
{
    for (const ColorButtonSlot& slot : kColorButtons)
        if (auto* button = dynamic_cast<CColorButton*>(GetDlgItem(static_cast<int>(slot.id))))
            button->SetColor(static_cast<COLORREF>(m_values.colors[slot.index]));
}

void CGridOptionPage::ResetColors()
{
    // Colours without an entry in the table keep their present value.
    for (const DefaultColor& color : kDefaultColors)
        m_values.colors[color.index] = color.color;
    // Without a window there are no controls to read or colour; the new values in m_values are
    // shown when the page opens.
    if (m_hWnd == nullptr)
        return;
    RefreshPreview();
    ShowColors();
}

// Needs the id of a colour button, which OnCommand has checked: for another id the index would be
// -1.
void CGridOptionPage::OnColorButton(UINT id)
{
    const int index = ColorIndexOfButton(id);
    COLORREF custom[kCustomColorCount];
    LoadCustomColors(custom);
    CColorDialog dlg(static_cast<COLORREF>(m_values.colors[index]),
                     CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR, this);
    // The dialog edits this array in place, so it has to live until DoModal returns; ChooseColor
    // expects sixteen entries.
    dlg.m_cc.lpCustColors = custom;
    // Cancel leaves the colour as it was and also drops edits to the custom colours, which are
    // saved only at the end.
    if (dlg.DoModal() != IDOK)
        return;
    m_values.colors[index] = static_cast<int>(dlg.GetColor());
    RefreshPreview();
    ShowColors();
    SaveCustomColors(custom);
}

BOOL CGridOptionPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == BN_CLICKED && ColorIndexOfButton(id) >= 0) {
        OnColorButton(id);
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_GRID_OPT_DEFAULT_COLORS) {
        ResetColors();
        return TRUE;
    }
    // Tick boxes whose preview flag is off go on to the base class; their state reaches m_values
    // with the next UpdateData(TRUE).
    const bool previewed =
        (code == EN_CHANGE && id == IDC_GRID_OPT_NULL_TEXT) ||
        (code == BN_CLICKED &&
         std::any_of(std::begin(kChecks), std::end(kChecks),
                     [id](const CheckSlot& c) { return c.id == id && c.preview; }));
    if (previewed) {
        if (m_ready)
            RefreshPreview();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}
