// The options sheet's third function page.
#include "app/func_option_page3.h"

#include "platform/ui/ddx.h"

namespace {

// Lays out three groups of controls on fixed grid rows and exchanges their values with the
// members. The control ids are the only link between OnCreateControls and DoDataExchange, so a new
// option needs a line in both, and the rows below it have to be renumbered by hand.
constexpr int kFunc3Columns = 4;

} // namespace

CFuncOptionPage3::CFuncOptionPage3() : COptionPage(307, 267, u"機能(3)")
{
}

void CFuncOptionPage3::OnCreateControls()
{
    OptionPageControls make(this, &m_controls);
    make.Group(u"SQL整形", 0, 5, 0, kFunc3Columns);
    make.Check(IDC_FUNC_OPT_COMMA_BEFORE_NAME, u"select句で，カラム名の前にコンマを付ける", 1);
    make.Check(IDC_FUNC_OPT_WORD_SET_RIGHT, u"キーワードを右揃えにする", 2);
    make.Check(IDC_FUNC_OPT_PUT_SEMICOLON, u"SQLの末尾に；(セミコロン)を出力する", 3);
    make.Label(u"改行位置の目安", 4, 0, 2);
    make.Edit(IDC_FUNC_OPT_NEXT_LINE_POS, 4, 2);
    make.Group(u"Brelmoor", 5, 2, 0, kFunc3Columns);
    make.Check(IDC_FUNC_OPT_USE_SELECTED_AREA,
               u"SQLエディタに選択範囲があるとき，選択範囲内のSQLで，Brelmoorを起動する", 6);
    make.Group(u"その他", 7, 3, 0, kFunc3Columns);
    make.Label(u"2つめのセッションの保留時間(秒)", 8, 0, 2);
    make.Edit(IDC_FUNC_OPT_ASYNC_LOGOUT_TIME, 8, 2);
    make.Label(u"(-1にすると切断しない)", 9, 0, 2);
    // Row 10 is the first one free, since the last group starts at row 7 and is 3 rows high.
    make.StretchRow(10);
    make.Finish();
}

void CFuncOptionPage3::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_FUNC_OPT_COMMA_BEFORE_NAME, m_commaPositionIsBeforeCname);
    DDX_Check(dx, IDC_FUNC_OPT_WORD_SET_RIGHT, m_wordSetRight);
    DDX_Check(dx, IDC_FUNC_OPT_PUT_SEMICOLON, m_putSemicolon);
    DDX_Text(dx, IDC_FUNC_OPT_NEXT_LINE_POS, m_nextLinePos);
    DDX_Check(dx, IDC_FUNC_OPT_USE_SELECTED_AREA, m_useSelectedArea);
    // This member is signed because the label offers -1 for a session that is not disconnected.
    DDX_Text(dx, IDC_FUNC_OPT_ASYNC_LOGOUT_TIME, m_asyncSsLogoutTime);
}
