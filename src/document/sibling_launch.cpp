// The sibling launch's statement checks, condition file and argument list.
#include "document/sibling_launch.h"

#include "oracle/identifier_utils.h"
#include "oracle/oci_type_name.h"
#include "oracle/sql_str_token.h"
#include "platform/base/code_page.h"
#include "platform/base/file_utils.h"
#include "platform/base/process.h"
#include "text/wstr.h"

#include <cerrno>
#include <utility>

namespace {

constexpr WCHAR kSiblingProgramName[] = u"brelmoor.exe";

SiblingProgram g_sibling_program;

struct Token {
    const WCHAR* start = nullptr;
    const WCHAR* end = nullptr;
    explicit operator bool() const { return start != nullptr; }
    std::u16string text() const { return std::u16string(start, end); }
    bool Is(const WCHAR* word) const
    {
        return start != nullptr && wstr_icmp(text().c_str(), word) == 0;
    }
    bool IsChar(WCHAR c) const { return start != nullptr && end == start + 1 && *start == c; }
};

// The next token after blanks and comments: a literal whole, a word up to the next delimiter,
// or one delimiter; empty at the end.
Token NextToken(const WCHAR* text)
{
    CSQLStrToken& tok = g_sql_token;
    const WCHAR* t = text != nullptr ? tok.skipBlankAndComment(text, 0) : nullptr;
    if (t == nullptr || *t == 0)
        return {};
    int len = tok.isQuote(t) ? tok.getQuotedLength(t, 0) : tok.getTokenLen(t);
    if (len <= 0)
        len = 1;
    return {t, t + len};
}

// The end of the parenthesised group opening at open.
const WCHAR* GroupEnd(const WCHAR* open)
{
    int depth = 0;
    const WCHAR* p = open;
    for (Token t = NextToken(p); t; t = NextToken(p)) {
        p = t.end;
        if (t.IsChar(u'('))
            ++depth;
        else if (t.IsChar(u')') && --depth == 0)
            break;
    }
    return p;
}

// The length of the double-quoted name at text (both quotes), or of the rest when unclosed.
size_t QuotedNameLength(const WCHAR* text)
{
    size_t n = 1;
    while (text[n] != 0 && text[n] != u'"')
        ++n;
    return text[n] == u'"' ? n + 1 : n;
}

bool EndsTable(WCHAR c)
{
    return c == 0 || c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\x3000';
}

bool IsWideBindStop(WCHAR c)
{
    return c == u'\x3000' || c == u'\x3001' || c == u'\x3002' || c == u'\xFF0C' || c == u'\xFF0E';
}

// An expression for the condition file: "--" comments cut to their line end, line breaks blank.
std::u16string ReadOnlyEntry(std::u16string item)
{
    for (size_t dash = item.find(u"--"); dash != std::u16string::npos;
         dash = item.find(u"--", dash)) {
        size_t end = dash + 2;
        while (end < item.size() && item[end] != u'\n' && item[end] != u'\r')
            ++end;
        // A "--" with nothing after it on its line is left as it stands.
        if (end == dash + 2) {
            dash = end;
            continue;
        }
        item.erase(dash, end - dash);
    }
    for (WCHAR& c : item)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    return item + u" /*READONLY*/";
}

void AppendLine(std::u16string& out, const std::u16string& line)
{
    out += line;
    out += u"\r\n";
}

bool StartProcess(const std::vector<std::u16string>& arguments, const WCHAR* folder, int* error)
{
    PROCESS_INFORMATION info;
    if (!CreateProcess(arguments, folder, &info)) {
        *error = GetLastProcessError();
        return false;
    }
    CloseHandle(info.hProcess);
    return true;
}

} // namespace

SiblingProgram SetSiblingProgram(SiblingProgram program)
{
    return std::exchange(g_sibling_program, std::move(program));
}

SiblingProgram CurrentSiblingProgram()
{
    SiblingProgram program = g_sibling_program;
    if (!program.reaches)
        program.reaches = check_sibling_version;
    if (!program.start)
        program.start = StartProcess;
    if (program.folder.empty())
        program.folder = GetAppFolder().GetString();
    return program;
}

int HasBindVariables(const WCHAR* sql)
{
    CSQLStrToken& tok = g_sql_token;
    for (Token t = NextToken(sql); t; t = NextToken(t.end)) {
        if (*t.start != u':')
            continue;
        const WCHAR next = t.start[1];
        if (next != 0 && !tok.isDelimiter(next) && !IsWideBindStop(next))
            return 1;
    }
    return 0;
}

int ParseSelectSql(const WCHAR* sql, std::u16string& error, SelectSqlParts& parts)
{
    Token t = NextToken(sql);
    if (t)
        parts.columnStart = t.end;
    int depth = 0;
    for (t = t ? NextToken(t.end) : t; t; t = NextToken(t.end)) {
        if (t.IsChar(u'('))
            ++depth;
        else if (t.IsChar(u')'))
            --depth;
        else if (depth <= 0 && t.Is(u"FROM"))
            break;
    }
    if (!t) {
        error = u"FROM句が見つかりません\n";
        return 0;
    }
    const WCHAR* q = g_sql_token.skipBlankAndComment(t.end, 0);
    if (q == nullptr || *q == 0) {
        error = u"TABLE名が見つかりません\n";
        return 0;
    }
    const WCHAR* end = q;
    if (*q == u'"') {
        end = q + QuotedNameLength(q);
        if (*end == u'.') {
            const Token name = NextToken(end + 1);
            end = name ? name.end : end + 1;
        }
    } else {
        for (; !EndsTable(*end); ++end) {
            if (*end == u',') {
                error = u"FROM句に複数のテーブルがあります\n";
                return 0;
            }
            if (*end == u'.' && end[1] == u'"') {
                end += 1 + QuotedNameLength(end + 1);
                break;
            }
        }
    }
    parts.table.assign(q, end);
    const WCHAR* previousEnd = end;
    for (t = NextToken(end); t; t = NextToken(t.end)) {
        if (t.Is(u"WHERE") || t.Is(u"ORDER")) {
            parts.whereOrder = previousEnd;
            break;
        }
        if (t.IsChar(u',')) {
            error = u"FROM句に複数のテーブルがあります\n";
            return 0;
        }
        if (parts.alias.empty())
            parts.alias = t.text();
        previousEnd = t.end;
    }
    return 1;
}

bool ReadSelectColumns(const WCHAR* sql, const oci_table_def& def,
                       std::vector<std::u16string>& columns, std::u16string& error)
{
    Token first = NextToken(sql);
    const WCHAR* p = first ? first.end : nullptr;
    for (;;) {
        const Token item = NextToken(p);
        if (!item)
            return false;
        const WCHAR* end = item.end;
        const WCHAR* lastPart = item.start;
        bool expression = *item.start == u'(';
        if (expression) {
            end = GroupEnd(item.start);
        } else {
            while (*end == u'.') {
                const Token part = NextToken(end + 1);
                if (!part)
                    break;
                lastPart = part.start;
                end = part.end;
            }
            const Token after = NextToken(end);
            if (after.IsChar(u'(')) {
                end = GroupEnd(after.start);
                expression = true;
            }
        }
        if (expression) {
            columns.push_back(ReadOnlyEntry(std::u16string(item.start, end)));
        } else if (std::u16string(lastPart, end) == u"*") {
            for (int i = 0; i < def.col_cnt; ++i)
                columns.emplace_back(def.cols[i].col.wname);
        } else {
            const CString name =
                normalize_identifier(CString(std::u16string(lastPart, end).c_str()));
            bool found = false;
            for (int i = 0; i < def.col_cnt && !found; ++i)
                found = name == def.cols[i].col.wname;
            if (!found) {
                error = u"カラム名が不正です(" + std::u16string(name.GetString()) + u")\n";
                return false;
            }
            columns.emplace_back(name.GetString());
        }
        // Column aliases and the rest of an expression, up to the next item or FROM.
        int depth = 0;
        for (Token t = NextToken(end);; t = NextToken(t.end)) {
            if (!t)
                return false;
            if (t.IsChar(u'('))
                ++depth;
            else if (t.IsChar(u')'))
                --depth;
            else if (depth <= 0 && t.Is(u"FROM"))
                return true;
            else if (depth <= 0 && t.IsChar(u',')) {
                p = t.end;
                break;
            }
        }
    }
}

std::string FormatSiblingCondition(const SiblingCondition& condition)
{
    std::u16string text;
    AppendLine(text, u"Brelmoor 検索条件設定ファイル");
    AppendLine(text, u"--- DO NOT EDIT THIS FILE ---");
    if (condition.swapRowCol)
        AppendLine(text, u"[SWAP_ROW_COL_MODE]");
    if (!condition.owner.empty()) {
        AppendLine(text, u"[OWNER_NAME]");
        AppendLine(text, condition.owner);
    }
    AppendLine(text, u"[TABLE_NAME]");
    AppendLine(text, condition.table);
    AppendLine(text, u"[ALIAS_NAME]");
    AppendLine(text, condition.alias);
    AppendLine(text, u"[COLUMN_NAME]");
    for (const std::u16string& column : condition.columns)
        AppendLine(text, column);
    AppendLine(text, u"[WHERE]");
    // Every line end of the text becomes CR LF, whatever form it came in.
    std::u16string where;
    for (size_t i = 0; i < condition.whereOrder.size(); ++i) {
        const WCHAR c = condition.whereOrder[i];
        if (c == u'\r' && i + 1 < condition.whereOrder.size() &&
            condition.whereOrder[i + 1] == u'\n')
            continue;
        if (c == u'\n')
            where += u'\r';
        where += c;
    }
    AppendLine(text, where);
    std::string bytes;
    cp_encode(CP_SHIFT_JIS, text.data(), text.size(), true, bytes);
    return bytes;
}

std::vector<std::u16string>
MakeSiblingArguments(const std::u16string& folder, const std::u16string& condPath,
                     const std::u16string& user, const std::u16string& password,
                     const std::u16string& tns, bool oci7, const std::u16string& font)
{
    std::vector<std::u16string> arguments = {folder + kSiblingProgramName, condPath,
                                             u"LOGON=" + user + u"/" + password + u"@" + tns};
    if (oci7)
        arguments.back() += u":OCI7";
    if (!font.empty())
        arguments.push_back(u"-FONT=" + font);
    return arguments;
}
