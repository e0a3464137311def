// Finding a statement's bind variables, checking them against the declared ones and printing
// the values bound.
#include "document/bind_check.h"

#include "document/exec_worker_link.h"
#include "document/view_hints.h"
#include "oracle/oci_result.h"
#include "oracle/sql_buffer.h"
#include "oracle/sql_str_token.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "settings/option_data.h"
#include "text/wstr.h"

#include <algorithm>

namespace {

constexpr int kCheckNameChars = 2048;

// A colon followed by this character starts no variable.
bool EndsBindPrefix(WCHAR c)
{
    // Besides the end of the text and the tokenizer's delimiters, the full-width space, comma and
    // full stop forms of Japanese text also rule out a variable.
    return c == 0 || g_sql_token.isDelimiter(c) || c == 0x3000 || c == 0x3001 || c == 0x3002 ||
           c == 0xFF0C || c == 0xFF0E;
}

// Takes its argument by value, so the caller keeps the name as it was written while the copy
// serves as the comparison key.
std::u16string Upper(std::u16string text)
{
    wstr_toupper(text.data());
    return text;
}

// Moves row and column over the text from one pointer to another. Columns count characters, not
// UTF-16 units, so a surrogate pair adds one; from "ab", a line feed and "c" up to the "c" gives
// row 1, column 0.
void Advance(const WCHAR* from, const WCHAR* to, int* row, int* column)
{
    for (const WCHAR* q = from; q < to; q += wstr_char_units(q)) {
        if (*q == u'\n') {
            ++*row;
            *column = 0;
        } else {
            ++*column;
        }
    }
}

} // namespace

std::vector<StatementBindVar> FindStatementBindVars(const WCHAR* statement, int maxChars)
{
    std::vector<StatementBindVar> vars;
    int row = 0;
    int column = 0;
    // The place row and column were last measured at. Each variable advances from here rather than
    // from the start, so the text is measured only once.
    const WCHAR* at = statement;
    for (const WCHAR* p = statement; p != nullptr && *p != 0;) {
        const WCHAR* token = g_sql_token.skipBlanks(p);
        if (token == nullptr || *token == 0)
            break;
        // A quoted stretch is stepped over as one token, so a colon inside it never comes up as
        // the start of a token.
        int length = g_sql_token.isQuote(token) ? g_sql_token.getQuotedLength(token, 0)
                                                : g_sql_token.getTokenLen(token);
        // At least one unit must be consumed, or p would stay in place and the loop would not end.
        if (length <= 0)
            length = 1;
        if (*token == u':' && !EndsBindPrefix(token[1])) {
            Advance(at, token, &row, &column);
            at = token;
            // The token's length and maxChars both count the colon: ":emp" has length 4 and leaves
            // a name of 3 units.
            int nameLength = std::min(length, maxChars) - 1;
            // The name starts at token + 1, so token[nameLength] is its last unit. A high
            // surrogate there has lost its other half to the cut and is dropped too.
            if (nameLength > 0 && IS_HIGH_SURROGATE(token[nameLength]))
                --nameLength;
            std::u16string name(token + 1, static_cast<size_t>(nameLength));
            const std::u16string key = Upper(name);
            bool seen = false;
            for (const StatementBindVar& var : vars)
                seen = seen || Upper(var.name) == key;
            if (!seen)
                vars.push_back({std::move(name), row, column});
        }
        p = token + length;
    }
    return vars;
}

int CheckBindParams(int kind, const WCHAR* statement, const exec_bind_map* binds)
{
    // Every bind variable starts with a colon; most statements of a script have none.
    if (g_option.CHECK_BIND_PARAMS == 0 || wstr_chr(statement, u':') == nullptr)
        return 0;
    if (kind == SQL_KIND_PLSQL) {
        // Only an anonymous block goes on to the check. The :NEW and :OLD of a trigger body would
        // otherwise be reported as undeclared variables.
        WCHAR type[kSqlObjectTypeSize] = {};
        g_sql_token.isPlsqlBlock(statement, type, nullptr, nullptr);
        if (std::u16string_view(type) != u"PL/SQL BLOCK")
            return 0;
    }
    for (const StatementBindVar& var : FindStatementBindVars(statement, kCheckNameChars)) {
        // A null map declares nothing, so the first variable found is then the one reported.
        if (binds != nullptr && binds->count(Upper(var.name)) > 0)
            continue;
        // Positions are 0-based until here: in "select :x" the colon is at row 0, column 7, and is
        // reported as [row:1,col:8]. The loop stops at the first missing variable.
        wfmt_snprintf(g_msg_buf, kMsgBufSize,
                      u"[row:%d,col:%d] バインド変数\"%s\"が宣言されていません。", var.row + 1,
                      var.column + 1, var.name.c_str());
        return ORARC_BAD_ARGUMENT;
    }
    return 0;
}

void PrintBindParams(ExecWorkerLink* link, const exec_bind_map& binds)
{
    // Without variables not even the two frame lines are printed.
    if (binds.empty())
        return;
    link->UpdateViews(HINT_OUTPUT_APPEND,
                      HintText(u"--------------- バインド変数 ---------------\n"));
    for (const auto& [name, value] : binds)
        link->UpdateViews(HINT_OUTPUT_APPEND,
                          HintText(wfmt_format(u"%s = %s\n", name.c_str(), value.c_str()).c_str()));
    link->UpdateViews(HINT_OUTPUT_APPEND,
                      HintText(u"--------------------------------------------\n"));
}
