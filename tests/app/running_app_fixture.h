// The program itself on a fresh demo database and a private settings store: each test makes a
// new application object and starts it, logged in or with arguments of its own; TearDown
// closes what it started.
#pragma once

#include "app/pevrane_app.h"
#include "support/ocilite_db.h"
#include "support/profile_sandbox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class CGridView;
class CMainFrame;
class CPevraneDoc;

class RunningAppTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Starts the program logged in to the demo database; message boxes on the way get OK.
    void StartLoggedIn();
    // InitInstance with these arguments after the program name.
    BOOL StartWith(std::vector<std::u16string> arguments);
    CPevraneDoc* ActiveDoc() const;
    // The main frame shown and made the active window, as a person meets it on a desktop.
    CMainFrame* ShowFrame();
    // The program ended as a person ends it and started again, logged in, on the same settings
    // and database.
    void Restart();
    // The document's text replaced as the program replaces it, its views laid out again.
    static void SetEditorText(CPevraneDoc* doc, const std::u16string& text);
    // The active document's text replaced by sql and run by the execute command of the frame.
    void RunInEditor(const std::u16string& sql);
    // The active document's first result grid view; null when none.
    CGridView* ActiveGrid() const;

    std::unique_ptr<ProfileSandbox> m_sandbox;
    std::unique_ptr<OciliteDb> m_db;
    std::unique_ptr<CPevraneApp> m_app;
    bool m_started = false;
};
