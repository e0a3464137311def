// CDialog: making the window from its template, the modal loop (a nested Qt event loop that the
// dialog's own messages and workers' messages to it run in), modeless dialogs, the default
// button, keyboard navigation and the control helpers by id.
#include "platform/ui/dialog.h"

#include "platform/base/key_state.h"
#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dialog_fields.h"
#include "platform/ui/dialog_layout.h"
#include "platform/ui/dialog_mnemonic.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"
#include "platform/ui/font.h"
#include "platform/ui/list_box.h"
#include "platform/ui/list_ctrl.h"
#include "platform/ui/modal_block.h"
#include "platform/ui/typed_ahead.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd_impl.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const DialogTemplate& TemplateOrDefault(const DialogTemplate* dialogTemplate)
{
    static const DialogTemplate fallback;
    return dialogTemplate ? *dialogTemplate : fallback;
}

// Visible by its own style: a dialog not yet shown still has its tab order.
bool IsTabStop(CWnd* wnd)
{
    return (wnd->GetStyle() & WS_TABSTOP) && !wnd->GetWidget()->isHidden() &&
           wnd->IsWindowEnabled();
}

// Tab reaches a radio group at its chosen button, as the platform's dialog manager has it.
CWnd* ChosenInGroup(CWnd* reached)
{
    auto* radio = dynamic_cast<CButton*>(reached);
    if (radio == nullptr || !(radio->SendMessage(WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) ||
        radio->GetCheck() == BST_CHECKED)
        return reached;
    for (CButton* member : RadioGroupOf(radio))
        if (member->GetCheck() == BST_CHECKED && member->IsWindowEnabled() &&
            !member->GetWidget()->isHidden())
            return member;
    return reached;
}

// The controls Tab steps through, in order: a dialog shown inside this one (a sheet's page)
// stands for its own controls, as a control parent does; a hidden one has none.
void AppendTabOrder(const CWnd* parent, std::vector<CWnd*>* order)
{
    for (CWnd* child : ChildWindows(*ImplOf(parent))) {
        if (dynamic_cast<CDialog*>(child) == nullptr || !(child->GetStyle() & WS_CHILD))
            order->push_back(child);
        else if (!child->GetWidget()->isHidden())
            AppendTabOrder(child, order);
    }
}

// A box a person types into: an edit that is not read-only, a combo box, or a control that asks
// for typed characters. Buttons, labels and lists are not.
bool IsField(CWnd* control)
{
    if (dynamic_cast<CComboBox*>(control) != nullptr)
        return true;
    if (dynamic_cast<CEdit*>(control) != nullptr && (control->GetStyle() & ES_READONLY))
        return false;
    if (dynamic_cast<CListBox*>(control) != nullptr || dynamic_cast<CListCtrl*>(control) != nullptr)
        return false;
    const UINT code = static_cast<UINT>(control->SendMessage(WM_GETDLGCODE, 0, 0));
    return !(code & DLGC_BUTTON) && (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS));
}

// The title bar holds the window manager's icon and buttons beside the title, which it may
// draw in a larger bold face: room for this many lines' height, and a quarter more title.
constexpr int kTitleBarButtonLines = 6;

// A dialog is at least as wide as its whole title needs in the title bar.
void WidenForCaption(CWnd* dialog)
{
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    const int title = metrics.horizontalAdvance(QString::fromStdU16String(dialog->GetWindowText()));
    const int need = title + title / 4 + kTitleBarButtonLines * metrics.height();
    CRect window;
    dialog->GetWindowRect(&window);
    if (window.Width() >= need)
        return;
    dialog->SetWindowPos(nullptr, 0, 0, need, window.Height(),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window of the program a dialog made without a parent belongs to: the active one (another
// dialog, say), else the main window.
QWidget* ProgramWindowOwning(const CWnd* dialog)
{
    CWnd* owner = WndFromWidget(QApplication::activeWindow());
    if (owner == nullptr || owner == dialog || owner->m_hWnd == nullptr)
        owner = AfxGetMainWnd();
    if (owner == nullptr || owner == dialog || owner->m_hWnd == nullptr)
        return nullptr;
    return owner->GetWidget()->window();
}

// Centres a top-level dialog on its owner (on the screen without one) and keeps it on the
// screen; an owned one stays above its owner.
void PlaceOnOwner(CWnd* dialog, CWnd* parent)
{
    QWidget* frame = dialog->GetWidget();
    QWidget* owner = parent != nullptr ? parent->GetWidget()->window() : ProgramWindowOwning(dialog);
    if (parent == nullptr && owner != nullptr) {
        frame->createWinId();
        owner->createWinId();
        frame->windowHandle()->setTransientParent(owner->windowHandle());
    }
    QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect desk = screen->availableGeometry();
    const QRect around = owner != nullptr && owner->isVisible() ? owner->frameGeometry() : desk;
    const QSize size = frame->size();
    const int x = std::clamp(around.center().x() - size.width() / 2, desk.left(),
                             std::max(desk.left(), desk.right() + 1 - size.width()));
    const int y = std::clamp(around.center().y() - size.height() / 2, desk.top(),
                             std::max(desk.top(), desk.bottom() + 1 - size.height()));
    dialog->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

CDialog* OwningDialog(CWnd* control)
{
    CDialog* found = nullptr;
    for (CWnd* wnd = control; wnd != nullptr; wnd = wnd->GetParent()) {
        if (auto* dialog = dynamic_cast<CDialog*>(wnd))
            found = dialog;
        if (!(wnd->GetStyle() & WS_CHILD))
            break;
    }
    return found;
}

CFont* CDialog::GetFont() const
{
    return const_cast<CFont*>(&DefaultGuiFont());
}

void CDialog::MapDialogRect(RECT* rect) const
{
    CSize base = DialogBaseUnits(*GetFont());
    rect->left = rect->left * base.cx / 4;
    rect->right = rect->right * base.cx / 4;
    rect->top = rect->top * base.cy / 8;
    rect->bottom = rect->bottom * base.cy / 8;
}

CRect CDialog::DialogUnitsRect(int x, int y, int cx, int cy) const
{
    CRect rect(x, y, x + cx, y + cy);
    MapDialogRect(&rect);
    return rect;
}

BOOL CDialog::MakeWindow(const DialogTemplate& t, CWnd* parent)
{
    CRect rect(t.x, t.y, t.x + t.cx, t.y + t.cy);
    MapDialogRect(&rect);
    m_ended = false;
    m_modalResult = 0;
    m_keysReturn.Note();
    if (!CreateEx(t.exStyle, nullptr, t.title.c_str(), t.style & ~WS_VISIBLE, rect, parent, 0))
        return FALSE;
    HWND hwnd = m_hWnd;
    OnCreateControls();
    if (!IsWindow(hwnd))
        return FALSE;
    // Placed at the size its controls gave it.
    if (!(t.style & WS_CHILD)) {
        WidenForCaption(this);
        PlaceOnOwner(this, parent);
    }
    if (DispatchToWindow(this, WM_INITDIALOG, 0, 0) && IsWindow(hwnd) && !m_ended)
        if (CWnd* first = GetFirstField())
            GotoDlgCtrl(first);
    return IsWindow(hwnd);
}

INT_PTR CDialog::DoModal()
{
    const DialogTemplate& t = TemplateOrDefault(m_template);
    QEventLoop loop;
    m_loop = &loop;
    if (!MakeWindow(t, nullptr)) {
        m_loop = nullptr;
        return m_ended ? m_modalResult : -1;
    }
    HWND hwnd = m_hWnd;
    // A dialog that chose no control starts on its first one: the keys must reach it.
    if (!m_ended && GetWidget()->focusWidget() == nullptr)
        GotoDlgCtrl(GetFirstField());
    if (!m_ended && !(m_askModalAnswerer && AnswerThroughSeam())) {
        // Until it ends, the dialog is the only window of the program that takes input, also
        // while it is not shown yet.
        QPointer<QWidget> frame = GetWidget();
        frame->setWindowModality(Qt::ApplicationModal);
        ModalLoopStarted(frame);
        if (m_showWhenModal && !m_ended)
            ShowWindow(SW_SHOW);
        if (!m_ended)
            loop.exec();
        ModalLoopEnded(frame);
    }
    m_loop = nullptr;
    const bool giveKeysBack = IsWindow(hwnd) && m_keysReturn.IsDue(GetWidget()->window());
    if (IsWindow(hwnd))
        DestroyWindow();
    if (giveKeysBack)
        m_keysReturn.GiveBack();
    // What the dialog did (a run it watched above all) changes what the frame offers.
    if (CWinApp* app = AfxGetApp())
        app->RequestIdle();
    return m_modalResult;
}

bool CDialog::AnswerThroughSeam()
{
    const HWND hwnd = m_hWnd;
    for (int round = 0; round < kMaxModalAnswers && !m_ended && IsWindow(hwnd); ++round) {
        ModalRequest request;
        request.kind = "Dialog";
        request.title = GetWindowText();
        ReadDialogFields(this, &request.fields);
        int answer = IDCANCEL;
        if (!AskModalAnswerer(request, &answer))
            return round > 0;
        if (!IsWindow(hwnd))
            break;
        WriteDialogFields(this, request.fields);
        CWnd* button = GetDlgItem(answer);
        if (button != nullptr && !button->IsWindowEnabled())
            continue; // a person cannot press it either
        SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(answer), BN_CLICKED),
                    reinterpret_cast<LPARAM>(button ? button->m_hWnd : nullptr));
    }
    if (!m_ended && IsWindow(hwnd))
        EndDialog(IDCANCEL);
    return true;
}

BOOL CDialog::CreateModeless(const DialogTemplate* dialogTemplate, CWnd* parent)
{
    m_template = dialogTemplate;
    const DialogTemplate& t = TemplateOrDefault(m_template);
    if (!MakeWindow(t, parent))
        return FALSE;
    if (t.style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

void CDialog::EndDialog(int result)
{
    m_modalResult = result;
    m_ended = true;
    if (m_loop != nullptr) {
        if (IsWindow(m_hWnd))
            KeysAfterAnswer(GetWidget()->window());
        m_loop->quit();
        return;
    }
    ShowWindow(SW_HIDE);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return dx.Failed() ? FALSE : TRUE;
}

void CDialog::DoDataExchange(CDataExchange*)
{
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::SetDlgItemText(int id, LPCWSTR text)
{
    if (CWnd* item = GetDlgItem(id))
        item->SetWindowText(text);
}

std::u16string CDialog::GetDlgItemText(int id) const
{
    CWnd* item = GetDlgItem(id);
    return item ? item->GetWindowText() : std::u16string();
}

void CDialog::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    std::string digits = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    SetDlgItemText(id, std::u16string(digits.begin(), digits.end()).c_str());
}

UINT CDialog::GetDlgItemInt(int id, BOOL* ok, BOOL isSigned) const
{
    long long value = 0;
    bool parsed =
        ParseDialogInteger(GetDlgItemText(id), &value) &&
        (isSigned ? value >= INT32_MIN && value <= INT32_MAX : value >= 0 && value <= UINT32_MAX);
    if (ok != nullptr)
        *ok = parsed ? TRUE : FALSE;
    return parsed ? static_cast<UINT>(value) : 0;
}

void CDialog::CheckDlgButton(int id, UINT check)
{
    if (auto* button = dynamic_cast<CButton*>(GetDlgItem(id)))
        button->SetCheck(static_cast<int>(check));
}

UINT CDialog::IsDlgButtonChecked(int id) const
{
    auto* button = dynamic_cast<CButton*>(GetDlgItem(id));
    return button ? static_cast<UINT>(button->GetCheck()) : 0;
}

void CDialog::CheckRadioButton(int first, int last, int check)
{
    for (int id = first; id <= last; ++id)
        CheckDlgButton(id, id == check ? BST_CHECKED : BST_UNCHECKED);
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (control == nullptr)
        return;
    control->SetFocus();
    if (auto* combo = dynamic_cast<CComboBox*>(control))
        control = combo->GetEditCtrl();
    if (auto* edit = dynamic_cast<CEdit*>(control))
        edit->SetSel(0, -1);
}

CWnd* CDialog::GetNextDlgTabItem(CWnd* current, BOOL previous) const
{
    if (m_hWnd == nullptr)
        return nullptr;
    std::vector<CWnd*> children;
    AppendTabOrder(this, &children);
    // The focus may sit inside a control, as in a combo box's edit part: the step goes from the
    // control, not back to the first one.
    while (current != nullptr && current != this && current->m_hWnd != nullptr &&
           std::find(children.begin(), children.end(), current) == children.end())
        current = current->GetParent();
    if (previous)
        std::reverse(children.begin(), children.end());
    auto start = std::find(children.begin(), children.end(), current);
    const size_t count = children.size();
    const size_t from = start == children.end() ? count - 1 : start - children.begin();
    for (size_t step = 1; step <= count; ++step) {
        CWnd* candidate = children[(from + step) % count];
        if (IsTabStop(candidate))
            return candidate;
    }
    return nullptr;
}

CWnd* CDialog::GetFirstField() const
{
    // Typed keys go where the dialog takes them: a list or a button before the first box would
    // leave them unheard. A dialog without a box starts on its first tab stop.
    CWnd* first = GetNextDlgTabItem(nullptr);
    for (CWnd* item = first; item != nullptr;) {
        if (IsField(item))
            return item;
        item = GetNextDlgTabItem(item);
        if (item == first)
            break;
    }
    return first;
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    // A page leaves its keys to the sheet around it, which knows every page's controls.
    if (!(GetStyle() & WS_CHILD) && IsDialogMessage(msg))
        return TRUE;
    return CWnd::PreTranslateMessage(msg);
}

BOOL CDialog::IsDialogMessage(MSG* msg)
{
    if (!(GetStyle() & WS_CHILD) && PressDialogMnemonic(this, *msg))
        return TRUE;
    // Ctrl+Break, the cancel key, is Esc to a dialog: it stops a run or a printout as Esc does.
    const UINT vk = msg->wParam == VK_CANCEL ? VK_ESCAPE : static_cast<UINT>(msg->wParam);
    if (msg->message != WM_KEYDOWN || (vk != VK_RETURN && vk != VK_ESCAPE && vk != VK_TAB))
        return FALSE;
    CWnd* control = CWnd::FromHandle(msg->hwnd);
    const UINT code = control != nullptr && control != this
                          ? static_cast<UINT>(control->SendMessage(
                                WM_GETDLGCODE, vk, reinterpret_cast<LPARAM>(msg)))
                          : 0;
    if ((code & DLGC_WANTALLKEYS) || (vk == VK_TAB && (code & DLGC_WANTTAB)))
        return FALSE;
    // As the dialog's own key, which a sheet turns its pages with (Ctrl+Tab).
    SendMessage(WM_KEYDOWN, vk, msg->lParam);
    return TRUE;
}

void CDialog::PressDialogKey(UINT vk, CWnd* control)
{
    HWND hwnd = m_hWnd;
    if (vk == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000))
        return;
    if (vk == VK_ESCAPE) {
        SendMessage(WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (vk == VK_TAB) {
        const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        // Tab leaves a radio group as one stop: back from its first button, on from its last,
        // so that buttons of one group that are all tab stops do not hand the keys round.
        CWnd* from = CWnd::GetFocus();
        const std::vector<CButton*> group = RadioGroupOf(from);
        if (std::find(group.begin(), group.end(), from) != group.end())
            from = back ? group.front() : group.back();
        GotoDlgCtrl(ChosenInGroup(GetNextDlgTabItem(from, back ? TRUE : FALSE)));
        return;
    }
    // Enter: the push button that has the keys, else the default one.
    auto* focused = dynamic_cast<CButton*>(control);
    if (focused != nullptr && (focused->SendMessage(WM_GETDLGCODE, 0, 0) &
                               (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        if (focused->IsWindowEnabled())
            focused->Click();
        return;
    }
    CWnd* button = GetDlgItem(static_cast<int>(m_defId));
    if (IsWindow(hwnd) && (button == nullptr || button->IsWindowEnabled()))
        SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(m_defId), BN_CLICKED),
                    reinterpret_cast<LPARAM>(button ? button->m_hWnd : nullptr));
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            return 0;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return 0;
        }
        break;
    case DM_GETDEFID:
        return MAKELONG(static_cast<WORD>(m_defId), DC_HASDEFID);
    case DM_SETDEFID:
        m_defId = static_cast<UINT>(wParam);
        return TRUE;
    case WM_KEYDOWN:
        if (wParam == VK_CANCEL)
            wParam = VK_ESCAPE;
        if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_TAB) {
            PressDialogKey(static_cast<UINT>(wParam), CWnd::GetFocus());
            return 0;
        }
        break;
    case WM_CLOSE:
        SendMessage(WM_COMMAND, IDCANCEL, 0);
        return 0;
    case WM_SHOWWINDOW:
        if (m_loop == nullptr && !(GetStyle() & WS_CHILD)) {
            // A modeless dialog shown again gives the keys back to whoever had them then.
            if (wParam != 0 && !m_keysReturn.IsNoted())
                m_keysReturn.Note();
            // However it is hidden (its own button, a command of the program, a reshow), the
            // keys go back as they do at EndDialog: a hidden window that had them leaves
            // them with no window at all. Hidden first, so that the window manager does not
            // hand the activation back to it.
            if (wParam == 0 && m_keysReturn.IsDue(GetWidget()->window())) {
                GetWidget()->window()->hide();
                m_keysReturn.GiveBack();
            }
        }
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
