// CPropertySheet and CPropertyPage: a dialog with a row of tabs, one page of controls per tab
// and OK, Cancel and (unless PSH_NOAPPLYNOW) Apply, as large as its largest page. Every page's
// window is made with the sheet; its OnInitDialog fills it when it is first shown. Leaving a
// page runs OnKillActive (reading and validating its data, which may keep the user on it),
// showing it OnSetActive. OK and Apply run OnApply of every page that was shown; a page that
// was never shown keeps its members and is not applied. Apply is enabled while a page is marked
// modified. A sheet taller than the screen keeps to it, and its pages scroll in their area. The
// pages belong to the caller and outlive the sheet's window. UI thread only.
#pragma once

#include "platform/ui/dialog.h"

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class CButton;
class CPropertySheet;
class CTabCtrl;
class QScrollArea;

inline constexpr DWORD PSH_NOAPPLYNOW = 0x80;
inline constexpr UINT AFX_IDC_TAB_CONTROL = 0x3020;

class CPropertyPage : public CDialog {
public:
    // The page's template: its size in dialog units and its tab caption (the title).
    explicit CPropertyPage(const DialogTemplate* pageTemplate = nullptr);

    virtual BOOL OnSetActive();
    // Reads and validates the page (UpdateData); FALSE keeps the user on the page.
    virtual BOOL OnKillActive();
    // OK or Apply: OnOK, then the page is no longer modified. FALSE keeps the sheet open.
    virtual BOOL OnApply();
    virtual void OnReset();
    void SetModified(BOOL changed = TRUE);
    bool IsModified() const { return m_modified; }
    std::u16string GetCaption() const;

protected:
    // A page's OK and Cancel do not end anything: the sheet does.
    void OnOK() override {}
    void OnCancel() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CPropertySheet;
    CPropertySheet* m_sheet = nullptr;
    bool m_modified = false;
    // The window is made with the sheet (its size counts); its OnInitDialog waits for the first
    // show.
    bool m_initialised = false;
    DialogTemplate m_childTemplate;
};

class CPropertySheet : public CDialog {
public:
    explicit CPropertySheet(LPCWSTR caption = u"", CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetActiveIndex() const { return m_active; }
    CPropertyPage* GetActivePage() const { return GetPage(m_active); }
    // Leaves the current page (which may refuse) and shows the other one.
    BOOL SetActivePage(int index);
    CTabCtrl* GetTabControl() const { return m_tabs.get(); }
    // Runs Apply now (what the Apply button does); FALSE when a page refused.
    BOOL ApplyChanges();
    // Whether a page is marked modified: Apply is enabled then.
    void PageModifiedChanged();

    struct {
        DWORD dwFlags = 0;
    } m_psh;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool MakePage(CPropertyPage* page);
    // Sizes the sheet to its largest page and places the tabs, buttons and pages.
    void FitToPages();
    bool ShowPage(int index);
    CRect PageArea() const;
    // Puts the page where pages stand: the page area, or the scrolling view over it.
    void PlacePage(CPropertyPage* page);
    void MakePageView();

    std::u16string m_caption;
    UINT m_startPage;
    std::vector<CPropertyPage*> m_pages;
    int m_active = -1;
    DialogTemplate m_sheetTemplate;
    std::unique_ptr<CTabCtrl> m_tabs;
    std::unique_ptr<CButton> m_ok;
    std::unique_ptr<CButton> m_cancel;
    std::unique_ptr<CButton> m_apply;
    // The view the pages scroll in when the sheet was cut to the screen; it goes with the window.
    QPointer<QScrollArea> m_pageView;
    int m_pageHeight = 0;
};
