// The SQL text as a coloured HTML fragment (a one-cell table around a <pre>), coloured as the
// editor colours it: keywords, comments and the rest. Every character that means something to
// HTML is written as its entity. Stateless; any thread that owns the text.
#pragma once

#include "platform/base/win_types.h"

#include <string>

class CEditData;
class CStrToken;

struct SqlHtmlColors {
    COLORREF background;
    COLORREF text;
    COLORREF keyword;
    COLORREF comment;
};

std::u16string BuildSqlHtml(const CEditData& text, CStrToken& token, const SqlHtmlColors& colors);
