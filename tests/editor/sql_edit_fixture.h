// Test fixture for the SQL editor control: a control on the SQL tokenizer inside a plain
// parent, holding a text whose "|" marks the caret, with PL/SQL completion on.
#pragma once

#include "editor/sql_edit_ctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class SqlEditCtrlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Loads text into the control with the caret at its last "|" (removed).
    void Make(const std::u16string& text);
    std::u16string Text() const;
    // The rows the PL/SQL scan offers for word, each "name|kind|extra", in list order.
    std::vector<std::u16string> Names(const char16_t* word, BOOL cursorQueries = FALSE);

    CWnd parent;
    CEditData data;
    CSqlEditCtrl edit;
};
