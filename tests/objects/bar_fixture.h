// The object bars in a small frame against a temporary ocilite database whose SCOTT schema
// holds a few tables, a view, an index, a trigger, a procedure, a package and a synonym; the
// main session is logged in as SCOTT. Each test gets a private settings store and the default
// options.
#pragma once

#include "platform/ui/control_bar.h"
#include "platform/ui/frame_wnd.h"
#include "support/ocilite_db.h"
#include "support/profile_sandbox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class CListCtrl;
class CComboBox;

class CBarHostFrame : public CFrameWnd {
public:
    CStatusBar m_status;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
};

class ObjectBarsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Selects the type in the list bar as a person does, which loads the list.
    void ChooseType(const char16_t* type);
    // Selects the row named name in the object list (which loads the detail bar).
    void SelectObject(const char16_t* name);
    void ChooseDetailTab(int tab);
    // The status bar's message pane.
    std::u16string StatusText() const;

    std::unique_ptr<ProfileSandbox> m_sandbox;
    std::unique_ptr<OciliteDb> m_db;
    CBarHostFrame* m_frame = nullptr;
};

// Every row's texts, column by column.
std::vector<std::vector<std::u16string>> ListRows(const CListCtrl& list);
// Column 0 of every row.
std::vector<std::u16string> ListNames(const CListCtrl& list);
std::vector<std::u16string> ComboItems(const CComboBox& combo);
// Selects the rows with these names (in list order) and no others.
void SelectRows(CListCtrl& list, const std::vector<std::u16string>& names);
