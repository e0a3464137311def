// The message table: the loader of the data file and the formatting of one entry. The texts
// are data, so they are never handed to a formatter as a format: the one count is put in here.
#include "oracle/sql_message.h"

#include "platform/base/code_page.h"
#include "platform/base/file.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "text/alloc_fail_hook.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

// An entry without text counts as missing. A new load replaces only the codes its file names; the
// other entries stay.
SqlMessage g_sql_messages[kSqlMessageCount];

namespace {

// The most characters of a line read at once.
constexpr size_t kLineChunk = 255;
constexpr size_t kMessageReadBlock = 65536;

// An ideographic space is not in the set, so it may stand inside a message text.
bool IsScanSpace(WCHAR c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// A decimal integer as "%d" reads one: leading blanks, a sign, digits. False when there are
// no digits or the value does not fit an int.
bool ScanInt(std::u16string_view s, size_t* pos, int* value)
{
    // Works on a local index and writes *pos and *value only on success, so a failed scan leaves
    // both as they were.
    size_t i = *pos;
    while (i < s.size() && IsScanSpace(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    size_t digits = i;
    long long v = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
        v = v * 10 + (s[i++] - u'0');
        // The limit is one above INT_MAX because "-2147483648" still fits. Stopping here also
        // keeps v from overflowing on a long row of digits; a positive 2147483648 is refused
        // below.
        if (v > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (i == digits)
        return false;
    v = negative ? -v : v;
    if (v > INT_MAX || v < INT_MIN)
        return false;
    *value = static_cast<int>(v);
    *pos = i;
    return true;
}

bool Expect(std::u16string_view s, size_t* pos, WCHAR c)
{
    // Blanks are not skipped here: "1, 0" is read because ScanInt passes the blank, but "1 ,0"
    // fails at the comma.
    if (*pos >= s.size() || s[*pos] != c)
        return false;
    ++*pos;
    return true;
}

// Only kNoMemory stops the loading; a skipped line is passed over without a message.
enum class LineResult { kSkipped, kStored, kNoMemory };

LineResult ReadLine(std::u16string_view line)
{
    while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r'))
        line.remove_suffix(1);
    if (line.empty() || line.substr(0, 2) == u"//")
        return LineResult::kSkipped;
    size_t commas = 0;
    for (WCHAR c : line)
        commas += c == u',' ? 1 : 0;
    // More than three commas are allowed, since the text itself may contain some.
    if (commas < 3)
        return LineResult::kSkipped;

    size_t pos = 0;
    int code = 0, withRows = 0, category = 0;
    if (!ScanInt(line, &pos, &code) || !Expect(line, &pos, u',') ||
        !ScanInt(line, &pos, &withRows) || !Expect(line, &pos, u',') ||
        !ScanInt(line, &pos, &category) || !Expect(line, &pos, u','))
        return LineResult::kSkipped;
    while (pos < line.size() && IsScanSpace(line[pos]))
        ++pos;
    // The text ends at the first blank, so "3,1,0,%d rows" stores only "%d" for code 3.
    size_t end = pos;
    while (end < line.size() && !IsScanSpace(line[end]))
        ++end;
    // The code is checked here because it is used as the table index below.
    if (end == pos || code < 0 || code >= kSqlMessageCount)
        return LineResult::kSkipped;

    size_t len = end - pos;
    std::unique_ptr<WCHAR[]> text;
    // When the hook reports a failure, text stays null and takes the same way out as a real lack
    // of memory.
    if (!AllocShouldFail())
        text.reset(new (std::nothrow) WCHAR[len + 1]);
    if (!text)
        return LineResult::kNoMemory;
    std::memcpy(text.get(), line.data() + pos, len * sizeof(WCHAR));
    text[len] = 0;
    // The entry is touched only after the allocation has succeeded. A later line with the same
    // code replaces the earlier one and frees its text.
    SqlMessage& entry = g_sql_messages[code];
    entry.with_rows = withRows;
    entry.category = category;
    entry.text = std::move(text);
    return LineResult::kStored;
}

// The entry's text with %% as % and, when rows is given, the first %d (flags, width and
// length letters allowed) replaced by the count; anything else is kept as written.
std::u16string Substitute(const WCHAR* text, const long long* rows)
{
    std::u16string out;
    // Without a count the replacement counts as done from the start, so a %d stays in the text as
    // written.
    bool used = rows == nullptr;
    for (const WCHAR* p = text; *p;) {
        if (*p != u'%') {
            out += *p++;
            continue;
        }
        if (p[1] == u'%') {
            out += u'%';
            p += 2;
            continue;
        }
        if (!used) {
            wfmt_conversion cv;
            const WCHAR* after = wfmt_parse_conversion(p + 1, cv);
            if ((cv.conv == u'd' || cv.conv == u'i') && cv.width != -2 && cv.precision == -1) {
                // Only the flags that move the digits are honoured.
                int width = cv.width > 0 ? cv.width : 0;
                // With a count of 42, "%-5d" gives "42" and three blanks, "%05d" gives "00042" and
                // "%5d" gives three blanks and "42". Left alignment wins over zeros.
                if (cv.left)
                    wfmt_append<int, long long>(out, u"%-*lld", width, *rows);
                else if (cv.zero)
                    wfmt_append<int, long long>(out, u"%0*lld", width, *rows);
                else
                    wfmt_append<int, long long>(out, u"%*lld", width, *rows);
                used = true;
                p = after;
                continue;
            }
        }
        out += *p++;
    }
    return out;
}

} // namespace

int SqlMessageCreator::InitMessage(const WCHAR* path)
{
    CFile file;
    // On this failure the table is left as it was.
    if (path == nullptr || !file.Open(path, CFile::modeRead | CFile::shareDenyNone)) {
        wfmt_snprintf<const WCHAR*>(g_msg_buf, kMsgBufSize,
                                    u"SqlMessageCreator::InitMessage(): fopen error(%s)",
                                    path ? path : u"");
        return 1;
    }
    std::string bytes;
    char block[kMessageReadBlock];
    for (;;) {
        UINT n = file.Read(block, sizeof block);
        bytes.append(block, n);
        // A short block marks the end of the file. A file of exactly 65536 bytes needs a second
        // read, which returns 0.
        if (n < sizeof block)
            break;
    }
    file.Close();
    std::u16string text;
    // The whole file is decoded at once, because a two-byte character may lie across the border of
    // two blocks.
    cp_decode(CP_SHIFT_JIS, bytes.data(), bytes.size(), true, text);

    std::u16string_view rest(text);
    while (!rest.empty()) {
        size_t lf = rest.find(u'\n');
        size_t take = lf == std::u16string_view::npos ? rest.size() : lf + 1;
        // The rest of a longer line is read as a line of its own: 300 characters come as 255 and
        // 45.
        if (take > kLineChunk)
            take = kLineChunk;
        // Entries stored before the failure stay in the table.
        if (ReadLine(rest.substr(0, take)) == LineResult::kNoMemory) {
            wfmt_snprintf(g_msg_buf, kMsgBufSize,
                          u"SqlMessageCreator::InitMessage(): memory allocate error");
            return 1;
        }
        rest.remove_prefix(take);
    }
    return 0;
}

CString SqlMessageCreator::FormatMessage(int code, long long rows, const WCHAR* warning)
{
    std::u16string out;
    if (code >= 0 && code < kSqlMessageCount && g_sql_messages[code].text) {
        const SqlMessage& entry = g_sql_messages[code];
        // Only a with_rows of exactly 1 passes the count on.
        out = Substitute(entry.text.get(), entry.with_rows == 1 ? &rows : nullptr);
    } else {
        // A code outside the table or without a text still gives a message, which shows the code
        // itself.
        out = wfmt_format<int>(u"SQLが実行されました(ft:%d)", code);
    }
    if (warning != nullptr) {
        out += u" Warning(";
        out += warning;
        out += u")";
    }
    return CString(std::move(out));
}

int SqlMessageCreator::GetCategory(int code)
{
    if (code < 0 || code >= kSqlMessageCount)
        return -1;
    // A code inside the table that has no entry gives the default 0, not -1.
    return g_sql_messages[code].category;
}
