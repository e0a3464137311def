/*
 * Looks up a table's id by owner and name in the attached catalog's dict_objects, inside an
 * InternalScope; both names are bound as parameters, so quotes in them need no escaping.
 */
#include "object_ids.h"

#include "conn.h"
#include "dictionary_views.h"
#include "sqlite_query.h"

namespace ocilite {

long long table_object_id(Conn& c, const std::string& owner, const std::string& table)
{
    InternalScope internal(c);
    SqliteQuery id(c.db, std::string("SELECT object_id FROM ") + kDictionaryAlias +
                             ".dict_objects WHERE owner = ?1 AND object_name = ?2 AND "
                             "object_type = 'TABLE'");
    id.bind(1, owner).bind(2, table);
    return id.row() ? id.num(0) : 0;
}

} // namespace ocilite
