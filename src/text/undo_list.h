// The undo store: the edit history of one text model or one editable grid as a ring of steps,
// each a chain of records. The store knows nothing of what records mean; the owner writes and
// replays them. Records come from g_UndoRecordPool, short texts from g_SmallBlockPool.
// Ownership: the list owns every record in its slots. Threads: the owner's thread only.
#pragma once

#include "platform/base/win_types.h"
#include "text/fixed_block_pool.h"

#include <climits>

inline constexpr int UNDO_INSERT = 1;
inline constexpr int UNDO_BACKSPACE = 2;
inline constexpr int UNDO_DELETE = 3;
inline constexpr int UNDO_CARET = 4;
inline constexpr int UNDO_SWAP_LINES = 5;
// A new order of rows m_row..m_column as one record: the text holds, for each new row, the old
// index relative to m_row as two units (low half first).
inline constexpr int UNDO_ROW_ORDER = 6;
// Every replacement of one ReplaceAll as one record (layout in edit_data_replace_log.cpp).
inline constexpr int UNDO_REPLACE_LOG = 7;

inline constexpr int kUndoUnlimited = INT_MAX;
inline constexpr int kUndoSlotStep = 64;
inline constexpr int kUndoRecordsPerChunk = 128;

struct CUndoRecord {
    int m_id;
    int m_type;
    int m_row;
    int m_column;
    int m_length;   // units in m_text; 1 marks the head of a lazy group
    int m_capacity; // bytes of m_text; 0 = no buffer
    WCHAR* m_text;
    CUndoRecord* m_next;
    CUndoRecord* m_prev;

    // A record with the given id and empty fields, or null when out of memory.
    static CUndoRecord* Create(int id);
    static void Destroy(CUndoRecord* record);

    // n = -1: up to a NUL. 0, or 1 when out of memory (the text is then unchanged).
    int AppendText(const WCHAR* units, int n);
    // Makes room so that appending n more units cannot fail: 0, or 1 when out of memory.
    int ReserveAppend(int n);
    // Ensures at least `bytes` of buffer (0 asks for 32).
    int Reserve(int bytes);
    // Writes a NUL after the text.
    int TerminateText();
};

extern CFixedBlockPool g_UndoRecordPool;

class CUndoList {
public:
    // depth: ring slots (kUndoUnlimited for a full history). Call Init before use.
    explicit CUndoList(int depth) : m_depth(depth) {}
    ~CUndoList() { FreeAll(); }
    CUndoList(const CUndoList&) = delete;
    CUndoList& operator=(const CUndoList&) = delete;

    // Allocates min(depth, 64) slots: 0, or 1 after the out-of-memory box.
    int Init();

    int NewRecord(int type, int force);
    int BeginGroup(int lazy);
    void EndGroup();
    int GrowSlots(int n);
    void FreeSlot(int index);
    void FreeAll();

    // Takes back the record just started when it carries nothing, as if it never was: a step
    // it opened goes away again. Used when the edit it was made for fails.
    void CancelRecord(CUndoRecord* record);

    // The first record of the slot, or null (slots outside the array are empty).
    CUndoRecord* GetSlot(int index) const;
    // Id of the current step; 0 when the current slot is empty.
    int GetCurrentId() const;
    int PrevSlot(int index) const;
    int NextSlot(int index) const;

    int m_curSlot = 0;
    int m_lastId = 0;
    int m_depth;
    int m_allocSlots = 0;
    int m_recType = 0;
    int m_groupDepth = 0;
    CUndoRecord* m_curRecord = nullptr;
    CUndoRecord** m_slots = nullptr;
    // Steps that fell out of the bottom of the ring; a save point taken before a drop can no
    // longer be reached by undoing.
    long m_droppedSteps = 0;
};

// Closes the group it opened on every exit.
class CUndoGroupGuard {
public:
    CUndoGroupGuard(CUndoList* list, int lazy) : m_list(list), m_result(list->BeginGroup(lazy)) {}
    ~CUndoGroupGuard() { Close(); }
    CUndoGroupGuard(const CUndoGroupGuard&) = delete;
    CUndoGroupGuard& operator=(const CUndoGroupGuard&) = delete;

    // BeginGroup's result: 0 or 1 for a plain group, the new step id for a lazy one.
    int GetResult() const { return m_result; }
    void Close()
    {
        if (m_open)
            m_list->EndGroup();
        m_open = false;
    }

private:
    CUndoList* m_list;
    int m_result;
    bool m_open = true;
};

class CStrToken;

// Typing grouping: whether a typed unit continues the open insert record of the previous one,
// by the delimiters of the text's tokenizer.
bool UndoTypingContinues(int recordingType, WCHAR unit, WCHAR lastTyped, const CStrToken& token);
