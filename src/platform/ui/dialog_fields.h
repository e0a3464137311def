// A dialog's controls as named text fields, for the modal seam: "ctrl<id>" holds a check box's
// or radio button's state ("0", "1", "2"), an edit's text (or a CDialogFieldText's), a combo
// box's text, the selected row of a list box or list view ("-1": none), the current tab of a tab
// control (writing it changes tabs as a click does, so a sheet shows that page), or a date
// picker's date ("yyyy-mm-dd", written as the person would pick it). Pages inside a dialog
// count as part of it.
// Writing a field sets the control as code would (with the notices such a change sends).
// UI thread only.
#pragma once

#include <map>
#include <string>

class CWnd;

using DialogFields = std::map<std::string, std::u16string>;

// A control of a higher layer that shows a text (an editor window) offers it as its field.
class CDialogFieldText {
public:
    virtual ~CDialogFieldText() = default;
    virtual std::u16string GetFieldText() = 0;
    virtual void SetFieldText(const std::u16string& text) = 0;
};

void ReadDialogFields(CWnd* dialog, DialogFields* fields);
// Fields that name no control of the dialog are left alone.
void WriteDialogFields(CWnd* dialog, const DialogFields& fields);

// Numbers in fields: decimal; a text that is not one reads as fallback.
std::u16string FieldFromInt(int value);
int FieldToInt(const std::u16string& text, int fallback);
