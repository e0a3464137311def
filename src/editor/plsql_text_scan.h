// Small tools of the PL/SQL scans over the editor text: an owned compiled pattern, a name made
// into literal pattern text, the caret kept for a scope, a backward search that moves the caret
// onto the previous match, and the index of block keywords the scans walk. UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "text/edit_data.h"
#include "text/regex/regex.h"

#include <memory>
#include <vector>

// text with every character that the pattern language reads as an operator escaped, so that
// the pattern matches text exactly as written.
CString EscapePatternLiteral(const CString& text);

// Puts the caret (and the column the vertical moves aim for) back when the scope ends.
class CaretKeeper {
public:
    explicit CaretKeeper(CEditData* text)
        : m_text(text), m_caret(text->m_caret), m_colMemory(text->m_colMemory)
    {
    }
    ~CaretKeeper()
    {
        m_text->m_caret = m_caret;
        m_text->m_colMemory = m_colMemory;
    }
    CaretKeeper(const CaretKeeper&) = delete;
    CaretKeeper& operator=(const CaretKeeper&) = delete;
    POINT Saved() const { return m_caret; }

private:
    CEditData* m_text;
    POINT m_caret;
    int m_colMemory;
};

// Whether the row holds "/" in its first column and nothing but blanks after it.
bool IsSlashLine(const CEditData* text, int row);

// Moves the caret to the start of the last match that ends before it, searching its row and
// then the rows above; FALSE (caret unchanged) when there is none or the search gave up.
bool SearchBack(CEditData* text, rx_pattern* pattern);

// The block keywords of a PL/SQL text that lie in code (BEGIN, DECLARE, PACKAGE, FUNCTION,
// PROCEDURE, and END but not END IF, END LOOP, END CASE or an END before ")"), and rows holding
// only "/" and blanks (the end of a unit in a script), found a block of rows at a time and kept,
// so that the scans walking backwards over a long text search it once. The text must not
// change while the index lives.
enum PlsqlKeyword : unsigned {
    kKeywordBegin = 1,
    kKeywordDeclare = 2,
    kKeywordPackage = 4,
    kKeywordEnd = 8,
    kKeywordFunction = 16,
    kKeywordProcedure = 32,
    kKeywordSlashLine = 64,
};

class PlsqlKeywordIndex {
public:
    explicit PlsqlKeywordIndex(CEditData* text);
    // Moves the caret to the start of the last keyword of a kind in mask that starts before
    // the caret and ends at or before it; 0 (caret unchanged) when there is none, else the
    // keyword's kind.
    unsigned Previous(unsigned mask);

private:
    struct Match {
        POINT start;
        POINT end;
        unsigned kind;
    };
    // Adds the keywords of rows first to last, which lie before those kept.
    void Load(int first, int last);

    CEditData* m_text;
    // The keywords of rows m_firstRow to the caret's row when the index was made, last first.
    std::vector<Match> m_matches;
    int m_firstRow = -1;
};
