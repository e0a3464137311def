// The stored form of saved-connection passwords. This is scrambling, not encryption: it keeps
// a password from being read at a glance in the settings file, and whoever can read that file
// can undo it; the file itself is kept readable by its owner only. Stateless; any thread.
#pragma once

#include "platform/base/cstring.h"

// The stored text of a non-empty plain password: hexadecimal digits, safe in every store.
CString scramble_password(const CString& plain);
// The plain password of a stored text; empty when the text is not in the stored form.
CString unscramble_password(const CString& stored);
// Older stores (ENCODE_VER 1) kept the password as typed.
CString unscramble_password_legacy(const CString& stored);
