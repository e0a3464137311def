// Help documents beside the program, opened by path (never through a command line).
#include "controls/common/help_document.h"

#include "platform/base/file_utils.h"
#include "platform/base/message_box.h"
#include "platform/ui/shell_open.h"

void OpenHelpDocument(LPCWSTR name, const HelpFileOpener& openHere)
{
    CString path = GetAppFolder();
    path += u"doc/";
    path += name ? name : u"";
    if (!FileExists(path)) {
        MessageBox(nullptr, u"ファイルが見つかりません", u"Error", MB_OK | MB_ICONWARNING);
        return;
    }
    // A desktop without a program for text files: the caller's own documents, else say so, and
    // where the file is.
    if (ShellOpenDocument(path.str()) != kShellOpenOk && !(openHere && openHere(path))) {
        CString text;
        text.Format(u"このファイルを開くアプリケーションがありません\n%s", path.GetString());
        MessageBox(nullptr, text, u"Error", MB_OK | MB_ICONWARNING);
    }
}
