// The program starts on settings it cannot take as they stand: counts, window places and number
// options far out of range, a store that is a pipe or a device, a store in UTF-16 or in a code
// page it does not use. Each start ends with the frame up and logged in; what could be read is kept, and a store
// that could not be read is said so and left as it was when the program ends.
#include "running_app_fixture.h"

#include "app/connect_info.h"
#include "app/main_frame.h"
#include "oracle/connection_state.h"
#include "settings/option_data.h"
#include "support/modal_recorder.h"
#include "support/profile_sandbox.h"
#include "support/u16.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

enum class StoreKind { text, pipe, device };

struct DamagedStore {
    const char* name;
    StoreKind kind;
    std::string bytes;
    bool readable; // the store is read (and the saved login with it)
};

void PrintTo(const DamagedStore& c, std::ostream* out)
{
    *out << c.name;
}

const std::string kSavedLogin =
    "[CONNECT_INFO]\nENCODE_VER=2\nCOUNT=1\nUSER-0=SCOTT\nTNS-0=TESTDB\n";

// Every number option that sizes a font, a layout, a list or a buffer, or chooses from a menu,
// at the same value.
std::string NumberOptionsAt(const std::string& value)
{
    const char* const sections[][2] = {
        {"FONT_U", "POINT DLG_BAR_POINT"},
        {"TEXT_EDITOR", "TABSTOP LINE_LEN ROW_SPACE CHAR_SPACE TOP_SPACE LEFT_SPACE LINE_MODE"},
        {"BUF_SIZE", "FETCH_RECORD_CNT LONG_READ_BUF_SIZE CLOB_READ_BUF_SIZE"},
        {"DBMS_OUTPUT", "BUF_SIZE"},
        {"SQL", "MAX_FETCH_RECORDS"},
        {"CODE_ASSIST", "DISP_CNT MAX_COMMENT_DISP_WIDTH"},
        {"APPLICATION", "MAX_MSG_ROW EDITOR_HEIGHT_RATE GRID_CALC_TYPE MAX_MRU"},
    };
    std::string text;
    for (const auto& section : sections) {
        text += std::string("[") + section[0] + "]\n";
        std::string keys = section[1];
        for (size_t start = 0; start < keys.size();) {
            const size_t end = std::min(keys.find(' ', start), keys.size());
            text += keys.substr(start, end - start) + "=" + value + "\n";
            start = end + 1;
        }
    }
    return text;
}

bool InRange(int value, OptionRange range)
{
    return value >= range.minimum && value <= range.maximum;
}

std::string Utf16WithMark(const std::string& ascii)
{
    std::string bytes = "\xFF\xFE";
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

class DamagedSettingsTest : public RunningAppTest {
protected:
    void End()
    {
        if (m_started)
            m_app->ExitInstance();
        if (m_app->m_pMainWnd != nullptr)
            m_app->m_pMainWnd->DestroyWindow();
        m_started = false;
        m_app = std::make_unique<CPevraneApp>();
    }

    // The settings store's path, its folder made.
    std::string StorePath()
    {
        const std::string path = m_sandbox->user_store_file();
        mkdir(path.substr(0, path.rfind('/')).c_str(), 0700);
        return path;
    }
};

// Each store a test of its own: each starts the program.
class DamagedStoreTest : public DamagedSettingsTest,
                         public ::testing::WithParamInterface<DamagedStore> {};

TEST_P(DamagedStoreTest, TheProgramStartsOnTheStoreAndKeepsWhatItCouldRead)
{
    const DamagedStore& c = GetParam();
    const std::string path = StorePath();
    unlink(path.c_str());
    switch (c.kind) {
    case StoreKind::text:
        write_file_bytes(path, c.bytes);
        break;
    case StoreKind::pipe:
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        break;
    case StoreKind::device:
        ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
        break;
    }
    {
        ModalRecorder asked(IDOK);
        ASSERT_TRUE(StartWith({u"-USER=/@TESTDB"}));
        EXPECT_EQ(g_connected, 1);
        ASSERT_NE(m_app->MainFrame(), nullptr);
        CConnectInfoList logins;
        logins.Load();
        EXPECT_EQ(logins.GetCount(), c.readable ? 1 : 0);
        if (c.readable && logins.GetCount() == 1) {
            EXPECT_EQ(to_utf8(logins.GetAt(0)->m_user.GetString()), "SCOTT");
        }
        bool told = false;
        for (const ModalRequest& request : asked.requests())
            told = told || request.text.find(u"読み込めません") != std::u16string::npos;
        EXPECT_EQ(told, !c.readable) << "an unreadable store is said so";
        End();
    }
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    if (c.kind == StoreKind::pipe) {
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    } else if (c.kind == StoreKind::device) {
        EXPECT_TRUE(S_ISLNK(st.st_mode));
    } else if (!c.readable) {
        EXPECT_EQ(read_file_bytes(path), c.bytes) << "left as it was";
    } else {
        EXPECT_NE(read_file_bytes(path).find("USER-0=SCOTT"), std::string::npos)
            << "written back readable, with the login";
    }
    unlink(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Stores, DamagedStoreTest,
    ::testing::Values(
        DamagedStore{"BarCountOf2To31", StoreKind::text,
                     "[BarState-Summary]\nBars=2147483647\n" + kSavedLogin, true},
        DamagedStore{"WindowAtTheFarEndsOf32Bits", StoreKind::text,
                     "[WINDOW]\nLEFT=2147483647\nTOP=-2147483648\nWIDTH=2147483647\n"
                     "HEIGHT=2147483647\n" +
                         kSavedLogin,
                     true},
        DamagedStore{"ShortcutSqlCountOf2To31", StoreKind::text,
                     "[SHORTCUT_SQL]\nSQL_CNT=2147483647\n" + kSavedLogin, true},
        DamagedStore{"Utf16WithItsMark", StoreKind::text, Utf16WithMark(kSavedLogin), true},
        DamagedStore{"Latin1Text", StoreKind::text, kSavedLogin + "NOTES-0=caf\xE9\n", false},
        DamagedStore{"NamedPipe", StoreKind::pipe, "", false},
        DamagedStore{"LinkToDevZero", StoreKind::device, "", false}),
    [](const ::testing::TestParamInfo<DamagedStore>& info) { return std::string(info.param.name); });

// A font of two billion points overflowed its pixel size; a tab stop, wrap column or spacing as
// large laid the text out past every coordinate.
TEST_F(DamagedSettingsTest, NumberOptionsFarOutOfRangeAreTakenWithinTheirRanges)
{
    const std::string path = StorePath();
    for (const char* value : {"2147483647", "-2147483648"}) {
        SCOPED_TRACE(value);
        write_file_bytes(path, NumberOptionsAt(value) + kSavedLogin);
        ModalRecorder asked(IDOK);
        ASSERT_TRUE(StartWith({u"-USER=/@TESTDB"}));
        EXPECT_EQ(g_connected, 1);
        ASSERT_NE(m_app->MainFrame(), nullptr);
        const COptionData& o = g_option;
        EXPECT_TRUE(InRange(o.POINT, kFontPointRange)) << o.POINT;
        EXPECT_TRUE(InRange(o.DLG_BAR_POINT, kFontPointRange)) << o.DLG_BAR_POINT;
        EXPECT_TRUE(InRange(o.TABSTOP, kTabStopRange)) << o.TABSTOP;
        EXPECT_TRUE(InRange(o.LINE_LEN, kLineLenRange)) << o.LINE_LEN;
        EXPECT_TRUE(InRange(o.ROW_SPACE, kEditSpaceRange)) << o.ROW_SPACE;
        EXPECT_TRUE(InRange(o.LEFT_SPACE, kEditSpaceRange)) << o.LEFT_SPACE;
        EXPECT_TRUE(InRange(o.DISP_CNT, kDispCntRange)) << o.DISP_CNT;
        EXPECT_TRUE(InRange(o.EDITOR_HEIGHT_RATE, kEditorHeightRateRange)) << o.EDITOR_HEIGHT_RATE;
        EXPECT_TRUE(InRange(o.LINE_MODE, {0, 2})) << o.LINE_MODE;
        End();
    }
    unlink(path.c_str());
}

} // namespace
