// LOB values as the grid shows them and as the viewer and downloads read them: the short cell
// text of CLOB, BLOB and BFILE values made after every fetch, piecewise and streaming CLOB
// reads, BFILE names and the download of a whole LOB to a file. Object, collection and REF
// values are written as text by oci_object_text.h. Same threads as the session the calls are
// given (downloads use g_session).
#pragma once

#include "oracle/oci_cursor.h"
#include "oracle/oci_result.h"
#include "oracle/oci_session.h"

#include <cstddef>
#include <string>

// Bytes of a BFILE's directory alias and file name buffers of the cell text.
inline constexpr int OCI_BFILE_DIR_LEN = 59;
inline constexpr int OCI_BFILE_NAME_LEN = 255;

// Makes the headers and cell texts of the LOB columns for the first rows of the batch.
int oci_get_lob_text(oci_session* session, oci_cursor* cursor, int rows, WCHAR* msg);
// The cell texts of the batch just fetched, for an OCI8 cursor with LOB columns; ORARC_OK
// otherwise. Every caller that reads fetched LOB columns calls it after each fetch.
int oci_fetch_lob_text(oci_session* session, oci_cursor* cursor, WCHAR* msg);
// One read from offset 1 of *amount characters (CLOB) or bytes into buf; *amount becomes the
// bytes read. ORARC_NEED_DATA when the client holds more, ORARC_OK when done.
int oci_read_lob_head(oci_session* session, oci_lob_info* lob, ub4* amount, char* buf, int size,
                      WCHAR* msg);
// The next piece of a CLOB (the first call starts at its beginning) as wide text in out, of
// size bytes; at most size / 2 - 1 client bytes per piece. ORARC_NEED_DATA while more pieces
// follow, ORARC_OK after the last.
int oci_read_clob_data(oci_session* session, oci_lob_info* lob, WCHAR* out, int size, WCHAR* msg);
// The LOB header of a LOB column's cell in the cursor's current fetch row.
oci_lob_info* oci_fetch_lob_info(const oci_cursor* cursor, int col);
// The whole text of a fetched CLOB: the cell text when it was read in full, else read again
// from its locator piece by piece. A failed read is a failure: a part is never the value.
int oci_read_clob_whole(oci_session* session, oci_lob_info* lob, const WCHAR* cell_text,
                        std::u16string* text, WCHAR* msg);
// Writes the whole LOB to the file on g_session; messages into g_msg_buf. A short or failed
// write, or a LOB that arrives shorter than its length, is a failure.
int oci_hlob_download(oci_lob_info* lob, const WCHAR* path);
// Every byte of a fetched BLOB (empty for a NULL); a failed read, or one that ends short of the
// value's length, is a failure with its text in msg.
int oci_read_blob_bytes(oci_session* session, oci_lob_info* lob, std::string* bytes, WCHAR* msg);
// The directory alias and file name of a BFILE, terminated; *dir_len and *file_len hold the
// buffer sizes on entry and the name lengths on return. Other LOBs give empty names.
int oci_hlob_get_name(oci_session* session, oci_lob_info* lob, char* dir_alias, ub2* dir_len,
                      char* file_name, ub2* file_len, WCHAR* msg);
// "%dbyte", "%dkbyte", "%dMbyte" or "%dGbyte" of count, into out of out_size bytes.
void oci_format_size(char* out, size_t out_size, unsigned long long count);
