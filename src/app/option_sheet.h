// COptionSheet ("オプション"): the options property sheet with its eight pages in a fixed order
// and no Apply button. OptionPages holds the pages; whoever runs the sheet keeps them beside it
// (the pages outlive the sheet's window) and fills and reads their fields. UI thread only.
#pragma once

#include "app/editor_option_page.h"
#include "app/editor_option_page2.h"
#include "app/func_option_page.h"
#include "app/func_option_page2.h"
#include "app/func_option_page3.h"
#include "app/setup_page.h"
#include "app/setup_page2.h"
#include "document/grid_option_page.h"
#include "platform/ui/property_sheet.h"

struct OptionPages {
    CEditorOptionPage editor;
    CEditorOptionPage2 editor2;
    CGridOptionPage grid;
    CFuncOptionPage func;
    CFuncOptionPage2 func2;
    CFuncOptionPage3 func3;
    CSetupPage setup;
    CSetupPage2 setup2;
};

class COptionSheet : public CPropertySheet {
public:
    // The first tab is shown first; pages must outlive the sheet.
    COptionSheet(OptionPages* pages, CWnd* parent);

    // Adds the pages and runs the sheet; IDOK after OK, else IDCANCEL.
    INT_PTR DoModal() override;

private:
    OptionPages* m_pages;
};
