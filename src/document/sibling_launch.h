// The launch of the sibling grid program for a query: the checks of the statement (a plain
// single-table SELECT without bind variables), its parts (table, alias, WHERE/ORDER text and the
// select list), the condition file the sibling reads and the argument list it is started with
// (never a shell command line). The program's version test and its start go through one seam
// that tests replace. Stateless but for the seam; the UI thread uses it.
#pragma once

#include "platform/base/win_types.h"

#include <functional>
#include <string>
#include <vector>

struct oci_table_def;

inline constexpr WCHAR kSiblingCondFileName[] = u"tmp_brelmoor.brm";

// What the launch needs of the sibling program and the system; each member empty means the
// real one.
struct SiblingProgram {
    // Whether the sibling beside the program has at least version 5.0.build.revision.
    std::function<bool(int build, int revision)> reaches;
    // Starts arguments[0] with the rest as its arguments in folder; false with errno in *error.
    std::function<bool(const std::vector<std::u16string>& arguments, const WCHAR* folder,
                       int* error)>
        start;
    // The program's folder, with a final "/": where the sibling lives.
    std::u16string folder;
};

// Installs a sibling seam and returns the previous one.
SiblingProgram SetSiblingProgram(SiblingProgram program);
// The seam in force, with the real members filled in where it leaves them empty.
SiblingProgram CurrentSiblingProgram();

// 1 when a token outside literals and comments is ":" followed by a character that is not a
// delimiter (nor an ideographic space or punctuation): a bind variable.
int HasBindVariables(const WCHAR* sql);

struct SelectSqlParts {
    std::u16string table;       // as written, owner and quotes included
    std::u16string alias;       // empty when none
    std::u16string whereOrder;  // from the end of the token before WHERE / ORDER to the end
    std::u16string columnStart; // the text after the first token (the select list onwards)
};
// 1 with the parts, or 0 with the refusal's text (ending in "\n") in error.
int ParseSelectSql(const WCHAR* sql, std::u16string& error, SelectSqlParts& parts);

// The column entries of the select list: every column of def for "*", an item with a
// parenthesis followed by " /*READONLY*/", else the named column as def spells it. False with
// error when a name is no column of def or the list runs out before FROM.
bool ReadSelectColumns(const WCHAR* sql, const oci_table_def& def,
                       std::vector<std::u16string>& columns, std::u16string& error);

struct SiblingCondition {
    bool swapRowCol = false;
    std::u16string owner; // empty: the statement names none
    std::u16string table;
    std::u16string alias;
    std::vector<std::u16string> columns;
    std::u16string whereOrder;
};
// The condition file's bytes: code page 932, every line ended by CR LF.
std::string FormatSiblingCondition(const SiblingCondition& condition);

// The sibling's arguments: the program, the condition file, "LOGON=user/password@tns" (with
// ":OCI7" when oci7), and "-FONT=face" when font is not empty.
std::vector<std::u16string>
MakeSiblingArguments(const std::u16string& folder, const std::u16string& condPath,
                     const std::u16string& user, const std::u16string& password,
                     const std::u16string& tns, bool oci7, const std::u16string& font);
