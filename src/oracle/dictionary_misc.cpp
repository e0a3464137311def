// Small dictionary helpers: type and size texts of a described column, a CLOB read into an
// editor buffer, the primary-key columns of a table or synonym, and which types take a length.
#include "oracle/dictionary.h"

#include "oracle/main_session.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/message_box.h"
#include "platform/base/wformat.h"
#include "text/edit_data.h"
#include "oracle/oci_message.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string_view>

namespace {

// The piece buffer of a CLOB read: eight bytes a character as the client may need, within
// these bounds so that a huge CLOB is read in pieces instead of in one huge allocation.
constexpr long long kClobBufMin = 4096;
constexpr long long kClobBufMax = 1 << 20;

// The line end of the first line break in piece; 0 when it has none or when a CR at its end
// waits for the next piece.
int line_end_of(std::u16string_view piece, bool more)
{
    size_t at = piece.find_first_of(u"\r\n");
    if (at == std::u16string_view::npos)
        return 0;
    if (piece[at] == u'\n')
        return LINE_END_LF;
    if (at + 1 < piece.size())
        return piece[at + 1] == u'\n' ? LINE_END_CRLF : LINE_END_CR;
    return more ? 0 : LINE_END_CR;
}

} // namespace

void get_table_def_type(const oci_table_def* def, int index, CString& type, CString& size)
{
    if (!def || index < 0 || index >= def->col_cnt) {
        type.Empty();
        size.Empty();
        return;
    }
    type = def->cols[index].wtype_name;
    size = def->cols[index].wsize_text;
}

int fetch_clob_text(oci_session* session, CEditData* text, oci_lob_info* lob, WCHAR* msg)
{
    if (lob->null_flag)
        return ORARC_OK;
    long long bytes =
        std::clamp(static_cast<long long>(lob->length) * 8 + 2, kClobBufMin, kClobBufMax);
    std::unique_ptr<WCHAR[]> buf(new (std::nothrow) WCHAR[static_cast<size_t>(bytes / 2)]);
    if (!buf) {
        MessageBox(nullptr, OCI_NO_MEMORY_TEXT, u"ERROR", MB_ICONINFORMATION);
        return ORARC_NO_MEMORY;
    }
    bool line_end_known = false;
    std::u16string held; // a CR at a piece end may be the first half of CR LF
    int rc = ORARC_NEED_DATA;
    while (rc == ORARC_NEED_DATA) {
        rc = oci_read_clob_data(session, lob, buf.get(), static_cast<int>(bytes), msg);
        if (rc != ORARC_OK && rc != ORARC_NEED_DATA)
            break;
        std::u16string piece = held + buf.get();
        held.clear();
        if (rc == ORARC_NEED_DATA && !piece.empty() && piece.back() == u'\r') {
            held = u"\r";
            piece.pop_back();
        }
        if (!line_end_known) {
            int mode = line_end_of(piece, rc == ORARC_NEED_DATA);
            line_end_known = mode != 0;
            text->SetLineEnd(mode != 0 ? mode : LINE_END_CRLF);
        }
        text->InsertText(piece);
    }
    if (!held.empty())
        text->InsertText(held);
    if (rc != ORARC_OK)
        return rc;
    text->SetCaretPos(0, 0);
    text->ResetUndo();
    return ORARC_OK;
}

int get_primary_key_columns(oci_dataset* ds, const WCHAR* owner, const WCHAR* name, WCHAR* msg)
{
    CString table_owner = owner, table_name = name;
    {
        TempDataset synonym = make_temp_dataset();
        if (!synonym) {
            oci_put_no_memory(msg);
            return ORARC_NO_MEMORY;
        }
        int rc = oci_select(g_session, synonym.get(),
                            u"select table_owner, table_name \nfrom all_synonyms \nwhere owner = "
                            u":X0 \nand synonym_name = :X1 \n",
                            1, msg, u"SS", owner, name);
        if (rc != ORARC_OK)
            return rc;
        if (synonym->row_cnt > 0) {
            table_owner = oci_get_data_by_name(synonym.get(), 0, u"TABLE_OWNER");
            table_name = oci_get_data_by_name(synonym.get(), 0, u"TABLE_NAME");
        }
    }
    constexpr int kPkFetchRows = 10;
    int rc = oci_select(g_session, ds,
                        u"select i.column_name \nfrom all_ind_columns i, all_constraints c \nwhere "
                        u"c.owner = i.table_owner \nand c.table_name = i.table_name \nand "
                        u"c.constraint_name = i.index_name \nand c.owner = :X0 \nand c.table_name "
                        u"= :X1 \nand c.constraint_type = 'P' \n",
                        kPkFetchRows, msg, u"SS", table_owner.GetString(), table_name.GetString());
    if (rc != ORARC_OK || ds->row_cnt > 0)
        return rc;
    // The key may use an index of another name.
    oci_empty_dataset(ds);
    return oci_select(g_session, ds,
                      u"select i.column_name \nfrom all_ind_columns i, all_constraints c \nwhere "
                      u"c.owner = i.table_owner \nand c.table_name = i.table_name \nand "
                      u"c.index_name = i.index_name \nand c.owner = :X0 \nand c.table_name = :X1 "
                      u"\nand c.constraint_type = 'P' \n",
                      kPkFetchRows, msg, u"SS", table_owner.GetString(), table_name.GetString());
}

bool type_takes_length(const WCHAR* type)
{
    std::u16string_view t = type ? type : u"";
    return !(t == u"LONG RAW" || t.starts_with(u"INTERVAL DAY") ||
             t.starts_with(u"INTERVAL YEAR") || t.starts_with(u"TIMESTAMP("));
}
