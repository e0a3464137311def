// CREATE OR REPLACE of stored source (packages, their bodies, procedures, functions, types and
// whatever else all_source holds): our own head, then the stored lines after theirs.
#include "objects/ddl_objects.h"

#include "objects/ddl_clauses.h"
#include "objects/ddl_output.h"
#include "oracle/oci_select.h"
#include "oracle/sql_str_token.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"
#include "settings/option_data.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kSourceFetchRows = 100;
// Tokens are compared on at most this many characters.
constexpr int kTokenMax = 1023;

const WCHAR kSourceQuery[] = u"select text \n"
                             u"from all_source \n"
                             u"where owner = :X0 \n"
                             u"and name = :X1 \n"
                             u"and type = :X2 \n"
                             u"order by line \n";

std::u16string UpperToken(const WCHAR* token, int length)
{
    std::u16string text(token, std::min(length, kTokenMax));
    for (WCHAR& c : text)
        if (c >= u'a' && c <= u'z')
            c = static_cast<WCHAR>(c - u'a' + u'A');
    return text;
}

// The last token of the type text, upper-cased: BODY, PACKAGE, FUNCTION, SOURCE ...
std::u16string HeaderWord(const WCHAR* type)
{
    std::u16string word;
    for (const WCHAR* p = g_sql_token.skipBlanks(type); p != nullptr && *p != 0;) {
        const int length = g_sql_token.getTokenLen(p);
        if (length <= 0)
            break;
        word = UpperToken(p, length);
        p = g_sql_token.skipBlanks(p + length);
    }
    return word;
}

bool IsHeaderBlank(WCHAR c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}

// Whether the text starts with a name followed by a point: the source names its owner itself.
bool NamesItsOwner(std::u16string_view text)
{
    size_t i = 0;
    if (i < text.size() && text[i] == u'"') {
        const size_t close = text.find(u'"', i + 1);
        if (close == std::u16string_view::npos)
            return false;
        i = close + 1;
    } else {
        while (i < text.size() && !IsHeaderBlank(text[i]) && text[i] != u'.' && text[i] != u'(' &&
               text[i] != u';')
            ++i;
        if (i == 0)
            return false;
    }
    while (i < text.size() && IsHeaderBlank(text[i]))
        ++i;
    return i < text.size() && text[i] == u'.';
}

// Older servers have no type identifiers to keep.
const WCHAR kTypeOidQuery[] = u"select type_oid \n"
                              u"from all_types \n"
                              u"where owner = :X0 \n"
                              u"and type_name = :X1 \n";

// Where the name at the start of the text ends, its owner and point included.
size_t NameEnd(std::u16string_view text)
{
    size_t i = 0;
    for (;;) {
        if (i < text.size() && text[i] == u'"') {
            const size_t close = text.find(u'"', i + 1);
            i = close == std::u16string_view::npos ? text.size() : close + 1;
        } else {
            while (i < text.size() && !IsHeaderBlank(text[i]) && text[i] != u'.' &&
                   text[i] != u'(' && text[i] != u';')
                ++i;
        }
        size_t next = i;
        while (next < text.size() && IsHeaderBlank(text[next]))
            ++next;
        if (next >= text.size() || text[next] != u'.')
            return i;
        i = next + 1;
        while (i < text.size() && IsHeaderBlank(text[i]))
            ++i;
    }
}

// A type made again elsewhere keeps its identifier: without it, data and types that refer to
// it by identifier (object tables, REFs, transported data) no longer match.
void PutTypeOid(oci_session* session, const WCHAR* owner, const WCHAR* name, std::u16string* body)
{
    const size_t end = NameEnd(*body);
    size_t next = end;
    while (next < body->size() && IsHeaderBlank((*body)[next]))
        ++next;
    if (UpperToken(body->c_str() + next, 3) == u"OID")
        return;
    TempDataset ds = make_temp_dataset();
    if (!ds || oci_select(session, ds.get(), kTypeOidQuery, kOneRow, g_msg_buf, u"SS", owner,
                          name) != 0)
        return;
    const WCHAR* oid = ddl_cell(ds.get(), 0, u"TYPE_OID");
    if (!ddl_is_empty(oid))
        body->insert(end, u" OID '" + std::u16string(oid) + u"'");
}

} // namespace

SourceStart skip_source_header(const WCHAR* type, const WCHAR* const* lines, int count)
{
    const std::u16string word = HeaderWord(type);
    for (int line = 0; line < count && !word.empty(); ++line) {
        const WCHAR* text = lines[line];
        for (const WCHAR* p = g_sql_token.skipBlanks(text); p != nullptr && *p != 0;) {
            const int length = g_sql_token.getTokenLen(p);
            if (length <= 0)
                break;
            if (UpperToken(p, length) == word) {
                const WCHAR* rest = p + length;
                while (IsHeaderBlank(*rest))
                    ++rest;
                return {line, static_cast<int>(rest - text)};
            }
            p = g_sql_token.skipBlanks(p + length);
        }
    }
    return {0, 0};
}

int create_stored_source(oci_session* session, const WCHAR* owner, const WCHAR* name,
                         const WCHAR* type, CEditData* out)
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ddl_no_memory();
    if (const int r = oci_select(session, ds.get(), kSourceQuery, kSourceFetchRows, g_msg_buf,
                                 u"SSS", owner, name, type);
        r != 0)
        return r;
    if (ds->row_cnt == 0)
        return 0;
    std::vector<const WCHAR*> lines;
    lines.reserve(ds->row_cnt);
    for (int row = 0; row < ds->row_cnt; ++row)
        lines.push_back(oci_get_data(ds.get(), row, 0));
    const SourceStart start = skip_source_header(type, lines.data(), ds->row_cnt);
    std::u16string body = lines[start.line] + start.column;
    for (int row = start.line + 1; row < ds->row_cnt; ++row)
        body += lines[row];
    // Without owners the text is made for another schema of maybe the same database, where the
    // source's identifier is taken.
    if (std::u16string_view(type) == u"TYPE" && g_option.OBJECT_NAME_FORMAT != 0)
        PutTypeOid(session, owner, name, &body);
    ddl_put(out, wfmt_format(u"CREATE OR REPLACE %s ", type));
    // A source that names its owner already (package body scott.pkg) would get it twice.
    if (g_option.OBJECT_NAME_FORMAT == 1 && !NamesItsOwner(body)) {
        ddl_put_name(out, owner);
        ddl_put(out, u".");
    }
    ddl_put(out, body);
    return 0;
}
