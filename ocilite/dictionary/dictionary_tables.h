// The DDL of the data dictionary's catalog tables (dictionary_tables.cpp): run by
// ensure_dictionary on the catalog database. Plain constant texts.
#pragma once

namespace ocilite {

extern const char kDictionaryTables[];
// The tables of stored PL/SQL units that the interpreter writes and the views read: created by
// whichever side opens the catalog first, with the same text.
extern const char kPlsqlTables[];

} // namespace ocilite
