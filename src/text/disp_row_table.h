// The display-row table of a text: for each display row, the index of the row it shows, and for
// each row the display row it starts on. A text whose every row is one display row (no wrapping)
// keeps no arrays at all: both maps are the identity. Built by the editor's wrap layout, read by
// painting and hit testing. Owns its arrays; the owning text's thread only.
#pragma once

#include "platform/base/win_types.h"

inline constexpr int kDispRowTableFirst = 1024;
inline constexpr int kDispRowTableStep = 0x100000;

class CDispRowTable {
public:
    CDispRowTable() = default;
    ~CDispRowTable();
    CDispRowTable(const CDispRowTable&) = delete;
    CDispRowTable& operator=(const CDispRowTable&) = delete;

    // Every row one display row: the arrays are freed.
    void SetIdentity();
    bool IsIdentity() const { return m_identity; }
    // Leaves the identity form: Reserve, then Set and SetFirstRow, give the rows.
    void SetExplicit() { m_identity = false; }

    // Explicit form: TRUE when both capacities exceed n (growing them if needed); FALSE when out
    // of memory, the table keeping its contents and capacities.
    BOOL Reserve(int n);
    // The identity form has no capacity limit.
    int GetCapacity() const { return m_identity ? 0x7FFFFFFF : m_capacity; }
    int Get(int r) const { return m_identity ? r : m_rows[r]; }
    void Set(int r, int line) { m_rows[r] = line; }
    // A row the last layout did not reach (an edit added it since) starts after its rows.
    int GetFirstRow(int line) const
    {
        return m_identity ? line : line < m_laidOutLines ? m_firstRows[line] : m_laidOutRows;
    }
    void SetFirstRow(int line, int r) { m_firstRows[line] = r; }
    // The explicit layout's extent: its rows and the display rows they take.
    void SetLaidOut(int lines, int rows)
    {
        m_laidOutLines = lines;
        m_laidOutRows = rows;
        m_keptLines = lines;
    }
    // Rows from `first` on changed (text, order or display-row count): their first display rows
    // are the layout's to redo.
    void NoteRowsChanged(int first)
    {
        if (first < m_keptLines)
            m_keptLines = first < 0 ? 0 : first;
    }
    // GetFirstRow(line) is still right for every line up to this one, so a layout can start
    // there instead of adding up the display rows of every row before an edit.
    int GetKeptLines() const { return m_keptLines; }

private:
    static BOOL Grow(int** array, int capacity);

    int* m_rows = nullptr;
    int* m_firstRows = nullptr;
    int m_capacity = 0;
    int m_laidOutLines = 0;
    int m_laidOutRows = 0;
    int m_keptLines = 0;
    bool m_identity = true;
};
