// The data-export dialog: its controls, the WHERE editor with the SQL editors' settings, and
// the remembered name form.
#include "document/data_export_dlg.h"

#include "controls/common/editor_font.h"
#include "document/edit_layout_settings.h"
#include "oracle/sql_str_token.h"
#include "platform/base/message_box.h"
#include "platform/base/profile_store.h"
#include "platform/ui/ddx.h"
#include "settings/option_data.h"

namespace {

constexpr const WCHAR* kSection = u"DATA_EXPORT";
constexpr const WCHAR* kNameFormatKey = u"OBJECT_NAME_FORMAT";
// These three distances are in pixels, not dialog units: they are applied to rectangles measured
// from the finished windows.
constexpr int kEditorSide = 10;
constexpr int kEditorBelowLabel = 5;
constexpr int kEditorAboveCombo = 10;
constexpr int kComboDropHeight = 60;
constexpr UINT kNameFormatLabelId = 2101;

// Layout in dialog units: x, y, width, height.
constexpr RECT kWhereLabel = {7, 7, 7 + 286, 7 + 10};
constexpr RECT kNameFormatLabel = {7, 122, 7 + 84, 122 + 10};
// A RECT holds right and bottom edges, hence the sums: this one is 95, 120, 225, 180. It reaches
// below the dialog's height of 160 because a combo box's height includes its opened list.
constexpr RECT kNameFormatCombo = {95, 120, 95 + 130, 120 + kComboDropHeight};
constexpr RECT kOkButton = {189, 140, 189 + 50, 140 + 14};
constexpr RECT kCancelButton = {243, 140, 243 + 50, 140 + 14};

// Built once at namespace scope, because the constructor hands its address to CDialog and it has
// to outlive each dialog.
const DialogTemplate kTemplate = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 300;
    t.cy = 160;
    t.title = u"データエクスポート";
    return t;
}();

} // namespace

// m_pData is attached in CreateWhereEditor; before that the field reads as empty and SetFieldText
// does nothing.
std::u16string CDataExportDlg::CWhereEdit::GetFieldText()
{
    return m_pData != nullptr ? m_pData->GetAllText().str() : std::u16string();
}

void CDataExportDlg::CWhereEdit::SetFieldText(const std::u16string& text)
{
    if (m_pData != nullptr)
        m_pData->SetText(text);
}

CDataExportDlg::CDataExportDlg() : CDialog(&kTemplate)
{
}

// The window is destroyed here, in the body, while the controls and the text it uses are still
// alive; members go only after the body ends.
CDataExportDlg::~CDataExportDlg()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CDataExportDlg::OnCreateControls()
{
    // Takes the rectangle by value and converts the copy from dialog units to pixels, leaving the
    // layout constants as they are.
    auto mapped = [this](RECT rect) {
        CRect r(rect);
        MapDialogRect(&r);
        return r;
    };
    m_whereLabel.Create(u"Where句(例: where a = 'b')", WS_VISIBLE, mapped(kWhereLabel), this,
                        IDC_DATA_EXPORT_WHERE_LABEL);
    m_nameFormatLabel.Create(u"オブジェクト名の書式", WS_VISIBLE, mapped(kNameFormatLabel), this,
                             kNameFormatLabelId);
    m_nameFormatCombo.Create(WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                             mapped(kNameFormatCombo), this, IDC_DATA_EXPORT_NAME_FORMAT);
    // The order of the entries is their meaning: DDX_CBIndex moves the selected index to and from
    // m_nameFormat, and OnOK compares it with DATA_EXPORT_NAME_QUALIFIED. Reordering them would
    // also change what an index already stored in the profile means.
    m_nameFormatCombo.AddString(u"オブジェクト名");
    m_nameFormatCombo.AddString(u"スキーマ名.オブジェクト名");
    m_okButton.Create(u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, mapped(kOkButton), this,
                      IDOK);
    m_cancelButton.Create(u"キャンセル", WS_VISIBLE | WS_TABSTOP, mapped(kCancelButton), this,
                          IDCANCEL);
}

void CDataExportDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_CBIndex(dx, IDC_DATA_EXPORT_NAME_FORMAT, m_nameFormat);
}

BOOL CDataExportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Needs the label and the combo to exist, since the editor is fitted between them.
    CreateWhereEditor();
    // The stored index replaces whatever m_nameFormat held, with the qualified form as the default
    // when nothing is stored. It must be read before UpdateData(FALSE), which copies the member
    // into the combo.
    m_nameFormat = GetProfileInt(kSection, kNameFormatKey, DATA_EXPORT_NAME_QUALIFIED);
    UpdateData(FALSE);
    // The focus is already in the editor.
    return FALSE;
}

void CDataExportDlg::CreateWhereEditor()
{
    m_whereText.SetUndoUnlimited();
    m_whereText.m_strToken = &g_sql_token;
    m_whereText.m_disp.ResetSelection();
    m_whereText.InsertText(m_where.str());
    // The text the dialog starts with cannot be undone.
    m_whereText.ResetUndo();
    // Attached before Create, so the window has its text from its first message on.
    m_whereEdit.m_pData = &m_whereText;

    CRect client;
    GetClientRect(&client);
    CRect label;
    m_whereLabel.GetWindowRect(&label);
    ScreenToClient(&label);
    CRect combo;
    m_nameFormatCombo.GetWindowRect(&combo);
    ScreenToClient(&combo);
    // Fills the gap between label and combo. With the label's bottom at 30 and the combo's top at
    // 200, the editor runs from 35 to 190, and it keeps 10 pixels from either side of the client
    // area.
    const CRect area(kEditorSide, label.bottom + kEditorBelowLabel, client.right - kEditorSide,
                     combo.top - kEditorAboveCombo);
    m_whereEdit.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, area,
                       this, IDC_DATA_EXPORT_WHERE);
    // A box of the dialog: Enter and Esc press its buttons, Tab moves on, Ctrl+Tab types a tab.
    m_whereEdit.m_dlgCode = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (g_editor_font.IsCreated())
        m_whereEdit.SetFontObject(&g_editor_font);
    ApplyEditorSettings();
    m_whereEdit.SetFocus();
}

void CDataExportDlg::ApplyEditorSettings()
{
    ApplyEditLayoutSettings(&m_whereEdit, &m_whereText);
    // These two bits are always on; each nonzero setting below adds its own. With only SHOW_TAB
    // set, the result is these two and EOPT_SHOWTAB.
    DWORD options = EOPT_FLASHBRACKET | EOPT_CTRLKEYS;
    const std::pair<int, DWORD> kOptional[] = {
        {g_option.SHOW_LINE_FEED, EOPT_SHOWLINEFEED},    {g_option.SHOW_TAB, EOPT_SHOWTAB},
        {g_option.SHOW_ROW_NUM, EOPT_LINENUMBERS},       {g_option.SHOW_COL_NUM, EOPT_RULER},
        {g_option.SHOW_2BYTE_SPACE, EOPT_SHOWWIDESPACE}, {g_option.IME_CARET_COLOR, EOPT_IMECARET}};
    for (const auto& [setting, bit] : kOptional)
        if (setting != 0)
            options |= bit;
    m_whereEdit.SetOptions(options);
    // The slot number is the same index in the options and in the editor, so both must keep one
    // order of colours.
    for (int slot = 0; slot < kEditorColorSlots; ++slot)
        m_whereEdit.SetColor(slot, static_cast<COLORREF>(*g_option.EditorColor(slot)));
    // Done last, once the layout settings, options and colours are all in place.
    m_whereEdit.RecalcLayout(FALSE);
}

void CDataExportDlg::OnOK()
{
    // When the exchange fails the dialog stays open, and neither m_where nor the profile has been
    // changed.
    if (!UpdateData(TRUE))
        return;
    m_where = m_whereText.GetAllText();
    // Only the name form is remembered in the profile, and only on OK; the WHERE text stays in
    // m_where.
    WriteProfileInt(kSection, kNameFormatKey, m_nameFormat);
    // Turns the combo index into a plain 1 or 0, so that code using the result need not know the
    // order of the entries.
    m_qualify = m_nameFormat == DATA_EXPORT_NAME_QUALIFIED ? 1 : 0;
    EndDialog(IDOK);
}
