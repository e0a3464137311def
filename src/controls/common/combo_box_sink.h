// ComboBoxSink: lets the text layer's combo fillers (encodings, line ends) fill a combo box
// of the window layer. Borrows the combo; UI thread only. Header-only.
#pragma once

#include "platform/ui/combo_box.h"
#include "text/item_sink.h"

class ComboBoxSink : public ComboItemSink {
public:
    explicit ComboBoxSink(CComboBox* combo) : m_combo(combo) {}
    int AddItem(const WCHAR* text, DWORD_PTR data) override
    {
        const int index = m_combo->AddString(text);
        m_combo->SetItemData(index, data);
        return index;
    }
    void SetCurSel(int index) override { m_combo->SetCurSel(index); }

private:
    CComboBox* m_combo;
};
