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
#include <utility>
#include <vector>

namespace {

// Sizes controls from the metrics of their fonts, lays them out in a grid with a row of buttons
// below, and fits the dialog's window around the result. The constructor builds the nested
// layouts, the add and stretch calls fill and tune them, and Apply hands them to the dialog's
// client widget. Apply comes last: a control added after it gets no group box inset and is not
// counted in the window's size. All sizes here are pixels.
constexpr int kMargin = 10;
constexpr int kSpacing = 6;
constexpr int kMinButtonWidth = 75;
// Width of a text field in average characters; lists get twice as many.
constexpr int kTextColumns = 20;

// A control that is not a CDlgControl is measured with the default GUI font.
const CFont& FontOf(CWnd* control)
{
    auto* dlgControl = dynamic_cast<CDlgControl*>(control);
    return dlgControl ? *dlgControl->GetFont() : DefaultGuiFont();
}

// Room between a group box's frame and the controls inside it.
constexpr int kGroupInset = 8;

// The button type is a number in the masked bits, not a flag, so it is compared whole. A null
// control gives false.
bool IsGroupBox(CWnd* control)
{
    auto* button = dynamic_cast<CButton*>(control);
    return button != nullptr && (button->GetStyle() & BS_TYPEMASK) == BS_GROUPBOX;
}

// A control inside a group box: laid out within its cells less the room the frame takes.
class InsetWidgetItem : public QWidgetItem {
public:
    InsetWidgetItem(QWidget* widget, QMargins inset) : QWidgetItem(widget), m_inset(inset) {}
    // The grid must reserve the inset as well, or setGeometry would squeeze the widget. With
    // insets of 8 left and 16 top, a 100x20 widget asks for 108x36 and is placed at 100x20 again.
    QSize sizeHint() const override { return QWidgetItem::sizeHint().grownBy(m_inset); }
    QSize minimumSize() const override { return QWidgetItem::minimumSize().grownBy(m_inset); }
    void setGeometry(const QRect& rect) override
    {
        QWidgetItem::setGeometry(rect.marginsRemoved(m_inset));
    }

private:
    QMargins m_inset;
};

struct GridSpan {
    int row = 0;
    int column = 0;
    int rows = 1;
    int columns = 1;
    // Ends are exclusive. A group at row 1 with 3 rows ends at 4, so it holds a one-row control at
    // row 3 but not a two-row one there.
    bool Holds(const GridSpan& other) const
    {
        return other.row >= row && other.row + other.rows <= row + rows &&
               other.column >= column && other.column + other.columns <= column + columns;
    }
};

GridSpan SpanAt(QGridLayout* grid, int index)
{
    GridSpan span;
    grid->getItemPosition(index, &span.row, &span.column, &span.rows, &span.columns);
    return span;
}

// A group box takes no height of its own: its caption takes the first row (kept that high when
// no control shares it) and the controls inside stand clear of its frame.
void FitGroupBoxes(QGridLayout* grid)
{
    // Spans are copied out before anything moves, because the loop below takes items out and adds
    // them at the end, which changes their indexes.
    std::vector<std::pair<GridSpan, int>> groups;
    for (int i = 0; i < grid->count(); ++i)
        if (CWnd* control = WndFromWidget(grid->itemAt(i)->widget()); IsGroupBox(control))
            groups.emplace_back(SpanAt(grid, i),
                                QFontMetrics(FontOf(control).GetQFont()).height());
    for (const auto& [group, captionHeight] : groups) {
        bool captionShared = false;
        for (int i = 0; i < grid->count(); ++i) {
            const GridSpan span = SpanAt(grid, i);
            QLayoutItem* item = grid->itemAt(i);
            QWidget* widget = item->widget();
            // An item already inset (re-added at the end of the list) is passed over.
            if (widget == nullptr || dynamic_cast<InsetWidgetItem*>(item) != nullptr ||
                IsGroupBox(WndFromWidget(widget)) || !group.Holds(span))
                continue;
            const bool first = span.row == group.row;
            captionShared = captionShared || first;
            // Only sides that touch the group's edge are inset. In a group of 3 rows and 2
            // columns, a single cell at the top left gets 8 on the left and the caption height on
            // top; a control across the middle row gets 8 left and right.
            const QMargins inset(span.column == group.column ? kGroupInset : 0,
                                 first ? captionHeight : 0,
                                 span.column + span.columns == group.column + group.columns
                                     ? kGroupInset
                                     : 0,
                                 span.row + span.rows == group.row + group.rows ? kGroupInset : 0);
            if (inset.isNull())
                continue;
            auto* insetItem = new InsetWidgetItem(widget, inset);
            insetItem->setAlignment(item->alignment());
            // takeAt passes the old item to the caller, which must delete it. A QWidgetItem does
            // not own its widget, so the control lives on in the new item.
            delete grid->takeAt(i);
            grid->addItem(insetItem, span.row, span.column, span.rows, span.columns);
            // The items after the removed one move down by one: the former item 3 is now item 2,
            // and without this step it would be missed.
            --i;
        }
        if (!captionShared)
            grid->setRowMinimumHeight(group.row, captionHeight);
    }
}
} // namespace

CSize DialogBaseUnits(const CFont& font)
{
    const QFontMetrics metrics(font.GetQFont());
    // The average over all 52 letters, rounded to the nearest pixel: an advance of 338 gives 338 /
    // 26 = 13, then (13 + 1) / 2 = 7 for a true 6.5. Both units are at least 1.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return CSize(std::max(1, (letters / 26 + 1) / 2),
                 std::max(1, metrics.ascent() + metrics.descent()));
}

CSize PreferredControlSize(CWnd* control)
{
    QFontMetrics metrics(FontOf(control).GetQFont());
    // Measures the caption as it is drawn, without its mnemonic mark.
    const std::u16string text = SplitMnemonic(control->GetWindowText()).shown;
    const int textWidth = metrics.horizontalAdvance(QString::fromStdU16String(text));
    const int line = metrics.height();
    const int average = DialogBaseUnits(FontOf(control)).cx;
    if (auto* button = dynamic_cast<CButton*>(control)) {
        const DWORD kind = button->GetStyle() & BS_TYPEMASK;
        if (button->IsCheckable())
            return CSize(line + 6 + textWidth, line + 6);
        if (kind == BS_GROUPBOX)
            return CSize(textWidth + 20, line + 6);
        // A caption 40 wide gets the minimum of 75, one 90 wide gets 106.
        return CSize(std::max(kMinButtonWidth, textWidth + 16), line + 10);
    }
    if (auto* edit = dynamic_cast<CEdit*>(control)) {
        const bool multi = edit->GetStyle() & ES_MULTILINE;
        // With a line height of 16, a single-line edit is 24 high and a multiline one 88.
        return CSize(average * kTextColumns, multi ? line * 5 + 8 : line + 8);
    }
    if (dynamic_cast<CComboBox*>(control) != nullptr)
        return CSize(average * kTextColumns + 20, ComboBoxClosedHeight(FontOf(control)));
    // Seven rows, each 2 pixels higher than the text line.
    if (dynamic_cast<CListBox*>(control) != nullptr || dynamic_cast<CListCtrl*>(control) != nullptr)
        return CSize(average * kTextColumns * 2, (line + 2) * 7);
    if (dynamic_cast<CStatic*>(control) != nullptr)
        return CSize(textWidth + 4, line);
    // Any other kind of control keeps the size it has now, so it must have been given one before
    // it is added.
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
    // The stretch stands before the buttons and takes the spare width, which keeps them at the
    // right edge.
    m_buttons->addStretch(1);
    // Only the grid has a stretch factor, so extra height goes to it and not to the button row.
    // Adding both layouts here makes m_outer their owner.
    m_outer->addLayout(m_grid, 1);
    m_outer->addLayout(m_buttons);
}

void DialogLayout::Add(CWnd* control, int row, int column, int rowSpan, int columnSpan)
{
    QWidget* widget = control->GetWidget();
    CSize size = PreferredControlSize(control);
    widget->setMinimumSize(size.cx, size.cy);
    // Style bits mean different things for each control class, so the multiline bit counts only on
    // an edit. Tall controls may grow with their rows; others keep their height.
    const bool tall = rowSpan > 1 || dynamic_cast<CListBox*>(control) != nullptr ||
                      dynamic_cast<CListCtrl*>(control) != nullptr ||
                      (control->GetStyle() & ES_MULTILINE && dynamic_cast<CEdit*>(control));
    widget->setSizePolicy(QSizePolicy::Expanding,
                          tall ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    if (IsGroupBox(control)) {
        // Its rows are as high as what stands in them, never stretched by the frame.
        widget->setMinimumSize(size.cx, 0);
        // Ignored has no expand flag, so a group box alone does not count as a growing control in
        // Apply.
        widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    }
    // This comes after the general policy and replaces it, so labels and check boxes keep their
    // height even when they span several rows.
    if (dynamic_cast<CStatic*>(control) != nullptr ||
        (dynamic_cast<CButton*>(control) != nullptr &&
         static_cast<CButton*>(control)->IsCheckable()))
        widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A label stands level with the text of the box beside it, which is centred in its row.
    const Qt::Alignment alignment =
        dynamic_cast<CStatic*>(control) != nullptr ? Qt::AlignVCenter : Qt::Alignment();
    m_grid->addWidget(widget, row, column, rowSpan, columnSpan, alignment);
}

void DialogLayout::StretchRow(int row)
{
    m_grid->setRowStretch(row, 1);
}

void DialogLayout::StretchColumn(int column)
{
    m_grid->setColumnStretch(column, 1);
}

// Buttons stand from left to right in the order given and never stretch; a further call appends to
// the same row.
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
    // Must run before the size is asked for, since the insets add to what the grid needs.
    FitGroupBoxes(m_grid);
    // Room beyond what the controls need goes below them when no control takes it.
    bool grows = false;
    for (int i = 0; i < m_grid->count(); ++i)
        if (QWidget* widget = m_grid->itemAt(i)->widget())
            grows = grows || (widget->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag);
    // Without the alignment the grid would fill the spare height and spread its rows apart.
    if (!grows)
        m_outer->setAlignment(m_grid, Qt::AlignTop);
    // The client widget owns the layouts from here on.
    client->setLayout(m_outer);
    // Lays out at once instead of at the next event, so that the sizes read below are current.
    m_outer->activate();
    const QSize need = m_outer->totalSizeHint().expandedTo(m_outer->totalMinimumSize());
    CRect window;
    CRect area;
    m_dialog->GetWindowRect(&window);
    m_dialog->GetClientRect(&area);
    // The layout's need is a client size while SetWindowPos takes the outer one. A 320x240 window
    // with a 306x203 client adds 14 and 37, so a need of 400x180 gives 414x240; the client never
    // gets smaller than it was.
    const int extraWidth = window.Width() - area.Width();
    const int extraHeight = window.Height() - area.Height();
    m_dialog->SetWindowPos(nullptr, 0, 0, std::max(need.width(), area.Width()) + extraWidth,
                           std::max(need.height(), area.Height()) + extraHeight,
                           SWP_NOMOVE | SWP_NOZORDER);
    // Sizes given later (a stored size, a drag) cannot cut the controls off; a dialog without a
    // sizing border keeps the one size it was just given.
    QWidget* frame = m_dialog->GetWidget();
    // Equal minimum and maximum sizes are how Qt holds a widget at a fixed size.
    if (frame->minimumSize() != frame->maximumSize())
        frame->setMinimumSize(need.width() + extraWidth, need.height() + extraHeight);
    ImplOf(m_dialog)->PlaceHiddenChildren();
}
