// The options sheet: its pages in their tab order.
#include "app/option_sheet.h"

// Shows the caller's option pages as one property sheet, passing their addresses, not copies, to
// the base class.
COptionSheet::COptionSheet(OptionPages* pages, CWnd* parent)
    : CPropertySheet(u"オプション", parent, 0), m_pages(pages)
{
}

INT_PTR COptionSheet::DoModal()
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // A second run finds the pages already added and does not duplicate the tabs.
    if (GetPageCount() == 0) {
        CPropertyPage* const order[] = {
            &m_pages->editor, &m_pages->editor2, &m_pages->grid,  &m_pages->func,
            &m_pages->func2,  &m_pages->func3,   &m_pages->setup, &m_pages->setup2,
        };
        for (CPropertyPage* page : order)
            AddPage(page);
    }
    return CPropertySheet::DoModal();
}
