// LOB columns in datasets: CLOB heads and the fully-read flag, NULL LOBs, BLOB and BFILE size
// texts, BFILE names, piecewise CLOB reads, and downloads compared byte for byte, with write
// failures reported as failures.
#include "oci_fixture.h"

#include "oracle/main_session.h"
#include "platform/base/msg_buf.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_define.h"
#include "oracle/oci_env.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_lob.h"
#include "platform/base/utf8.h"
#include "support/profile_sandbox.h"
#include "support/u16.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

// The i / 256 term shifts each block of 256 bytes against the one before: byte 0 is 3, byte 256 is
// 4. Without it the blocks would be equal, and a compare could miss a block written in the wrong
// place.
std::string pattern_bytes(size_t n)
{
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256 + 3) & 0xFF);
    return bytes;
}

// Logs in, creates the docs table and registers a folder under the directory name DOCS for BFILEs.
// Tests insert rows with exec() or insert_blob(), load a query into ds with fill(), and then read
// cell texts or take LOB infos from ds for piecewise reads and downloads.
class LobTest : public OciTest {
protected:
    void SetUp() override
    {
        OciTest::SetUp();
        ASSERT_EQ(load(), ORARC_OK);
        session = login();
        ASSERT_NE(session, nullptr) << to_utf8(msg);
        // oci_hlob_download() is handed no session, unlike the other LOB calls used here, so the
        // test's session is also set as the main one.
        g_session = session;
        exec(u"create table docs (id number(4), body clob, bin blob, f bfile)");
        folder = db->home() + "/files";
        mkdir(folder.c_str(), 0700);
        using create_dir_fn = int (*)(const char*, const char*, const char*, char*, size_t);
        // The directory is created through a function looked up by name in the ocilite library.
        // The cast must match its real signature, and the pointer is checked before the call.
        auto create_dir =
            reinterpret_cast<create_dir_fn>(db->symbol("ocilite_admin_create_directory"));
        ASSERT_NE(create_dir, nullptr);
        char text[256];
        ASSERT_EQ(create_dir(OciliteDb::tns(), "DOCS", folder.c_str(), text, sizeof text), 0)
            << text;
    }
    void TearDown() override
    {
        // The dataset goes first, and the global pointer is cleared before the base class does its
        // own teardown.
        oci_delete_dataset(&ds);
        g_session = nullptr;
        OciTest::TearDown();
    }
    void exec(const std::u16string& sql)
    {
        // A failed ASSERT leaves only this helper; the calling test continues with the failure
        // recorded.
        ASSERT_EQ(oci_exec_sql(session, sql.c_str(), msg), ORARC_OK)
            << to_utf8(sql) << ": " << to_utf8(msg);
    }
    // Inserts a row whose BLOB holds bytes, bound as raw data.
    void insert_blob(int id, const std::string& bytes)
    {
        oci_cursor cursor;
        oci_init_cursor(&cursor);
        std::u16string sql =
            u"insert into docs (id, bin) values (" + utf8_to_u16(std::to_string(id)) + u", :b)";
        ASSERT_EQ(oci_cre_cursor(session, &cursor, sql.c_str(), msg), ORARC_OK) << to_utf8(msg);
        // The local copy gives the bind a writable pointer and stays alive until after the cursor
        // has been executed and closed.
        std::string value = bytes;
        ASSERT_EQ(oci_bind_cursor(session, &cursor, ":b", value.data(),
                                  static_cast<int>(value.size()), SQLT_BIN, nullptr, SQLCS_IMPLICIT,
                                  msg),
                  ORARC_OK)
            << to_utf8(msg);
        ASSERT_EQ(oci_exec_non_block_cursor(session, &cursor, msg, nullptr, 0, 1), ORARC_OK)
            << to_utf8(msg);
        oci_close_cursor(session, &cursor, nullptr);
    }
    // Replaces the dataset of the previous call, so LOB infos must be fetched again after each
    // fill(). The select is skipped when the cursor could not be created; the close runs in both
    // cases and gets no message buffer, which keeps the error text in msg.
    int fill(const char16_t* sql)
    {
        oci_delete_dataset(&ds);
        oci_init_dataset(&ds);
        oci_cursor cursor;
        oci_init_cursor(&cursor);
        int rc = oci_cre_sel_cursor(session, &cursor, sql, 10, 0, msg);
        if (rc == ORARC_OK)
            rc = oci_select_dataset(session, &cursor, ds, msg, nullptr, nullptr);
        oci_close_cursor(session, &cursor, nullptr);
        return rc;
    }
    std::u16string cell(int row, int col) const { return oci_get_data(ds, row, col); }

    oci_dataset* ds = nullptr;
    std::string folder;
};

TEST_F(LobTest, ClobCellsHoldTheirHeadAndTellWhetherItIsWhole)
{
    // The head of 1023 characters expected below is worked out from these two values, so the test
    // stops if either differs.
    ASSERT_EQ(g_clob_read_buf_size, 4096);
    ASSERT_EQ(g_oci_code_page, 65001) << "ocilite speaks UTF-8";
    // RPAD's length counts the columns a text takes, two for 日.
    exec(u"insert into docs (id, body) values (1, rpad('日', 1501, 'x'))");
    // 日 fills two columns, so width 1501 gives 1 + 1499 = 1500 characters, more than the head
    // holds, and width 1001 gives 1 + 999 = 1000, which fits whole.
    exec(u"insert into docs (id, body) values (2, rpad('日', 1001, 'x'))");
    exec(u"insert into docs (id, body) values (3, NULL)");
    ASSERT_EQ(fill(u"select id, body from docs order by id"), ORARC_OK) << to_utf8(msg);
    ASSERT_EQ(ds->row_cnt, 3);

    // (4096 - 1) / 4 characters under UTF-8.
    std::u16string whole_1500 = u"日" + std::u16string(1499, u'x');
    EXPECT_EQ(cell(0, 1), whole_1500.substr(0, 1023));
    oci_lob_info* lob = oci_get_lob_info(ds, 0, 1);
    ASSERT_NE(lob, nullptr);
    // The length is that of the whole LOB, not of the 1023 characters in the cell.
    EXPECT_EQ(lob->length, 1500u);
    EXPECT_EQ(lob->fully_read, 0);
    EXPECT_EQ(lob->lob_type, SQLT_CLOB);

    EXPECT_EQ(cell(1, 1), u"日" + std::u16string(999, u'x'));
    EXPECT_EQ(oci_get_lob_info(ds, 1, 1)->fully_read, 1);

    EXPECT_EQ(cell(2, 1), u"");
    EXPECT_EQ(oci_get_lob_info(ds, 2, 1)->null_flag, 1);
    EXPECT_EQ(oci_get_lob_info(ds, 2, 1)->length, 0u);
    // Column 0 is a number, and a column that is no LOB has no LOB info.
    EXPECT_EQ(oci_get_lob_info(ds, 0, 0), nullptr);
    EXPECT_EQ(oci_get_disp_size(ds, 1), 4096);

    // The whole CLOB in bounded pieces of at most 31 client bytes each.
    std::u16string read;
    WCHAR piece[32];
    int rc, pieces = 0;
    // ORARC_NEED_DATA means that a piece was delivered and more follows. The last piece comes with
    // ORARC_OK and is therefore appended after the loop.
    while ((rc = oci_read_clob_data(session, lob, piece, sizeof piece, msg)) == ORARC_NEED_DATA) {
        read += piece;
        // Ends the test if the read never reports its end.
        ASSERT_LT(++pieces, 1000);
    }
    ASSERT_EQ(rc, ORARC_OK) << to_utf8(msg);
    read += piece;
    EXPECT_EQ(read, whole_1500);
    // The text is 3 + 1499 = 1502 bytes in UTF-8. At 31 bytes a piece that takes at least 49
    // reads, 48 of them counted here, so a reader that ignored the bound would fall short.
    EXPECT_GT(pieces, 40);

    // A national-character CLOB keeps its character set form for later reads.
    exec(u"create table ndocs (id number(4), body nclob)");
    exec(u"insert into ndocs values (1, '全角テキスト')");
    ASSERT_EQ(fill(u"select body from ndocs"), ORARC_OK) << to_utf8(msg);
    EXPECT_EQ(cell(0, 0), u"全角テキスト");
    EXPECT_EQ(oci_get_lob_info(ds, 0, 0)->charset_form, SQLCS_NCHAR);
    EXPECT_EQ(oci_get_lob_info(ds, 0, 0)->fully_read, 1);
}

TEST_F(LobTest, BlobAndBfileCellsShowSizesAndNames)
{
    // Sizes are cut down to whole units: 1536 bytes show as 1kbyte, 3145728 are exactly 3 * 1024 *
    // 1024, and 500 stay in bytes.
    insert_blob(1, pattern_bytes(1536));
    insert_blob(2, pattern_bytes(3145728));
    insert_blob(3, pattern_bytes(500));
    // The temporary stream closes at the end of the statement, so all 11 bytes are in the file
    // before the database reads it.
    std::ofstream(folder + "/a.txt") << "hello bfile";
    exec(u"update docs set f = bfilename('DOCS', 'a.txt') where id = 1");
    // Storing a locator to a file that does not exist is no error; the missing file shows only
    // when the cell text is made. Row 3 keeps a NULL BFILE and reads as empty.
    exec(u"update docs set f = bfilename('DOCS', 'missing.txt') where id = 2");
    ASSERT_EQ(fill(u"select bin, f from docs order by id"), ORARC_OK) << to_utf8(msg);
    EXPECT_EQ(cell(0, 0), u"<BLOB 1kbyte>");
    EXPECT_EQ(cell(1, 0), u"<BLOB 3Mbyte>");
    EXPECT_EQ(cell(2, 0), u"<BLOB 500byte>");
    EXPECT_EQ(cell(0, 1), u"<BFILE dir_alias:DOCS file_name:a.txt 11byte>");
    EXPECT_EQ(cell(1, 1), u"<BFILE dir_alias:DOCS file_name:missing.txt not found>");
    EXPECT_EQ(cell(2, 1), u"");

    char dir[60], name[256];
    // The lengths go in as capacity, one less than the buffer to leave room for the terminator,
    // and come back as the lengths of the names. They must be set again before each call.
    ub2 dir_len = 59, name_len = 255;
    ASSERT_EQ(
        oci_hlob_get_name(session, oci_get_lob_info(ds, 0, 1), dir, &dir_len, name, &name_len, msg),
        ORARC_OK);
    EXPECT_EQ(std::string(dir), "DOCS");
    EXPECT_EQ(name_len, 5);
    dir_len = 59;
    name_len = 255;
    ASSERT_EQ(
        oci_hlob_get_name(session, oci_get_lob_info(ds, 0, 0), dir, &dir_len, name, &name_len, msg),
        ORARC_OK);
    // A BLOB has no directory or file name: the call still succeeds and gives two empty texts.
    EXPECT_EQ(dir_len + name_len, 0);
    EXPECT_EQ(std::string(dir) + name, "");

    struct Case {
        unsigned long long count;
        const char* text;
    };
    // The pairs stand on both sides of each change of unit. 1048575 / 1024 is cut to 1023, so it
    // stays in kbyte; one byte more becomes 1Mbyte.
    const Case sizes[] = {{0, "0byte"},           {1023, "1023byte"},
                          {1024, "1kbyte"},       {1048575, "1023kbyte"},
                          {1048576, "1Mbyte"},    {1073741823, "1023Mbyte"},
                          {1073741824, "1Gbyte"}, {5368709120ULL, "5Gbyte"}};
    for (const auto& c : sizes) {
        char text[32];
        oci_format_size(text, sizeof text, c.count);
        EXPECT_STREQ(text, c.text) << c.count;
    }
}

TEST_F(LobTest, DownloadsMatchByteForByte)
{
    std::string blob = pattern_bytes(300000);
    insert_blob(1, blob);
    // Holds each byte value 40 times, 10240 bytes in all, including zeros, line ends and bytes
    // that are not valid UTF-8, so any text conversion on the way would show.
    std::string all_bytes;
    for (int k = 0; k < 40; ++k)
        for (int b = 0; b < 256; ++b)
            all_bytes.push_back(static_cast<char>(b));
    std::ofstream(folder + "/bytes.bin", std::ios::binary) << all_bytes;
    exec(u"update docs set f = bfilename('DOCS', 'bytes.bin'), body = rpad('本', 2600, '文') "
         u"where id = 1");
    ASSERT_EQ(fill(u"select bin, f, body from docs"), ORARC_OK) << to_utf8(msg);

    struct Case {
        int col;
        std::string expected;
    };
    // Width 2600 at two columns a character gives 1300 characters, one 本 and 1299 文, and the CLOB
    // is expected in the file as UTF-8.
    std::string clob_utf8 = "本";
    for (int i = 1; i < 1300; ++i)
        clob_utf8 += "文";
    const Case cases[] = {{0, blob}, {1, all_bytes}, {2, clob_utf8}};
    for (const auto& c : cases) {
        std::string path = db->home() + "/out" + std::to_string(c.col) + ".bin";
        ASSERT_EQ(oci_hlob_download(oci_get_lob_info(ds, 0, c.col), utf8_to_u16(path).c_str()),
                  ORARC_OK)
            << to_utf8(g_msg_buf);
        // Compared inside EXPECT_TRUE so that a mismatch prints the column and not hundreds of
        // thousands of bytes.
        EXPECT_TRUE(read_file_bytes(path) == c.expected) << c.col;
    }
}

TEST_F(LobTest, DownloadFailuresAreReportedAsFailures)
{
    insert_blob(1, pattern_bytes(100000));
    ASSERT_EQ(fill(u"select bin from docs"), ORARC_OK) << to_utf8(msg);
    oci_lob_info* lob = oci_get_lob_info(ds, 0, 0);

    std::u16string missing_folder = utf8_to_u16(db->home() + "/no/such/x.bin");
    EXPECT_EQ(oci_hlob_download(lob, missing_folder.c_str()), ORARC_FILE_OPEN);
    EXPECT_EQ(std::u16string(g_msg_buf),
              u"ファイルが開けません(ファイル名:" + missing_folder + u")\n");

    // A device that refuses every byte: the download must not claim success.
    struct stat st;
    // Not every system has this device; where it is absent, the write-failure part is skipped.
    if (stat("/dev/full", &st) == 0) {
        // Opening works here and writing fails. Both cases return ORARC_FILE_OPEN, so only the
        // message tells them apart.
        EXPECT_EQ(oci_hlob_download(lob, u"/dev/full"), ORARC_FILE_OPEN);
        EXPECT_EQ(std::u16string(g_msg_buf), u"ファイルに書き込めません(ファイル名:/dev/full)\n");
        // The locator's read was finished: a second download is whole again.
        std::string path = db->home() + "/again.bin";
        ASSERT_EQ(oci_hlob_download(lob, utf8_to_u16(path).c_str()), ORARC_OK);
        EXPECT_TRUE(read_file_bytes(path) == pattern_bytes(100000));
    }
}

} // namespace
