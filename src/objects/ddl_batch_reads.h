// The dictionary rows of one table while a batch writes all of an owner's tables: each view is
// read once for the owner, its rows kept by table, and each table is handed the rows its own
// query would give. Outside a batch, for another owner, or when the owner-wide read fails, the
// table's own query runs. The thread of the batch's maker.
#pragma once

#include "oracle/oci_dataset.h"
#include "oracle/oci_session.h"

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
    std::map<const WCHAR*, std::unique_ptr<OwnerRows>> m_reads;
};

// Rows of table into out (an empty dataset). tableQuery binds the owner to :X0 and the table to
// :X1; ownerQuery binds the owner to :X0 and selects the same columns in the same order and then
// the table's name, in the order tableQuery gives within each table. 0 or the failure's code
// with the message in g_msg_buf, as oci_select.
int ddl_select_table_rows(oci_session* session, oci_dataset* out, const WCHAR* tableQuery,
                          const WCHAR* ownerQuery, int fetchRows, const WCHAR* owner,
                          const WCHAR* table);
