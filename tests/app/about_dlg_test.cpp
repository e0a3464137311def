// The about box: its two lines with and without a client library, and the link that opens only
// when the click falls on it.
#include "app/about_dlg.h"

#include "oracle/oci_env.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_result.h"
#include "platform/ui/shell_open.h"
#include "support/modal_script.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(AboutDialog, WithoutAClientSaysSoAndShowsTheProgramsVersion)
{
    EnsureTestApplication();
    // The case holds only while no client is loaded, so a library left behind by another test
    // stops it here.
    ASSERT_EQ(g_oci_module, nullptr);
    CAboutDlg dlg;
    // The script answers the box while DoModal runs, so the checks inside it see the open dialog.
    ModalScript person({[](ModalRequest& dialog) {
        EXPECT_EQ(to_utf8(dialog.title.c_str()), "バージョン情報(Tarnwick)");
        EXPECT_EQ(to_utf8(dialog.fields["ctrl1940"].c_str()), "OCI.DLLが見つかりません");
        return IDOK;
    }});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const std::string version = to_utf8(dlg.VersionText().GetString());
    // rfind with position 0 tests for a prefix: it can match only at the start.
    EXPECT_EQ(version.rfind("Tarnwick Version ", 0), 0u) << version;
    EXPECT_NE(version.find(sizeof(void*) == 8 ? "(64bit)" : "(32bit)"), std::string::npos);
}

TEST(AboutDialog, NamesTheLoadedClientByItsPathAndVersion)
{
    EnsureTestApplication();
    ASSERT_EQ(oci_load_library(), ORARC_OK);
    CAboutDlg dlg;
    ModalScript person({[](ModalRequest&) { return IDOK; }});
    dlg.DoModal();
    const std::string client = to_utf8(dlg.ClientText().GetString());
    // The slash after "OCI: " demands an absolute path, not just the library's name.
    EXPECT_EQ(client.rfind("OCI: /", 0), 0u) << client;
    EXPECT_NE(client.find("libocilite.so (Version "), std::string::npos) << client;
    // Unloads the client again, because WithoutAClientSaysSoAndShowsTheProgramsVersion expects
    // none.
    oci_free_library();
}

TEST(AboutDialog, OnlyAClickOnTheLinkOpensItsAddress)
{
    EnsureTestApplication();
    std::vector<std::u16string> opened;
    // Collects the addresses in place of really opening them.
    ShellOpener previous = shell_open_set_opener([&](const std::u16string& address) {
        opened.push_back(address);
        return true;
    });
    CAboutDlg dlg;
    ModalScript person({[&](ModalRequest&) {
        CWnd* link = dlg.GetDlgItem(IDC_ABOUT_LINK);
        CRect rect;
        link->GetWindowRect(&rect);
        // GetWindowRect gives screen coordinates, while the mouse messages carry positions in the
        // dialog's client area.
        dlg.ScreenToClient(&rect);
        // Two near misses, two pixels to the right and one below, must open nothing.
        dlg.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(rect.right + 2, rect.top));
        dlg.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(rect.left, rect.bottom + 1));
        EXPECT_TRUE(opened.empty());
        // The corner itself must count as a hit, although PtInRect would leave out the right and
        // bottom edges.
        dlg.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(rect.right, rect.bottom));
        return IDOK;
    }});
    dlg.DoModal();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(to_utf8(opened[0].c_str()).rfind("https://", 0), 0u);
    // The collecting opener refers to the local vector, so it must be replaced before the test
    // returns.
    shell_open_set_opener(previous);
}

} // namespace
