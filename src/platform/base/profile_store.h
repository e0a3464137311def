// The profile store: the application's settings by section and key, kept either in a Windows
// ini file or in the per-user store that stands in for the registry (one file per registry key
// and application name in $XDG_CONFIG_HOME/tarnwick/, mode 0600). Both keep the platform's
// profile semantics: sections and keys compare without regard to ASCII letter case, a missing
// key yields the default, a null value deletes the key and a null key the whole section. Every
// write replaces its file atomically; a CProfileBatch defers the writes to its end. Any thread
// may call; the calls are serialised. Values come back as copies owned by the caller.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <string>
#include <vector>

// Where the profile operations go, as the application object's two profile members say: with a
// registry key, the per-user store of that key and the application name profileName; without
// one (null or empty), the ini file whose path is profileName.
void profile_set_target(LPCWSTR registryKey, LPCWSTR profileName);
std::u16string profile_registry_key();
std::u16string profile_name();

// Points the per-user store at another folder (a test's temporary one); empty returns to
// user_config_folder().
void profile_set_user_folder(const std::u16string& folder);
// The file of the per-user store for the current registry key and profile name.
std::u16string profile_user_store_path();

// The path of the store the operations go to when a file is there that cannot be read (not a
// regular file, too large, in none of the store's encodings), else empty: such a file is left
// as it is, and nothing is saved in it.
std::u16string profile_unreadable_store();

// An absent key (or an empty value, or an unreadable store) gives the default. A value is read
// as the platform reads an ini number: leading blanks, a sign, "0x" for hexadecimal, digits up
// to the first other character (none: 0), kept to 32 bits.
int GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue);
// A null default gives an empty string.
CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue = nullptr);
// TRUE when the value is stored (inside a batch: taken for the batch's write). FALSE when the
// file cannot be written, an existing file could not be read (it is never replaced blind), or
// the ini file cannot hold the text (a line break anywhere, "]" in a section, "=" in a key, a
// key starting with "[" or ";"). Deleting a key that does not exist fails in the per-user store,
// as in the registry, and succeeds in the ini file.
BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value);
BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value);
// Binary values in the platform's ini form: two letters 'A'..'P' a byte, low half first.
// GetProfileBinary fails (and empties data) for an absent key or a text not in that form.
BOOL GetProfileBinary(LPCWSTR section, LPCWSTR entry, std::vector<BYTE>* data);
BOOL WriteProfileBinary(LPCWSTR section, LPCWSTR entry, const BYTE* data, UINT bytes);

struct profile_entry {
    std::u16string key;
    std::u16string value;
};
// The keys of a section with their values, in stored order; empty when the section is absent.
std::vector<profile_entry> profile_read_section(LPCWSTR section);

// While one exists (they nest), writes stay in memory; the last one to end writes each changed
// file once. Commit writes early and tells whether every file was written.
class CProfileBatch {
public:
    CProfileBatch();
    ~CProfileBatch();
    CProfileBatch(const CProfileBatch&) = delete;
    CProfileBatch& operator=(const CProfileBatch&) = delete;
    BOOL Commit();

private:
    bool m_open = true;
};
