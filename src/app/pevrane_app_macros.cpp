// The application's macro commands: the clipboard's text, or a chosen macro file, runs as one
// macro through the script bridge, which reports what the script printed or failed on.
#include "app/pevrane_app.h"
#include "app/script_bridge.h"
#include "platform/base/message_box.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/common_dialogs.h"

void CPevraneApp::OnRunMacroClipboard()
{
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(nullptr))
        return;
    std::string block;
    const BOOL got = GetClipboardData(CF_UNICODETEXT, &block);
    CloseClipboard();
    if (!got)
        return;
    const std::u16string text = clipboard_block_text(block);
    if (!text.empty())
        scm_app_run_string(text.c_str());
}

void CPevraneApp::OnRunMacroFile()
{
    CFileDialog dialog(TRUE, u"scm", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                       u"Scheme Macro Files (*.scm)|*.scm|All Files (*.*)|*.*||", m_pMainWnd);
    dialog.m_ofn.lpstrTitle = u"マクロの実行";
    if (dialog.DoModal() != IDOK)
        return;
    scm_app_load_file(dialog.GetPathName());
}
