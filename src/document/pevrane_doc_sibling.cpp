// The document's launch of the sibling grid program: the statement to launch it for (the
// first statement of the text, the selection, or the object list's table), the refusals, the
// condition file, and the start with the connection's logon.
#include "document/pevrane_doc.h"

#include "document/sibling_launch.h"
#include "oracle/connection_state.h"
#include "oracle/identifier_utils.h"
#include "oracle/main_session.h"
#include "oracle/oci_cursor.h"
#include "oracle/oci_result.h"
#include "oracle/oci_type_name.h"
#include "oracle/sql_str_token.h"
#include "platform/base/file.h"
#include "platform/base/message_box.h"
#include "platform/base/user_folder.h"
#include "platform/base/utf8.h"
#include "platform/base/wformat.h"
#include "platform/ui/command_line_option.h"
#include "platform/ui/cursor.h"
#include "settings/option_data.h"

#include <unistd.h>

#include <cstring>
#include <memory>

namespace {

// Both commands end in LaunchBrelmoor, which takes the statement as plain text and returns 1 only
// once the other program has been started. It tests the version, the kind of statement and bind
// variables first, then has MakeBrelmoorCondFile parse the statement, look up its table on the
// server and write the condition file, whose path goes into the arguments. Each refusal there
// shows its own message and ends the launch. The whole-text route reads the statement out of
// m_sqlBuffer, so that buffer has to stay filled until LaunchBrelmoor returns.
void Refuse(const std::u16string& detail)
{
    const std::u16string text = u"このSQLでは，Brelmoorを利用できません\n" + detail;
    MessageBox(nullptr, text.c_str(), u"Error", MB_OK | MB_ICONWARNING);
}

// Changes only a to z, so emp_1 becomes EMP_1 while accented letters and Japanese characters stay
// as typed.
std::u16string SiblingUpper(std::u16string text)
{
    for (WCHAR& c : text)
        if (c >= u'a' && c <= u'z')
            c = static_cast<WCHAR>(c - u'a' + u'A');
    return text;
}

// Lets a unique_ptr release the definition on every return path; the library takes the address of
// a pointer, here that of the parameter's own copy.
struct TableDefFree {
    void operator()(oci_table_def* def) const { oci_free_table_def(&def); }
};

// The condition file goes beside the sibling; a program folder we may not write to gives way
// to the per-user data folder.
std::u16string CondFilePath(const std::u16string& folder)
{
    // An empty folder fails the test before access() is asked. The file name is appended with no
    // separator added, so the folder has to bring its own.
    const bool writable = !folder.empty() && access(u16_to_utf8(folder).c_str(), W_OK) == 0;
    return (writable ? folder : user_data_folder()) + kSiblingCondFileName;
}

void ShowNotConnected()
{
    MessageBox(nullptr, u"データベースに接続していません", u"Error", MB_OK | MB_ICONWARNING);
}

} // namespace

// Returns the row where the scan stopped, or -1 when GetNextSql fails; the statement itself is
// left in m_sqlBuffer. Statements of other kinds than the three tested are passed over by scanning
// on from the row GetNextSql returned. A blank text gives 0 without reading a statement, so the
// caller must expect no SQL.
int CPevraneDoc::FindFirstSqlStatement()
{
    const int count = m_sqlText.GetLineCount();
    int end = 0;
    for (int row = 0;;) {
        const int s = SkipBlankLines(row, &m_sqlText);
        if (s >= count)
            return end;
        const int next = m_sqlBuffer.GetNextSql(s, &m_sqlText);
        if (next < 0)
            return -1;
        end = next;
        const int kind = m_sqlBuffer.GetKind();
        // The test next <= row ends the loop when a scan made no headway, which could otherwise
        // repeat for ever.
        if (kind == SQL_KIND_SQL || kind == SQL_KIND_PLSQL || kind == SQL_KIND_QUERY ||
            next >= count || next <= row)
            return end;
        row = next;
    }
}

void CPevraneDoc::OnLaunchBrelmoor()
{
    if (g_connected != 1) {
        ShowNotConnected();
        return;
    }
    POINT start;
    POINT end;
    if (g_option.USE_SELECTED_AREA == 1 && m_sqlText.m_disp.GetOrderedSelection(&start, &end) &&
        (start.x != end.x || start.y != end.y)) {
        OnLaunchBrelmoorSelection();
        return;
    }
    CWaitCursor wait;
    m_sqlBuffer.FreeSqlBuf();
    if (FindFirstSqlStatement() < 0)
        return;
    const WCHAR* statement = m_sqlBuffer.GetSql();
    LaunchBrelmoor(statement != nullptr ? statement : u"");
    m_sqlBuffer.FreeSqlBuf();
}

void CPevraneDoc::OnLaunchBrelmoorSelection()
{
    if (g_connected != 1) {
        ShowNotConnected();
        return;
    }
    CWaitCursor wait;
    POINT start;
    POINT end;
    if (!m_sqlText.m_disp.GetOrderedSelection(&start, &end))
        return;
    std::u16string text = m_sqlText.GetRangeString(start, end).GetString();
    // A "/" line after "...;" hides the ";" from one pass: strip until neither finds more.
    const std::u16string_view tail = u" \t\r\n;/";
    // For "select * from t;", a line break and "/", the loop drops the "/", the break and the ";"
    // in turn and leaves "select * from t". A selection of nothing but these characters becomes
    // empty text.
    while (!text.empty() && tail.find(text.back()) != std::u16string_view::npos)
        text.pop_back();
    LaunchBrelmoor(text.c_str());
}

void CPevraneDoc::OnUpdateLaunchBrelmoorSelection(CCmdUI* ui)
{
    POINT start;
    POINT end;
    ui->Enable(g_connected == 1 && m_sqlText.m_disp.GetOrderedSelection(&start, &end) &&
               (start.x != end.x || start.y != end.y));
}

int CPevraneDoc::LaunchBrelmoor(const WCHAR* statement)
{
    const SiblingProgram sibling = CurrentSiblingProgram();
    if (!sibling.reaches(0, 0)) {
        MessageBox(nullptr,
                   u"brelmoorのバージョンが古いため、起動できません\nbrelmoor "
                   u"ver.5.0.0.0以上をご利用ください",
                   u"メッセージ", MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (!g_sql_token.isSelectSql(statement)) {
        MessageBox(nullptr, u"このSQLでは，Brelmoorを利用できません", u"Error",
                   MB_OK | MB_ICONWARNING);
        return 0;
    }
    if (HasBindVariables(statement)) {
        MessageBox(nullptr, u"Brelmoorでは，バインド変数を使用できません", u"Error",
                   MB_OK | MB_ICONWARNING);
        return 0;
    }
    const std::u16string condPath = CondFilePath(sibling.folder);
    if (!MakeBrelmoorCondFile(statement, condPath.c_str()))
        return 0;
    // The OCI7 choice is passed on only if the session uses it and the sibling passes this further
    // version test; a null session counts as no.
    const bool oci7 = g_session != nullptr && oci_use_oci7(g_session) && sibling.reaches(1, 0);
    const WCHAR* font = GetCommandLineOption(u"-FONT=");
    const std::vector<std::u16string> arguments = MakeSiblingArguments(
        sibling.folder, condPath, g_login_user.GetString(), g_password.GetString(),
        g_tns.GetString(), oci7, font != nullptr ? font : u"");
    int error = 0;
    if (!sibling.start(arguments, sibling.folder.c_str(), &error)) {
        const std::u16string text =
            wfmt_format(u"Brelmoorの起動に失敗しました\nCommand: %sbrelmoor.exe\nError(%d): %hs",
                        sibling.folder.c_str(), error, std::strerror(error));
        AfxMessageBox(text.c_str(), MB_OK);
        return 0;
    }
    return 1;
}

BOOL CPevraneDoc::MakeBrelmoorCondFile(const WCHAR* statement, const WCHAR* path)
{
    std::u16string error;
    SelectSqlParts parts;
    if (!ParseSelectSql(statement, error, parts)) {
        Refuse(error);
        return FALSE;
    }
    SiblingCondition condition;
    condition.swapRowCol = m_swapRowCol == 1;
    std::u16string table = parts.table;
    // scott.emp splits at position 5: the owner becomes SCOTT and the table "EMP", quotes
    // included. A part that already opens with a quote keeps its case.
    const size_t point = table.find(u'.');
    if (point != std::u16string::npos) {
        condition.owner = table.substr(0, point);
        if (condition.owner.empty() || condition.owner[0] != u'"')
            condition.owner = SiblingUpper(condition.owner);
        table.erase(0, point + 1);
    }
    if (table.empty() || table[0] != u'"')
        table = u"\"" + SiblingUpper(table) + u"\"";
    if (table.find(u'@') != std::u16string::npos) {
        Refuse(u"リモートデータベースのテーブルは指定できません\n");
        return FALSE;
    }
    // Without an alias the quoted table name stands in, taken before normalize_identifier is
    // applied to the table below.
    condition.alias = parts.alias.empty() ? table : parts.alias;
    const std::u16string described =
        condition.owner.empty() ? table : condition.owner + u"." + table;
    std::unique_ptr<oci_table_def, TableDefFree> def(new oci_table_def{});
    // Zeroed so that a failure that writes no message still formats as empty text.
    WCHAR message[OCI_MSG_LEN] = {};
    if (oci_get_table_def2(g_session, def.get(), described.c_str(), message) != ORARC_OK) {
        Refuse(wfmt_format(u"テーブル定義の取得に失敗しました(%s)\n%s", table.c_str(), message));
        return FALSE;
    }
    // The lookup above used the quoted spelling, so the names are normalized only after it.
    if (!condition.owner.empty())
        condition.owner = normalize_identifier(CString(condition.owner.c_str())).GetString();
    condition.table = normalize_identifier(CString(table.c_str())).GetString();
    if (!ReadSelectColumns(statement, *def, condition.columns, error)) {
        Refuse(error);
        return FALSE;
    }
    condition.whereOrder = parts.whereOrder;
    const std::string bytes = FormatSiblingCondition(condition);
    CFile file;
    // The steps run in order and stop at the first failure. Close counts too, since an error in
    // writing out the data may surface only there.
    if (!file.Open(path, CFile::modeWrite | CFile::modeCreate | CFile::modeReplace) ||
        !file.Write(bytes.data(), static_cast<UINT>(bytes.size())) || !file.Close()) {
        const int code = file.GetError();
        const std::u16string text =
            wfmt_format(u"ファイルが開けません\nファイル名: %s\nError(%d): %hs", path, code,
                        std::strerror(code));
        MessageBox(nullptr, text.c_str(), u"ERROR", MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    return TRUE;
}
