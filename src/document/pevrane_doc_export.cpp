// The document's exports to files: the SQL text as HTML, the result grid as separated text,
// and the query download, which runs the SQL text with its rows going into a file.
#include "document/db_ext_file_dialog.h"
#include "document/lost_chars.h"
#include "document/pevrane_doc.h"
#include "document/sql_html.h"
#include "oracle/connection_state.h"
#include "oracle/sql_str_token.h"
#include "platform/base/message_box.h"
#include "platform/base/msg_buf.h"
#include "platform/base/profile_store.h"
#include "platform/ui/win_app.h"
#include "settings/option_data.h"
#include "text/text_file.h"

#include <cstring>

namespace {

// Writes three kinds of file, each after a save dialog has given the path. HTML and grid exports
// work from data the document already holds, so the grid's can be checked for characters the
// chosen code lacks before anything is written. The download opens its file first and lets
// ExecuteSql fill it, so such losses are known only at the end. Grid settings are kept in a
// profile section, download settings in g_option, and both are stored only when the dialog is
// accepted.
constexpr const WCHAR* kGridSaveSection = u"GRID_SAVE";
constexpr int kExportPathUnits = 4096;
constexpr int kCommaSeparator = 0;
constexpr int kTabSeparator = 1;
// Shared by the three dialogs. The overwrite prompt is the only question about an existing file,
// since the code below opens the path for writing without asking.
constexpr DWORD kExportSaveFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                                   OFN_NOREADONLYRETURN | OFN_EXPLORER;

void Warn(const WCHAR* text)
{
    MessageBox(nullptr, text, u"Error", MB_OK | MB_ICONWARNING);
}

bool HasTextExtension(const CString& path)
{
    const int dot = path.ReverseFind(u'.');
    // A dot before the last slash belongs to a directory: in "/out.d/list" the dot is at 4 and the
    // slash at 6, so there is no extension.
    if (dot < 0 || dot < path.ReverseFind(u'/'))
        return false;
    CString extension = path.Mid(dot);
    extension.MakeLower();
    return extension == u".txt";
}

} // namespace

void CPevraneDoc::OnSaveSqlAsHtml()
{
    WCHAR path[kExportPathUnits];
    if (!ShowPlacesBarFileDlg(FALSE, u"HTML形式で保存", u"htm", nullptr, kExportSaveFlags,
                              u"HTML Files (*.htm)|*.htm|All Files (*.*)|*.*||", nullptr, path,
                              kExportPathUnits))
        return;
    // The result is not needed here, as the method reports its own failures.
    SaveSqlAsHtml(path);
}

// Returns 0 on success and 1 on failure, after telling the user. The encoding and LF line ends are
// fixed, whatever format the document itself has.
int CPevraneDoc::SaveSqlAsHtml(const WCHAR* path)
{
    const SqlHtmlColors colors{static_cast<COLORREF>(g_option.BG_COLOR),
                               static_cast<COLORREF>(g_option.TEXT_COLOR),
                               static_cast<COLORREF>(g_option.KEYWORD_COLOR),
                               static_cast<COLORREF>(g_option.COMMENT_COLOR)};
    const std::u16string html = BuildSqlHtml(m_sqlText, g_sql_token, colors);
    CTextFile file;
    if (!file.Open(path, u"w", KANJI_CODE_UNICODE, LINE_END_LF)) {
        CString message;
        message.Format(u"ファイルを作成できません\n%s", path);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    const bool written = file.Write(html.data(), html.size()) == 0;
    // Close stands first so that it runs even after a failed write; an error that shows only on
    // closing counts as a failure too.
    if (!file.Close() || !written) {
        CString message;
        message.Format(u"ファイルに書き込めません\n%s", path);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    return 0;
}

void CPevraneDoc::OnSaveGridData()
{
    CDBExtFileDialog dialog(FALSE, u"csv", nullptr, kExportSaveFlags | OFN_ENABLETEMPLATE,
                            u"CSV Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|"
                            u"All Files (*.*)|*.*||",
                            AfxGetMainWnd());
    dialog.UseTemplate(IDD_FILE_GRID_SAVE);
    // The 1 in each of these reads is the value used until a choice has been stored.
    dialog.m_kanjiCode = GetProfileInt(kGridSaveSection, u"KANJI_CODE", 1);
    dialog.m_lineEnd = GetProfileInt(kGridSaveSection, u"LINE_TYPE", 1);
    dialog.m_putDquote = GetProfileInt(kGridSaveSection, u"PUT_DQUOTE", 1);
    dialog.m_putColumnName = GetProfileInt(kGridSaveSection, u"PUT_COLUMN_NAME", 1);
    if (dialog.DoModal() != IDOK)
        return;
    WriteProfileInt(kGridSaveSection, u"KANJI_CODE", dialog.m_kanjiCode);
    WriteProfileInt(kGridSaveSection, u"LINE_TYPE", dialog.m_lineEnd);
    WriteProfileInt(kGridSaveSection, u"PUT_DQUOTE", dialog.m_putDquote);
    WriteProfileInt(kGridSaveSection, u"PUT_COLUMN_NAME", dialog.m_putColumnName);
    const CString path = dialog.GetPathName();
    // As for the document: the rows are known, so another code can be chosen before writing.
    const UnencodableChars lost =
        m_gridData.FindLostChars(dialog.m_kanjiCode, dialog.m_putColumnName);
    // Refusing here leaves an existing file at that path untouched. The dialog's settings are
    // already stored and come up again on the next try.
    if (lost.count > 0) {
        AfxMessageBox(LostCharsRefusal(dialog.m_kanjiCode, lost), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The extension of the final path decides, not the filter picked: "list.TXT" gets tabs, while
    // "list.csv" or a bare "list" gets commas.
    const int separator = HasTextExtension(path) ? kTabSeparator : kCommaSeparator;
    // Here 0 means failure, the reverse of SaveSqlAsHtml, and the reason is in g_msg_buf.
    if (m_gridData.SaveToFile(path, dialog.m_kanjiCode, dialog.m_lineEnd, separator,
                              dialog.m_putColumnName, dialog.m_putDquote) == 0) {
        Warn(g_msg_buf);
        return;
    }
    if (const CString note = m_gridData.GetExportNote(); !note.IsEmpty())
        AfxMessageBox(note, MB_OK | MB_ICONINFORMATION);
}

void CPevraneDoc::OnDownload()
{
    if (g_connected == 0) {
        Warn(u"データベースに接続していません");
        return;
    }
    CDBExtFileDialog dialog(FALSE, u"csv", nullptr, kExportSaveFlags | OFN_ENABLETEMPLATE,
                            u"CSV Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|"
                            u"All Files (*.*)|*.*||",
                            AfxGetMainWnd());
    dialog.UseTemplate(IDD_FILE_DOWNLOAD);
    dialog.m_kanjiCode = g_option.KANJI_CODE;
    dialog.m_lineEnd = g_option.LINE_TYPE;
    dialog.m_putDquote = g_option.PUT_DQUOTE;
    dialog.m_putColumnName = g_option.PUT_COLUMN_NAME;
    dialog.m_resultOnly = g_option.SAVE_SELECT_RESULT_ONLY;
    if (dialog.DoModal() != IDOK)
        return;
    // Stored before the file is opened, so the choices are kept even when the open fails.
    g_option.KANJI_CODE = dialog.m_kanjiCode;
    g_option.LINE_TYPE = dialog.m_lineEnd;
    g_option.PUT_DQUOTE = dialog.m_putDquote;
    g_option.PUT_COLUMN_NAME = dialog.m_putColumnName;
    g_option.SAVE_SELECT_RESULT_ONLY = dialog.m_resultOnly;
    const CString path = dialog.GetPathName();
    CTextFile file;
    if (!file.Open(path, u"w", dialog.m_kanjiCode, dialog.m_lineEnd)) {
        CString message;
        message.Format(u"ファイルが開けません(ファイル名:%s)\n", path.GetString());
        Warn(message);
        return;
    }
    // Unless only query results are wanted, the result text writes to the same file during the
    // run.
    if (g_option.SAVE_SELECT_RESULT_ONLY == 0)
        m_resultText.AttachFile(&file);
    // The file and path are locals, which is enough because ExecuteSql returns only after its
    // worker has ended.
    ExecuteSql(nullptr, 0, 0, &file, path);
    // Must come before the file is ended and goes out of scope, or the result text would keep a
    // pointer to it.
    m_resultText.DetachFile();
    // The rows are known only now: the user may keep them with "?" rather than run again.
    if (EndTextFileAsking(file) == TextFileEnd::kFailed) {
        CString message;
        message.Format(u"ファイルに書き込めません(ファイル名:%s)\n", path.GetString());
        Warn(message);
    }
}
