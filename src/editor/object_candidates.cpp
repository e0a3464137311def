// Object, database-link and tablespace candidates read from the data dictionary on the main
// session, and their cache.
#include "editor/object_candidates.h"

#include "controls/edit/code_assist_data.h"
#include "editor/cancel_hook_guard.h"
#include "editor/table_column_cache.h"
#include "oracle/dictionary.h"
#include "oracle/identifier_utils.h"
#include "oracle/main_session.h"
#include "oracle/oci_select.h"

#include <vector>

// Answers what can follow a typed name by running dictionary queries on g_session and keeping the
// rows in cache slots. FillObjectCandidates asks GetObjectMemberList, which returns a cached
// dataset or fills the slot the cache hands out on a miss. QueryObjectMembers does the filling,
// trying one meaning of the name after another, and runs a second time on the target when the name
// turns out to be a public synonym. The slot gets its key last, after rows have arrived.
MruCache<SynonymCacheEntry> g_synonym_cache(kCompletionCacheSlots);

namespace {

constexpr WCHAR kDbLinkName[] = u"@";
constexpr WCHAR kTablespaceName[] = u"TABLESPACE";
constexpr WCHAR kSequenceType[] = u"SEQUENCE";
// Packages are listed from ALL_PROCEDURES from this server version on.
constexpr double kProceduresViewVersion = 12.0;
constexpr int kSmallFetchRows = 10;
constexpr int kSequenceRows = 2;
constexpr int kObjectTypeBytes = 200;

constexpr WCHAR kPublicSynonymSql[] = u"select table_owner, table_name \n"
                                      u"from all_synonyms s \n"
                                      u"where s.owner = 'PUBLIC' \n"
                                      u"and s.synonym_name = :X0 \n";
// The queries that yield candidates select the name first and the kind second, because
// FillObjectCandidates reads columns 0 and 1 by position.
constexpr WCHAR kDbLinkSql[] = u"select a.db_link, 'DATABASE LINK' \n"
                               u"from all_db_links a \n"
                               u"where a.owner = :X0 \n";
constexpr WCHAR kTablespaceSql[] = u"select tablespace_name, 'TABLESPACE'  \n"
                                   u"from user_ts_quotas \n"
                                   u"order by tablespace_name \n";
constexpr WCHAR kPackageArgumentsSql[] =
    u"select a.object_name,  \n"
    u"\tdecode(min(a.position), 0, 'FUNCTION', 1, 'PROCEDURE') \n"
    u"from all_arguments a \n"
    u"where a.owner = :X0 \n"
    u"and a.package_name= :X1 \n"
    u"group by a.object_name \n";
// A routine without argument rows gives a null minimum, which decode turns into its default,
// PROCEDURE. The minimum spans the overloads of a name, so one function among them makes the name
// a FUNCTION.
constexpr WCHAR kPackageProceduresSql[] =
    u"select a.procedure_name as object_name, \n"
    u"\t(select decode(min(aa.position), 0, 'FUNCTION', 'PROCEDURE')  \n"
    u"\tfrom all_arguments aa \n"
    u"\twhere aa.owner = a.owner \n"
    u"\tand aa.package_name = a.object_name \n"
    u"\tand aa.object_name = a.procedure_name) proc_type \n"
    u"from all_procedures a \n"
    u"where a.owner = :X0 \n"
    u"and a.object_name = :X1 \n"
    u"and a.procedure_name is not null \n"
    u"order by a.procedure_name \n";
constexpr WCHAR kUserCountSql[] = u"select count(*) from all_users \n"
                                  u"where username = :X0 \n";
constexpr WCHAR kSchemaObjectsSql[] = u"select distinct object_name, object_type \n"
                                      u"from all_objects \n"
                                      u"where owner = :X0 \n";
constexpr WCHAR kSchemaObjectsOrder[] = u"order by object_name \n";
constexpr WCHAR kObjectTypeSql[] = u"select o.object_type \n"
                                   u"from all_objects o \n"
                                   u"where o.owner = :X0 \n"
                                   u"and o.object_name = :X1 \n";
constexpr WCHAR kSequenceSql[] = u"select 'NEXTVAL', 'SEQUENCE' from dual \n"
                                 u"union all \n"
                                 u"select 'CURRVAL', 'SEQUENCE' from dual \n";

// Takes the dataset by pointer so that row_cnt is read here, after the select written as the first
// argument has run. An error and an empty result both give false.
bool HasRows(int rc, const oci_dataset* ds)
{
    return rc == ORARC_OK && ds->row_cnt > 0;
}

} // namespace

oci_dataset* SynonymCacheEntry::Dataset()
{
    if (!ds)
        ds = make_temp_dataset();
    return ds.get();
}

// Drops the rows but keeps the dataset itself, so Dataset() hands the same one out again for the
// next name.
void SynonymCacheEntry::Empty()
{
    if (ds)
        oci_empty_dataset(ds.get());
}

BOOL FillObjectCandidates(CCodeAssistData* list, const CString& name)
{
    oci_dataset* ds = nullptr;
    if (!GetObjectMemberList(name, &ds))
        return FALSE;
    // The list is reset only once the lookup has succeeded, which is what leaves it untouched on
    // FALSE. A dataset with fewer than two columns adds nothing, yet the result is still TRUE.
    list->Reset(FALSE);
    if (ds->col_cnt >= 2)
        for (int row = 0; row < ds->row_cnt; ++row)
            list->AddCandidate(oci_get_data(ds, row, 0), oci_get_data(ds, row, 1), nullptr);
    return TRUE;
}

BOOL GetObjectMemberList(const CString& name, oci_dataset** ds)
{
    if (g_session == nullptr)
        return FALSE;
    // Stays in force until the function returns, so it covers both rounds of queries as well as
    // the Cancelled() test between them.
    CancelHookGuard hook(g_session);
    SynonymCacheEntry* entry = nullptr;
    if (g_synonym_cache.Lookup(name, &entry)) {
        *ds = entry->Dataset();
        return *ds != nullptr;
    }
    // On a miss entry points to the slot to be filled, so it is used here although Lookup reported
    // no hit.
    oci_dataset* front = entry->Dataset();
    if (front == nullptr)
        return FALSE;
    CString owner;
    CString object;
    SplitQualifiedName(name, owner, object);
    bool found = QueryObjectMembers(owner, object, front);
    // After a cancel the first round proves nothing about the name, so the synonym round is
    // skipped instead of starting another query the user would have to stop.
    if (!found && !CancelHookGuard::Cancelled()) {
        // A name that names nothing of its own may be a public synonym: list its target's.
        TempDataset synonym = make_temp_dataset();
        WCHAR msg[OCI_MSG_LEN] = {};
        if (synonym && HasRows(oci_select_ex(g_session, synonym.get(), kPublicSynonymSql, 1, msg,
                                             nullptr, nullptr, u"S", object.GetString()),
                               synonym.get())) {
            // The target is copied into strings and looked up with its own owner. Only the object
            // part of the typed name was bound to the synonym query, and the target is tried once:
            // a target that is itself a synonym is not followed further.
            const CString targetOwner = oci_get_data_by_name(synonym.get(), 0, u"TABLE_OWNER");
            const CString targetName = oci_get_data_by_name(synonym.get(), 0, u"TABLE_NAME");
            found = QueryObjectMembers(targetOwner, targetName, front);
        }
    }
    // QueryObjectMembers can return FALSE after an error without clearing what it was filling, so
    // the slot is emptied here for each kind of failure. No key is set on this path.
    if (!found) {
        entry->Empty();
        return FALSE;
    }
    g_synonym_cache.SetFrontKey(name);
    *ds = front;
    return TRUE;
}

// Tries package routines, then schema objects, then sequence columns, and stops at the first that
// yields rows. An error in the package or schema query ends the search at once, while an empty
// result moves on to the next meaning. The dataset is emptied between attempts so that rows or
// columns of one query do not mix with those of the next.
BOOL QueryObjectMembers(const CString& owner, const CString& name, oci_dataset* ds)
{
    WCHAR msg[OCI_MSG_LEN] = {};
    oci_empty_dataset(ds);
    // "@" and "TABLESPACE" stand in the place of an object name and each selects a fixed query, so
    // they must be tested before the name is looked up as an object.
    if (name == kDbLinkName)
        return HasRows(oci_select_ex(g_session, ds, kDbLinkSql, kSmallFetchRows, msg, nullptr,
                                     nullptr, u"S", owner.GetString()),
                       ds);
    if (name == kTablespaceName)
        return HasRows(oci_select_ex(g_session, ds, kTablespaceSql, kSmallFetchRows, msg, nullptr,
                                     nullptr, u""),
                       ds);

    // A server version of 11.2 is below 12.0 and uses the ALL_ARGUMENTS query; 12.0 itself already
    // uses ALL_PROCEDURES. Both take the owner and the package as :X0 and :X1, so the call below
    // fits either.
    const WCHAR* packageSql =
        g_server_version < kProceduresViewVersion ? kPackageArgumentsSql : kPackageProceduresSql;
    int rc = oci_select_ex(g_session, ds, packageSql, kSmallFetchRows, msg, nullptr, nullptr, u"SS",
                           owner.GetString(), name.GetString());
    if (rc != ORARC_OK)
        return FALSE;
    if (ds->row_cnt > 0)
        return TRUE;

    oci_empty_dataset(ds);
    const WCHAR* types[kCotTypeCount] = {};
    const int typeCount = get_enabled_object_types(types);
    // Here name is read as a schema, and owner plays no part. A name that is no user comes back as
    // ORARC_OK without rows, which lets the sequence test below run.
    if (QuerySchemaObjects(ds, name, types, typeCount) != ORARC_OK)
        return FALSE;
    if (ds->row_cnt > 0)
        return TRUE;

    oci_empty_dataset(ds);
    // The size constant counts bytes, as does the argument passed to oci_select_str: 200 bytes
    // make 100 two-byte units.
    WCHAR type[kObjectTypeBytes / sizeof(WCHAR)] = {};
    // An error or anything but one row leaves the type empty.
    oci_select_str(g_session, kObjectTypeSql, type, kObjectTypeBytes, msg, u"SS", owner.GetString(),
                   name.GetString());
    if (CString(type) == kSequenceType &&
        HasRows(
            oci_select_ex(g_session, ds, kSequenceSql, kSequenceRows, msg, nullptr, nullptr, u""),
            ds))
        return TRUE;
    oci_empty_dataset(ds);
    return FALSE;
}

int QuerySchemaObjects(oci_dataset* ds, const CString& schema, const WCHAR* const* types, int count)
{
    WCHAR msg[OCI_MSG_LEN] = {};
    int users = 0;
    int rc = oci_select_int(g_session, kUserCountSql, &users, msg, u"S", schema.GetString());
    // count(*) yields a row even when nothing matches, so zero with ORARC_OK really means there is
    // no such user, and the query on ALL_OBJECTS is spared.
    if (rc == ORARC_OK && users == 0)
        return ORARC_OK;
    // A failed user check does not stop the object query, unless the user stopped it.
    if (rc != ORARC_OK && CancelHookGuard::Cancelled())
        return rc;
    // The statement is put together in three parts because the type condition belongs to the where
    // clause and must come before "order by".
    std::u16string sql(kSchemaObjectsSql);
    if (count > 0) {
        std::vector<WCHAR> clause(static_cast<size_t>(object_type_in_room(count)), 0);
        append_object_type_in(clause.data(), count);
        sql += clause.data();
    }
    sql += kSchemaObjectsOrder;
    // A large schema's list is sorted whole before its first row comes: completion waits for it.
    CancelHookGuard::WaitForWholeList();
    // The bind format has to match the text built above: the type clause adds placeholders, which
    // "A" fills from the array and its count. Without types there is no clause, and the schema is
    // the only value bound.
    if (count > 0)
        return oci_select_ex(g_session, ds, sql.c_str(), DICT_NAME_LIST_FETCH_ROWS, msg, nullptr,
                             nullptr, u"SA", schema.GetString(), types, count);
    return oci_select_ex(g_session, ds, sql.c_str(), DICT_NAME_LIST_FETCH_ROWS, msg, nullptr,
                         nullptr, u"S", schema.GetString());
}

void ClearSynonymCache()
{
    g_synonym_cache.Clear();
}
