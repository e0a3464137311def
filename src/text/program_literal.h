// Conversion of SQL text to and from the string literals of program sources (C, C with _T(),
// Java, Perl, Visual Basic, PL/SQL), to Perl DBI code and to and from HTML text. The SQL
// editor's conversion commands hand over whole rows joined by LF and replace them with the
// result. Pure functions of their arguments; any thread.
#pragma once

#include "platform/base/win_types.h"

#include <string>
#include <string_view>
#include <vector>

class CStrToken;

enum class ProgramLiteral { kC, kCUnicode, kJava, kPerl, kVb, kPlsql, kHtml };

struct ProgramLiteralSettings {
    std::u16string sql_stmt_str; // the Visual Basic string variable
    std::u16string vb_cr_lf_str; // the Visual Basic line-break expression, may be empty
};

// SQL rows to literal rows. Java and Perl turn named binds into "?" first; token is the SQL
// tokenizer that finds binds, literals and comments.
std::u16string literal_from_sql(ProgramLiteral kind, std::u16string_view sql,
                                const ProgramLiteralSettings& settings, CStrToken& token);
// Literal rows back to SQL. Java and Perl number their "?" binds ":X0", ":X1" and so on;
// C reads both C forms.
std::u16string literal_to_sql(ProgramLiteral kind, std::u16string_view text,
                              const ProgramLiteralSettings& settings, CStrToken& token);

// The binds of a statement: "?" and named binds outside literals and comments.
int literal_count_binds(std::u16string_view sql, CStrToken& token);

// Perl DBI code that prepares, binds, executes and fetches the query sql; columns holds the
// select list's names in order, or is null when the query could not be described.
std::u16string literal_perl_dbi(std::u16string_view sql, const std::vector<std::u16string>* columns,
                                CStrToken& token);
