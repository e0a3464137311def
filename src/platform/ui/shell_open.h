// ShellExecute for links: opens only http, https, ftp and mailto addresses (a bare "www." address
// as http) through the desktop's URL handler, never a command line; anything else is refused.
// The editor's links use it; help documents open through ShellOpenDocument. UI thread only.
#pragma once

#include "platform/base/win_types.h"
#include "platform/ui/messages.h"

#include <functional>
#include <string>

// Results above 32 mean success, as the Windows call answers.
inline constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
inline constexpr INT_PTR SE_ERR_NOASSOC = 31;
inline constexpr INT_PTR kShellOpenOk = 33;

// verb null or "open"; parameters and folder must be empty (a link takes none).
INT_PTR ShellExecute(HWND owner, const WCHAR* verb, const WCHAR* file, const WCHAR* parameters,
                     const WCHAR* folder, int show);

// Opens a document file with the desktop's handler for its type (the path as a file address,
// never a command line); kShellOpenOk, or SE_ERR_NOASSOC also when the desktop has no opener
// (no xdg-open). The test opener receives the address.
INT_PTR ShellOpenDocument(const std::u16string& path);

// The address actually opened for a text, or empty when the text is refused.
std::u16string shell_open_address(std::u16string_view text);

// Test seam: receives each address instead of the desktop; returns whether it opened. Returns
// the previous opener (empty: the desktop's).
using ShellOpener = std::function<bool(const std::u16string& address)>;
ShellOpener shell_open_set_opener(ShellOpener opener);
