// The SQL document's files: open, save and save as (written beside the target and put in its
// place only when complete), reload with another encoding, insert a file, the file-format
// dialog and the status bar's encoding text.
#include "document/pevrane_doc.h"

#include "controls/common/status_texts.h"
#include "document/doc_file_prompt.h"
#include "document/file_format_dlg.h"
#include "document/lost_chars.h"
#include "document/open_encoding.h"
#include "document/tab_bar.h"
#include "document/view_hints.h"
#include "oracle/sql_str_token.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/base/message_box.h"
#include "platform/base/utf8.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/cursor.h"
#include "platform/ui/doc_template.h"
#include "text/text_file.h"
#include "text/unencodable_chars.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kReadFlags = CFile::modeRead | CFile::shareDenyNone;
constexpr UINT kWriteFlags =
    CFile::modeCreate | CFile::modeWrite | CFile::modeReplace | CFile::modeNoInPlace;

const WCHAR* LineEndText(int lineEnd)
{
    switch (lineEnd) {
    case LINE_END_CRLF:
        return u", CRLF(\\r\\n)";
    case LINE_END_LF:
        return u", LF(\\n)";
    case LINE_END_CR:
        return u", CR(\\r)";
    default:
        return u"";
    }
}

// What went wrong with path, and the system's reason when there is one.
void ReportFileProblem(const WCHAR* what, const WCHAR* path, int error)
{
    CString message;
    message.Format(u"%s\n%s", what, path);
    if (error != 0) {
        const std::u16string reason = utf8_to_u16(std::strerror(error));
        message += u"\n(";
        message += reason.c_str();
        message += u")";
    }
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

// The rows of text joined by LF; a loaded text's rows hold no line breaks of their own.
std::u16string JoinRows(const CEditData& text)
{
    std::u16string all;
    const int rows = text.GetLineCount();
    for (int row = 0; row < rows; ++row) {
        if (row > 0)
            all += u'\n';
        all.append(text.GetLineText(row), static_cast<size_t>(text.GetLineLength(row)));
    }
    return all;
}

// Asked before a save replaces a file whose reading put U+FFFD in place of bytes.
bool ConfirmOverwriteOfLossyRead()
{
    return AfxMessageBox(u"このファイルには読めないバイトがあり、「\uFFFD」に置き換えて表示して"
                         u"います。\n上書きすると、その部分の元の内容は失われます。\n\n"
                         u"上書き保存しますか？",
                         MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

} // namespace

std::unique_ptr<CFile> CPevraneDoc::GetFile(LPCWSTR path, UINT flags, int* error)
{
    auto file = std::make_unique<CFile>();
    if (!file->Open(path, flags)) {
        if (error != nullptr)
            *error = file->GetError();
        return nullptr;
    }
    return file;
}

BOOL CPevraneDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    g_tab_bar.AddDocTab(this);
    UpdateFileFormatText();
    return TRUE;
}

BOOL CPevraneDoc::OnOpenDocument(LPCWSTR path)
{
    CFile file;
    if (!file.Open(path, kReadFlags)) {
        ReportFileProblem(u"ファイルを開けません", path, file.GetError());
        return FALSE;
    }
    int result;
    {
        CArchive archive(&file, CArchive::load);
        result = LoadText(archive);
    }
    if (result != 0) {
        ReportFileProblem(u"ファイルを読み込めません", path, file.GetError());
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    UpdateAllViews(nullptr, HINT_RELAYOUT);
    g_tab_bar.AddDocTab(this);
    // After the first paint, in steps short enough that typing never waits on them.
    m_statementIndex.Attach(&m_sqlText);
    // A run's worker reads the text meanwhile; what is left is cut when the caret asks.
    m_statementWork.Start(
        [this] { return m_running != 0 || m_statementIndex.Step(kSqlIndexStepRows); });
    return TRUE;
}

int CPevraneDoc::LoadText(CArchive& ar)
{
    m_kanjiCode = g_open_encoding;
    m_readLossy = false;
    const int result = m_sqlText.LoadFromArchive(ar, &m_kanjiCode, &m_lineEnd, &m_readLossy);
    UpdateFileFormatText();
    return result;
}

BOOL CPevraneDoc::OnSaveDocument(LPCWSTR path)
{
    // A "?" in place of a character would lose it for good: the user chooses another code.
    const UnencodableChars lost = FindUnencodableChars(m_sqlText, m_kanjiCode);
    if (lost.count > 0) {
        AfxMessageBox(LostCharsRefusal(m_kanjiCode, lost), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (m_readLossy && GetPathName() == path && !ConfirmOverwriteOfLossyRead())
        return FALSE;
    int openError = 0;
    std::unique_ptr<CFile> file = GetFile(path, kWriteFlags, &openError);
    if (file == nullptr) {
        ReportFileProblem(u"ファイルに書き込めません", path, openError);
        return FALSE;
    }
    bool written;
    {
        CArchive archive(file.get(), CArchive::store);
        written = m_sqlText.WriteToArchive(archive, m_kanjiCode, m_lineEnd) == 0 && archive.Close();
    }
    const bool committed = written && file->Close();
    if (!committed) {
        const int error = file->GetError();
        file->Abort();
        ReportFileProblem(u"ファイルに書き込めません", path, error);
        return FALSE;
    }
    m_sqlText.SetUnmodified();
    UpdateModifiedState();
    return TRUE;
}

CString CPevraneDoc::MakeDefaultSaveName() const
{
    std::u16string title = GetTitle().str();
    for (char16_t& c : title)
        if (std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos)
            c = u'_';
    CString name(title.substr(0, title.find_first_of(u" #%;")));
    CString extension;
    if (name.Find(u'.') < 0 && m_pDocTemplate != nullptr &&
        m_pDocTemplate->GetDocString(extension, CDocTemplate::filterExt))
        name += extension;
    return name;
}

BOOL CPevraneDoc::DoSave(LPCWSTR path, BOOL replace)
{
    const bool ask = path == nullptr || *path == 0;
    CString name = ask ? GetPathName() : CString(path);
    const int oldKanjiCode = m_kanjiCode;
    const int oldLineEnd = m_lineEnd;
    if (ask) {
        if (name.IsEmpty() && replace)
            name = MakeDefaultSaveName();
        if (!PromptDocFileName(name, replace ? kSaveAsTitle : u"コピーを保存",
                               OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN |
                                   OFN_OVERWRITEPROMPT,
                               FALSE, m_pDocTemplate, &m_kanjiCode, &m_lineEnd))
            return FALSE;
    }
    BOOL saved;
    {
        CWaitCursor wait;
        saved = OnSaveDocument(name);
    }
    if (!saved) {
        // The format chosen for a save that did not happen is not the file's.
        m_kanjiCode = oldKanjiCode;
        m_lineEnd = oldLineEnd;
        return FALSE;
    }
    m_sqlText.EndUndoRecording();
    UpdateAllViews(nullptr, HINT_DOC_SAVED);
    // A copy written elsewhere leaves the document's own file as it was read.
    if (replace || name == GetPathName())
        m_readLossy = false;
    if (replace)
        SetPathName(name);
    UpdateFileFormatText();
    return TRUE;
}

void CPevraneDoc::ReloadFile(int kanjiCode)
{
    if (IsModified() && MessageBox(nullptr, u"変更を破棄して読み直しますか？", u"確認",
                                   MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    if (GetPathName().IsEmpty()) {
        AfxMessageBox(u"ファイルが存在しません。", MB_OK);
        return;
    }
    // The whole file is read before the text changes, so a file that is gone or unreadable
    // leaves the text as it was.
    CEditData loaded;
    int code = kanjiCode;
    int lineEnd = LINE_END_CRLF;
    bool lossy = false;
    CFile file;
    if (!file.Open(GetPathName(), kReadFlags)) {
        ReportFileProblem(u"ファイルを開けません", GetPathName(), file.GetError());
        return;
    }
    int result;
    {
        CArchive archive(&file, CArchive::load, static_cast<int>(CTextFile::kBlockSize));
        result = loaded.LoadFromArchive(archive, &code, &lineEnd, &lossy);
    }
    if (result != 0) {
        ReportFileProblem(u"ファイルを読み込めません", GetPathName(), file.GetError());
        return;
    }
    UpdateAllViews(nullptr, HINT_SAVE_SCROLL);
    const POINT caret = m_sqlText.GetCaretPos();
    m_sqlText.m_disp.ResetSelection();
    m_sqlText.ClearText();
    m_sqlText.SetLineEnd(LINE_END_CRLF);
    const int inserted = m_sqlText.InsertText(JoinRows(loaded), 0);
    m_sqlText.ResetUndo();
    if (inserted != 0)
        AfxMessageBox(u"メモリが不足しているため、ファイルの一部しか読み込めませんでした。",
                      MB_OK | MB_ICONEXCLAMATION);
    m_kanjiCode = code;
    m_lineEnd = lineEnd;
    m_readLossy = lossy;
    UpdateFileFormatText();
    POINT pos{caret.x, std::min(caret.y, m_sqlText.GetLineCount() - 1)};
    pos.x = std::min(pos.x, static_cast<LONG>(m_sqlText.GetLineLength(pos.y)));
    m_sqlText.NormalizePos(&pos);
    m_sqlText.SetCaretPos(pos.y, pos.x);
    m_sqlText.EndUndoRecording();
    m_sqlText.m_colMemory = -1;
    UpdateModifiedState();
    UpdateAllViews(nullptr, HINT_RESTORE_SCROLL);
}

// The two menu entries whose names and codes crossed over read the code their menu names.
void CPevraneDoc::OnReloadSjis()
{
    ReloadFile(KANJI_CODE_SJIS);
}

void CPevraneDoc::OnReloadEuc()
{
    ReloadFile(KANJI_CODE_EUC);
}

void CPevraneDoc::OnReloadJis()
{
    ReloadFile(KANJI_CODE_JIS);
}

void CPevraneDoc::OnReloadUnicode()
{
    ReloadFile(KANJI_CODE_UNICODE);
}

void CPevraneDoc::OnReloadUtf8()
{
    ReloadFile(KANJI_CODE_UTF8);
}

void CPevraneDoc::OnReloadAuto()
{
    ReloadFile(KANJI_CODE_AUTO);
}

void CPevraneDoc::OnReload()
{
    ReloadFile(m_kanjiCode);
}

void CPevraneDoc::OnInsertFile()
{
    CString path;
    int code = g_open_encoding;
    if (!PromptDocFileName(path, kOpenTitle, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, TRUE, nullptr,
                           &code, nullptr))
        return;
    CFile file;
    if (!file.Open(path, kReadFlags)) {
        ReportFileProblem(u"ファイルを開けません", path, file.GetError());
        return;
    }
    int lineEnd = LINE_END_CRLF;
    int result;
    {
        CArchive archive(&file, CArchive::load, static_cast<int>(CTextFile::kBlockSize));
        result = m_sqlText.InsertFromArchive(archive, &code, &lineEnd);
    }
    if (result != 0)
        ReportFileProblem(u"ファイルを読み込めません", path, file.GetError());
    UpdateModifiedState();
    UpdateAllViews(nullptr, HINT_RELAYOUT);
}

void CPevraneDoc::OnFileFormat()
{
    CFileFormatDlg dialog;
    dialog.m_kanjiCode = m_kanjiCode;
    dialog.m_lineEnd = m_lineEnd;
    if (dialog.DoModal() != IDOK)
        return;
    m_kanjiCode = dialog.m_kanjiCode;
    m_lineEnd = dialog.m_lineEnd;
    UpdateFileFormatText();
}

void CPevraneDoc::UpdateFileFormatText()
{
    CString text = KanjiCodeText(m_kanjiCode);
    text += LineEndText(m_lineEnd);
    g_file_format_status_text = text;
}
