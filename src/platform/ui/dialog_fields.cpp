// Reading and setting a dialog's controls by field name.
#include "platform/ui/dialog_fields.h"

#include "platform/ui/combo_box.h"
#include "platform/ui/date_time_ctrl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_box.h"
#include "platform/ui/list_ctrl.h"
#include "platform/ui/tab_ctrl.h"
#include "platform/ui/wnd_impl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Turns the controls of a dialog into a map of texts keyed by control id, and puts such a map back
// into the controls. Both directions use the same walk, which goes down into nested dialogs that
// are not hidden, and choose the text form by the control's class. Numbers pass through one pair
// of converters, where a text that is no number gives the caller's fallback. Writing sets the
// plain controls during the walk and changes tabs only after it.
std::string KeyOf(CWnd* control)
{
    return "ctrl" + std::to_string(control->GetDlgCtrlID());
}

// Every control of the dialog and of the dialogs shown inside it (the page on top), in order.
void ForEachControl(CWnd* container, const std::function<void(CWnd*)>& visit)
{
    // A window that has not been made yet has no controls to walk, so it yields no fields.
    if (container == nullptr || container->m_hWnd == nullptr)
        return;
    for (CWnd* child : ChildWindows(*ImplOf(container))) {
        // A nested dialog is entered, not visited itself. isHidden tells whether the page itself
        // is hidden, so a page still counts while the dialog around it is not on screen.
        if (dynamic_cast<CDialog*>(child) == nullptr)
            visit(child);
        else if (!child->GetWidget()->isHidden())
            ForEachControl(child, visit);
    }
}

// A date picker's field: "yyyy-mm-dd".
std::u16string DateField(const CDateTimeCtrl& picker)
{
    SYSTEMTIME time;
    picker.GetTime(&time);
    char text[32];
    // Zero padding gives 7 March 2024 as "2024-03-07".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", time.wYear, time.wMonth, time.wDay);
    return std::u16string(text, text + std::strlen(text));
}

// All three numbers must be read, so "2024-03" is refused and *time stays untouched. Padding is
// optional: "2024-3-7" reads like "2024-03-07".
bool ParseDateField(const std::u16string& value, SYSTEMTIME* time)
{
    std::string narrow(value.begin(), value.end());
    int year = 0, month = 0, day = 0;
    if (std::sscanf(narrow.c_str(), "%d-%d-%d", &year, &month, &day) != 3)
        return false;
    time->wYear = static_cast<WORD>(year);
    time->wMonth = static_cast<WORD>(month);
    time->wDay = static_cast<WORD>(day);
    return true;
}

} // namespace

std::u16string FieldFromInt(int value)
{
    std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

int FieldToInt(const std::u16string& text, int fallback)
{
    std::string narrow;
    // A character outside ASCII becomes '?', which stops strtol. Cut to its low byte, U+0131 would
    // pass for the digit '1'.
    for (char16_t c : text)
        narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    char* end = nullptr;
    long value = std::strtol(narrow.c_str(), &end, 10);
    // The number must reach the end of the text: "12x" gives fallback. The empty text needs its
    // own test, because strtol leaves end at the terminator there too.
    return !narrow.empty() && *end == 0 ? static_cast<int>(value) : fallback;
}

// Entries are added to the map or overwritten, never removed. Of two controls with the same id,
// the later one in the walk keeps the field.
void ReadDialogFields(CWnd* dialog, DialogFields* fields)
{
    ForEachControl(dialog, [fields](CWnd* control) {
        if (auto* button = dynamic_cast<CButton*>(control)) {
            if (button->IsCheckable())
                (*fields)[KeyOf(control)] = FieldFromInt(button->GetCheck());
        } else if (auto* combo = dynamic_cast<CComboBox*>(control)) {
            (*fields)[KeyOf(control)] = combo->GetText();
        } else if (dynamic_cast<CEdit*>(control) != nullptr) {
            (*fields)[KeyOf(control)] = control->GetWindowText();
        } else if (auto* text = dynamic_cast<CDialogFieldText*>(control)) {
            (*fields)[KeyOf(control)] = text->GetFieldText();
        } else if (auto* list = dynamic_cast<CListBox*>(control)) {
            (*fields)[KeyOf(control)] = FieldFromInt(list->GetCurSel());
        } else if (auto* view = dynamic_cast<CListCtrl*>(control)) {
            (*fields)[KeyOf(control)] = FieldFromInt(view->GetNextItem(-1, LVNI_SELECTED));
        } else if (auto* tabs = dynamic_cast<CTabCtrl*>(control)) {
            (*fields)[KeyOf(control)] = FieldFromInt(tabs->GetCurSel());
        } else if (auto* picker = dynamic_cast<CDateTimeCtrl*>(control)) {
            (*fields)[KeyOf(control)] = DateField(*picker);
        }
    });
}

void WriteDialogFields(CWnd* dialog, const DialogFields& fields)
{
    // Tabs change last: leaving a page reads it, so its fields must be in place by then.
    std::vector<std::pair<CTabCtrl*, int>> tabChanges;
    ForEachControl(dialog, [&fields, &tabChanges](CWnd* control) {
        auto field = fields.find(KeyOf(control));
        if (field == fields.end())
            return;
        const std::u16string& value = field->second;
        if (auto* button = dynamic_cast<CButton*>(control)) {
            // The present state is the fallback, so a text that is no number changes nothing.
            if (button->IsCheckable())
                button->SetCheck(FieldToInt(value, button->GetCheck()));
        } else if (auto* combo = dynamic_cast<CComboBox*>(control)) {
            // A drop list shows only its own rows, so the text is looked up as a whole row; other
            // combo boxes take it as typed text.
            if (combo->IsDropList())
                combo->SetCurSel(combo->FindStringExact(-1, value.c_str()));
            else
                combo->SetWindowText(value.c_str());
        } else if (dynamic_cast<CEdit*>(control) != nullptr) {
            control->SetWindowText(value.c_str());
        } else if (auto* text = dynamic_cast<CDialogFieldText*>(control)) {
            text->SetFieldText(value);
        } else if (auto* list = dynamic_cast<CListBox*>(control)) {
            list->SetCurSel(FieldToInt(value, list->GetCurSel()));
        } else if (auto* view = dynamic_cast<CListCtrl*>(control)) {
            // "-1", which reading gives for no selection, leaves the rows as they are.
            const int row = FieldToInt(value, -1);
            if (row >= 0)
                view->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        } else if (auto* tabs = dynamic_cast<CTabCtrl*>(control)) {
            const int tab = FieldToInt(value, tabs->GetCurSel());
            // Naming the current tab is no change, so its page is not left.
            if (tab != tabs->GetCurSel())
                tabChanges.emplace_back(tabs, tab);
        } else if (auto* picker = dynamic_cast<CDateTimeCtrl*>(control)) {
            SYSTEMTIME time;
            if (ParseDateField(value, &time))
                picker->PickTime(time);
        }
    });
    // The walk passed over hidden pages, so fields of a page that only now appears are not written
    // by this call.
    for (const auto& [tabs, tab] : tabChanges)
        tabs->SelectAsUser(tab);
}
