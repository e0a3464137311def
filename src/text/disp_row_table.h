// The display-row table of a text: for each display row, the index of the row it shows. Built
// by the editor's wrap layout, read by painting and hit testing. Owns its array; the owning
// text's thread only.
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

    // TRUE when the capacity exceeds n (growing it if needed); FALSE when out of memory, the
    // table keeping its contents and capacity.
    BOOL Reserve(int n);
    int Get(int r) const { return m_rows[r]; }
    void Set(int r, int line) { m_rows[r] = line; }
    int GetCapacity() const { return m_capacity; }

private:
    int* m_rows = nullptr;
    int m_capacity = 0;
};
