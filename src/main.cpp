// Tarnwick's entry point. Until the main frame exists it shows what the lower layers do: it
// reads the settings (the Oracle client folder among them), logs in to the database named by
// "-USER=user/password@tns" (external login when user and password are empty), runs a few
// queries of the demo schema and shows their rows in an editor window coloured as SQL.
#include "app/option_data.h"
#include "app/oracle_client_settings.h"
#include "app/settings_store.h"
#include "controls/edit/edit_ctrl.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_loader.h"
#include "oracle/oci_result.h"
#include "oracle/oci_select.h"
#include "oracle/oci_session.h"
#include "oracle/sql_str_token.h"
#include "platform/base/message_box.h"
#include "platform/base/module.h"
#include "platform/base/msg_buf.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "text/edit_data.h"

#include <QApplication>

#include <string>

namespace {

constexpr std::u16string_view kUserOption = u"-USER=";
constexpr int kFetchRows = 100;

const char16_t* const kDemoQueries[] = {
    u"select deptno, dname, dname_kanji, loc from dept order by deptno",
    u"select empno, ename, ename_kanji, job, sal from emp_dept_v where rownum <= 30",
};

// The frame of the demonstration: one editor filling the client area.
class DemoFrame : public CWnd {
public:
    CEditCtrl editor;

protected:
    void OnSize(UINT type, int cx, int cy) override
    {
        CWnd::OnSize(type, cx, cy);
        if (editor.GetSafeHwnd() != nullptr)
            editor.MoveWindow(0, 0, cx, cy);
    }
};

std::u16string ConnectArgument(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        QString arg = QString::fromLocal8Bit(argv[i]);
        std::u16string text(reinterpret_cast<const char16_t*>(arg.utf16()), arg.size());
        if (text.starts_with(kUserOption))
            return text.substr(kUserOption.size());
    }
    return {};
}

// Appends each query and its rows, tab-separated, or the error the database gave.
void AppendQueryResults(oci_session* session, std::u16string& out)
{
    for (const char16_t* sql : kDemoQueries) {
        out += u"-- ";
        out += sql;
        out += u"\n";
        oci_dataset* ds = nullptr;
        if (oci_init_dataset(&ds) == nullptr) {
            out += u"メモリが確保できません\n";
            return;
        }
        if (oci_select(session, ds, sql, kFetchRows, g_msg_buf, u"") != ORARC_OK) {
            out += g_msg_buf;
            out += u"\n";
        } else {
            for (int c = 0; c < ds->col_cnt; ++c)
                out += std::u16string(c ? u"\t" : u"") + ds->cols[c].wname;
            out += u"\n";
            for (int r = 0; r < ds->row_cnt; ++r) {
                for (int c = 0; c < ds->col_cnt; ++c)
                    out += std::u16string(c ? u"\t" : u"") + oci_get_data(ds, r, c);
                out += u"\n";
            }
        }
        out += u"\n";
        oci_delete_dataset(&ds);
    }
}

std::u16string DemoText(const std::u16string& connect)
{
    std::u16string text = u"-- Tarnwick\n\n";
    if (oci_load_library() != ORARC_OK)
        return text + u"-- " + g_msg_buf + u"\n";
    WCHAR user[OCI_CONNECT_BUF_SIZE] = {};
    WCHAR password[OCI_CONNECT_BUF_SIZE] = {};
    WCHAR tns[OCI_CONNECT_BUF_SIZE] = {};
    oci_parse_connect_str(connect.c_str(), user, password, tns);
    oci_session* session = nullptr;
    int expiry = 0;
    if (oci_login2(&session, user, password, tns, nullptr, CONNECT_MODE_NORMAL, g_msg_buf,
                   &expiry) != ORARC_OK)
        return text + u"-- " + g_msg_buf + u"\n";
    AppendQueryResults(session, text);
    oci_ora_logout(session, g_msg_buf);
    return text;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    InitWindowLayer();
    InitProfileStore();
    LoadOptions();
    ApplyOracleClientSettings(g_option);
    g_sql_token.initSqlToken();
    std::u16string keywords = module_program_folder() + u"data/keywords.txt";
    if (g_sql_token.initDefaultKeyword(keywords.c_str()) != 0)
        AfxMessageBox(g_msg_buf, MB_ICONWARNING);

    CEditData text;
    text.m_strToken = &g_sql_token;
    text.SetText(DemoText(ConnectArgument(argc, argv)));
    text.SetUnmodified();

    DemoFrame frame;
    if (!frame.Create(nullptr, u"Tarnwick", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 900, 600),
                      nullptr, 0))
        return 1;
    frame.editor.m_pData = &text;
    CRect client;
    frame.GetClientRect(&client);
    if (!frame.editor.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                             client, &frame, 1))
        return 1;
    frame.ShowWindow(SW_SHOW);
    int result = app.exec();
    oci_free_library();
    return result;
}
