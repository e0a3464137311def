// Read access to the tokenizer's character classes that it keeps protected: the comment-or-
// quote start class and the operator table, which the editor's comment tracking and painter
// need. Header-only; any thread that may read the tokenizer.
#pragma once

#include "text/str_token.h"

struct TokenTables : CStrToken {
    static bool IsLexStart(const CStrToken* token, WCHAR c)
    {
        constexpr auto lexStart = &TokenTables::m_lex_start;
        constexpr auto quotes = &TokenTables::m_quote;
        return c <= 0xFF && ((token->*lexStart)[c] != 0 || (token->*quotes)[c] != 0);
    }
    static bool IsOperator(const CStrToken* token, WCHAR c)
    {
        constexpr auto operators = &TokenTables::m_operator;
        return c <= 0xFF && (token->*operators)[c] != 0;
    }
};
