// The application's display and tool commands: the editor and docking-bar fonts, the wrap mode,
// the row- and column-number toggles, log files opened as documents, the help documents and a
// second program window.
#include "app/option_store.h"
#include "app/pevrane_app.h"
#include "app/second_instance.h"
#include "controls/common/help_document.h"
#include "document/pevrane_doc.h"
#include "document/sql_logger.h"
#include "document/tab_bar.h"
#include "document/view_hints.h"
#include "objects/object_bar.h"
#include "objects/object_detail_bar.h"
#include "platform/base/file_utils.h"
#include "platform/base/message_box.h"
#include "platform/base/profile_store.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/common_dialogs.h"
#include "settings/option_data.h"

namespace {

// The font dialog for screen fonts without effects, started from font; on OK the choice's face
// and size in tenths of a point.
bool ChooseScreenFont(CFont& font, CString* face, int* pointTenths)
{
    LOGFONT initial{};
    font.GetLogFont(&initial);
    CFontDialog dlg(font.IsCreated() ? &initial : nullptr, CF_SCREENFONTS, AfxGetMainWnd());
    if (dlg.DoModal() != IDOK)
        return false;
    *face = dlg.GetFaceName();
    *pointTenths = dlg.GetSize();
    return true;
}

// LINE_MODE of a wrap command: 0 no wrap, 1 at the right edge, 2 at the set column.
int LineModeOfCommand(UINT id)
{
    switch (id) {
    case ID_LINE_MODE_NONE:
        return 0;
    case ID_LINE_MODE_RIGHT_EDGE:
        return 1;
    default:
        return 2;
    }
}

} // namespace

void CPevraneApp::OnEditorFont()
{
    if (!ChooseScreenFont(g_editor_font, &g_option.FACENAME, &g_option.POINT))
        return;
    BoundOptionNumbers();
    g_editor_font.DeleteObject();
    g_editor_font.CreatePointFont(g_option.POINT, g_option.FACENAME);
    UpdateAllDocuments(HINT_FONT_CHANGED, &g_editor_font);
    WriteProfileString(u"FONT_U", u"FACENAME", g_option.FACENAME);
    WriteProfileInt(u"FONT_U", u"POINT", g_option.POINT);
}

void CPevraneApp::OnDockBarFont()
{
    if (!ChooseScreenFont(g_dock_bar_font, &g_option.DLG_BAR_FACENAME, &g_option.DLG_BAR_POINT))
        return;
    g_dock_bar_font.DeleteObject();
    g_dock_bar_font.CreatePointFont(g_option.DLG_BAR_POINT, g_option.DLG_BAR_FACENAME);
    g_object_bar.UpdateFont();
    g_object_detail_bar.UpdateFont();
    g_tab_bar.UpdateFont();
    WriteProfileString(u"FONT_U", u"DLG_BAR_FACENAME", g_option.DLG_BAR_FACENAME);
    WriteProfileInt(u"FONT_U", u"DLG_BAR_POINT", g_option.DLG_BAR_POINT);
}

// The wrap mode is kept at exit with the other state options; the documents follow at once.
void CPevraneApp::OnLineMode(UINT id)
{
    g_option.LINE_MODE = LineModeOfCommand(id);
    UpdateAllDocuments(HINT_WORD_WRAP_CHANGED, nullptr);
}

void CPevraneApp::OnUpdateLineMode(CCmdUI* ui)
{
    ui->SetCheck(g_option.LINE_MODE == LineModeOfCommand(ui->m_nID) ? 1 : 0);
}

void CPevraneApp::ToggleDisplayOption(int* option)
{
    *option = *option ? 0 : 1;
    UpdateAllDocuments(HINT_APPLY_SETTINGS, nullptr);
    SaveOptions();
}

void CPevraneApp::OnToggleRowNumbers()
{
    ToggleDisplayOption(&g_option.SHOW_ROW_NUM);
}

void CPevraneApp::OnToggleColNumbers()
{
    ToggleDisplayOption(&g_option.SHOW_COL_NUM);
}

void CPevraneApp::OpenLogFileDocument(const WCHAR* path)
{
    if (path == nullptr || !FileExists(path) || DirectoryExists(path))
        return;
    CPevraneDoc* doc = NewDocument(nullptr);
    if (doc == nullptr || !doc->OnOpenDocument(path))
        return;
    doc->SetPathName(path, TRUE);
    // A log holds statements already run, with their results: it is read, not executed.
    doc->m_isLogFile = 1;
}

void CPevraneApp::OnOpenLogFile()
{
    CFileDialog dlg(TRUE, u"", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    u"すべてのファイル (*.*)|*.*||", AfxGetMainWnd());
    dlg.m_ofn.lpstrTitle = u"開く";
    dlg.m_ofn.lpstrInitialDir = g_option.SQL_LOG_DIR.str();
    if (dlg.DoModal() != IDOK)
        return;
    OpenLogFileDocument(dlg.GetPathName());
}

void CPevraneApp::OnOpenCurrentLogFile()
{
    // Nothing to open must not look like a command that did nothing.
    if (g_option.SQL_LOGGING == 0 || g_sql_logger == nullptr) {
        AfxMessageBox(u"SQLログを記録していません", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const CString path = g_sql_logger->GetFilePath();
    if (path.IsEmpty() || !FileExists(path)) {
        AfxMessageBox(u"ログファイルはまだ作成されていません", MB_OK | MB_ICONINFORMATION);
        return;
    }
    OpenLogFileDocument(path);
}

// The program is a text editor: a desktop without one for text files reads them here.
HelpFileOpener CPevraneApp::OwnDocumentOpener()
{
    // The program's own help opens as a document with no file of its own: a save asks for a
    // new name and never writes over the help.
    return [this](const CString& path) {
        m_openingHelp = true;
        CDocument* doc = OpenDocumentFile(path);
        m_openingHelp = false;
        if (doc == nullptr)
            return false;
        const CString title = doc->GetTitle();
        doc->SetPathName(u"", FALSE);
        doc->SetTitle(title);
        return true;
    };
}

void CPevraneApp::AddToRecentFileList(LPCWSTR path)
{
    if (!m_openingHelp)
        CWinApp::AddToRecentFileList(path);
}

void CPevraneApp::OnHelpCommandList()
{
    OpenHelpDocument(u"command.txt", OwnDocumentOpener());
}

void CPevraneApp::OnHelpRegexp()
{
    OpenHelpDocument(u"regexp.txt", OwnDocumentOpener());
}

void CPevraneApp::OnNewWindow()
{
    StartSecondInstance(ProgramFilePath());
}
