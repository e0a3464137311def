// The exchanges between members and controls, the range checks and their messages.
#include "platform/ui/ddx.h"

#include "platform/base/message_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_box.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// Copies byte by byte, which is right only for ASCII; the callers pass digits, signs and the
// characters of printed numbers.
std::u16string Widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Strips blanks and tabs from both ends only; a text of nothing else becomes empty.
std::u16string Trimmed(const std::u16string& text)
{
    size_t begin = text.find_first_not_of(u" \t");
    if (begin == std::u16string::npos)
        return {};
    size_t end = text.find_last_not_of(u" \t");
    return text.substr(begin, end - begin + 1);
}

// Fifteen significant digits show 0.1 as "0.1" and not its binary tail, but a value that needs
// more digits comes back slightly changed when it is saved.
std::string Number(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

std::u16string RangeMessage(const std::string& low, const std::string& high, bool integer)
{
    return Widen(low) + u" から " + Widen(high) +
           (integer ? u" までの整数を入力してください。" : u" までの数値を入力してください。");
}

// A missing control reads as empty text, which the numeric exchanges refuse and the string
// exchange stores.
std::u16string ControlText(CDataExchange* dx, int id)
{
    CWnd* control = dx->PrepareEditCtrl(id);
    return control ? control->GetWindowText() : std::u16string();
}

void SetControlText(CDataExchange* dx, int id, const std::u16string& text)
{
    if (CWnd* control = dx->PrepareEditCtrl(id))
        control->SetWindowText(text.c_str());
}

// Reads the control as an integer within [low, high]; fails the exchange otherwise.
bool SaveInteger(CDataExchange* dx, int id, long long low, long long high, long long* value)
{
    // The parse comes first because it sets *value only on success. The range is the member type's
    // own: 3000000000 parses in 64 bits but is refused for a 32-bit int.
    if (ParseDialogInteger(ControlText(dx, id), value) && *value >= low && *value <= high)
        return true;
    // Unsigned types arrive with a low bound of 0 and get the wording without a minus sign.
    dx->Fail(low >= 0 ? u"正の整数を入力してください。" : u"整数を入力してください。");
    return false;
}

// Fills the control with the member, or reads it back when it is an integer the type holds.
template <typename Integer> void ExchangeInteger(CDataExchange* dx, int id, Integer& value)
{
    if (!dx->Active())
        return;
    long long read = 0;
    if (!dx->m_bSaveAndValidate)
        SetControlText(dx, id, Widen(std::to_string(value)));
    else if (SaveInteger(dx, id, std::numeric_limits<Integer>::min(),
                         std::numeric_limits<Integer>::max(), &read))
        value = static_cast<Integer>(read);
}

// Both bounds are inclusive. The Active test keeps a member whose exchange was just refused, and
// so still holds its old value, from raising a second message.
template <typename Integer>
void ValidateIntegerRange(CDataExchange* dx, Integer value, Integer minValue, Integer maxValue)
{
    if (dx->Active() && dx->m_bSaveAndValidate && (value < minValue || value > maxValue))
        dx->Fail(RangeMessage(std::to_string(minValue), std::to_string(maxValue), true).c_str());
}

} // namespace

// Leaves *value untouched whenever it answers false.
bool ParseDialogInteger(const std::u16string& text, long long* value)
{
    std::u16string trimmed = Trimmed(text);
    std::string narrow;
    for (char16_t c : trimmed) {
        // Refused before the narrowing cast, which would otherwise turn U+0131 into 0x31, the
        // digit 1.
        if (c > 0x7F)
            return false;
        narrow.push_back(static_cast<char>(c));
    }
    // Skips one sign. An empty text (0 == 0) and a lone "-" (1 == 1) then both count as having no
    // digits.
    size_t digitsFrom = !narrow.empty() && (narrow[0] == '-' || narrow[0] == '+') ? 1 : 0;
    if (narrow.size() == digitsFrom ||
        narrow.find_first_not_of("0123456789", digitsFrom) != std::string::npos)
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would
    // refuse a good number.
    errno = 0;
    long long parsed = std::strtoll(narrow.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return false;
    *value = parsed;
    return true;
}

CWnd* CDataExchange::PrepareCtrl(int id)
{
    // A missing control is remembered as null too, so a later failure does not focus the control
    // of an earlier exchange.
    m_lastControl = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
    return m_lastControl;
}

CWnd* CDataExchange::PrepareEditCtrl(int id)
{
    return PrepareCtrl(id);
}

// The focus moves after the message box has closed, so that the keys end up in the refused
// control. Inside a dialog GotoDlgCtrl also selects the text of an edit or of a combo's edit part.
void CDataExchange::Fail(const WCHAR* text)
{
    m_failed = true;
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    if (m_lastControl == nullptr)
        return;
    if (CDialog* dialog = OwningDialog(m_lastControl))
        dialog->GotoDlgCtrl(m_lastControl);
    else
        m_lastControl->SetFocus();
}

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    if (!dx->Active())
        return;
    if (dx->m_bSaveAndValidate)
        value = CString(ControlText(dx, id));
    else
        SetControlText(dx, id, value.str());
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    ExchangeInteger(dx, id, value);
}

void DDX_Text(CDataExchange* dx, int id, UINT& value)
{
    ExchangeInteger(dx, id, value);
}

void DDX_Text(CDataExchange* dx, int id, long& value)
{
    ExchangeInteger(dx, id, value);
}

void DDX_Text(CDataExchange* dx, int id, double& value)
{
    if (!dx->Active())
        return;
    if (!dx->m_bSaveAndValidate) {
        SetControlText(dx, id, Widen(Number(value)));
        return;
    }
    // strtod skips leading blanks but stops at trailing ones, which the end test below would
    // refuse.
    std::u16string text = Trimmed(ControlText(dx, id));
    std::string narrow;
    // A character outside ASCII becomes '?', where strtod stops, so the whole text is refused
    // instead of being misread.
    for (char16_t c : text)
        narrow.push_back(c > 0x7F ? '?' : static_cast<char>(c));
    char* end = nullptr;
    errno = 0;
    double read = narrow.empty() ? 0 : std::strtod(narrow.c_str(), &end);
    // The whole text must be consumed: "1.5x" stops at x and "abc" at its start, while "1e3"
    // passes. ERANGE refuses a value too large for a double, such as 1e999.
    if (narrow.empty() || end == nullptr || *end != 0 || errno == ERANGE) {
        dx->Fail(u"数値を入力してください。");
        return;
    }
    value = read;
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    if (!dx->Active())
        return;
    // A control that is missing or of another class leaves the member as it was, without failing
    // the exchange.
    auto* button = dynamic_cast<CButton*>(dx->PrepareCtrl(id));
    if (button == nullptr)
        return;
    if (dx->m_bSaveAndValidate)
        value = button->GetCheck();
    else
        button->SetCheck(value);
}

void DDX_Radio(CDataExchange* dx, int id, int& value)
{
    if (!dx->Active())
        return;
    std::vector<CButton*> group = RadioGroupOf(dx->PrepareCtrl(id));
    if (dx->m_bSaveAndValidate) {
        // Stays -1 when no button is checked; if several are, the last one wins.
        value = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->GetCheck() == BST_CHECKED)
                value = static_cast<int>(i);
        return;
    }
    // Sets every button, so an index outside the group, such as -1, clears them all.
    for (size_t i = 0; i < group.size(); ++i)
        group[i]->SetCheck(static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value)
{
    if (!dx->Active())
        return;
    auto* combo = dynamic_cast<CComboBox*>(dx->PrepareCtrl(id));
    if (combo == nullptr)
        return;
    if (dx->m_bSaveAndValidate) {
        value = CString(combo->GetText());
        return;
    }
    // The selection has to be one of the list's items, so the text is looked up, from the start of
    // the list, instead of being written.
    if (combo->IsDropList())
        combo->SelectString(-1, value);
    else
        combo->SetWindowText(value);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& value)
{
    if (!dx->Active())
        return;
    auto* combo = dynamic_cast<CComboBox*>(dx->PrepareCtrl(id));
    if (combo == nullptr)
        return;
    if (dx->m_bSaveAndValidate)
        value = combo->GetCurSel();
    else
        combo->SetCurSel(value);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (!dx->Active())
        return;
    // Compares addresses, both when filling and when saving; a missing control gives null and so
    // fails as well.
    if (dx->PrepareCtrl(id) != &control)
        dx->Fail(u"ダイアログのコントロールがありません。");
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue)
{
    ValidateIntegerRange(dx, value, minValue, maxValue);
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue)
{
    ValidateIntegerRange(dx, value, minValue, maxValue);
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars)
{
    if (!dx->Active())
        return;
    if (!dx->m_bSaveAndValidate) {
        // The exchange that filled the edit prepared it last.
        if (auto* edit = dynamic_cast<CEdit*>(dx->LastControl()))
            edit->SetLimitText(static_cast<UINT>(maxChars));
        return;
    }
    // A text of exactly maxChars passes: with 8, a length of 9 is the first refused. The member
    // already holds the long text by then; only the exchange fails.
    if (value.GetLength() > maxChars)
        dx->Fail((Widen(std::to_string(maxChars)) + u" 文字以内で入力してください。").c_str());
}
