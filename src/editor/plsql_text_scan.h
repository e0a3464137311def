// Small tools of the PL/SQL scans over the editor text: an owned compiled pattern, a name made
// into literal pattern text, the caret kept for a scope, and backward searches that move the
// caret onto the previous match (in code only, or anywhere). UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "text/edit_data.h"
#include "text/regex/regex.h"

#include <memory>

struct RxPatternFree {
    void operator()(rx_pattern* pattern) const { rx_free(pattern); }
};
using RxPatternPtr = std::unique_ptr<rx_pattern, RxPatternFree>;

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

// Moves the caret to the start of the last match that ends before it, searching its row and
// then the rows above; FALSE (caret unchanged) when there is none or the search gave up.
bool SearchBack(CEditData* text, rx_pattern* pattern);
// As SearchBack, passing over matches that begin inside a comment or a literal.
bool SearchBackInCode(CEditData* text, rx_pattern* pattern);
