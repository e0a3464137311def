// An application with the real main frame, child frames and menus around a small test
// document and test views standing in for the SQL editor, grid and result text views. Each
// test gets a private settings store and a fresh application.
#pragma once

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "platform/ui/document.h"
#include "platform/ui/view.h"
#include "platform/ui/win_app.h"
#include "support/profile_sandbox.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class QMenu;

// The menu-bar popup of frame titled title, opened as a person opens it; null when none.
QMenu* OpenFrameMenu(CWnd* frame, const char16_t* title);

// Runs the execute command while it can run (m_canRun).
class CTestSqlDoc : public CDocument {
public:
    bool m_canRun = true;
    int m_executed = 0;

private:
    void OnExecute() { ++m_executed; }
    void OnUpdateExecute(CCmdUI* ui) { ui->Enable(m_canRun); }
    DECLARE_MESSAGE_MAP()
};

// Records the hints it gets.
class CTestPaneView : public CView {
public:
    std::vector<LPARAM> m_hints;
    void OnUpdate(CView*, LPARAM hint, void*) override { m_hints.push_back(hint); }
    bool Heard(LPARAM hint) const;
};
class CTestEditorView : public CTestPaneView {};
class CTestGridView : public CTestPaneView {};
class CTestTextView : public CTestPaneView {};

class CTestFrameApp : public CWinApp {
public:
    CTestFrameApp() : CWinApp(u"Tarnwick") {}
    BOOL InitInstance() override;
    CMainFrame* Frame() const { return static_cast<CMainFrame*>(m_pMainWnd); }
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    CTestSqlDoc* NewDocument();
    static CChildFrame* ChildOf(CDocument* doc);
    // The menu-bar popup titled title, opened as a person opens it.
    QMenu* OpenMenu(const char16_t* title);
    // The text of the menu item whose text starts with prefix; empty when none.
    static std::u16string ItemText(QMenu* menu, const char16_t* prefix);
    void Command(UINT id) { m_frame->SendMessage(WM_COMMAND, id, 0); }

    std::unique_ptr<ProfileSandbox> m_sandbox;
    std::unique_ptr<CTestFrameApp> m_app;
    CMainFrame* m_frame = nullptr;
};
