// The SQL editor's conversion commands (SQL to and from program literals, HTML) and its SQL
// formatting command: their ids, their menu popups (shared by the tool menu and the editor's
// context menu) and what each conversion command does. UI thread only.
#pragma once

#include "platform/base/win_types.h"
#include "platform/ui/menu.h"
#include "text/program_literal.h"

inline constexpr UINT ID_CONVERT_TO_C = 32805;
inline constexpr UINT ID_CONVERT_TO_C_UNICODE = 32806;
inline constexpr UINT ID_CONVERT_TO_JAVA = 32808;
inline constexpr UINT ID_CONVERT_TO_PERL = 32809;
inline constexpr UINT ID_CONVERT_TO_HTML = 32810;
inline constexpr UINT ID_CONVERT_FROM_C = 32811;
inline constexpr UINT ID_CONVERT_FROM_JAVA = 32812;
inline constexpr UINT ID_CONVERT_FROM_PERL = 32813;
inline constexpr UINT ID_CONVERT_FROM_HTML = 32814;
inline constexpr UINT ID_CONVERT_TO_VB = 32815;
inline constexpr UINT ID_CONVERT_FROM_VB = 32816;
inline constexpr UINT ID_CONVERT_TO_PERL_DBI = 32817;
inline constexpr UINT ID_CONVERT_TO_PLSQL = 32818;
inline constexpr UINT ID_CONVERT_FROM_PLSQL = 32819;
inline constexpr UINT ID_CONVERT_FIRST = ID_CONVERT_TO_C;
inline constexpr UINT ID_CONVERT_LAST = ID_CONVERT_FROM_PLSQL;
inline constexpr UINT ID_FORMAT_SQL = 35222;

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
