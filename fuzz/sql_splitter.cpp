// Harness: the statement splitter. The input (UTF-8) is an editor's text; cutting it into
// statements must advance at every step, and each statement must be text of the editor.
#include <cstdlib>
#include <string>

#include "harnesses.h"
#include "oracle/sql_buffer.h"
#include "platform/base/utf8.h"
#include "text/edit_data.h"

int fuzz_sql_splitter(const uint8_t* data, size_t size)
{
    std::u16string text = utf8_to_u16(std::string(reinterpret_cast<const char*>(data), size));
    CEditData editor;
    if (editor.SetText(text) != 0)
        return 0;
    CSqlBuffer buffer;
    const int rows = editor.GetLineCount();
    for (int row = 0; row < rows;) {
        int next = buffer.GetNextSql(row, &editor);
        if (next < 0)
            return 0;
        if (next <= row || next > rows)
            std::abort();
        if (buffer.GetSqlLength() < 0 || (buffer.GetSqlLength() > 0 && !buffer.GetSql()))
            std::abort();
        row = next;
    }
    return 0;
}
