// The edit control on QLineEdit (single line) or QPlainTextEdit (multi-line): text and limit
// kept in step with the window text, selection, undo, the clipboard, the keys handed to the
// dialog (Enter, Esc, Tab), and every key offered to a subclass procedure first.
#include "platform/ui/edit.h"

#include "platform/base/key_state.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/font.h"
#include "platform/ui/key_map.h"
#include "platform/ui/wnd_impl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

// Owns nothing: lives as a child of the Qt editor and finds its CEdit by handle, so that an
// event arriving while the window is being torn down reaches nobody.
class EditHost : public QObject {
public:
    // Exactly one of m_multi and m_line is set, chosen by ES_MULTILINE, and the rest of the code
    // tests one to know the other. The host makes itself a child of the editor, which is a child
    // of the client widget, so all of them go together.
    EditHost(HWND hwnd, DWORD style, QWidget* parent) : m_hwnd(hwnd), m_style(style)
    {
        if (style & ES_MULTILINE) {
            m_multi = new QPlainTextEdit(parent);
            m_multi->setTabChangesFocus(true);
            m_multi->setFrameShape(QFrame::NoFrame);
            setParent(m_multi);
            m_multi->installEventFilter(this);
            QObject::connect(m_multi, &QPlainTextEdit::textChanged, this, [this] { Changed(); });
        } else {
            m_line = new QLineEdit(parent);
            m_line->setFrame(false);
            if (style & ES_PASSWORD)
                m_line->setEchoMode(QLineEdit::Password);
            if (style & ES_RIGHT)
                m_line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The pattern also matches empty text, so the box can be cleared; signs and decimal
            // points do not match.
            if (style & ES_NUMBER)
                m_line->setValidator(
                    new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_line));
            setParent(m_line);
            m_line->installEventFilter(this);
            QObject::connect(m_line, &QLineEdit::textChanged, this, [this] { Changed(); });
        }
        if (m_multi)
            m_multi->setReadOnly(style & ES_READONLY);
        else
            m_line->setReadOnly(style & ES_READONLY);
        // Giving the client widget the focus now puts it in the editor.
        parent->setFocusProxy(Widget());
        Widget()->show();
    }

    QWidget* Widget() const { return m_multi ? static_cast<QWidget*>(m_multi) : m_line; }
    QLineEdit* line() const { return m_line; }
    QPlainTextEdit* multi() const { return m_multi; }

    std::u16string Text() const
    {
        QString text = m_multi ? m_multi->toPlainText() : m_line->text();
        return text.toStdU16String();
    }
    void SetText(const std::u16string& text)
    {
        QString value = QString::fromStdU16String(text);
        if (m_multi) {
            // Setting the same text again would lose the caret position and the undo history, so
            // equal text is left alone.
            if (m_multi->toPlainText() != value)
                m_multi->setPlainText(value);
        } else if (m_line->text() != value) {
            m_line->setText(value);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        CWnd* wnd = CWnd::FromHandle(m_hwnd);
        if (wnd == nullptr)
            return false;
        if (event->type() == QEvent::FocusIn) {
            // The focus change is reported but not consumed, so the editor still shows its caret.
            WndFocusChanged(wnd);
            return false;
        }
        auto* edit = dynamic_cast<CEdit*>(wnd);
        if (event->type() == QEvent::KeyPress) {
            // From here on, true means the key is used up and false lets the editor act on it.
            auto* key = static_cast<QKeyEvent*>(event);
            return edit != nullptr && edit->IsSubclassed() ? SubclassKey(edit, key)
                                                           : DialogKey(wnd, key);
        }
        if (edit != nullptr && edit->IsSubclassed())
            return SubclassMouse(edit, event);
        return QObject::eventFilter(watched, event);
    }

private:
    // Enter, Esc and Tab become WM_KEYDOWN of the control, which hands them to its dialog.
    bool DialogKey(CWnd* wnd, QKeyEvent* key)
    {
        UINT vk = 0;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter makes a new line only with both styles; otherwise it goes to the dialog.
            if ((m_style & ES_MULTILINE) && (m_style & ES_WANTRETURN))
                return false;
            vk = VK_RETURN;
            break;
        case Qt::Key_Escape:
            vk = VK_ESCAPE;
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Tab leaves a box of several lines; Ctrl+Tab types the tab.
            if (m_multi != nullptr && (key->modifiers() & Qt::ControlModifier)) {
                if (!m_multi->isReadOnly())
                    m_multi->insertPlainText(QStringLiteral("\t"));
                return true;
            }
            // Shift+Tab comes from Qt as Backtab and is sent as the same VK_TAB.
            vk = VK_TAB;
            break;
        default:
            return false;
        }
        // The lParam of 1 is a repeat count of one.
        DispatchToWindow(wnd, WM_KEYDOWN, vk, 1);
        return true;
    }

    // A subclassed control's procedure sees every key as WM_KEYDOWN (WM_SYSKEYDOWN with Alt)
    // and its characters as WM_CHAR; the editor acts on the key only when the procedure handed
    // all of them on to the control's own handling. Enter, Esc and Tab never reach the editor.
    bool SubclassKey(CEdit* edit, QKeyEvent* key)
    {
        const UINT vk = VirtualKeyFromEvent(*key);
        const bool alt = key->modifiers() & Qt::AltModifier;
        // F10 counts as a system key even without Alt, as on Windows.
        const bool sys = alt || vk == VK_F10;
        const LPARAM lParam =
            1 | (alt ? KF_ALTDOWN_BIT : 0) | (key->isAutoRepeat() ? KF_REPEAT_BIT : 0);
        // The procedure may destroy the window, and this host with it, so the handle is copied to
        // the stack. After a failed FromHandle check neither edit nor a member of this object may
        // be touched.
        const HWND hwnd = m_hwnd;
        bool passed = true;
        if (vk != 0) {
            // Cleared before the message and set by CallPrevious, so afterwards it tells whether
            // the procedure passed the message on.
            edit->m_ownKeyHandling = false;
            DispatchToWindow(edit, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lParam);
            if (CWnd::FromHandle(hwnd) != edit)
                return true;
            passed = edit->m_ownKeyHandling;
        }
        if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB)
            return true;
        for (char16_t unit : key->text().toStdU16String()) {
            // Control characters, such as those of Backspace or Ctrl with a letter, send no
            // WM_CHAR. The loop goes by UTF-16 unit, so a character outside the basic plane sends
            // two messages.
            if (unit < u' ')
                continue;
            edit->m_ownKeyHandling = false;
            DispatchToWindow(edit, sys ? WM_SYSCHAR : WM_CHAR, unit, lParam);
            if (CWnd::FromHandle(hwnd) != edit)
                return true;
            passed = passed && edit->m_ownKeyHandling;
        }
        // One message held back is enough to keep the key from the editor. For "a", if WM_KEYDOWN
        // is passed on but WM_CHAR is not, passed ends false, this returns true and no letter is
        // typed.
        return !passed;
    }

    // The right button and the context menu go to a subclassed control's procedure.
    bool SubclassMouse(CEdit* edit, QEvent* event)
    {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                QPoint p = mouse->position().toPoint();
                DispatchToWindow(edit, WM_RBUTTONDOWN, MK_RBUTTON,
                                 MAKELONG(static_cast<WORD>(p.x()), static_cast<WORD>(p.y())));
            }
            // The press still goes to the editor after the procedure has seen it.
            return false;
        }
        if (event->type() == QEvent::ContextMenu) {
            // Screen coordinates, unlike the right button message above, which uses the editor's
            // own. MAKELONG puts x in the low word and y in the high one.
            QPoint p = static_cast<QContextMenuEvent*>(event)->globalPos();
            DispatchToWindow(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hwnd),
                             MAKELONG(static_cast<WORD>(p.x()), static_cast<WORD>(p.y())));
            // Using up the event keeps Qt's own edit menu from opening.
            return true;
        }
        return false;
    }

    void Changed()
    {
        if (auto* edit = dynamic_cast<CEdit*>(CWnd::FromHandle(m_hwnd)))
            edit->TextChangedByWidget();
    }

    HWND m_hwnd;
    DWORD m_style;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_multi = nullptr;
};

CEdit::~CEdit()
{
    // Done here because virtual calls still reach CEdit's OnDestroy; in a base class destructor
    // they no longer would.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(nullptr, u"", style | WS_CHILD, rect, parent, id);
}

int CEdit::OnCreate(LPCREATESTRUCT cs)
{
    // m_host is a plain pointer that does not own the host. The text and font the window already
    // has are then copied to the new editor.
    m_host = new EditHost(m_hWnd, cs->style, GetClientWidget());
    m_host->SetText(GetWindowText());
    m_host->Widget()->setFont(GetFont()->GetQFont());
    return 0;
}

void CEdit::OnDestroy()
{
    // The widget goes with the window; nothing may reach it after this.
    m_host = nullptr;
    CDlgControl::OnDestroy();
}

void CEdit::OnSize(UINT, int cx, int cy)
{
    if (m_host != nullptr)
        m_host->Widget()->setGeometry(0, 0, cx, cy);
}

UINT CEdit::DlgCodeFor(const MSG* key) const
{
    const bool multi = GetStyle() & ES_MULTILINE;
    // Without a particular key message, or in a single-line box, the control asks for characters
    // and leaves Enter, Esc and Tab to the dialog.
    if (key == nullptr || key->message != WM_KEYDOWN || !multi)
        return DLGC_WANTCHARS;
    // These two cases match what the editor does itself in DialogKey: Enter with ES_WANTRETURN,
    // and Ctrl+Tab. The 0x8000 bit of GetKeyState means the key is down.
    if (key->wParam == VK_RETURN && (GetStyle() & ES_WANTRETURN))
        return DLGC_WANTCHARS | DLGC_WANTALLKEYS;
    if (key->wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000))
        return DLGC_WANTCHARS | DLGC_WANTTAB;
    return DLGC_WANTCHARS;
}

QWidget* CEdit::GetEditorWidget() const
{
    return m_host ? m_host->Widget() : nullptr;
}

void CEdit::TextChangedByWidget()
{
    // ApplyLimit writes shortened text back to the editor, which signals a change again;
    // m_settingText stops that from coming round as a second EN_CHANGE.
    if (m_host == nullptr || m_settingText)
        return;
    // The order matters: the text is cut first, then copied to the window text, and the parent is
    // told last, so a handler of EN_CHANGE reads the final text.
    ApplyLimit();
    ImplOf(this)->text = m_host->Text();
    NotifyCommand(EN_CHANGE);
}

void CEdit::ApplyLimit()
{
    // Zero means no limit.
    if (m_limit == 0 || m_host == nullptr)
        return;
    std::u16string text = m_host->Text();
    if (text.size() <= m_limit)
        return;
    // The limit counts UTF-16 units and the end is cut off: with a limit of 5, "abcdefg" becomes
    // "abcde".
    text.resize(m_limit);
    m_settingText = true;
    m_host->SetText(text);
    m_settingText = false;
    // Replacing the whole text puts the caret at the start, so it is moved to the end.
    if (m_host->multi())
        m_host->multi()->moveCursor(QTextCursor::End);
    NotifyCommand(EN_MAXTEXT);
}

void CEdit::SetLimitText(UINT limit)
{
    m_limit = limit;
    if (m_host != nullptr && m_host->line()) {
        // Qt puts the caret at the end when the limit changes; the selection stays here.
        int start = 0;
        int end = 0;
        GetSel(start, end);
        // Zero becomes 33,553,408, large enough to act as no limit. Qt cuts longer text itself in
        // a single-line box.
        m_host->line()->setMaxLength(limit == 0 ? 32767 * 1024 : static_cast<int>(limit));
        SetSel(start, end);
    }
    // QPlainTextEdit has no length limit of its own, so for several lines the cut happens here.
    // The window text is then read back to match.
    ApplyLimit();
    if (m_host != nullptr)
        ImplOf(this)->text = m_host->Text();
}

BOOL CEdit::SetReadOnly(BOOL readOnly)
{
    if (m_host == nullptr)
        return FALSE;
    // The style bit changes along with the editor, so GetStyle keeps telling the truth.
    ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
    if (m_host->line())
        m_host->line()->setReadOnly(readOnly);
    else
        m_host->multi()->setReadOnly(readOnly);
    return TRUE;
}

void CEdit::SetSel(int start, int end, BOOL)
{
    if (m_host == nullptr)
        return;
    const int length = static_cast<int>(m_host->Text().size());
    // A negative start leaves the selection as it is.
    if (start < 0)
        return;
    // A negative end means the end of the text, so (0, -1) selects everything. In a text of 5, (2,
    // 99) becomes 2 to 5.
    if (end < 0 || end > length)
        end = length;
    start = std::min(start, length);
    if (m_host->line()) {
        // QLineEdit takes a start and a length, here 2 and 3 for a selection from 2 to 5.
        m_host->line()->setSelection(start, end - start);
        return;
    }
    QTextCursor cursor = m_host->multi()->textCursor();
    // The first call sets the anchor and the second moves the caret away from it, so the caret
    // ends up at end.
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    m_host->multi()->setTextCursor(cursor);
}

void CEdit::GetSel(int& start, int& end) const
{
    start = end = 0;
    if (m_host == nullptr)
        return;
    if (QLineEdit* line = m_host->line()) {
        // Without a selection QLineEdit gives -1 as its start, so the caret position is returned
        // for both ends instead.
        if (line->hasSelectedText()) {
            start = line->selectionStart();
            end = start + static_cast<int>(line->selectedText().size());
        } else {
            start = end = line->cursorPosition();
        }
        return;
    }
    QTextCursor cursor = m_host->multi()->textCursor();
    start = cursor.selectionStart();
    end = cursor.selectionEnd();
}

void CEdit::ReplaceSel(LPCWSTR text, BOOL)
{
    if (m_host == nullptr)
        return;
    // Null counts as empty text, which deletes the selection. The editor's change signal then
    // applies the limit, renews the window text and notifies the parent.
    QString value = QString::fromUtf16(text ? text : u"");
    if (QLineEdit* line = m_host->line())
        line->insert(value);
    else
        m_host->multi()->insertPlainText(value);
}

BOOL CEdit::CanUndo() const
{
    if (m_host == nullptr)
        return FALSE;
    return (m_host->line() ? m_host->line()->isUndoAvailable()
                           : m_host->multi()->document()->isUndoAvailable())
               ? TRUE
               : FALSE;
}

BOOL CEdit::Undo()
{
    if (!CanUndo())
        return FALSE;
    if (m_host->line())
        m_host->line()->undo();
    else
        m_host->multi()->undo();
    return TRUE;
}

void CEdit::Copy()
{
    // The text of a password box is kept off the clipboard; Cut has the same test.
    if (m_host != nullptr && !(GetStyle() & ES_PASSWORD))
        m_host->line() ? m_host->line()->copy() : m_host->multi()->copy();
}

void CEdit::Cut()
{
    if (m_host != nullptr && !(GetStyle() & ES_PASSWORD))
        m_host->line() ? m_host->line()->cut() : m_host->multi()->cut();
}

void CEdit::Paste()
{
    if (m_host != nullptr)
        m_host->line() ? m_host->line()->paste() : m_host->multi()->paste();
}

int CEdit::GetLineCount() const
{
    if (m_host == nullptr)
        return 0;
    // Blocks are parted by line breaks, so wrapped lines do not add to the count: "a\nb" gives 2
    // and an empty box 1.
    return m_host->line() ? 1 : m_host->multi()->document()->blockCount();
}

void CEdit::SetTextColor(COLORREF color)
{
    m_textColor = color;
    if (m_host == nullptr)
        return;
    QWidget* widget = m_host->Widget();
    QPalette palette = widget->palette();
    // The default colour is read from the application's palette, while other values are split into
    // red, green and blue.
    palette.setColor(QPalette::Text,
                     color == CLR_DEFAULT_TEXT
                         ? QApplication::palette(widget).color(QPalette::Text)
                         : QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    widget->setPalette(palette);
}

CEdit::SubclassProc CEdit::Subclass(SubclassProc proc)
{
    // The old procedure is returned so that the caller can put it back; an empty one ends the
    // subclassing.
    SubclassProc previous = std::move(m_subclass);
    m_subclass = std::move(proc);
    return previous;
}

LRESULT CEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_subclass) {
        // The procedure may remove itself (WM_DESTROY): keep it alive for this call.
        SubclassProc proc = m_subclass;
        return proc(message, wParam, lParam);
    }
    // Also the way a procedure hands a message on to the control's own handling.
    return CallPrevious(message, wParam, lParam);
}

LRESULT CEdit::CallPrevious(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        // lParam may be null, which asks about the control in general rather than about one key.
        return DlgCodeFor(reinterpret_cast<const MSG*>(lParam));
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
        // Tells SubclassKey that the procedure let this message through.
        m_ownKeyHandling = true;
        return CDlgControl::WindowProc(message, wParam, lParam);
    case WM_SETTEXT:
        if (m_host != nullptr) {
            m_host->SetText(reinterpret_cast<const WCHAR*>(lParam));
            ApplyLimit();
            // Read back from the editor after the limit was applied, so the window text is what
            // the box really holds.
            ImplOf(this)->text = m_host->Text();
        }
        return TRUE;
    case WM_SETFONT:
        if (m_host != nullptr)
            m_host->Widget()->setFont(GetFont()->GetQFont());
        return 0;
    case EM_GETSEL: {
        int start = 0;
        int end = 0;
        GetSel(start, end);
        // The start goes in the low word and the end in the high one: 2 to 5 gives 0x00050002.
        return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
    }
    case EM_SETSEL:
        SetSel(static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    case EM_REPLACESEL:
        ReplaceSel(reinterpret_cast<const WCHAR*>(lParam), static_cast<BOOL>(wParam));
        return 0;
    case EM_LIMITTEXT:
        SetLimitText(static_cast<UINT>(wParam));
        return 0;
    case EM_CANUNDO:
        return CanUndo();
    case EM_UNDO:
        return Undo();
    case EM_SETREADONLY:
        return SetReadOnly(static_cast<BOOL>(wParam));
    default:
        return CDlgControl::WindowProc(message, wParam, lParam);
    }
}
