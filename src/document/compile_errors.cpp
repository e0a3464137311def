// Reading a unit's errors from the dictionary and mapping their lines, counted from the unit's
// keyword (from its block for a trigger), to the editor.
#include "document/compile_errors.h"

#include "document/view_hints.h"
#include "oracle/main_session.h"
#include "oracle/oci_select.h"
#include "oracle/sql_str_token.h"
#include "oracle/temp_dataset.h"
#include "platform/base/cstring.h"
#include "text/wstr.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

constexpr int kMaxErrorRows = 20;
constexpr int kErrorMsgUnits = 2048;
constexpr long long kMaxLineNumber = 1 << 30;

constexpr const WCHAR* kUserErrors = u"select line, position, text \nfrom user_errors \nwhere name "
                                     u"= :X0 \nand type = :X1 \norder by line, position \n";
constexpr const WCHAR* kAllErrors =
    u"select line, position, text \nfrom all_errors \nwhere name = :X0 \nand owner = :X1 \nand "
    u"type = :X2 \norder by line, position \n";

// Where line 1 of the unit's errors stands in the editor.
struct UnitStart {
    int lineBreaks = 0; // between the statement's first token and the keyword
    int column = 0;     // the keyword's editor column, from 0
};

// A trigger's errors count from its PL/SQL block, which opens with DECLARE when it has
// declarations; other units count from their kind's keyword.
bool IsUnitKeyword(std::u16string_view word, std::u16string_view type)
{
    if (type == u"TRIGGER")
        return word == u"DECLARE" || word == u"BEGIN";
    return word == type.substr(0, type.find(u' '));
}

UnitStart FindUnitStart(const WCHAR* p, int firstColumn, std::u16string_view type)
{
    UnitStart start;
    start.column = firstColumn;
    for (const WCHAR* q = g_sql_token.skipBlankAndComment(p, 0); q != nullptr && *q != 0;) {
        const int length = g_sql_token.getTokenLen(q);
        if (length <= 0)
            break;
        std::u16string word(q, static_cast<size_t>(length));
        wstr_toupper(word.data());
        if (IsUnitKeyword(word, type)) {
            int breaks = 0;
            int column = firstColumn;
            for (const WCHAR* c = p; c < q; c += wstr_char_units(c)) {
                if (*c == u'\n') {
                    ++breaks;
                    column = 0;
                } else {
                    ++column;
                }
            }
            return {breaks, column};
        }
        q = g_sql_token.skipBlankAndComment(q + length, 0);
    }
    return start;
}

// A missing or empty value counts as 0.
int CellInt(const oci_dataset* ds, int row, const WCHAR* name)
{
    const WCHAR* text = oci_get_data_by_name(ds, row, name);
    long long value = 0;
    for (; text != nullptr && *text >= u'0' && *text <= u'9'; ++text)
        value = std::min<long long>(value * 10 + (*text - u'0'), kMaxLineNumber);
    return static_cast<int>(value);
}

} // namespace

void ShowCompileErrors(ExecWorkerLink* link, const WCHAR* p, int row, int column, int rowCount)
{
    WCHAR type[kSqlObjectTypeSize] = {};
    WCHAR owner[kSqlObjectNameSize] = {};
    WCHAR name[kSqlObjectNameSize] = {};
    if (g_sql_token.isPlsqlBlock(p, type, owner, name) == 0 ||
        std::u16string_view(type) == u"PL/SQL BLOCK" || name[0] == 0)
        return;
    TempDataset errors = make_temp_dataset();
    if (!errors)
        return;
    WCHAR msg[kErrorMsgUnits] = {};
    const int rc = owner[0] == 0 ? oci_select(g_session, errors.get(), kUserErrors, kMaxErrorRows,
                                              msg, u"SS", name, type)
                                 : oci_select(g_session, errors.get(), kAllErrors, kMaxErrorRows,
                                              msg, u"SSS", name, owner, type);
    if (rc != ORARC_OK)
        return;
    link->UpdateViews(HINT_OUTPUT_BEGIN, nullptr);
    const UnitStart start = FindUnitStart(p, column, type);
    bool jumped = false;
    for (int i = 0; i < errors->row_cnt && i < kMaxErrorRows; ++i) {
        const int line = CellInt(errors.get(), i, u"LINE");
        const int position = CellInt(errors.get(), i, u"POSITION");
        const int editorRow = row + start.lineBreaks + line;
        const int editorColumn = line == 1 ? start.column + position : position;
        const WCHAR* text = oci_get_data_by_name(errors.get(), i, u"TEXT");
        CString entry;
        entry.Format(u"[row:%d,col:%d] %s\n", editorRow, editorColumn, text ? text : u"");
        link->UpdateViews(HINT_OUTPUT_APPEND, const_cast<WCHAR*>(entry.GetString()));
        // Only a position inside the text is a place to go: never a jump to a wrong row.
        if (!jumped && line > 0 && position > 0 && editorRow <= rowCount) {
            jumped = true;
            link->UpdateViews(HINT_SHOW_ERROR_POS, const_cast<WCHAR*>(entry.GetString()));
        }
    }
}
