// The grid and button row of a dialog on Qt layouts, and the sizes controls need.
#include "platform/ui/dialog_layout.h"

#include "platform/ui/combo_box.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"
#include "platform/ui/font.h"
#include "platform/ui/list_box.h"
#include "platform/ui/list_ctrl.h"
#include "platform/ui/mnemonic_text.h"
#include "platform/ui/wnd_impl.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QGridLayout>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kMargin = 10;
constexpr int kSpacing = 6;
constexpr int kMinButtonWidth = 75;
constexpr int kTextColumns = 20;

const CFont& FontOf(CWnd* control)
{
    auto* dlgControl = dynamic_cast<CDlgControl*>(control);
    return dlgControl ? *dlgControl->GetFont() : DefaultGuiFont();
}

} // namespace

CSize PreferredControlSize(CWnd* control)
{
    QFontMetrics metrics(FontOf(control).GetQFont());
    const std::u16string text = SplitMnemonic(control->GetWindowText()).shown;
    const int textWidth = metrics.horizontalAdvance(QString::fromStdU16String(text));
    const int line = metrics.height();
    const int average = std::max(1, metrics.averageCharWidth());
    if (auto* button = dynamic_cast<CButton*>(control)) {
        const DWORD kind = button->GetStyle() & BS_TYPEMASK;
        if (button->IsCheckable())
            return CSize(line + 6 + textWidth, line + 6);
        if (kind == BS_GROUPBOX)
            return CSize(textWidth + 20, line + 6);
        return CSize(std::max(kMinButtonWidth, textWidth + 16), line + 10);
    }
    if (auto* edit = dynamic_cast<CEdit*>(control)) {
        const bool multi = edit->GetStyle() & ES_MULTILINE;
        return CSize(average * kTextColumns, multi ? line * 5 + 8 : line + 8);
    }
    if (dynamic_cast<CComboBox*>(control) != nullptr)
        return CSize(average * kTextColumns + 20, ComboBoxClosedHeight(FontOf(control)));
    if (dynamic_cast<CListBox*>(control) != nullptr || dynamic_cast<CListCtrl*>(control) != nullptr)
        return CSize(average * kTextColumns * 2, (line + 2) * 7);
    if (dynamic_cast<CStatic*>(control) != nullptr)
        return CSize(textWidth + 4, line + 4);
    CRect rect;
    control->GetWindowRect(&rect);
    return CSize(rect.Width(), rect.Height());
}

DialogLayout::DialogLayout(CWnd* dialog)
    : m_dialog(dialog), m_outer(new QVBoxLayout), m_grid(new QGridLayout),
      m_buttons(new QHBoxLayout)
{
    m_outer->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_outer->setSpacing(kSpacing * 2);
    m_grid->setSpacing(kSpacing);
    m_buttons->setSpacing(kSpacing);
    m_buttons->addStretch(1);
    m_outer->addLayout(m_grid, 1);
    m_outer->addLayout(m_buttons);
}

void DialogLayout::Add(CWnd* control, int row, int column, int rowSpan, int columnSpan)
{
    QWidget* widget = control->GetWidget();
    CSize size = PreferredControlSize(control);
    widget->setMinimumSize(size.cx, size.cy);
    const bool tall = rowSpan > 1 || dynamic_cast<CListBox*>(control) != nullptr ||
                      dynamic_cast<CListCtrl*>(control) != nullptr ||
                      (control->GetStyle() & ES_MULTILINE && dynamic_cast<CEdit*>(control));
    widget->setSizePolicy(QSizePolicy::Expanding,
                          tall ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    if (dynamic_cast<CStatic*>(control) != nullptr ||
        (dynamic_cast<CButton*>(control) != nullptr &&
         static_cast<CButton*>(control)->IsCheckable()))
        widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_grid->addWidget(widget, row, column, rowSpan, columnSpan);
}

void DialogLayout::StretchRow(int row)
{
    m_grid->setRowStretch(row, 1);
}

void DialogLayout::StretchColumn(int column)
{
    m_grid->setColumnStretch(column, 1);
}

void DialogLayout::AddButtons(std::initializer_list<CWnd*> buttons)
{
    for (CWnd* button : buttons) {
        QWidget* widget = button->GetWidget();
        CSize size = PreferredControlSize(button);
        widget->setMinimumSize(size.cx, size.cy);
        widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_buttons->addWidget(widget);
    }
}

void DialogLayout::Apply()
{
    QWidget* client = m_dialog->GetClientWidget();
    client->setLayout(m_outer);
    m_outer->activate();
    const QSize need = m_outer->totalSizeHint().expandedTo(m_outer->totalMinimumSize());
    CRect window;
    CRect area;
    m_dialog->GetWindowRect(&window);
    m_dialog->GetClientRect(&area);
    const int extraWidth = window.Width() - area.Width();
    const int extraHeight = window.Height() - area.Height();
    m_dialog->SetWindowPos(nullptr, 0, 0, std::max(need.width(), area.Width()) + extraWidth,
                           std::max(need.height(), area.Height()) + extraHeight,
                           SWP_NOMOVE | SWP_NOZORDER);
    // Sizes given later (a stored size, a drag) cannot cut the controls off.
    m_dialog->GetWidget()->setMinimumSize(need.width() + extraWidth, need.height() + extraHeight);
    ImplOf(m_dialog)->PlaceHiddenChildren();
}
