// Test fixture: a fresh interpreter whose standard output and error port go to strings, with
// message boxes answered and recorded, and a helper that evaluates text and returns what a
// user sees: the printed result in write form, or the error line; Check runs a table of them.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "script/eval.h"
#include "script/ports.h"
#include "script/scm_ctx.h"
#include "support/modal_recorder.h"

class SchemeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Evaluates the text; an error gives its error line (without the line break).
    std::u16string Run(const std::u16string& text);
    // The value of the text's last expression in write form.
    std::u16string Write(scm_cell* cell);

    struct Case {
        const char16_t* text;
        const char16_t* expected;
    };
    // Expects Run(text) == expected for each case, naming the failing text.
    void Check(std::initializer_list<Case> cases);

    scm_ctx* ctx = nullptr;
    std::u16string out;
    std::u16string err;
    ModalRecorder modal;
};
