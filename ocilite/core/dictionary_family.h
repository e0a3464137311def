// One family of dictionary views (ALL_x, DBA_x, USER_x) as data: its columns over the catalog
// tables and the access rule; dictionary_views.cpp makes the views from it.
#pragma once

namespace ocilite {

struct DictionaryFamily {
    const char* name;    // without the ALL_ / DBA_ / USER_ prefix
    const char* owner;   // the column that names the owner, for USER_
    const char* items;   // "expr NAME|expr NAME|...", a "+" before an item marks a newer one
                         // ("||" is the operator)
    const char* from;    // FROM ... WHERE ..., with $VIS(owner, name) for the access rule
    bool all_too = true; // false: no ALL_ view (Oracle has only USER_ and DBA_)
};

} // namespace ocilite
