// Harness: the completion's table-reference scanner. The input (UTF-8) is an editor's SQL text
// with "|" where the caret stands (the first one; the start of the text without one); finding
// the statement around the caret and the aliases in scope there must end, and each alias the
// scanner maps must be text of the statement.
#include <cstdlib>
#include <string>

#include "editor/sql_list_maker.h"
#include "editor/table_ref_scanner.h"
#include "harnesses.h"
#include "oracle/sql_str_token.h"
#include "platform/base/utf8.h"
#include "text/edit_data.h"

int fuzz_table_ref_scan(const uint8_t* data, size_t size)
{
    static const bool tokenizer_ready = (g_sql_token.initSqlToken(), true);
    (void)tokenizer_ready;
    std::u16string text = utf8_to_u16(std::string(reinterpret_cast<const char*>(data), size));
    int row = 0;
    int column = 0;
    if (const size_t mark = text.find(u'|'); mark != std::u16string::npos) {
        for (size_t i = 0; i < mark; ++i) {
            if (text[i] == u'\n') {
                ++row;
                column = 0;
            } else {
                ++column;
            }
        }
        text.erase(mark, 1);
    }
    CEditData editor;
    editor.m_strToken = &g_sql_token;
    if (editor.SetText(text) != 0)
        return 0;
    int changed = 0;
    editor.RecalcCommentState(0, -1, 0, &changed);
    if (row >= editor.GetLineCount())
        return 0;
    editor.SetCaretPos(row, column);
    POINT start;
    POINT end;
    GetStatementRange(&editor, &start, &end);
    TableRefMap aliases;
    TableRefMap names;
    CSqlListMaker::ScanTableReferences(aliases, &editor, start, end, names);
    for (const auto& [alias, reference] : aliases)
        if (alias.IsEmpty() || text.find(alias.str()) == std::u16string::npos)
            std::abort();
    return 0;
}
