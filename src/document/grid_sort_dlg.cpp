// The grid sort dialog.
#include "document/grid_sort_dlg.h"

#include "controls/grid/grid_data.h"
#include "platform/base/message_box.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dialog_layout.h"

namespace {

// Lets the user choose up to three sort columns with an order each, and writes them straight into
// the caller's arrays. OnInitDialog fills the lists from the preset columns; from then on
// CollectKeys rebuilds the arrays and the count, at opening, at each change of column and on OK.
// The caller's data therefore changes while the dialog is open, and is a confirmed choice only
// after OK. The OK button is enabled only while at least one key is chosen.
constexpr DWORD_PTR kNoColumn = static_cast<DWORD_PTR>(-1);

} // namespace

// Only the pointers are kept, so the grid data, both arrays and the count must outlive the dialog.
CGridSortDlg::CGridSortDlg(CGridData* gridData, int* columns, int* orders, int* count)
    : m_gridData(gridData), m_columns(columns), m_orders(orders), m_count(count)
{
    m_dialogTemplate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    m_dialogTemplate.cx = 190;
    m_dialogTemplate.cy = 160;
    m_dialogTemplate.title = u"Gridのソート";
    // The template is a member, so it lasts as long as the dialog that is created from it.
    m_template = &m_dialogTemplate;
}

CGridSortDlg::~CGridSortDlg()
{
    // Destroys the window while the control members are still alive.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CGridSortDlg::OnCreateControls()
{
    // A placeholder size; the layout gives the controls their real places in Apply.
    const CRect none(0, 0, 1, 1);
    DialogLayout layout(this);
    constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;
    struct Key {
        const WCHAR* group;
        CComboBox* combo;
        UINT comboId;
        UINT ascId;
        UINT descId;
    } const keys[] = {
        {u"第１ソートキー", &m_keyCombo1, IDC_GRID_SORT_KEY1, IDC_GRID_SORT_ASC1,
         IDC_GRID_SORT_DESC1},
        {u"第２ソートキー", &m_keyCombo2, IDC_GRID_SORT_KEY2, IDC_GRID_SORT_ASC2,
         IDC_GRID_SORT_DESC2},
        {u"第３ソートキー", &m_keyCombo3, IDC_GRID_SORT_KEY3, IDC_GRID_SORT_ASC3,
         IDC_GRID_SORT_DESC3},
    };
    int row = 0;
    for (const Key& key : keys) {
        // The frame spans two rows: the list on the first, the two order buttons on the second.
        // These buttons have no member of their own, so m_groupControls owns them.
        auto group = std::make_unique<CButton>();
        group->Create(key.group, WS_VISIBLE | BS_GROUPBOX, none, this, static_cast<UINT>(-1));
        layout.Add(group.get(), row, 0, 2, 2);
        m_groupControls.push_back(std::move(group));
        key.combo->Create(kTab | CBS_DROPDOWNLIST, none, this, key.comboId);
        layout.Add(key.combo, row, 0, 1, 2);
        auto ascending = std::make_unique<CButton>();
        // WS_GROUP starts a new radio group, which the descending button joins by not having it.
        // Without it the three keys would share one choice.
        ascending->Create(u"昇順", kTab | WS_GROUP | BS_AUTORADIOBUTTON, none, this, key.ascId);
        layout.Add(ascending.get(), row + 1, 0);
        auto descending = std::make_unique<CButton>();
        descending->Create(u"降順", WS_VISIBLE | BS_AUTORADIOBUTTON, none, this, key.descId);
        layout.Add(descending.get(), row + 1, 1);
        m_groupControls.push_back(std::move(ascending));
        m_groupControls.push_back(std::move(descending));
        row += 2;
    }
    m_okButton.Create(u"OK", kTab | BS_DEFPUSHBUTTON, none, this, IDOK);
    m_cancelButton.Create(u"キャンセル", kTab, none, this, IDCANCEL);
    layout.AddButtons({&m_okButton, &m_cancelButton});
    layout.StretchColumn(1);
    layout.Apply();
}

void CGridSortDlg::DoDataExchange(CDataExchange* dx)
{
    // Each call names the first button of its group: 0 means ascending, 1 descending.
    DDX_Radio(dx, IDC_GRID_SORT_ASC1, m_order1);
    DDX_Radio(dx, IDC_GRID_SORT_ASC2, m_order2);
    DDX_Radio(dx, IDC_GRID_SORT_ASC3, m_order3);
}

BOOL CGridSortDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The presets must be read before CollectKeys overwrites them. Columns {4, -1, 2} select
    // entries in the first and third lists, then become {4, 2} with a count of 2.
    FillColumnCombo(m_keyCombo1, m_columns[0]);
    FillColumnCombo(m_keyCombo2, m_columns[1]);
    FillColumnCombo(m_keyCombo3, m_columns[2]);
    // Every key starts ascending; the caller's orders are not read.
    m_order1 = m_order2 = m_order3 = 0;
    UpdateData(FALSE);
    CollectKeys();
    m_okButton.EnableWindow(*m_count > 0);
    return TRUE;
}

void CGridSortDlg::FillColumnCombo(CComboBox& combo, int column)
{
    // The blank entry stands for no key and stays selected if column matches no grid column, as
    // with -1.
    combo.SetItemData(combo.AddString(u""), kNoColumn);
    combo.SetCurSel(0);
    for (int i = 0; i < m_gridData->GetColCount(); ++i) {
        const int index = combo.AddString(m_gridData->GetColName(i));
        combo.SetItemData(index, static_cast<DWORD_PTR>(i));
        if (i == column)
            combo.SetCurSel(index);
    }
}

void CGridSortDlg::CollectKeys()
{
    UpdateData(TRUE);
    const struct {
        CComboBox* combo;
        int order;
    } keys[] = {{&m_keyCombo1, m_order1}, {&m_keyCombo2, m_order2}, {&m_keyCombo3, m_order3}};
    int count = 0;
    // Blank lists are skipped and later keys move up, so the first *m_count entries have no gaps.
    // Entries beyond that keep their old contents, and a column chosen twice is passed on twice.
    for (const auto& key : keys) {
        const int selected = key.combo->GetCurSel();
        if (selected < 0 || key.combo->GetItemData(selected) == kNoColumn)
            continue;
        m_columns[count] = static_cast<int>(key.combo->GetItemData(selected));
        // The radio index becomes a sign: 1 turns into -1 for descending, anything else into 1 for
        // ascending.
        m_orders[count] = key.order == 1 ? -1 : 1;
        ++count;
    }
    *m_count = count;
}

BOOL CGridSortDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Only the lists are watched, since the order does not affect whether OK is allowed. The new
    // selection is already in place when this notice arrives.
    if (HIWORD(wParam) == CBN_SELCHANGE &&
        (id == IDC_GRID_SORT_KEY1 || id == IDC_GRID_SORT_KEY2 || id == IDC_GRID_SORT_KEY3)) {
        CollectKeys();
        m_okButton.EnableWindow(*m_count > 0);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CGridSortDlg::OnOK()
{
    // Collected again because a click on an order button alone does not update the arrays.
    CollectKeys();
    if (*m_count == 0) {
        AfxMessageBox(u"ソート条件が無効です", MB_OK);
        return;
    }
    CDialog::OnOK();
}
