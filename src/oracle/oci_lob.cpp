// LOB cell texts, reads, names and downloads over the client's LOB calls.
#include "oracle/oci_lob.h"

#include "oracle/main_session.h"
#include "oracle/oci_api.h"
#include "oracle/oci_env.h"
#include "oracle/oci_error.h"
#include "oracle/oci_message.h"
#include "oracle/oci_trace.h"
#include "platform/base/code_page.h"
#include "platform/base/file.h"
#include "platform/base/msg_buf.h"
#include "platform/base/wformat.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// Works on LOB locators held in a header that sits directly in front of each cell's text. After a
// fetch, oci_fetch_lob_text fills header and short text for the rows of the batch. The later
// readers depend on that header for the length, character set form, type and NULL state, so it
// must be filled before they run. Long values are streamed: a read started with amount 0 is
// repeated while the client answers OCI_NEED_DATA. Such a read has to be carried to its end before
// another one on the same locator can start from the beginning.
constexpr ub4 kDownloadPiece = 4096;
// In 16-bit units, so the buffer is 65536 bytes and one call takes at most 32767 client bytes.
constexpr size_t kClobPieceUnits = 32768;
constexpr unsigned long long kKilo = 1024;
constexpr unsigned long long kMega = 1048576;
constexpr unsigned long long kGiga = 1073741824;

ub1 read_form(const oci_lob_info* lob)
{
    // A form of 0 means it was never asked for, as with BLOB and BFILE cells or a CLOB column
    // without room for text; the read then gets the implicit form.
    return lob->charset_form ? lob->charset_form : static_cast<ub1>(SQLCS_IMPLICIT);
}

int lob_error(oci_session* s, const WCHAR* trace, WCHAR* msg)
{
    // Logs the step that failed, then takes the client's error text from the session. Callers must
    // come here before making another client call on the same error handle.
    oci_trace(s, u"%s", trace);
    oci8_get_error(s, msg);
    return ORARC_OCI_ERROR;
}

int make_clob_text(oci_session* s, const oci_col_info& col, oci_lob_info* head, char* text,
                   WCHAR* msg)
{
    // The length of a CLOB counts characters, not bytes, which is why it is compared with chars
    // and never with room.
    ub4 length = 0;
    if (g_oci_api.OCILobGetLength(s->svchp, s->errhp, head->locator, &length) != OCI_SUCCESS)
        return lob_error(s, u"\n---\nerror in oci_get_lob_size:\n", msg);
    head->length = length;
    // One byte is kept for the terminator and the rest is divided by the widest character, 4 bytes
    // in UTF-8 and 2 otherwise. A lob_disp_size of 401 leaves 400 bytes, so 100 characters are
    // asked for in UTF-8 and 200 in other code pages.
    int room = col.lob_disp_size - 1;
    ub4 chars =
        static_cast<ub4>(g_oci_code_page == static_cast<int>(CP_UTF8) ? room / 4 : room / 2);
    if (chars == 0) {
        // No character fits, so the text stays empty as the caller set it. Only an empty LOB
        // counts as fully read here; any other has to be read again from its locator.
        head->fully_read = length == 0 ? 1 : 0;
        return ORARC_OK;
    }
    ub1 form = 0;
    if (g_oci_api.OCILobCharSetForm(g_oci_env, s->errhp, head->locator, &form) != OCI_SUCCESS)
        return lob_error(s, u"\n---\nerror in oci_get_lob_charset_info:\n", msg);
    // Has to be stored before the read, which takes the form from the header.
    head->charset_form = form;
    if (length == 0) {
        head->fully_read = 1;
        return ORARC_OK;
    }
    // Characters on the way in, bytes on the way out.
    ub4 amount = chars;
    int rc = oci_read_lob_head(s, head, &amount, text, room, msg);
    if (rc != ORARC_OK && rc != ORARC_NEED_DATA) {
        oci_trace(s, u"\n---\nerror in oci_get_lob_size:\n");
        return rc;
    }
    // Capped at room, so the terminator lands at worst on the last byte of the display size.
    ub4 bytes = amount < static_cast<ub4>(room) ? amount : static_cast<ub4>(room);
    text[bytes] = 0;
    // The client's read is finished, so that later reads of this LOB start at its beginning.
    for (int more = rc; more == ORARC_NEED_DATA;) {
        char scratch[kDownloadPiece];
        ub4 ignored = 0;
        // The pieces are thrown away. An error merely ends the loop: the cell text is already
        // complete and the function still succeeds.
        more = oci_read_lob_head(s, head, &ignored, scratch, sizeof scratch, nullptr);
    }
    // Full only if the read finished and the request covered the whole length: with chars at 100,
    // a CLOB of 100 characters is full and one of 101 is not. oci_read_clob_whole trusts this flag
    // and skips the second read.
    head->fully_read = rc == ORARC_OK && chars >= length ? 1 : 0;
    return ORARC_OK;
}

// Only the length is asked for and no content is read: 2048 bytes show as <BLOB 2kbyte>.
int make_blob_text(oci_session* s, oci_lob_info* head, char* text, size_t room, WCHAR* msg)
{
    ub4 length = 0;
    if (g_oci_api.OCILobGetLength(s->svchp, s->errhp, head->locator, &length) != OCI_SUCCESS)
        return lob_error(s, u"\n---\nerror in oci_get_lob_size:\n", msg);
    head->length = length;
    char size[32];
    oci_format_size(size, sizeof size, length);
    std::snprintf(text, room, "<BLOB %s>", size);
    return ORARC_OK;
}

// A failure to get the name fails the batch, but a failure to get the length does not. The file
// behind a BFILE may be absent, so the cell then says "not found" and the function returns
// ORARC_OK.
int make_bfile_text(oci_session* s, oci_lob_info* head, char* text, size_t room, WCHAR* msg)
{
    // One byte longer than the length passed on, because oci_hlob_get_name may put the terminator
    // just past that length.
    char dir[OCI_BFILE_DIR_LEN + 1] = "";
    char name[OCI_BFILE_NAME_LEN + 1] = "";
    ub2 dir_len = OCI_BFILE_DIR_LEN, name_len = OCI_BFILE_NAME_LEN;
    int rc = oci_hlob_get_name(s, head, dir, &dir_len, name, &name_len, msg);
    if (rc != ORARC_OK)
        return rc;
    ub4 length = 0;
    char size[32] = "not found";
    if (g_oci_api.OCILobGetLength(s->svchp, s->errhp, head->locator, &length) != OCI_SUCCESS) {
        oci_trace(s, u"\n---\nerror in oci_get_lob_size:\n");
        oci8_get_error(s, msg);
        length = 0;
    } else if (static_cast<sb4>(length) >= 0) {
        // A length with its top bit set skips this branch and keeps "not found".
        oci_format_size(size, sizeof size, length);
    }
    head->length = length;
    std::snprintf(text, room, "<BFILE dir_alias:%s file_name:%s %s>", dir, name, size);
    return ORARC_OK;
}

// Amount 0 reads to the end in pieces, however long the LOB is; each piece goes to take.
template <class Take>
sword read_to_end(oci_session* s, oci_lob_info* lob, unsigned long long* total, Take take)
{
    char buf[kDownloadPiece];
    ub4 amount = 0;
    sword rc;
    do {
        rc = g_oci_api.OCILobRead(s->svchp, s->errhp, lob->locator, &amount, 1, buf, sizeof buf,
                                  nullptr, nullptr, lob->charset_id, read_form(lob));
        // Pieces handed to take before the error are not taken back, so the caller has to discard
        // what it collected.
        if (rc != OCI_SUCCESS && rc != OCI_NEED_DATA)
            break;
        // Limits the count to what buf can hold, whatever amount the client reports.
        const ub4 n = amount < kDownloadPiece ? amount : kDownloadPiece;
        *total += n;
        take(buf, n);
    } while (rc == OCI_NEED_DATA);
    return rc;
}

} // namespace

int oci_read_blob_bytes(oci_session* session, oci_lob_info* lob, std::string* bytes, WCHAR* msg)
{
    // Cleared first so that a NULL gives an empty result. After a failure the string may hold the
    // pieces that did arrive and must not be used.
    bytes->clear();
    if (lob->null_flag != 0 || lob->locator == nullptr)
        return ORARC_OK;
    unsigned long long total = 0;
    const sword rc = read_to_end(session, lob, &total,
                                 [&](const char* piece, ub4 n) { bytes->append(piece, n); });
    if (rc != OCI_SUCCESS)
        return lob_error(session, u"\n---\nerror in oci_read_blob_bytes:\n", msg);
    // A value that arrives shorter than its length would be written as a different value.
    if (total != lob->length) {
        wfmt_snprintf(msg, kMsgBufSize, u"エラー(%s)\n",
                      u"oci_read_blob_bytes: the LOB was not read to its end");
        return ORARC_OCI_ERROR;
    }
    return ORARC_OK;
}

oci_lob_info* oci_fetch_lob_info(const oci_cursor* cursor, int col)
{
    // col_bufs points at the text of row 0, not at its header, and rows are buf_size apart. With
    // buf_size 500, row 3 has its text at offset 1500 and its header OCI_LOB_HEAD_SIZE bytes
    // before that.
    char* cell = cursor->col_bufs[col] +
                 static_cast<size_t>(cursor->fetch_pos) * cursor->cols[col].buf_size;
    return reinterpret_cast<oci_lob_info*>(cell - OCI_LOB_HEAD_SIZE);
}

int oci_read_clob_whole(oci_session* session, oci_lob_info* lob, const WCHAR* cell_text,
                        std::u16string* text, WCHAR* msg)
{
    // A null header, a NULL value and a fully read CLOB all take the cell text as it stands,
    // without a call to the server.
    if (lob == nullptr || lob->null_flag != 0 || lob->fully_read != 0) {
        *text = cell_text;
        return ORARC_OK;
    }
    std::vector<WCHAR> piece(kClobPieceUnits);
    text->clear();
    // Starting as if more were pending makes the loop run at least once.
    int rc = ORARC_NEED_DATA;
    while (rc == ORARC_NEED_DATA) {
        piece[0] = 0;
        rc = oci_read_clob_data(session, lob, piece.data(),
                                static_cast<int>(piece.size() * sizeof(WCHAR)), msg);
        // The text then holds only the earlier pieces; the caller must go by the return code.
        if (rc != ORARC_OK && rc != ORARC_NEED_DATA)
            return rc;
        text->append(piece.data());
    }
    return ORARC_OK;
}

void oci_format_size(char* out, size_t out_size, unsigned long long count)
{
    // Division drops the remainder: 1023 gives 1023byte, 1536 gives 1kbyte and 1048576 gives
    // 1Mbyte.
    if (count < kKilo)
        std::snprintf(out, out_size, "%llubyte", count);
    else if (count < kMega)
        std::snprintf(out, out_size, "%llukbyte", count / kKilo);
    else if (count >= kGiga)
        std::snprintf(out, out_size, "%lluGbyte", count / kGiga);
    else
        std::snprintf(out, out_size, "%lluMbyte", count / kMega);
}

// Goes column by column and stops at the first failure, so the cells after it keep headers that
// were not filled for this batch.
int oci_get_lob_text(oci_session* session, oci_cursor* cursor, int rows, WCHAR* msg)
{
    for (int c = 0; c < cursor->col_cnt; ++c) {
        const oci_col_info& col = cursor->cols[c];
        if (col.obj_kind != OCI_OBJ_KIND_LOB)
            continue;
        for (int r = 0; r < rows; ++r) {
            char* text = cursor->col_bufs[c] + static_cast<size_t>(r) * col.buf_size;
            auto* head = reinterpret_cast<oci_lob_info*>(text - OCI_LOB_HEAD_SIZE);
            // The header of the next row lies in the last OCI_LOB_HEAD_SIZE bytes of this stride;
            // text running past room would overwrite it.
            size_t room = static_cast<size_t>(col.buf_size - OCI_LOB_HEAD_SIZE);
            // The cell buffers are reused from batch to batch, so the previous row's values must
            // be cleared. The locator is left alone because the fetch has just supplied it.
            head->charset_form = 0;
            head->charset_id = 0;
            head->null_flag = 0;
            head->fully_read = 0;
            head->lob_type = col.define_type;
            text[0] = 0;
            // An indicator of -1 marks NULL; its locator is not touched.
            if (cursor->col_inds[c][r] == -1) {
                head->length = 0;
                head->null_flag = 1;
                continue;
            }
            int rc;
            // Whatever is neither CLOB nor BLOB is treated as a BFILE.
            if (col.define_type == SQLT_CLOB)
                rc = make_clob_text(session, col, head, text, msg);
            else if (col.define_type == SQLT_BLOB)
                rc = make_blob_text(session, head, text, room, msg);
            else
                rc = make_bfile_text(session, head, text, room, msg);
            if (rc != ORARC_OK)
                return rc;
        }
    }
    return ORARC_OK;
}

int oci_fetch_lob_text(oci_session* session, oci_cursor* cursor, WCHAR* msg)
{
    if (cursor->lob_col_cnt == 0 || oci_use_oci7(session))
        return ORARC_OK;
    // The last batch may be short, so only rows_in_batch rows are valid then: 37 of 100, for
    // example. Before the end of the fetch a batch is full.
    int rows = cursor->end_of_fetch ? cursor->rows_in_batch : cursor->rows_per_fetch;
    return oci_get_lob_text(session, cursor, rows, msg);
}

int oci_read_lob_head(oci_session* session, oci_lob_info* lob, ub4* amount, char* buf, int size,
                      WCHAR* msg)
{
    // The same call both starts a read and continues one: after OCI_NEED_DATA the client goes on
    // from where it stopped, although the offset is still 1.
    sword rc = g_oci_api.OCILobRead(session->svchp, session->errhp, lob->locator, amount, 1, buf,
                                    static_cast<ub4>(size), nullptr, nullptr, lob->charset_id,
                                    read_form(lob));
    if (rc == OCI_NEED_DATA)
        return ORARC_NEED_DATA;
    if (rc == OCI_SUCCESS)
        return ORARC_OK;
    oci8_get_error(session, msg);
    return ORARC_OCI_ERROR;
}

int oci_read_clob_data(oci_session* session, oci_lob_info* lob, WCHAR* out, int size, WCHAR* msg)
{
    // Size is in bytes, so 65536 gives 32768 units, one of which is for the terminator. Text in
    // UTF-8 never needs more UTF-16 units than it has bytes, so 32767 client bytes fit after
    // conversion. A size below 4 leaves no room and is refused.
    int piece = size / 2 - 1;
    if (piece <= 0)
        return ORARC_BAD_ARGUMENT;
    std::unique_ptr<char[]> buf(new (std::nothrow) char[static_cast<size_t>(piece) + 1]);
    if (!buf) {
        oci_put_no_memory(msg);
        return ORARC_NO_MEMORY;
    }
    ub4 amount = 0;
    sword rc = g_oci_api.OCILobRead(session->svchp, session->errhp, lob->locator, &amount, 1,
                                    buf.get(), static_cast<ub4>(piece), nullptr, nullptr,
                                    lob->charset_id, read_form(lob));
    if (rc != OCI_SUCCESS && rc != OCI_NEED_DATA) {
        out[0] = 0;
        oci8_get_error(session, msg);
        return ORARC_OCI_ERROR;
    }
    ub4 bytes = amount < static_cast<ub4>(piece) ? amount : static_cast<ub4>(piece);
    buf[bytes] = 0;
    if (g_oci_to_wide(buf.get(), out, size / 2) <= 0)
        out[0] = 0;
    return rc == OCI_NEED_DATA ? ORARC_NEED_DATA : ORARC_OK;
}

int oci_hlob_get_name(oci_session* session, oci_lob_info* lob, char* dir_alias, ub2* dir_len,
                      char* file_name, ub2* file_len, WCHAR* msg)
{
    if (lob->lob_type != SQLT_BFILEE) {
        dir_alias[0] = file_name[0] = 0;
        *dir_len = *file_len = 0;
        return ORARC_OK;
    }
    // The client overwrites both lengths, so the capacities are saved to bound the terminators
    // below.
    ub2 dir_room = *dir_len, name_room = *file_len;
    if (g_oci_api.OCILobFileGetName(
            g_oci_env, session->errhp, lob->locator, reinterpret_cast<OraText*>(dir_alias), dir_len,
            reinterpret_cast<OraText*>(file_name), file_len) != OCI_SUCCESS) {
        dir_alias[0] = file_name[0] = 0;
        return lob_error(session, u"\n---\nerror in oci_hlob_get_name:\n", msg);
    }
    // The terminator can land at index dir_room itself, so each buffer must be one byte larger
    // than the length passed in.
    dir_alias[*dir_len < dir_room ? *dir_len : dir_room] = 0;
    file_name[*file_len < name_room ? *file_len : name_room] = 0;
    return ORARC_OK;
}

int oci_hlob_download(oci_lob_info* lob, const WCHAR* path)
{
    oci_session* s = g_session;
    const bool bfile = lob->lob_type == SQLT_BFILEE;
    if (!s || !lob->locator || lob->null_flag) {
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"エラー(%s)\n", u"oci_hlob_download");
        return ORARC_BAD_ARGUMENT;
    }
    // A BFILE must be open on the server before it can be read. Doing this ahead of creating the
    // local file means an unreadable BFILE does not replace a file already at path.
    if (bfile &&
        g_oci_api.OCILobOpen(s->svchp, s->errhp, lob->locator, OCI_FILE_READONLY) != OCI_SUCCESS)
        return lob_error(s, u"\n---\nerror in oci_hlob_download:\n", g_msg_buf);
    // With report false, the message already in g_msg_buf for the earlier failure survives a
    // failing close.
    auto close_bfile = [&](bool report) {
        if (!bfile)
            return ORARC_OK;
        if (g_oci_api.OCILobClose(s->svchp, s->errhp, lob->locator) == OCI_SUCCESS)
            return ORARC_OK;
        return report ? lob_error(s, u"\n---\nerror in oci_hlob_download:\n", g_msg_buf)
                      : ORARC_OCI_ERROR;
    };
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) {
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"ファイルが開けません(ファイル名:%s)\n", path);
        close_bfile(false);
        return ORARC_FILE_OPEN;
    }
    unsigned long long total = 0;
    bool write_failed = false;
    // After a failed write the rest is still read, so the locator's read ends cleanly.
    const sword rc = read_to_end(s, lob, &total, [&](const char* piece, ub4 n) {
        if (!write_failed && !file.Write(piece, n))
            write_failed = true;
    });
    if (rc != OCI_SUCCESS) {
        // The error text is fetched before the BFILE is closed, since that call uses the same
        // error handle.
        int result = lob_error(s, u"\n---\nerror in oci_get_lob_size:\n", g_msg_buf);
        file.Abort();
        close_bfile(false);
        return result;
    }
    // A failing close counts as a failed write.
    if (!file.Close())
        write_failed = true;
    if (write_failed) {
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"ファイルに書き込めません(ファイル名:%s)\n", path);
        close_bfile(false);
        return ORARC_FILE_OPEN;
    }
    // A CLOB is left out because its length counts characters while total counts bytes: three
    // characters of 3 bytes each give 9 against 3.
    if (lob->lob_type != SQLT_CLOB && total != lob->length) {
        wfmt_snprintf(g_msg_buf, kMsgBufSize, u"エラー(%s)\n",
                      u"oci_hlob_download: the LOB was not read to its end");
        close_bfile(false);
        return ORARC_OCI_ERROR;
    }
    // On this path a failing close is reported and makes the download fail, even though the file
    // has been written.
    return close_bfile(true);
}
