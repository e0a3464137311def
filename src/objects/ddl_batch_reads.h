// The dictionary rows of one table while a batch writes all of an owner's tables: each view is
// read once for the owner, its rows kept by table, and each table is handed the rows its own
// query would give. Outside a batch, for another owner, or when the owner-wide read fails, the
// table's own query runs. The thread of the batch's maker.
#pragma once

#include "oracle/oci_dataset.h"
#include "oracle/oci_session.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// What a batch has read of the owner's views, by the owner-wide query.
class DdlBatchReads {
public:
    DdlBatchReads();
    ~DdlBatchReads();
    DdlBatchReads(const DdlBatchReads&) = delete;
    DdlBatchReads& operator=(const DdlBatchReads&) = delete;

    // The owner's rows of ownerQuery, read at the first call; null when the read failed.
    struct OwnerRows;
    const OwnerRows* Rows(oci_session* session, const WCHAR* ownerQuery, const WCHAR* owner);
    // Fills out with the table's rows of a read, without the last column (the table's name).
    static int CopyTable(const OwnerRows& rows, const WCHAR* table, oci_dataset* out);

private:
    // By the query's text: some queries are put together for the server at hand.
    std::map<std::u16string, std::unique_ptr<OwnerRows>, std::less<>> m_reads;
};

// Rows of table into out (an empty dataset). tableQuery binds the owner to :X0 and the table to
// :X1; ownerQuery binds the owner to :X0 and selects the same columns in the same order and then
// the table's name, in the order tableQuery gives within each table. 0 or the failure's code
// with the message in g_msg_buf, as oci_select.
// The same from a batch's read alone: true with *result set when a batch of that owner is
// writing and its owner-wide read succeeded, false when the caller must run a query of its own.
// The key is the read's last column (a table's or an index's name).
bool ddl_batch_rows(oci_session* session, oci_dataset* out, const WCHAR* ownerQuery,
                    const WCHAR* owner, const WCHAR* key, int* result);
int ddl_select_table_rows(oci_session* session, oci_dataset* out, const WCHAR* tableQuery,
                          const WCHAR* ownerQuery, int fetchRows, const WCHAR* owner,
                          const WCHAR* table);
