// The SQL editor's conversion commands (SQL to and from program literals, HTML) and its SQL
// formatting command: their id range, their menu popups (shared by the tool menu and the editor's
// context menu) and what each conversion command does. UI thread only.
#pragma once

#include "platform/base/win_types.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/menu.h"
#include "text/program_literal.h"

// The conversion commands' ids run from the first to the last of these, with gaps.
inline constexpr UINT ID_TEXT_CONVERT_FIRST = ID_TEXT_TO_C;
inline constexpr UINT ID_TEXT_CONVERT_LAST = ID_TEXT_FROM_PLSQL;

enum class ConvertDirection { kToLiteral, kToPerlDbi, kToSql };

struct ConvertCommand {
    UINT id;
    ProgramLiteral kind;
    ConvertDirection direction;
};

// The conversion of a command id, or null for an id of the range that is none.
const ConvertCommand* FindConvertCommand(UINT id);

// The popups "テキスト変換" and "テキスト逆変換".
MenuTemplateItem ConvertToLiteralMenu();
MenuTemplateItem ConvertToSqlMenu();
