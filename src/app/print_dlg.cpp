// The print settings dialog: its controls, the PRINT section, the printers with their driver
// settings, and the lines-and-columns figure from the print layout of the edit printing.
#include "app/print_dlg.h"

#include "controls/edit/edit_print.h"
#include "platform/base/last_error.h"
#include "platform/base/message_box.h"
#include "platform/base/profile_store.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dialog_layout.h"

#include <algorithm>
#include <optional>

namespace {

// Runs the print settings dialog from stored profile values to a ready printer context. Opening
// loads the settings, selects a printer and builds its description and then its device context,
// which the lines-and-columns figure is measured on. Changing the printer, its properties, the
// font, a margin or the line-number check recomputes that figure from the members, so edits are
// read back first. OK transfers and clamps the input, stores it in the profile and keeps the
// printer with its driver settings for the next opening in the same run.
constexpr const WCHAR* kPrintSection = u"PRINT";
constexpr const WCHAR* kDefaultFace = u"ＭＳ ゴシック";
// In tenths of a point, so 110 is 11 points.
constexpr int kDefaultFontPoint = 110;
// The one LINE_MODE value for which m_lineLen limits the columns; the others lay out with -1
// instead.
constexpr int kLineModeFixedColumns = 2;
constexpr std::size_t kMaxErrorText = 1000;

// The printer chosen by the last OK of this run, with its driver settings.
struct RememberedPrinter {
    PRINTER_INFO_2 info;
    CString name;
};
// Empty until an OK succeeds in describing the printer; while it is set, its name takes precedence
// over PRINTER_NAME from the profile.
std::optional<RememberedPrinter> g_remembered_printer;

// Ties an edit control to its caption and to the member it fills, so that creating, exchanging,
// reading and clamping the margins all run over one table.
struct MarginControl {
    UINT id;
    const WCHAR* label;
    int CPrintDlg::*member;
};

// The order decides the position on screen and which m_spaceEdits element is used;
// OnCreateControls walks exactly four entries.
const MarginControl kMargins[] = {
    {IDC_PRINT_SPACE_LEFT, u"左", &CPrintDlg::m_spaceLeft},
    {IDC_PRINT_SPACE_RIGHT, u"右", &CPrintDlg::m_spaceRight},
    {IDC_PRINT_SPACE_TOP, u"上", &CPrintDlg::m_spaceTop},
    {IDC_PRINT_SPACE_BOTTOM, u"下", &CPrintDlg::m_spaceBottom},
};

struct CheckControl {
    UINT id;
    const WCHAR* text;
    int CPrintDlg::*member;
};

// Also four entries in screen order, matched by index with m_checks.
const CheckControl kPrintChecks[] = {
    {IDC_PRINT_TITLE, u"ファイル名を出力する", &CPrintDlg::m_printTitle},
    {IDC_PRINT_PAGE, u"ページ番号を出力する", &CPrintDlg::m_printPage},
    {IDC_PRINT_ROW_NUM, u"行番号を出力する", &CPrintDlg::m_printRowNum},
    {IDC_PRINT_DATE, u"日時を出力する", &CPrintDlg::m_printDate},
};

bool IsMarginId(UINT id)
{
    return std::any_of(std::begin(kMargins), std::end(kMargins),
                       [id](const MarginControl& m) { return m.id == id; });
}

} // namespace

// Reads the thread's last error before doing anything else, so call it straight after the failed
// call, before another one can replace the code. Without an owner the box has no parent window.
void ShowLastErrorBox(CWnd* owner)
{
    std::u16string text = SystemErrorText(GetLastError());
    if (text.size() > kMaxErrorText)
        text.resize(kMaxErrorText);
    MessageBox(owner != nullptr ? owner->GetSafeHwnd() : nullptr, text.c_str(), u"Error",
               MB_OK | MB_ICONWARNING);
}

void ForgetPrintDlgPrinter()
{
    g_remembered_printer.reset();
}

// Fetches the printer's own description first, then lets the driver merge the given settings into
// its pDevMode. Without DM_IN_PROMPT no driver dialog appears. The second call is skipped when the
// first fails, and both failures end in the same error box.
std::unique_ptr<PRINTER_INFO_2> DescribePrinterWithSettings(CWnd* owner, const CString& name,
                                                            const DEVMODE& settings)
{
    auto info = std::make_unique<PRINTER_INFO_2>();
    if (!GetPrinterInfo(name, info.get()) ||
        DocumentProperties(owner, name, &info->pDevMode, &settings, DM_IN_BUFFER | DM_OUT_BUFFER) !=
            IDOK) {
        ShowLastErrorBox(owner);
        return nullptr;
    }
    return info;
}

CPrintDlg::CPrintDlg()
{
    m_dialogTemplate.title = u"印刷";
    m_template = &m_dialogTemplate;
}

// The window must go while the control members and this class's overrides still exist; by the time
// the base destructor runs, both are gone.
CPrintDlg::~CPrintDlg()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CPrintDlg::OnCreateControls()
{
    const CRect none(0, 0, 1, 1);
    DialogLayout layout(this);
    // Creates a caption and hands it to the layout: a group box is a button style and needs
    // CButton, while any other style value gives plain static text. m_labels keeps the objects
    // alive as long as the dialog.
    auto label = [&](const WCHAR* text, DWORD style, int row, int column, int rowSpan,
                     int columnSpan) {
        auto control = std::make_unique<CButton>();
        if (style == BS_GROUPBOX) {
            control->Create(text, WS_VISIBLE | BS_GROUPBOX, none, this, static_cast<UINT>(-1));
            layout.Add(control.get(), row, column, rowSpan, columnSpan);
            m_labels.push_back(std::move(control));
            return;
        }
        auto still = std::make_unique<CStatic>();
        still->Create(text, WS_VISIBLE, none, this, static_cast<UINT>(-1));
        layout.Add(still.get(), row, column, rowSpan, columnSpan);
        m_labels.push_back(std::move(still));
    };
    constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;

    label(u"プリンタ", BS_GROUPBOX, 0, 0, 2, 5);
    m_printerList.Create(kTab | CBS_DROPDOWNLIST, none, this, IDC_PRINT_PRINTER);
    layout.Add(&m_printerList, 1, 1, 1, 3);
    m_propertyButton.Create(u"プロパティ...", kTab, none, this, IDC_PRINT_PROPERTY);
    layout.Add(&m_propertyButton, 1, 4);

    label(u"余白(mm: 0～50)", BS_GROUPBOX, 2, 0, 3, 5);
    // Two margins to a row, each a caption with its edit to the right. For i = 3 the row is 3 + 1
    // = 4, the caption is in column 1 + 2 = 3 and the edit in column 4.
    for (int i = 0; i < 4; ++i) {
        const int row = 3 + i / 2;
        const int column = 1 + (i % 2) * 2;
        label(kMargins[i].label, 0, row, column, 1, 1);
        m_spaceEdits[i].Create(kTab | WS_BORDER | ES_AUTOHSCROLL, none, this, kMargins[i].id);
        layout.Add(&m_spaceEdits[i], row, column + 1);
    }

    // Two checks to a row, each two columns wide: i = 2 lands in row 6, column 1.
    for (int i = 0; i < 4; ++i) {
        m_checks[i].Create(kPrintChecks[i].text, kTab | BS_AUTOCHECKBOX, none, this,
                           kPrintChecks[i].id);
        layout.Add(&m_checks[i], 5 + i / 2, 1 + (i % 2) * 2, 1, 2);
    }

    label(u"１ページに出力できる文字数", 0, 7, 1, 1, 2);
    m_rowCol.Create(u"", WS_VISIBLE, none, this, IDC_PRINT_ROW_COL);
    layout.Add(&m_rowCol, 7, 3, 1, 2);

    label(u"フォント", BS_GROUPBOX, 8, 0, 3, 5);
    label(u"フォント名", 0, 9, 1, 1, 1);
    m_fontName.Create(u"", WS_VISIBLE, none, this, IDC_PRINT_FONT_NAME);
    layout.Add(&m_fontName, 9, 2, 1, 2);
    m_fontButton.Create(u"設定", kTab, none, this, IDC_PRINT_FONT_BUTTON);
    layout.Add(&m_fontButton, 9, 4);
    label(u"サイズ", 0, 10, 1, 1, 1);
    m_fontSize.Create(u"", WS_VISIBLE, none, this, IDC_PRINT_FONT_SIZE);
    layout.Add(&m_fontSize, 10, 2, 1, 2);

    m_okButton.Create(u"OK", kTab | BS_DEFPUSHBUTTON, none, this, IDOK);
    m_cancelButton.Create(u"キャンセル", kTab, none, this, IDCANCEL);
    layout.AddButtons({&m_okButton, &m_cancelButton});
    layout.StretchColumn(2);
    layout.Apply();
}

// Runs in both directions. Margins pass through without a range check, which is why OnOK clamps
// afterwards. The font texts are exchanged too, so on OK m_fontFace is taken back from its
// control.
void CPrintDlg::DoDataExchange(CDataExchange* dx)
{
    for (const MarginControl& margin : kMargins)
        DDX_Text(dx, static_cast<int>(margin.id), this->*margin.member);
    for (const CheckControl& check : kPrintChecks)
        DDX_Check(dx, static_cast<int>(check.id), this->*check.member);
    DDX_Text(dx, IDC_PRINT_ROW_COL, m_rowColText);
    DDX_Text(dx, IDC_PRINT_FONT_NAME, m_fontFace);
    DDX_Text(dx, IDC_PRINT_FONT_SIZE, m_fontSizeText);
}

void CPrintDlg::LoadSettings()
{
    m_spaceTop = GetProfileInt(kPrintSection, u"SPACE_TOP", 20);
    m_spaceBottom = GetProfileInt(kPrintSection, u"SPACE_BOTTOM", 15);
    m_spaceLeft = GetProfileInt(kPrintSection, u"SPACE_LEFT", 15);
    m_spaceRight = GetProfileInt(kPrintSection, u"SPACE_RIGHT", 15);
    m_printTitle = GetProfileInt(kPrintSection, u"PRINT_TITLE", 1);
    m_printPage = GetProfileInt(kPrintSection, u"PRINT_PAGE", 0);
    m_printRowNum = GetProfileInt(kPrintSection, u"PRINT_ROW_NUM", 0);
    m_printDate = GetProfileInt(kPrintSection, u"PRINT_DATE", 0);
    m_fontFace = GetProfileString(kPrintSection, u"FONT_FACE_NAME", kDefaultFace);
    m_fontPoint = GetProfileInt(kPrintSection, u"FONT_POINT", kDefaultFontPoint);
    m_printerName = GetProfileString(kPrintSection, u"PRINTER_NAME", u"");
    // Whole points only: 110 shows as 11, and 105 would show as 10. m_fontPoint keeps the exact
    // value.
    m_fontSizeText.Format(u"%d", m_fontPoint / 10);
}

// Leaves out PRINTER_NAME, which LoadSettings reads but OnOK writes itself.
void CPrintDlg::SaveSettings()
{
    CProfileBatch batch;
    WriteProfileInt(kPrintSection, u"SPACE_TOP", m_spaceTop);
    WriteProfileInt(kPrintSection, u"SPACE_BOTTOM", m_spaceBottom);
    WriteProfileInt(kPrintSection, u"SPACE_LEFT", m_spaceLeft);
    WriteProfileInt(kPrintSection, u"SPACE_RIGHT", m_spaceRight);
    WriteProfileInt(kPrintSection, u"PRINT_TITLE", m_printTitle);
    WriteProfileInt(kPrintSection, u"PRINT_PAGE", m_printPage);
    WriteProfileInt(kPrintSection, u"PRINT_ROW_NUM", m_printRowNum);
    WriteProfileInt(kPrintSection, u"PRINT_DATE", m_printDate);
    WriteProfileString(kPrintSection, u"FONT_FACE_NAME", m_fontFace);
    WriteProfileInt(kPrintSection, u"FONT_POINT", m_fontPoint);
}

// The printer is chosen in the order remembered, profile, system default. The list is filled and
// selected before the base class call, and the printer is opened after it, so the figure and
// buttons are set last, from the final state.
BOOL CPrintDlg::OnInitDialog()
{
    LoadSettings();
    for (const std::u16string& name : EnumPrinterNames())
        m_printerList.AddString(name.c_str());
    if (g_remembered_printer)
        m_printerName = g_remembered_printer->name;
    else if (m_printerName.IsEmpty())
        m_printerName = CString(GetDefaultPrinterName());
    // A printer that no longer exists is not found, which leaves the list without a selection, no
    // printer opened and OK disabled.
    m_printerList.SetCurSel(m_printerList.FindStringExact(-1, m_printerName));
    CDialog::OnInitDialog();

    if (m_printerList.GetCurSel() >= 0) {
        if (!g_remembered_printer || g_remembered_printer->name != m_printerName) {
            OpenPrinter(m_printerName);
        } else {
            // Opening by name alone would bring back the printer's own defaults; this path
            // restores the driver settings accepted at the last OK.
            m_printerInfo = DescribePrinterWithSettings(this, m_printerName,
                                                        g_remembered_printer->info.pDevMode);
            if (!m_printerInfo) {
                // The error box has already been shown, so the dialog just closes as cancelled.
                EndDialog(IDCANCEL);
                return TRUE;
            }
            CreatePrinterDC();
        }
    }
    ClampMargins();
    UpdateRowColText();
    UpdateButtons();
    return TRUE;
}

// Needs m_printerInfo. The old context is dropped first, so a failure leaves m_pDC null and not a
// context with outdated settings. A context is tied to the DEVMODE it was created with, hence the
// new one after each change of settings.
bool CPrintDlg::CreatePrinterDC()
{
    m_pDC.reset();
    auto dc = std::make_unique<CDC>();
    if (!dc->CreateDC(u"WINSPOOL", m_printerInfo->pPrinterName.c_str(), nullptr,
                      &m_printerInfo->pDevMode)) {
        ShowLastErrorBox(this);
        return false;
    }
    m_pDC = std::move(dc);
    return true;
}

// Replaces description and context together. If the printer cannot be described both end up null;
// if just the context fails, the description stays and m_pDC is null.
void CPrintDlg::OpenPrinter(const CString& name)
{
    m_pDC.reset();
    m_printerInfo = std::make_unique<PRINTER_INFO_2>();
    if (!GetPrinterInfo(name, m_printerInfo.get())) {
        m_printerInfo.reset();
        ShowLastErrorBox(this);
        return;
    }
    CreatePrinterDC();
}

// Used while the person is still typing, so unlike UpdateData it takes each margin separately: one
// emptied field keeps its last value and the others are still read.
void CPrintDlg::ReadMargins()
{
    for (const MarginControl& margin : kMargins) {
        BOOL ok = FALSE;
        const int value = static_cast<int>(GetDlgItemInt(static_cast<int>(margin.id), &ok));
        if (ok)
            this->*margin.member = value;
    }
}

// Brings the members into 0 to 50 and corrects an edit only when its number differs, so a valid
// entry is not rewritten and sends no needless EN_CHANGE.
void CPrintDlg::ClampMargins()
{
    for (const MarginControl& margin : kMargins) {
        int& value = this->*margin.member;
        value = std::clamp(value, kPrintMarginMin, kPrintMarginMax);
        if (m_hWnd != nullptr &&
            static_cast<int>(GetDlgItemInt(static_cast<int>(margin.id))) != value)
            SetDlgItemInt(static_cast<int>(margin.id), static_cast<UINT>(value));
    }
}

// Does a trial setup of the print layout and shows its lines and columns. The text stays empty
// without a context or when the setup returns anything but 0.
void CPrintDlg::UpdateRowColText()
{
    m_rowColText.Empty();
    if (m_pDC) {
        // Holds millimetres in RECT's field order: left, top, right, bottom. Clamped copies are
        // used because a half-typed entry may be out of range: 120 is measured as 50 while the
        // edit still shows 120.
        const RECT margins{std::clamp(m_spaceLeft, kPrintMarginMin, kPrintMarginMax),
                           std::clamp(m_spaceTop, kPrintMarginMin, kPrintMarginMax),
                           std::clamp(m_spaceRight, kPrintMarginMin, kPrintMarginMax),
                           std::clamp(m_spaceBottom, kPrintMarginMin, kPrintMarginMax)};
        EditPrintContext context;
        // Line numbers take up width, so their digits count only when they are printed.
        EditPrintInit(&context, m_pDC.get(), u"", &margins, 0, 0,
                      m_printRowNum ? m_rowNumDigits : 0);
        if (EditPrintSetup(&context, m_fontFace, m_fontPoint,
                           m_lineMode == kLineModeFixedColumns ? m_lineLen : -1, nullptr) == 0)
            m_rowColText.Format(u"%d行, %d列", context.linesPerPage, context.charsPerLine);
    }
    m_rowCol.SetWindowText(m_rowColText);
}

// OK depends on the list selection, whereas the driver's dialog also needs a described printer
// with a working context.
void CPrintDlg::UpdateButtons()
{
    m_okButton.EnableWindow(m_printerList.GetCurSel() >= 0);
    m_propertyButton.EnableWindow(m_printerInfo != nullptr && m_pDC != nullptr);
}

void CPrintDlg::OnProperties()
{
    if (!m_printerInfo)
        return;
    // The driver writes to a separate copy, so cancelling its dialog leaves the settings in use
    // untouched.
    DEVMODE settings;
    const LONG result = DocumentProperties(this, m_printerName, &settings, &m_printerInfo->pDevMode,
                                           DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT);
    // Negative means failure; IDOK and IDCANCEL are both positive.
    if (result < 0) {
        ShowLastErrorBox(this);
        return;
    }
    if (result == IDOK)
        m_printerInfo->pDevMode = settings;
    CreatePrinterDC();
    UpdateRowColText();
    UpdateButtons();
}

void CPrintDlg::OnChooseFont()
{
    LOGFONT lf;
    std::copy_n(m_fontFace.GetString(), std::min<int>(m_fontFace.GetLength(), LF_FACESIZE - 1),
                lf.lfFaceName);
    CFontDialog dialog(&lf, CF_SCREENFONTS | CF_FIXEDPITCHONLY | CF_INITTOLOGFONTSTRUCT, this);
    // The font dialog also counts in tenths of a point, so no conversion is needed.
    dialog.m_cf.iPointSize = m_fontPoint;
    if (dialog.DoModal() != IDOK)
        return;
    m_fontFace = dialog.GetFaceName();
    m_fontPoint = dialog.GetSize();
    m_fontSizeText.Format(u"%d", m_fontPoint / 10);
    // The control must follow the member: OnOK's UpdateData reads the face back from it, and an
    // old text there would undo the choice.
    m_fontName.SetWindowText(m_fontFace);
    m_fontSize.SetWindowText(m_fontSizeText);
    ReadMargins();
    UpdateRowColText();
}

BOOL CPrintDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Description and context of the previous printer are dropped before the new one is opened, so
    // they are null when nothing is selected. The margins are read again because the figure is
    // computed from the members.
    if (id == IDC_PRINT_PRINTER && code == CBN_SELCHANGE) {
        const int selected = m_printerList.GetCurSel();
        m_printerName = selected >= 0 ? CString(m_printerList.GetLBText(selected)) : CString();
        m_printerInfo.reset();
        m_pDC.reset();
        if (selected >= 0)
            OpenPrinter(m_printerName);
        ReadMargins();
        UpdateRowColText();
        UpdateButtons();
        return TRUE;
    }
    if (id == IDC_PRINT_PROPERTY && code == BN_CLICKED) {
        OnProperties();
        return TRUE;
    }
    if (id == IDC_PRINT_FONT_BUTTON && code == BN_CLICKED) {
        OnChooseFont();
        return TRUE;
    }
    // Of the four checks this one alone changes the columns that fit, so it is read at once; the
    // others wait for UpdateData in OnOK.
    if ((IsMarginId(id) && code == EN_CHANGE) || (id == IDC_PRINT_ROW_NUM && code == BN_CLICKED)) {
        ReadMargins();
        m_printRowNum = IsDlgButtonChecked(IDC_PRINT_ROW_NUM) == BST_CHECKED ? 1 : 0;
        UpdateRowColText();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CPrintDlg::OnOK()
{
    // The seam can press OK while it is disabled, and choose a printer without a notice.
    const int selected = m_printerList.GetCurSel();
    if (selected < 0)
        return;
    m_printerName = CString(m_printerList.GetLBText(selected));
    // An already matching description is kept, since opening the printer again would lose the
    // settings made in the properties dialog.
    if (!m_printerInfo || m_printerInfo->pPrinterName != m_printerName.str())
        OpenPrinter(m_printerName);
    // The dialog stays open when the printer cannot be described or an input fails to convert.
    if (!m_printerInfo || !UpdateData(TRUE))
        return;
    ClampMargins();
    // Leaves the caller a width of zero when line numbers are switched off.
    if (!m_printRowNum)
        m_rowNumDigits = 0;
    SaveSettings();
    // Cleared first, so that if the description fails nothing is remembered and the next opening
    // goes by the profile name. The dialog still ends with IDOK in that case.
    g_remembered_printer.reset();
    if (auto info = DescribePrinterWithSettings(this, m_printerName, m_printerInfo->pDevMode))
        g_remembered_printer = RememberedPrinter{*info, m_printerName};
    WriteProfileString(kPrintSection, u"PRINTER_NAME", m_printerName);
    EndDialog(IDOK);
}
