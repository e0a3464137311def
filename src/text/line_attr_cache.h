// The line-render cache of a text: the attribute buffers (colour, kind and marks per UTF-16
// unit) of the lines painted last, so that a repaint of an unchanged line skips the colouring.
// Lives in the text's display record; the editor's painter fills and reads it.
// Ownership: owns its slots and buffers; the owning text is not owned. UI thread only.
#pragma once

#include "platform/base/win_types.h"

#include <vector>

class CEditData;
struct CEditLine;

// Kinds of an attribute entry
inline constexpr BYTE ATTR_TEXT = 0;
inline constexpr BYTE ATTR_TAB = 1;
inline constexpr BYTE ATTR_WIDESPACE = 2;
inline constexpr BYTE ATTR_EOL = 3;
inline constexpr BYTE ATTR_SPACE = 4;
// Flags of an attribute entry
inline constexpr BYTE ATTR_SELECTED = 1;
inline constexpr BYTE ATTR_SEARCHHIT = 2;
inline constexpr BYTE ATTR_LINK = 4;
inline constexpr BYTE ATTR_BRACKET = 8;

struct CLineAttr {
    COLORREF color;
    BYTE kind;
    BYTE flags;
};

struct CLineAttrEntry {
    std::vector<CLineAttr> m_attrs; // its size is the capacity in entries
    const CEditLine* m_line = nullptr;
    int m_index = -1;
    int m_length = -1;
};

class CLineAttrCache {
public:
    explicit CLineAttrCache(int slot_count = 1) : m_slots(static_cast<std::size_t>(slot_count)) {}

    CEditData* m_owner = nullptr;

    // The valid slot of the line, or null.
    CLineAttrEntry* Lookup(int line);
    // The line's slot, emptied for the line's length + 1 entries; null without an owner.
    CLineAttrEntry* Prepare(int line);
    void Invalidate();

private:
    std::vector<CLineAttrEntry> m_slots;
};
