// The login dialog and the saved-connection dialogs, played through the modal seam: a saved
// entry matching the preset user and TNS name gives its own password, a connection added in
// the list dialog is stored only on OK and with its password scrambled.
#include "app/connect_info.h"
#include "app/connect_info_dlg.h"
#include "app/password_scramble.h"
#include "app/pevrane_app.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_result.h"
#include "oracle/oci_session.h"
#include "platform/base/profile_store.h"
#include "support/modal_script.h"
#include "support/ocilite_db.h"
#include "support/profile_sandbox.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The preset password "wrong" differs from the saved "tiger", so the text found in the password
// field tells which of the two the dialog took.
TEST(LoginDialog, MatchingSavedEntryGivesItsOwnPasswordAndLogsIn)
{
    EnsureTestApplication();
    ProfileSandbox sandbox;
    OciliteDb db(false);
    ASSERT_TRUE(db.ok()) << db.error();
    ASSERT_EQ(oci_load_library(), ORARC_OK);
    CConnectInfoList list;
    // The entry keeps its password scrambled, while the script below finds plain "tiger" in the
    // field: the dialog unscrambles it when it fills the field.
    list.Add(std::make_unique<CConnectInfo>(u"SCOTT", u"TESTDB", scramble_password(u"tiger"),
                                            CONNECT_MODE_NORMAL, 0, u"", 0, kConnectInfoWhite,
                                            kConnectInfoWhite));
    // The list is not handed to DoLoginDialog, so the entry reaches the dialog through the profile
    // store and has to be saved first.
    list.Save();
    ModalScript person({[](ModalRequest& dialog) {
        EXPECT_EQ(to_utf8(dialog.fields["ctrl1922"].c_str()), "tiger");
        EXPECT_EQ(to_utf8(dialog.fields["ctrl1930"].c_str()), "0");
        return IDOK;
    }});
    oci_session* session = nullptr;
    ASSERT_EQ(DoLoginDialog(&session, 0, u"SCOTT", u"TESTDB", u"wrong"), 0);
    ASSERT_NE(session, nullptr);
    // One request means that OK led straight to the login, with no message box and no second
    // round.
    EXPECT_EQ(person.requests().size(), 1u);
    // The session ends before the library that serves it is released.
    oci_ora_logout(session, nullptr);
    oci_free_library();
}

// Takes two logins that start without a password: SCOTT, whose saved entry has none and who is
// asked for it, and "/", which logs in without one.
TEST(LoginDialog, SavedEntryWithoutPasswordAsksForItAndTheSystemLoginNeedsNone)
{
    EnsureTestApplication();
    ProfileSandbox sandbox;
    OciliteDb db(true);
    ASSERT_TRUE(db.ok()) << db.error();
    ASSERT_EQ(oci_load_library(), ORARC_OK);
    CConnectInfoList list;
    list.Add(std::make_unique<CConnectInfo>(u"SCOTT", u"TESTDB", CString(), CONNECT_MODE_NORMAL, 0,
                                            u"", 0, kConnectInfoWhite, kConnectInfoWhite));
    list.Save();
    // The answers are used in order: OK with the password still empty, OK on the message box that
    // this brings up, then OK on the login dialog with the password filled in.
    ModalScript person({[](ModalRequest&) { return IDOK; },
                        [](ModalRequest& box) {
                            EXPECT_EQ(box.kind, "MessageBox");
                            EXPECT_EQ(to_utf8(box.text.c_str()), "パスワードを入力してください");
                            return IDOK;
                        },
                        [](ModalRequest& dialog) {
                            dialog.fields["ctrl1922"] = u"tiger";
                            return IDOK;
                        }});
    oci_session* session = nullptr;
    ASSERT_EQ(DoLoginDialog(&session, 0, u"SCOTT", u"TESTDB", nullptr), 0);
    ASSERT_NE(session, nullptr);
    // Login dialog, message box, login dialog again: an empty password leads back to the dialog
    // instead of ending the login.
    EXPECT_EQ(person.requests().size(), 3u);
    oci_ora_logout(session, nullptr);

    // An entry without a user cannot be added (OK stays disabled, the round is answered again);
    // the operating system's login is saved as "/", with no password, and used as it is.
    auto blank = [](ModalRequest& entry) {
        entry.fields["ctrl1924"] = u"TESTDB";
        return IDOK;
    };
    auto external = [](ModalRequest& entry) {
        entry.fields["ctrl1920"] = u"/";
        return IDOK;
    };
    // Four answers for two dialogs: Add in the list, the entry without a user, the same entry
    // answered again with "/", then OK in the list, which stores it.
    ModalScript saving({[](ModalRequest&) { return static_cast<int>(IDC_CONNECT_INFO_ADD); }, blank,
                        external, [](ModalRequest&) { return IDOK; }});
    CConnectInfoDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    CConnectInfoList saved;
    saved.Load();
    // The SCOTT entry saved at the start and the new one; an added entry goes to the end, hence
    // index 1 below.
    ASSERT_EQ(saved.GetCount(), 2);
    EXPECT_EQ(to_utf8(saved.GetAt(1)->m_user.GetString()), "/");
    ModalScript osLogin({[](ModalRequest&) { return IDOK; }});
    // The pointer still holds the session logged out above, so without this reset the check for a
    // new session would prove nothing.
    session = nullptr;
    ASSERT_EQ(DoLoginDialog(&session, 0, u"/", u"TESTDB", nullptr), 0);
    EXPECT_NE(session, nullptr);
    oci_ora_logout(session, nullptr);
    oci_free_library();
}

// Plays the same Add and edit twice, ending the list dialog first with Cancel and then with OK, so
// that the last answer alone decides what is stored.
TEST(ConnectInfoDialog, AddedConnectionIsStoredOnlyOnOkWithItsPasswordScrambled)
{
    EnsureTestApplication();
    ProfileSandbox sandbox;
    auto add = [](ModalRequest& list) {
        EXPECT_EQ(to_utf8(list.title.c_str()), "ログイン情報");
        return static_cast<int>(IDC_CONNECT_INFO_ADD);
    };
    auto edit = [](ModalRequest& entry) {
        entry.fields["ctrl1920"] = u"HR";
        entry.fields["ctrl1963"] = u"h-pass";
        entry.fields["ctrl1924"] = u"DEMO";
        return IDOK;
    };
    {
        ModalScript person({add, edit, [](ModalRequest&) { return IDCANCEL; }});
        CConnectInfoDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    // The -1 is the default passed in, so getting it back means that COUNT was never written,
    // which a stored 0 would not show.
    EXPECT_EQ(GetProfileInt(u"CONNECT_INFO", u"COUNT", -1), -1);

    ModalScript person({add, edit, [](ModalRequest&) { return IDOK; }});
    CConnectInfoDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    CConnectInfoList saved;
    saved.Load();
    // A count of 1 also shows that the entry of the cancelled round did not come back with the
    // second one.
    ASSERT_EQ(saved.GetCount(), 1);
    EXPECT_EQ(to_utf8(saved.GetAt(0)->m_user.GetString()), "HR");
    EXPECT_EQ(to_utf8(saved.GetAt(0)->m_tns.GetString()), "DEMO");
    // The two password checks belong together: the stored text differs from what was typed, yet
    // unscrambling gives it back, so it was neither stored plain nor lost.
    EXPECT_NE(to_utf8(saved.GetAt(0)->m_password.GetString()), "h-pass");
    EXPECT_EQ(to_utf8(unscramble_password(saved.GetAt(0)->m_password).GetString()), "h-pass");
}

} // namespace
