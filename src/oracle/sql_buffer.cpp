// The statement splitter: gathers the rows of one statement into the buffer and decides where
// it ends ('/' rows, '@' and '!' lines, tool commands, ';' outside PL/SQL) and what kind it is.
// The statement text is the rows joined with LF exactly as they stand, so an offset the server
// reports in it maps back to a row and column of the editor.
#include "oracle/sql_buffer.h"

#include "oracle/sql_split_scan.h"
#include "oracle/sql_str_token.h"
#include "platform/base/message_box.h"
#include "text/alloc_fail_hook.h"
#include "text/chars.h"
#include "text/edit_data.h"
#include "text/lex_class_cache.h"
#include "text/wstr.h"

#include <climits>
#include <cstring>
#include <new>
#include <string_view>

namespace {

constexpr int kFirstCapacity = 2048;
constexpr int kFirstRequest = 1024;
// Room kept behind the text for the LF, the space after a quoted identifier and the terminator.
constexpr int kSlack = 10;
// Units of the first-word buffer, terminator included.
constexpr int kBufferWordSize = 100;

// Whether the units hold a ";": their bytes are searched, as most rows of a long statement hold
// none and the byte search is the fastest there is.
bool HoldsSemicolon(const WCHAR* text, int len)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const size_t size = static_cast<size_t>(len) * sizeof(WCHAR);
    for (size_t from = 0; from < size;) {
        const void* hit = std::memchr(bytes + from, ';', size - from);
        if (hit == nullptr)
            return false;
        const size_t at = static_cast<size_t>(static_cast<const unsigned char*>(hit) - bytes);
        if (text[at / sizeof(WCHAR)] == u';')
            return true;
        from = at + 1;
    }
    return false;
}

// Whether the statement at the first token is PL/SQL, asked again only when the text that
// could change the answer has grown.
class PlsqlProbe {
public:
    int Check(const WCHAR* buf, int len, int first, CSQLStrToken& token)
    {
        if (m_stable)
            return m_result;
        const WCHAR* text = buf + first;
        if (text[0] == u'<' && text[1] == u'<')
            return CheckLabel(buf, len, first);
        if (m_pending && m_rescan.Run(buf, len, token) < 0)
            return m_result;
        const WCHAR* stop = nullptr;
        m_result = token.scanPlsqlBlock(text, nullptr, nullptr, nullptr, &stop);
        m_stable = stop == nullptr;
        m_pending = !m_stable;
        if (m_pending)
            m_rescan = SqlSkipScan(static_cast<int>(stop - buf), false);
        return m_result;
    }

private:
    // A labelled block: ">>" anywhere after the "<<", searched once over each part of the text.
    int CheckLabel(const WCHAR* buf, int len, int first)
    {
        int from = m_labelFrom < 0 ? first + 2 : m_labelFrom;
        for (int i = from; i < len; ++i) {
            if (buf[i] == 0) {
                m_labelFrom = i;
                return 0;
            }
            bool afterHigh = i > first + 2 && IS_HIGH_SURROGATE(buf[i - 1]);
            if (!afterHigh && buf[i] == u'>' && buf[i + 1] == u'>') {
                m_stable = true;
                m_result = 1;
                return 1;
            }
        }
        m_labelFrom = len - 1 > from ? len - 1 : from;
        return 0;
    }

    bool m_stable = false;
    bool m_pending = false;
    int m_result = 0;
    int m_labelFrom = -1;
    SqlSkipScan m_rescan{0, false};
};

bool IsToolCommand(const WCHAR* word)
{
    std::u16string_view w(word);
    return w == u"DESC" || w == u"DESCRIBE" || w == u"CONNECT" || w == u"DISCONNECT";
}

// Whether an upper-cased first word starts neither a query nor a PL/SQL unit (a plain word
// other than SELECT, WITH, BEGIN, DECLARE, CREATE): the statement is plain SQL whatever follows,
// so the PL/SQL and query checks, which would read the same word again, are not needed.
bool IsPlainSqlWord(const WCHAR* word)
{
    for (const WCHAR* p = word; *p != 0; ++p)
        if ((*p < u'A' || *p > u'Z') && (*p < u'0' || *p > u'9') && *p != u'_')
            return false;
    const std::u16string_view w(word);
    return !w.empty() && w != u"SELECT" && w != u"WITH" && w != u"BEGIN" && w != u"DECLARE" &&
           w != u"CREATE";
}

} // namespace

CSqlBuffer::CSqlBuffer() : m_token(&g_sql_token)
{
}

CSqlBuffer::~CSqlBuffer() = default;

WCHAR* CSqlBuffer::AllocSqlBuf(int units)
{
    if (m_buf && units < m_capacity)
        return m_buf.get();
    long long capacity = m_capacity > 0 ? m_capacity : kFirstCapacity;
    while (capacity <= units)
        capacity *= 2;
    std::unique_ptr<WCHAR[]> grown;
    if (capacity <= INT_MAX && !AllocShouldFail())
        grown.reset(new (std::nothrow) WCHAR[static_cast<size_t>(capacity)]);
    if (!grown) {
        AfxMessageBox(u"メモリが確保できません(error in AllocSqlBuf())");
        m_buf.reset();
        m_capacity = 0;
        m_len = 0;
        m_firstToken = nullptr;
        return nullptr;
    }
    if (m_buf)
        std::memcpy(grown.get(), m_buf.get(), (static_cast<size_t>(m_len) + 1) * sizeof(WCHAR));
    else
        grown[0] = 0;
    m_buf = std::move(grown);
    m_capacity = static_cast<int>(capacity);
    m_firstToken = nullptr;
    return m_buf.get();
}

void CSqlBuffer::FreeSqlBuf()
{
    m_unitsRead = false;
    if (!m_buf)
        return;
    m_buf.reset();
    m_capacity = 0;
    m_len = 0;
    m_firstToken = nullptr;
    m_kind = SQL_KIND_NONE;
}

int CSqlBuffer::GetNextSql(int startRow, CEditData* data)
{
    m_kind = SQL_KIND_SQL;
    if (!m_buf && AllocSqlBuf(kFirstRequest) == nullptr)
        return -1;
    m_len = 0;
    m_buf[0] = 0;
    m_firstToken = nullptr;

    CSQLStrToken& token = *m_token;
    if (!m_unitsRead) {
        m_units.Build(token);
        m_unitsRead = true;
    }
    bool plsql = false;
    bool plainSql = false;
    int first = -1;
    SqlSkipScan firstScan(0, true);
    SqlTermWalk walk;
    PlsqlProbe probe;
    const int count = data->GetLineCount();
    int result = count;
    for (int r = startRow < 0 ? 0 : startRow; r < count; ++r) {
        const WCHAR* row = data->GetLineText(r);
        const int rowLen = data->GetLineLength(r);
        if (rowLen == 1 && row[0] == u'/' && first >= 0) {
            result = r + 1;
            break;
        }
        const bool firstRow = r == (startRow < 0 ? 0 : startRow);
        long long need = static_cast<long long>(m_len) + (firstRow ? 0 : 1) + rowLen;
        if (need + kSlack >= m_capacity) {
            if (need + kSlack > INT_MAX || AllocSqlBuf(static_cast<int>(need + kSlack)) == nullptr)
                return -1;
            if (first >= 0)
                m_firstToken = m_buf.get() + first;
        }
        WCHAR* buf = m_buf.get();
        if (!firstRow)
            buf[m_len++] = kLF;
        std::memcpy(buf + m_len, row, static_cast<size_t>(rowLen) * sizeof(WCHAR));
        m_len += rowLen;
        buf[m_len] = 0;

        if (plsql || rowLen == 0)
            continue;
        if (first < 0) {
            first = firstScan.Run(buf, m_len, token);
            if (first < 0)
                continue;
            m_firstToken = buf + first;
            // The first token never reaches past its own row, so this is decided once.
            if (buf[first] == u'@' || buf[first] == u'!') {
                m_kind = buf[first] == u'@' ? SQL_KIND_SCRIPT : SQL_KIND_COMMAND;
                result = r + 1;
                break;
            }
            WCHAR word[kBufferWordSize];
            if (token.copyToken(m_firstToken, word, sizeof word) != nullptr) {
                wstr_toupper(word);
                if (IsToolCommand(word)) {
                    m_kind = SQL_KIND_COMMAND;
                    result = r + 1;
                    break;
                }
                plainSql = IsPlainSqlWord(word);
            }
        }
        if (!HoldsSemicolon(row, rowLen))
            continue;
        if (!plainSql && probe.Check(buf, m_len, first, token)) {
            plsql = true;
            continue;
        }
        walk.Run(buf, m_len, token, m_units);
        int semicolon = walk.LastSemicolon();
        if (semicolon >= 0) {
            buf[semicolon] = u' ';
            result = r + 1;
            break;
        }
    }

    WCHAR* buf = m_buf.get();
    if ((m_kind == SQL_KIND_SCRIPT || m_kind == SQL_KIND_COMMAND) && m_len > 0 &&
        buf[m_len - 1] == u';')
        buf[--m_len] = 0;
    if (plsql) {
        m_kind = SQL_KIND_PLSQL;
    } else if (m_firstToken != nullptr && !plainSql) {
        if (token.isSelectSql(m_firstToken))
            m_kind = SQL_KIND_QUERY;
        else if (m_kind == SQL_KIND_SQL &&
                 token.isPlsqlBlock(m_firstToken, nullptr, nullptr, nullptr))
            m_kind = SQL_KIND_PLSQL;
    }
    if (m_len > 0 && buf[m_len - 1] == u'"') {
        buf[m_len++] = u' ';
        buf[m_len] = 0;
    }
    return result;
}

int HasSqlTerminator(CEditData* data, int row)
{
    CSQLStrToken& token = g_sql_token;
    const WCHAR* text = data->GetLineText(row);
    const int len = data->GetLineLength(row);
    // Most rows have no semicolon at all: they are not read token by token.
    if (!HoldsSemicolon(text, len))
        return 0;
    CLexClassCache cache;
    for (int i = 0; i < len;) {
        const WCHAR* p = text + i;
        if (*p == u';') {
            int cls = data->GetLexClassAt(row, i, &cache);
            if ((cls == LEX_CODE || cls == LEX_QUOTED) && token.skipBlanks(p + 1) == nullptr)
                return 1;
        }
        int step;
        if (*p == u'\'')
            step = 1;
        else if (token.isQuote(p))
            step = token.getQuotedLength(p, 1);
        else
            step = token.getTokenLen(p);
        i += step > 0 ? step : 1;
    }
    return 0;
}
