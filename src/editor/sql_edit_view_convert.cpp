// The SQL editor view's conversion commands (SQL to and from program literals, Perl DBI code,
// HTML) and its SQL formatting command. A conversion takes the selected rows, or the caret's
// row when nothing is selected; each command is one undo step and leaves its result selected.
#include "document/pevrane_doc.h"
#include "editor/sql_edit_convert.h"
#include "editor/sql_edit_view.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/oci_type_name.h"
#include "oracle/sql_formatter.h"
#include "oracle/sql_str_token.h"
#include "platform/base/msg_buf.h"
#include "settings/option_data.h"

#include <memory>

namespace {

// The alias the describe gives the selected query.
constexpr const WCHAR* kPerlDbiViewName = u"-- inline view --";

std::u16string WithLfEnds(const CString& text)
{
    std::u16string out;
    out.reserve(static_cast<size_t>(text.GetLength()));
    for (WCHAR c : text.str())
        if (c != u'\r')
            out += c;
    return out;
}

// The select list's names of the query, read on the main session; null without a connection
// or when the database refuses the query.
std::unique_ptr<std::vector<std::u16string>> DescribeSelectList(std::u16string query)
{
    if (g_connected == 0 || g_session == nullptr)
        return nullptr;
    while (!query.empty() && (IsSpaceWide(query.back()) || query.back() == u';'))
        query.pop_back();
    OciTableDefPtr def(new oci_table_def{});
    if (oci_get_table_def(g_session, def.get(), query.c_str(), kPerlDbiViewName, g_msg_buf) !=
        ORARC_OK)
        return nullptr;
    auto names = std::make_unique<std::vector<std::u16string>>();
    for (int i = 0; i < def->col_cnt; ++i)
        names->emplace_back(def->cols[i].col.wname);
    return names;
}

std::u16string Convert(const ConvertCommand& command, const std::u16string& text)
{
    const ProgramLiteralSettings settings{g_option.SQL_STMT_STR.str(), g_option.VB_CR_LF_STR.str()};
    switch (command.direction) {
    case ConvertDirection::kToLiteral:
        return literal_from_sql(command.kind, text, settings, g_sql_token);
    case ConvertDirection::kToSql:
        return literal_to_sql(command.kind, text, settings, g_sql_token);
    case ConvertDirection::kToPerlDbi:
        break;
    }
    if (g_sql_token.isSelectSql(text.c_str()) == 0)
        return literal_from_sql(ProgramLiteral::kPerl, text, settings, g_sql_token);
    const auto columns = DescribeSelectList(text);
    return literal_perl_dbi(text, columns.get(), g_sql_token);
}

} // namespace

void CSQLEditView::ReplaceSelectionWith(const std::u16string& text, bool asPasted)
{
    POINT start;
    POINT end;
    if (!m_edit.m_pData->m_disp.GetOrderedSelection(&start, &end))
        start = end = m_edit.m_pData->GetCaretPos();
    if (WithLfEnds(m_edit.m_pData->GetRangeString(start, end)) != text) {
        CUndoGroupGuard group(m_edit.m_pData->GetUndoList(), 0);
        if (asPasted)
            PasteText(text.c_str());
        else
            m_edit.PasteString(text.c_str(), FALSE);
        end = m_edit.m_pData->GetCaretPos();
    }
    m_edit.SetSelection(start.x, start.y, end.x, end.y, FALSE);
    GetDocument()->UpdateModifiedState();
}

void CSQLEditView::OnConvert(UINT id)
{
    const ConvertCommand* command = FindConvertCommand(id);
    if (command == nullptr || m_edit.m_readOnly != 0)
        return;
    m_edit.SelectLines();
    ReplaceSelectionWith(Convert(*command, WithLfEnds(m_edit.GetSelectedString())), false);
}

void CSQLEditView::OnUpdateConvert(CCmdUI* ui)
{
    ui->Enable(m_edit.m_readOnly == 0 && FindConvertCommand(ui->m_nID) != nullptr);
}

void CSQLEditView::OnFormatSql()
{
    if (m_edit.m_readOnly != 0)
        return;
    if (m_edit.HasSelection())
        m_edit.SelectLines();
    else
        m_edit.SelectAll();
    // Pasted, so that TAB_AS_SPACE turns the indentation into spaces.
    ReplaceSelectionWith(
        format_sql_string(WithLfEnds(m_edit.GetSelectedString()), SqlFormatOptionsFromSettings()),
        true);
}

void CSQLEditView::OnUpdateFormatSql(CCmdUI* ui)
{
    ui->Enable(m_edit.m_readOnly == 0);
}
