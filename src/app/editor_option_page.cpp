// The options sheet's editor page: its controls, the preview editor, the colour choices.
#include "app/editor_option_page.h"

#include "controls/common/custom_colors.h"
#include "controls/common/editor_font.h"
#include "document/edit_layout_settings.h"
#include "oracle/sql_str_token.h"
#include "platform/base/message_box.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace {

// Tables tie each control id to its label and to a field, number range, preview flag or default
// colour, so that creation, data exchange and the preview loop over the same rows.
// OnCreateControls lays out the page and puts the preview editor over the sample text;
// OnInitDialog then fills the controls, passes on the colours and draws the preview. From there
// OnCommand sends a click or a typed change to the colour dialog, the default colours or
// UpdatePreview. UpdatePreview copies the controls straight into the fields, so these are working
// state while the page is open, and the number ranges are checked only in DoDataExchange.
struct NumberSlot {
    UINT id;
    const WCHAR* label;
    int CEditorOptionPage::*value;
    OptionRange range;
};
// Table order is screen order, two entries to a row. The wrap column is read like the others, but
// UpdatePreview does not pass it to the preview.
const NumberSlot kNumbers[] = {
    {IDC_EDIT_OPT_TABSTOP, u"タブストップ", &CEditorOptionPage::m_tabStop, kTabStopRange},
    {IDC_EDIT_OPT_LINE_LEN, u"折り返し桁数", &CEditorOptionPage::m_lineLen, kLineLenRange},
    {IDC_EDIT_OPT_ROW_SPACE, u"行間(pt)", &CEditorOptionPage::m_rowSpace, kEditSpaceRange},
    {IDC_EDIT_OPT_CHAR_SPACE, u"文字間(pt)", &CEditorOptionPage::m_charSpace, kEditSpaceRange},
    {IDC_EDIT_OPT_TOP_SPACE, u"上の余白(pt)", &CEditorOptionPage::m_topSpace, kEditSpaceRange},
    {IDC_EDIT_OPT_LEFT_SPACE, u"左の余白(pt)", &CEditorOptionPage::m_leftSpace, kEditSpaceRange},
};

// previewBit is the editor option that UpdatePreview sets while the box is ticked. Creation,
// exchange and the change notice walk the same table, so a row here covers them all.
struct CheckSlot {
    UINT id;
    const WCHAR* label;
    int CEditorOptionPage::*value;
    DWORD previewBit;
};
const CheckSlot kChecks[] = {
    {IDC_EDIT_OPT_SHOW_ROW_LINE, u"現在行に線を表示", &CEditorOptionPage::m_showRowLine,
     EOPT_CARETLINE},
    {IDC_EDIT_OPT_SHOW_EDIT_ROW, u"編集行にマーク", &CEditorOptionPage::m_showEditRow,
     EOPT_EDITMARK},
    {IDC_EDIT_OPT_IME_CARET_COLOR, u"IMEが有効のときカレットの色を変える",
     &CEditorOptionPage::m_imeCaretColor, EOPT_IMECARET},
    {IDC_EDIT_OPT_SHOW_LINE_FEED, u"改行を表示", &CEditorOptionPage::m_showLineFeed,
     EOPT_SHOWLINEFEED},
    {IDC_EDIT_OPT_SHOW_TAB, u"TABを表示", &CEditorOptionPage::m_showTab, EOPT_SHOWTAB},
    {IDC_EDIT_OPT_SHOW_ROW_NUM, u"行番号を表示", &CEditorOptionPage::m_showRowNum,
     EOPT_LINENUMBERS},
    {IDC_EDIT_OPT_SHOW_COL_NUM, u"列番号を表示", &CEditorOptionPage::m_showColNum, EOPT_RULER},
    {IDC_EDIT_OPT_SHOW_SPACE, u"半角空白を表示", &CEditorOptionPage::m_showSpace, EOPT_SHOWSPACE},
    {IDC_EDIT_OPT_SHOW_2BYTE_SPACE, u"全角空白を表示", &CEditorOptionPage::m_show2ByteSpace,
     EOPT_SHOWWIDESPACE},
    {IDC_EDIT_OPT_BRACKETS_BOLD, u"括弧を強調表示", &CEditorOptionPage::m_showBracketsBold,
     EOPT_BRACKETMATCH},
};

// A row's position is its index in m_colors and its colour number in the preview, so the order
// must not change. Colours are COLORREF values with blue in the high byte: 0xCD0000 is blue,
// 0x0000DC red.
struct ColorSlot {
    UINT id;
    const WCHAR* label;
    int defaultColor;
};
// By colour index, 0 .. 10.
const ColorSlot kColors[kEditorColorButtons] = {
    {2005, u"テキスト", 0x000000}, {2007, u"キーワード", 0xCD0000},  {2013, u"コメント", 0x007800},
    {2015, u"背景", 0xFFFFFF},     {2017, u"記号", 0x969600},        {2022, u"定数", 0x0000DC},
    {2082, u"検索結果", 0xC8C8C8}, {2083, u"選択範囲", 0x320000},    {2094, u"ルーラ", 0x006400},
    {2097, u"演算子", 0x000080},   {2012, u"キーワード2", 0xC08000},
};
constexpr int kColorsPerRow = 3;
constexpr int kColumns = 6;

// The preview keeps its layout within what a small window shows well; the fields keep what the
// user typed.
constexpr int kPreviewMinTab = 2;
constexpr int kPreviewMaxTab = 16;
constexpr int kPreviewMaxSpace = 20;

// Holds a comment, a full-width space, plain spaces, line feeds, a tab and brackets, so that the
// display marks have something to show.
const WCHAR* const kSampleText =
    u"/* comment\u3000 */\nselect * from piyo\n\twhere a = 'A'\n\tand b in ('A', 'B', 'C');";

} // namespace

CEditorOptionPage::CEditorOptionPage() : COptionPage(365, 249, u"エディタ")
{
    m_sample.m_strToken = &g_sql_token;
    m_sample.SetText(kSampleText);
    m_sample.ResetUndo();
    m_sample.SetCaretPos(0, 0);
}

CEditorOptionPage::~CEditorOptionPage()
{
    // The window goes while the preview object and the sample it points to both still exist; a
    // page that was never opened has no window.
    if (m_preview.GetSafeHwnd() != nullptr)
        m_preview.DestroyWindow();
}

int CEditorOptionPage::ColorIndexOfButton(UINT id)
{
    for (int i = 0; i < kEditorColorButtons; ++i)
        if (kColors[i].id == id)
            return i;
    return -1;
}

void CEditorOptionPage::OnCreateControls()
{
    OptionPageControls make(this, &m_controls);
    int row = 0;
    for (size_t i = 0; i < std::size(kNumbers); ++i) {
        // Entry 0 starts in column 0, entry 1 in column 3, and the row advances after each odd
        // index. Both tables have an even count; with an odd one the next block would start on a
        // row still in use.
        const int column = static_cast<int>(i % 2) * 3;
        make.Label(kNumbers[i].label, row, column);
        make.Edit(kNumbers[i].id, row, column + 1);
        if (i % 2 == 1)
            ++row;
    }
    for (size_t i = 0; i < std::size(kChecks); ++i) {
        make.Check(kChecks[i].id, kChecks[i].label, row, static_cast<int>(i % 2) * 3, 3);
        if (i % 2 == 1)
            ++row;
    }
    // The row is set aside for the frame's title; the frame itself is made once its height is
    // known.
    const int groupRow = row++;
    for (int i = 0; i < kEditorColorButtons; ++i) {
        const int column = (i % kColorsPerRow) * 2;
        make.Label(kColors[i].label, row, column);
        make.ColorButton(kColors[i].id, row, column + 1);
        if (i % kColorsPerRow == kColorsPerRow - 1)
            ++row;
    }
    // Eleven colours at three a row leave the last row's columns 4 and 5 free, and the button goes
    // there.
    make.Button(IDC_EDIT_OPT_DEFAULT_COLORS, u"標準の設定", row++, 4, 2);
    // Numbers take rows 0 to 2 and check boxes 3 to 7, so groupRow is 8; after the button row is
    // 13, which makes the frame 5 rows high.
    make.Group(u"色の設定", groupRow, row - groupRow, 0, kColumns);
    // Text and read-only state are set before Create, so the window has its data from the start.
    m_preview.m_pData = &m_sample;
    m_preview.m_readOnly = 1;
    m_preview.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 200, 90),
                     this, IDC_EDIT_OPT_PREVIEW);
    make.Place(&m_preview, row, 0, 1, kColumns);
    make.StretchRow(row);
    make.Finish();
}

BOOL CEditorOptionPage::OnInitDialog()
{
    // The base call fills the controls one after another. A notice handled in between would read
    // check boxes not yet ticked as 0 and overwrite the settings still to be shown.
    m_ready = false;
    CPropertyPage::OnInitDialog();
    m_ready = true;
    if (g_editor_font.IsCreated())
        m_preview.SetFontObject(&g_editor_font);
    // Covers all slots, also those without a button, which ShowColors leaves out.
    for (int slot = 0; slot < kEditorColorSlots; ++slot)
        m_preview.SetColor(slot, static_cast<COLORREF>(m_colors[slot]));
    ShowColors();
    UpdatePreview();
    return TRUE;
}

void CEditorOptionPage::DoDataExchange(CDataExchange* dx)
{
    for (const NumberSlot& number : kNumbers) {
        DDX_Text(dx, static_cast<int>(number.id), this->*number.value);
        // The check follows its own field's exchange directly, so a refusal points at that field.
        DDV_MinMaxInt(dx, this->*number.value, number.range.minimum, number.range.maximum);
    }
    for (const CheckSlot& check : kChecks)
        DDX_Check(dx, static_cast<int>(check.id), this->*check.value);
}

void CEditorOptionPage::UpdatePreview()
{
    // The fields are read without the exchange's check: a number emptied or half typed is no
    // error yet (OK checks it), and the preview keeps the last number there was.
    for (const NumberSlot& number : kNumbers) {
        const CWnd* field = GetDlgItem(static_cast<int>(number.id));
        long long typed = 0;
        // Parsed as long long and clamped, so a typed 3000000000 becomes 2147483647 instead of
        // wrapping to a negative number.
        if (field != nullptr && ParseDialogInteger(field->GetWindowText(), &typed))
            this->*number.value = static_cast<int>(std::clamp<long long>(typed, INT_MIN, INT_MAX));
    }
    for (const CheckSlot& check : kChecks)
        this->*check.value = IsDlgButtonChecked(static_cast<int>(check.id)) != 0 ? 1 : 0;
    EditLayout layout;
    // Only the local layout is limited: a typed tab stop of 40 shows as 16 while m_tabStop stays
    // 40.
    layout.tabStop = std::clamp(m_tabStop, kPreviewMinTab, kPreviewMaxTab);
    layout.rowSpace = std::clamp(m_rowSpace, 0, kPreviewMaxSpace);
    layout.charSpace = std::clamp(m_charSpace, 0, kPreviewMaxSpace);
    layout.topSpace = std::clamp(m_topSpace, 0, kPreviewMaxSpace);
    layout.leftSpace = std::clamp(m_leftSpace, 0, kPreviewMaxSpace);
    ApplyEditLayout(&m_preview, &m_sample, layout);
    // Built from zero each time, so an unticked box also switches its mark off.
    DWORD options = 0;
    for (const CheckSlot& check : kChecks)
        if (this->*check.value != 0)
            options |= check.previewBit;
    m_preview.SetOptions(options);
    // Comes after the new layout and options, so that the text is measured with both.
    m_preview.RecalcLayout(FALSE);
    m_preview.UpdateCaret(FALSE, TRUE);
}

void CEditorOptionPage::ShowColors()
{
    for (int i = 0; i < kEditorColorButtons; ++i)
        if (auto* button = dynamic_cast<CColorButton*>(GetDlgItem(static_cast<int>(kColors[i].id))))
            button->SetColor(static_cast<COLORREF>(m_colors[i]));
}

void CEditorOptionPage::ChooseColor(int index)
{
    COLORREF custom[kCustomColorCount];
    LoadCustomColors(custom);
    CColorDialog dlg(static_cast<COLORREF>(m_colors[index]), CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR,
                     this);
    // The dialog writes the user's custom colours into this array, which must therefore live until
    // DoModal returns. On cancel they are dropped along with the choice.
    dlg.m_cc.lpCustColors = custom;
    if (dlg.DoModal() != IDOK)
        return;
    m_colors[index] = static_cast<int>(dlg.GetColor());
    m_preview.SetColor(index, dlg.GetColor());
    m_preview.RecalcLayout(FALSE);
    ShowColors();
    SaveCustomColors(custom);
}

void CEditorOptionPage::OnDefaultColors()
{
    // Slots beyond the buttons keep their colours.
    for (int i = 0; i < kEditorColorButtons; ++i)
        m_colors[i] = kColors[i].defaultColor;
    // Without a window the new field values are enough; OnInitDialog passes them to the preview
    // later.
    if (m_hWnd == nullptr)
        return;
    for (int slot = 0; slot < kEditorColorSlots; ++slot)
        m_preview.SetColor(slot, static_cast<COLORREF>(m_colors[slot]));
    m_preview.RecalcLayout(FALSE);
    ShowColors();
}

BOOL CEditorOptionPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == BN_CLICKED && ColorIndexOfButton(id) >= 0) {
        ChooseColor(ColorIndexOfButton(id));
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_EDIT_OPT_DEFAULT_COLORS) {
        OnDefaultColors();
        return TRUE;
    }
    // Check boxes report a click and number fields a text change; other notices from these
    // controls go to the base class.
    const bool previewed =
        (code == BN_CLICKED &&
         std::any_of(std::begin(kChecks), std::end(kChecks),
                     [id](const CheckSlot& check) { return check.id == id; })) ||
        (code == EN_CHANGE &&
         std::any_of(std::begin(kNumbers), std::end(kNumbers),
                     [id](const NumberSlot& number) { return number.id == id; }));
    if (previewed) {
        // Notices sent while the page is being filled are swallowed here without reading anything.
        if (m_ready)
            UpdatePreview();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}
