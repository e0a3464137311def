// One read of a dictionary view for a batch's owner, kept by table, and the copy of one table's
// rows out of it.
#include "objects/ddl_batch_reads.h"

#include "objects/ddl_batch.h"
#include "oracle/oci_dataset_ops.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"

#include <string_view>

namespace {

// Rows a fetch of the owner-wide read asks for at a time. The views' wide text columns make a
// row take kilobytes of fetch buffer: hundreds of rows a fetch cost more in fresh memory than
// the round trips they save (a third of the whole batch's time for a thousand tables).
constexpr int kBatchReadRows = 50;
constexpr int kCopyRowsPerBlock = 16;

} // namespace

struct DdlBatchReads::OwnerRows {
    TempDataset rows;
    std::unordered_map<std::u16string, std::vector<int>> byTable;
};

DdlBatchReads::DdlBatchReads() = default;
DdlBatchReads::~DdlBatchReads() = default;

const DdlBatchReads::OwnerRows* DdlBatchReads::Rows(oci_session* session, const WCHAR* ownerQuery,
                                                    const WCHAR* owner)
{
    if (const auto found = m_reads.find(std::u16string_view(ownerQuery)); found != m_reads.end())
        return found->second.get();
    const auto it = m_reads.try_emplace(ownerQuery).first;
    auto read = std::make_unique<OwnerRows>();
    read->rows = make_temp_dataset();
    if (!read->rows || oci_select(session, read->rows.get(), ownerQuery, kBatchReadRows,
                                  g_msg_buf, u"S", owner) != 0 ||
        read->rows->col_cnt < 1)
        return nullptr;
    const int tableCol = read->rows->col_cnt - 1;
    for (int row = 0; row < read->rows->row_cnt; ++row)
        read->byTable[oci_get_data(read->rows.get(), row, tableCol)].push_back(row);
    it->second = std::move(read);
    return it->second.get();
}

int DdlBatchReads::CopyTable(const OwnerRows& rows, const WCHAR* table, oci_dataset* out)
{
    const oci_dataset* from = rows.rows.get();
    const int cols = from->col_cnt - 1;
    std::vector<const WCHAR*> names;
    for (int col = 0; col < cols; ++col)
        names.push_back(from->cols[col].wname);
    oci_dataset_builder* builder = nullptr;
    if (const int r = oci_create_dataset(out, names.data(), kCopyRowsPerBlock, cols, &builder,
                                         g_msg_buf);
        r != ORARC_OK)
        return r;
    if (const auto it = rows.byTable.find(table); it != rows.byTable.end())
        for (const int row : it->second) {
            if (const int r = oci_add_row(out, builder, g_msg_buf); r != ORARC_OK) {
                oci_free_builder(&builder);
                return r;
            }
            for (int col = 0; col < cols; ++col)
                if (const int r = oci_set_data(out, builder, col, oci_get_data(from, row, col),
                                               g_msg_buf);
                    r != ORARC_OK) {
                    oci_free_builder(&builder);
                    return r;
                }
        }
    return oci_complete_dataset(out, &builder, g_msg_buf);
}

bool ddl_batch_rows(oci_session* session, oci_dataset* out, const WCHAR* ownerQuery,
                    const WCHAR* owner, const WCHAR* key, int* result)
{
    DdlBatch* batch = DdlBatch::Current();
    if (batch == nullptr || batch->Owner() != owner)
        return false;
    const DdlBatchReads::OwnerRows* rows = batch->Reads().Rows(session, ownerQuery, owner);
    if (rows == nullptr)
        return false;
    *result = DdlBatchReads::CopyTable(*rows, key, out);
    return true;
}

int ddl_select_table_rows(oci_session* session, oci_dataset* out, const WCHAR* tableQuery,
                          const WCHAR* ownerQuery, int fetchRows, const WCHAR* owner,
                          const WCHAR* table)
{
    if (int r = 0; ddl_batch_rows(session, out, ownerQuery, owner, table, &r))
        return r;
    return oci_select(session, out, tableQuery, fetchRows, g_msg_buf, u"SS", owner, table);
}
