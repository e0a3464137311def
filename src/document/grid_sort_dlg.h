// CGridSortDlg ("Gridのソート"): up to three sort keys for the query result, each a column and
// an order. The caller presets the key columns (at most kGridSortPresetMax, -1 none); after OK
// the arrays hold the chosen keys in order, without gaps, and the count their number. UI thread.
#pragma once

#include "platform/ui/combo_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"

#include <memory>
#include <vector>

class CGridData;

inline constexpr int kGridSortPresetMax = 5;
inline constexpr UINT IDD_GRID_SORT = 200;
inline constexpr UINT IDC_GRID_SORT_KEY1 = 2317;
inline constexpr UINT IDC_GRID_SORT_KEY2 = 2325;
inline constexpr UINT IDC_GRID_SORT_KEY3 = 2333;
inline constexpr UINT IDC_GRID_SORT_ASC1 = 2321;
inline constexpr UINT IDC_GRID_SORT_DESC1 = 2323;
inline constexpr UINT IDC_GRID_SORT_ASC2 = 2327;
inline constexpr UINT IDC_GRID_SORT_DESC2 = 2331;
inline constexpr UINT IDC_GRID_SORT_ASC3 = 2335;
inline constexpr UINT IDC_GRID_SORT_DESC3 = 2337;

class CGridSortDlg : public CDialog {
public:
    // columns and orders hold at least kGridSortPresetMax entries.
    CGridSortDlg(CGridData* gridData, int* columns, int* orders, int* count);
    ~CGridSortDlg() override;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillColumnCombo(CComboBox& combo, int column);
    void CollectKeys();

    CButton m_okButton;
    CButton m_cancelButton;
    CComboBox m_keyCombo3;
    CComboBox m_keyCombo2;
    CComboBox m_keyCombo1;
    CGridData* m_gridData;
    int* m_columns;
    int* m_orders;
    int* m_count;
    int m_order1 = 0;
    int m_order2 = 0;
    int m_order3 = 0;
    std::vector<std::unique_ptr<CButton>> m_groupControls;
    DialogTemplate m_dialogTemplate;
};
