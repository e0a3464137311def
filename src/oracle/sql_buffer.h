// CSqlBuffer: a document's statement buffer and the one splitter that cuts the text of an
// editor into statements for every way of running SQL; HasSqlTerminator, the row-local test
// the SQL editor uses to find the statement around the caret.
// Ownership: the buffer owns its text; GetSql and GetFirstToken point into it and stay valid
// until the next GetNextSql, AllocSqlBuf or FreeSqlBuf. One thread at a time per buffer.
#pragma once

#include "oracle/sql_split_scan.h"
#include "platform/base/win_types.h"

#include <memory>

class CEditData;
class CSQLStrToken;

inline constexpr int SQL_KIND_SQL = 0;
inline constexpr int SQL_KIND_PLSQL = 1;
inline constexpr int SQL_KIND_QUERY = 2;
inline constexpr int SQL_KIND_COMMAND = 3;
inline constexpr int SQL_KIND_SCRIPT = 4;
inline constexpr int SQL_KIND_NONE = 5;

class CSqlBuffer {
public:
    CSqlBuffer();
    ~CSqlBuffer();
    CSqlBuffer(const CSqlBuffer&) = delete;
    CSqlBuffer& operator=(const CSqlBuffer&) = delete;

    // Makes the buffer hold at least `units` units; null (and a message box) when it cannot.
    WCHAR* AllocSqlBuf(int units);
    void FreeSqlBuf();
    // Gathers the statement that starts at startRow. Returns the row after it, the row count
    // when the text ran out, or -1 when the buffer could not grow.
    int GetNextSql(int startRow, CEditData* data);

    const WCHAR* GetSql() const { return m_buf.get(); }
    int GetSqlLength() const { return m_len; }
    // The statement's first token (after blanks, comments and REM lines), or null.
    const WCHAR* GetFirstToken() const { return m_firstToken; }
    int GetKind() const { return m_kind; }
    int GetCapacity() const { return m_capacity; }

private:
    CSQLStrToken* m_token;
    std::unique_ptr<WCHAR[]> m_buf;
    int m_capacity = 0;
    int m_len = 0;
    const WCHAR* m_firstToken = nullptr;
    int m_kind = SQL_KIND_NONE;
    // The tokenizer's unit classes, read again after each FreeSqlBuf so that a run sees the
    // settings it started with.
    SqlUnitClasses m_units;
    bool m_unitsRead = false;
};

// 1 when the row ends a statement by a semicolon outside comments (one inside a single-quoted
// literal counts when nothing but blanks and comments follows it on the row).
int HasSqlTerminator(CEditData* data, int row);
