// The conversion commands' table and their menu popups.
#include "editor/sql_edit_convert.h"

namespace {

// The table gives each conversion command its literal language and direction, and
// FindConvertCommand looks a menu id up in it. The two popup functions list the same ids on their
// own, so a new conversion needs an entry both here and in a menu. The order may differ between
// them, as it does for HTML and PL/SQL, because the search goes by id.
const ConvertCommand kConvertCommands[] = {
    {ID_TEXT_TO_C, ProgramLiteral::kC, ConvertDirection::kToLiteral},
    {ID_TEXT_TO_C_UNICODE, ProgramLiteral::kCUnicode, ConvertDirection::kToLiteral},
    {ID_TEXT_TO_JAVA, ProgramLiteral::kJava, ConvertDirection::kToLiteral},
    {ID_TEXT_TO_PERL, ProgramLiteral::kPerl, ConvertDirection::kToLiteral},
    {ID_TEXT_TO_PERL_DBI, ProgramLiteral::kPerl, ConvertDirection::kToPerlDbi},
    {ID_TEXT_TO_VB, ProgramLiteral::kVb, ConvertDirection::kToLiteral},
    {ID_TEXT_TO_PLSQL, ProgramLiteral::kPlsql, ConvertDirection::kToLiteral},
    {ID_TEXT_TO_HTML, ProgramLiteral::kHtml, ConvertDirection::kToLiteral},
    {ID_TEXT_FROM_C, ProgramLiteral::kC, ConvertDirection::kToSql},
    {ID_TEXT_FROM_JAVA, ProgramLiteral::kJava, ConvertDirection::kToSql},
    {ID_TEXT_FROM_PERL, ProgramLiteral::kPerl, ConvertDirection::kToSql},
    {ID_TEXT_FROM_VB, ProgramLiteral::kVb, ConvertDirection::kToSql},
    {ID_TEXT_FROM_PLSQL, ProgramLiteral::kPlsql, ConvertDirection::kToSql},
    {ID_TEXT_FROM_HTML, ProgramLiteral::kHtml, ConvertDirection::kToSql},
};

} // namespace

// Returns a pointer into the static table, so it stays valid and is not to be freed; an id that is
// no conversion gives null. ID_TEXT_TO_PERL_DBI, for example, gives kPerl with kToPerlDbi: only
// the direction tells it from plain Perl.
const ConvertCommand* FindConvertCommand(UINT id)
{
    for (const ConvertCommand& command : kConvertCommands)
        if (command.id == id)
            return &command;
    return nullptr;
}

MenuTemplateItem ConvertToLiteralMenu()
{
    return MenuPopup(u"テキスト変換",
                     {MenuItem(ID_TEXT_TO_C, u"C/C++"),
                      MenuItem(ID_TEXT_TO_C_UNICODE, u"C/C++(Unicode)"),
                      MenuItem(ID_TEXT_TO_JAVA, u"Java"), MenuItem(ID_TEXT_TO_PERL, u"Perl"),
                      MenuItem(ID_TEXT_TO_PERL_DBI, u"Perl(DBI)"),
                      MenuItem(ID_TEXT_TO_VB, u"VB"), MenuItem(ID_TEXT_TO_HTML, u"HTML"),
                      MenuItem(ID_TEXT_TO_PLSQL, u"PL/SQL")});
}

// Has six entries against eight in the other popup, as the Unicode C and Perl DBI forms have no
// reverse command in the table.
MenuTemplateItem ConvertToSqlMenu()
{
    return MenuPopup(u"テキスト逆変換",
                     {MenuItem(ID_TEXT_FROM_C, u"C/C++"), MenuItem(ID_TEXT_FROM_JAVA, u"Java"),
                      MenuItem(ID_TEXT_FROM_PERL, u"Perl"), MenuItem(ID_TEXT_FROM_VB, u"VB"),
                      MenuItem(ID_TEXT_FROM_HTML, u"HTML"),
                      MenuItem(ID_TEXT_FROM_PLSQL, u"PL/SQL")});
}
