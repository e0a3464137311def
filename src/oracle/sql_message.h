// The result messages of executed statements, indexed by the SQL function code the client
// reports: loaded once at start-up from the data file (lines "code,with-rows,category,text",
// Shift_JIS) into g_sql_messages and read by the statement runners and the execution engine.
// The table owns its texts. Written by the start-up worker before any reader runs; read-only
// afterwards, so any thread may read it.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <memory>

inline constexpr int SQL_MSG_CATEGORY_DDL = 2;
inline constexpr int kSqlMessageCount = 256;

struct SqlMessage {
    int with_rows = 0;             // 1: the text shows the rows processed at its %d
    int category = 0;              // SQL_MSG_CATEGORY_DDL marks DDL
    std::unique_ptr<WCHAR[]> text; // null: no message for this code
};

extern SqlMessage g_sql_messages[kSqlMessageCount];

class SqlMessageCreator {
public:
    // Loads the file into g_sql_messages: 0, or 1 with the reason in g_msg_buf.
    static int InitMessage(const WCHAR* path);
    // The message for a statement of function code `code` that processed `rows` rows, with
    // " Warning(...)" behind it when warning is not null. The file's text is never used as a
    // format: only its first %d takes the count (with-rows entries), and %% stands for %.
    static CString FormatMessage(int code, long long rows, const WCHAR* warning);
    // The entry's category, -1 for a code outside the table.
    static int GetCategory(int code);
};
