// The SQL formatter: lays out plain SQL statements and queries (a clause per line, lists broken
// at commas, subqueries indented by tabs, long lines wrapped) by reacting to the tokens in the
// order they come; PL/SQL blocks, tool commands and script calls are copied as they are. Only
// blanks and line ends change: literals, quoted names, comments and hints keep their text and
// their place among the tokens. Used by the SQL editor's format command and its tests.
// Threads: any thread; it reads g_option only in SqlFormatOptionsFromSettings.
#pragma once

#include "platform/base/win_types.h"

#include <string>
#include <string_view>

class CEditData;

struct SqlFormatOptions {
    int comma_before_name = 0; // a select list's commas start the next row
    int word_set_right = 0;    // clause keywords that start a row end in column 6
    int put_semicolon = 1;     // ";" and a line feed after every formatted statement
    int next_line_pos = 78;    // a word that would pass this row length starts a new row
};

// The SQL_LINT settings of g_option.
SqlFormatOptions SqlFormatOptionsFromSettings();

// Formats every statement of text. Each statement ends with a line feed; with put_semicolon 0 a
// statement keeps its own terminator (";" or a "/" row), so statements never run together.
std::u16string format_sql_string(std::u16string_view text, const SqlFormatOptions& options);

// Formats text with the settings of g_option into output at its caret. Always 0.
int format_sql_text(const WCHAR* text, CEditData* output);
