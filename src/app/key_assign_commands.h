// The tables of the key-assignment dialog: its command categories in list order, and every
// command it offers with its category (a category lists its commands in table order). The
// short names and descriptions shown are the commands' string resources. Constant data.
#pragma once

#include "platform/base/win_types.h"

struct KeyAssignCategory {
    int id;
    const WCHAR* name;
};

struct KeyAssignCommand {
    int category;
    int command;
};

inline constexpr int kKeyAssignCategoryCount = 11;
inline constexpr int kKeyAssignCommandCount = 235;
extern const KeyAssignCategory g_key_assign_categories[kKeyAssignCategoryCount];
extern const KeyAssignCommand g_key_assign_commands[kKeyAssignCommandCount];
