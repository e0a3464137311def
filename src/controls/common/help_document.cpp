// Help documents beside the program, opened by path (never through a command line).
#include "controls/common/help_document.h"

#include "platform/base/file_utils.h"
#include "platform/base/message_box.h"
#include "platform/ui/shell_open.h"

void OpenHelpDocument(LPCWSTR name)
{
    CString path = GetAppFolder();
    path += u"doc/";
    path += name ? name : u"";
    if (!FileExists(path)) {
        MessageBox(nullptr, u"ファイルが見つかりません", u"Error", MB_OK | MB_ICONWARNING);
        return;
    }
    ShellOpenDocument(path.str());
}
