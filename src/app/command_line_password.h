// Keeping the login password of "-USER=user/password@tns" out of sight: every local user can
// read a process's arguments, so the program blanks the password there as soon as it has read
// it, forgets its own copy after the start-up login, and also takes the password from the
// environment variable TARNWICK_PASSWORD (removed once read). UI thread, at start-up.
#pragma once

#include "platform/base/cstring.h"

#include <string>

class CWinApp;

inline constexpr char kPasswordVariable[] = "TARNWICK_PASSWORD";

// Each "-USER=" argument's password characters become '*' in place (the arguments stay as
// long as they were).
void BlankPasswordInArguments(int argc, char** argv);
// "user/password@tns" without the password: "user@tns" (or "user").
std::u16string WithoutPassword(const std::u16string& connect);
// The password in TARNWICK_PASSWORD, empty when unset; the variable is removed so that no
// program started later inherits it.
CString TakePasswordFromEnvironment();
// The application's copy of its arguments with the "-USER=" password left out.
void ForgetCommandLinePassword(CWinApp* app);
