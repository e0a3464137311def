// The LOB cell downloads: the save prompt, the write piece by piece, and the closing message.
#include "document/lob_download.h"

#include "controls/common/places_bar_file_dlg.h"
#include "document/db_ext_file_dialog.h"
#include "document/lost_chars.h"
#include "oracle/main_session.h"
#include "oracle/oci_env.h"
#include "oracle/oci_lob.h"
#include "platform/base/message_box.h"
#include "platform/base/msg_buf.h"
#include "platform/base/profile_store.h"
#include "platform/ui/win_app.h"
#include "text/text_file.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Saves the value of one LOB cell to a file the user picks. The binary path asks for a name and
// leaves the whole transfer to one download call; the CLOB path reads text piece by piece into a
// CTextFile that does the encoding. Errors from the Oracle calls are shown from g_msg_buf. Once
// the text file is open, each way out either aborts it or ends it through EndTextFileAsking.
constexpr int kPathUnits = 4096;
constexpr int kProposedNameUnits = 259;
// A piece buffer of 8 bytes per character, as the reader may widen each one, but never more
// than this: the pieces are written one by one, so a huge value needs no huge buffer.
constexpr unsigned long long kMaxPieceBytes = 1 << 20;
constexpr const WCHAR* kClobSection = u"CLOB_SAVE";
constexpr DWORD kSaveFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                             OFN_NOREADONLYRETURN | OFN_EXPLORER;

int Inform(const WCHAR* text, const WCHAR* title)
{
    return MessageBox(nullptr, text, title, MB_OK | MB_ICONINFORMATION);
}

// The file name a database gave, without folders that would send the save elsewhere.
std::u16string ProposedName(const char* fileName)
{
    std::u16string name = oci_mb_to_u16(fileName);
    // The last slash of either kind decides: docs/old\a.bin gives a.bin. A name ending in a slash
    // becomes empty, and the prompt then proposes none.
    const size_t slash = name.find_last_of(u"/\\");
    if (slash != std::u16string::npos)
        name.erase(0, slash + 1);
    if (name.size() > kProposedNameUnits)
        name.resize(kProposedNameUnits);
    return name;
}

} // namespace

int DownloadLobToFile(oci_lob_info* lob)
{
    char directory[OCI_BFILE_DIR_LEN + 1] = {};
    char fileName[OCI_BFILE_NAME_LEN + 1] = {};
    // The lengths start as the full buffer sizes and are passed by address. The buffers are
    // zeroed, so a name that the call leaves unset reads as empty.
    ub2 directoryLength = sizeof directory;
    ub2 fileNameLength = sizeof fileName;
    if (oci_hlob_get_name(g_session, lob, directory, &directoryLength, fileName, &fileNameLength,
                          g_msg_buf) != ORARC_OK)
        return Inform(g_msg_buf, u"メッセージ");
    const std::u16string proposed = ProposedName(fileName);
    WCHAR path[kPathUnits];
    if (!ShowPlacesBarFileDlg(FALSE, u"LOB Download", nullptr,
                              proposed.empty() ? nullptr : proposed.c_str(), kSaveFlags,
                              u"All Files (*.*)|*.*||", nullptr, path, kPathUnits))
        return 0;
    if (oci_hlob_download(lob, path) != ORARC_OK)
        return Inform(g_msg_buf, u"メッセージ");
    return Inform(u"ダウンロード完了", u"メッセージ");
}

void SaveClobToFile(oci_lob_info* lob)
{
    if (lob == nullptr || lob->null_flag != 0)
        return;
    CDBExtFileDialog dialog(FALSE, u"txt", nullptr, kSaveFlags | OFN_ENABLETEMPLATE,
                            u"Text Files (*.txt)|*.txt|All Files (*.*)|*.*||", AfxGetMainWnd());
    dialog.UseTemplate(IDD_FILE_OPEN_ENCODING);
    // Starts the dialog on the encoding saved last time, or Shift_JIS if none is stored. The
    // choice is written back after OK, so cancelling keeps the old one.
    dialog.m_kanjiCode = GetProfileInt(kClobSection, u"KANJI_CODE", KANJI_CODE_SJIS);
    if (dialog.DoModal() != IDOK)
        return;
    WriteProfileInt(kClobSection, u"KANJI_CODE", dialog.m_kanjiCode);
    const CString path = dialog.GetPathName();
    CTextFile file;
    if (!file.Open(path, u"w", dialog.m_kanjiCode, LINE_END_CRLF)) {
        CString message;
        message.Format(u"ファイルが開けません(ファイル名:%s)\n", path.GetString());
        MessageBox(nullptr, message, u"Error", MB_OK | MB_ICONWARNING);
        return;
    }
    // Eight bytes per character plus a terminator, up to the cap: 100 characters need 802 bytes,
    // or 401 units, while 131072 characters would need 1048578 and get 1048576. A length of 0
    // still leaves room for the terminator.
    const unsigned long long bytes = std::min(8ULL * lob->length + sizeof(WCHAR), kMaxPieceBytes);
    std::unique_ptr<WCHAR[]> piece(new (std::nothrow) WCHAR[bytes / sizeof(WCHAR)]);
    // A download that stops midway leaves the file that was there, not half the value.
    if (piece == nullptr) {
        file.Abort();
        MessageBox(nullptr, u"メモリ確保に失敗しました\n", u"ERROR", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // ORARC_NEED_DATA means more pieces follow. ORARC_OK comes with the last piece, so the loop
    // may end only after that piece has been written.
    for (;;) {
        const int rc =
            oci_read_clob_data(g_session, lob, piece.get(), static_cast<int>(bytes), g_msg_buf);
        if (rc != ORARC_OK && rc != ORARC_NEED_DATA) {
            file.Abort();
            MessageBox(nullptr, g_msg_buf, u"ERROR", MB_OK | MB_ICONINFORMATION);
            return;
        }
        // Write is given no length, so it depends on the reader terminating each piece within the
        // buffer.
        if (file.Write(piece.get()) != 0) {
            file.Abort();
            CString message;
            message.Format(u"ファイルに書き込めません(ファイル名:%s)\n", path.GetString());
            MessageBox(nullptr, message, u"Error", MB_OK | MB_ICONWARNING);
            return;
        }
        if (rc == ORARC_OK)
            break;
    }
    // Ending the file can still fail, so success is announced only for kSaved; a result that is
    // neither kSaved nor kFailed ends without a message.
    const TextFileEnd end = EndTextFileAsking(file);
    if (end == TextFileEnd::kFailed) {
        CString message;
        message.Format(u"ファイルに書き込めません(ファイル名:%s)\n", path.GetString());
        MessageBox(nullptr, message, u"Error", MB_OK | MB_ICONWARNING);
        return;
    }
    if (end == TextFileEnd::kSaved)
        Inform(u"ダウンロード完了", u"メッセージ");
}
