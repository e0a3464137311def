// Test fixture for the completion and parameter-hint editors: a fixed-geometry editor with a
// word list for keyword completion, a list maker for the "." trigger and a small hint maker,
// inside a recording parent; typing goes through the window messages a user's keys make.
#pragma once

#include "controls/edit/param_assist_edit_ctrl.h"
#include "edit_ctrl_fixture.h"

#include <string>
#include <vector>

struct TestCandidate {
    std::u16string text;
    std::u16string kind;
};

// Candidates for the partly typed word before the caret (the caret moves to its start).
class WordListMaker : public CCodeAssistListMaker {
public:
    std::vector<TestCandidate> candidates;
    int MakeList(CCodeAssistData* list, CEditData* text) override;
};

// Signatures by routine name (upper case); the routine is the word before the innermost open
// "(" before the caret.
class TestHintMaker : public CParamAssistListMaker {
public:
    std::vector<std::pair<std::u16string, std::vector<std::u16string>>> routines;
    BOOL FindRoutine(CEditData* signatures, CEditData* text, POINT* nameStart,
                     POINT* parenPos) override;
};

class TestAssistEdit : public CParamAssistEditCtrl {
public:
    std::vector<TestCandidate> words;
    BOOL useMaker = FALSE;

    BOOL IsAutoPopupChar(WCHAR ch) override { return ch == u'.'; }
    BOOL UseListMaker() override { return useMaker; }
    void AddCandidates(CCodeAssistData* list, const WCHAR* word) override;

protected:
    std::unique_ptr<CMeasureDC> NewMeasureDC() override;
    void GetFontMetrics(TEXTMETRIC* metrics) override;
};

class CodeAssistTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void Make(TestAssistEdit& ctrl, CEditData& text, const std::u16string& content, int x = 0,
              int y = 0);
    void Make(const std::u16string& content) { Make(edit, data, content); }
    // Types the characters one by one at the caret (the text's end after Make).
    void Type(TestAssistEdit& ctrl, const std::u16string& keys);
    void Type(const std::u16string& keys) { Type(edit, keys); }
    void Key(UINT vk) { edit.SendMessage(WM_KEYDOWN, vk, 0); }
    std::u16string Text(const CEditData& text) const;
    std::u16string Text() const { return Text(data); }
    // Column-0 texts of the rows the popup shows.
    std::vector<std::u16string> Shown(TestAssistEdit& ctrl) const;
    std::vector<std::u16string> Shown() const { return Shown(const_cast<TestAssistEdit&>(edit)); }
    int CursorRow() { return edit.m_popup.GetGridData()->m_cursor.y; }

    RecordingWnd parent;
    CEditData data;
    TestAssistEdit edit;
    WordListMaker maker;
    TestHintMaker hints;
};
