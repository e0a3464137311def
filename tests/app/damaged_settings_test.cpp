// The program starts on settings it cannot take as they stand: counts and window places far out
// of range, a store that is a pipe or a device, a store in UTF-16 or in a code page it does not
// use. Each start ends with the frame up and logged in; what could be read is kept, and a store
// that could not be read is said so and left as it was when the program ends.
#include "running_app_fixture.h"

#include "app/connect_info.h"
#include "app/main_frame.h"
#include "oracle/connection_state.h"
#include "support/modal_recorder.h"
#include "support/profile_sandbox.h"
#include "support/u16.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

enum class StoreKind { text, pipe, device };

struct DamagedStore {
    const char* name;
    StoreKind kind;
    std::string bytes;
    bool readable; // the store is read (and the saved login with it)
};

const std::string kSavedLogin =
    "[CONNECT_INFO]\nENCODE_VER=2\nCOUNT=1\nUSER-0=SCOTT\nTNS-0=TESTDB\n";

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
};

TEST_F(DamagedSettingsTest, TheProgramStartsOnEachStoreAndKeepsWhatItCouldRead)
{
    const DamagedStore cases[] = {
        {"a bar count of 2^31-1", StoreKind::text,
         "[BarState-Summary]\nBars=2147483647\n" + kSavedLogin, true},
        {"a window at the far ends of 32 bits", StoreKind::text,
         "[WINDOW]\nLEFT=2147483647\nTOP=-2147483648\nWIDTH=2147483647\nHEIGHT=2147483647\n" +
             kSavedLogin,
         true},
        {"a shortcut SQL count of 2^31-1", StoreKind::text,
         "[SHORTCUT_SQL]\nSQL_CNT=2147483647\n" + kSavedLogin, true},
        {"UTF-16 with its mark", StoreKind::text, Utf16WithMark(kSavedLogin), true},
        {"Latin-1 text", StoreKind::text, kSavedLogin + "NOTES-0=caf\xE9\n", false},
        {"a named pipe", StoreKind::pipe, "", false},
        {"a link to /dev/zero", StoreKind::device, "", false},
    };
    const std::string path = m_sandbox->user_store_file();
    mkdir(path.substr(0, path.rfind('/')).c_str(), 0700);
    for (const DamagedStore& c : cases) {
        SCOPED_TRACE(c.name);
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
    }
    unlink(path.c_str());
}

} // namespace
