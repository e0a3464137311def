// A define's object instances belong to the object cache (api): the values fetched into them
// and their freeing go through the calls the cache registers (registered_calls.h).
#include "registered_calls.h"
#include "statement.h"

OCIDefine::~OCIDefine()
{
    if (env)
        for (void* p : made)
            ocilite::g_registered_calls.free_cached(env, p);
}

namespace ocilite {

WriteResult write_object_value(Conn& c, OCIDefine& d, const Column& col, ub4 row, sqlite3_stmt* st,
                               int at)
{
    return g_registered_calls.write_object_value(c, d, col, row, st, at);
}

} // namespace ocilite
