// CAccelTable: the user's key assignments, {fVirt, key, cmd} entries in the order they were
// added, which the main frame turns into its accelerator tables and menu shortcut texts, the
// key-assignment and shortcut-SQL dialogs edit as copies, and the settings store keeps in the
// section ACCELERATOR. Also the text form of a key ("Ctrl+Shift+F5") and ACCEL_KEY_CODE, under
// which script key bindings are kept. A table belongs to whoever made it; no locks (the start-up
// worker loads the frame's table while the UI thread waits for it).
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/accel.h"

#include <vector>

// A key and its fVirt byte as one number: the key in bits 0-15, fVirt in bits 16-23.
constexpr DWORD ACCEL_KEY_CODE(WORD key, BYTE fVirt)
{
    return static_cast<DWORD>(key) | (static_cast<DWORD>(fVirt) << 16);
}

// fVirt of every entry: a virtual key, no menu flash.
inline constexpr BYTE kAccelBaseVirt = FVIRTKEY | FNOINVERT;

struct KeyName {
    WORD key;
    const WCHAR* name;
};
inline constexpr int kKeyNameCount = 80;
extern const KeyName g_key_name_table[kKeyNameCount];
inline constexpr int kDefaultAccelCount = 79;
extern const ACCEL g_default_accel_table[kDefaultAccelCount];
// The most entries a stored table may claim; a larger ACCEL_CNT is read as this many.
inline constexpr int kMaxStoredAccelEntries = 4096;

class CAccelTable {
public:
    CAccelTable() = default;
    CAccelTable(const CAccelTable&) = delete;
    CAccelTable& operator=(const CAccelTable&) = delete;

    // The section ACCELERATOR: absent count gives the defaults, 0 or less no keys; entries with
    // an absent or zero command, key or fVirt are skipped. Returns 1.
    int Load();
    // Writes the count and every entry; returns 1 (0 when the store refused a write).
    int Save() const;
    int LoadDefaults();
    // 0 when the table cannot grow (its entries stay).
    int Add(WORD cmd, WORD key, BYTE fVirt);
    // The first entry with this key and fVirt; 1 also when none matched.
    int RemoveKey(WORD key, BYTE fVirt);
    int RemoveCommand(WORD cmd);
    // Index of the first entry of cmd at or after start, -1 when none.
    int FindCommand(WORD cmd, int start) const;
    // The key text of the first entry of cmd at or after start; its index + 1, -1 when none
    // (text untouched).
    int GetKeyText(WORD cmd, int start, CString& text) const;
    // All key texts of cmd joined by ", "; 0, or -1 with an empty text when it has none.
    int GetKeyTextList(WORD cmd, CString& text) const;
    // The command of the first entry with the key of the text, -1 when none.
    int FindKey(const WCHAR* keyText) const;
    void Copy(const CAccelTable& other);
    void RemoveAll() { m_entries.clear(); }

    const ACCEL* GetEntries() const { return m_entries.data(); }
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const ACCEL& GetEntry(int index) const { return m_entries[static_cast<size_t>(index)]; }

private:
    std::vector<ACCEL> m_entries;
};

// "Alt+", "Ctrl+", "Shift+" in this order, then the key's name, letter or digit, or the
// layout's character; empty key part when the key gives none.
CString FormatKeyName(WORD key, BOOL alt, BOOL ctrl, BOOL shift);
// The key and fVirt of a key text (modifiers anywhere, the key after the last "+"); 1.
int ParseKeyName(const WCHAR* text, WORD* key, BYTE* fVirt);
// The text of an entry.
CString FormatAccelKey(const ACCEL& entry);
// A command's string split at its first line feed: the short name after it (empty without
// one) and the prompt before it (the whole string without one).
CString GetCommandTipText(UINT cmd);
CString GetCommandPromptText(UINT cmd);
