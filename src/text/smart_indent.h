// Automatic indentation for brace languages, run by CEditData::TypeChar: with smart indent a
// typed CR, ":", "{" or "}" re-indents the caret line from the structure of the lines above;
// with copy indent a line break takes the indentation of the line above.
// One instance for the program, bound to the text model of the current call; UI thread only.
#pragma once

#include "platform/base/win_types.h"

class CEditData;

class CSmartIndent {
public:
    // The instance, bound to `data` for this call.
    static CSmartIndent& Get(CEditData* data);
    // CR, ":", "{" and "}"; a unit above 255 never is.
    static bool IsTrigger(WCHAR c);

    // Gives the caret line the indentation of `model`, one TAB more with `deeper`.
    void IndentLike(int model, int mode, int deeper, int strip);
    // The last non-blank code point of the line outside comments; 0 when none.
    unsigned GetLastChar(int line) const;
    // The first code point that is neither space nor TAB; 0 when none.
    unsigned GetFirstChar(int line) const;
    void StripIndent(int line);
    int FindCodeLine(int line) const;
    int FindStatementStart(int line) const;

    void OnReturn();
    void OnColon();
    void OnOpenBrace();
    void OnCloseBrace();

private:
    CSmartIndent();
    static CSmartIndent& Instance();

    bool m_triggers[256] = {};
    CEditData* m_data = nullptr;
};

// The per-character procedure: re-indents after a trigger has been inserted at the caret.
void SmartIndentProc(CEditData* data, WCHAR c);
