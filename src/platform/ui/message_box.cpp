// Message boxes: the modal seam first, then a real QMessageBox (declared in platform/base).
#include "platform/base/message_box.h"

#include "platform/base/modal.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/modal_block.h"
#include "platform/ui/qt_convert.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QSpacerItem>
#include <QString>
#include <QThread>

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

// A button's mnemonic, typed alone or with Alt, answers the box at once as the platform's box
// does; the toolkit's button first shows itself pressed for a moment, and the keys typed
// meanwhile went to the box (another button's letter changing the answer).
class MnemonicAnswersAtOnce : public QObject {
public:
    explicit MnemonicAnswersAtOnce(QMessageBox& box) : QObject(&box), m_box(box)
    {
        box.installEventFilter(this);
    }

    void Watch(QAbstractButton* button) { button->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Shortcut && watched != &m_box &&
            !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
            static_cast<QAbstractButton*>(watched)->click();
            return true;
        }
        if (event->type() != QEvent::KeyPress || watched != &m_box)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
            return false;
        for (QAbstractButton* button : m_box.buttons())
            if (!button->shortcut().isEmpty() && button->shortcut()[0].key() == key->key()) {
                button->click();
                return true;
            }
        return false;
    }

private:
    QMessageBox& m_box;
};

QMessageBox::Icon qt_icon(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Each button names itself as the platform's boxes do, with the letter that presses it (typed
// alone or with Alt); the toolkit's own texts in this language mark no letter.
struct ButtonChoice {
    QMessageBox::StandardButton button;
    int id;
    const char16_t* text;
};

// The window manager writes the title in a bold face beside its icon and buttons; a box sized
// for a short text alone would cut it.
void WidenForTitle(QMessageBox& box)
{
    constexpr int kTitleBarExtra = 120;
    auto* layout = qobject_cast<QGridLayout*>(box.layout());
    if (layout == nullptr)
        return;
    QFont bold = box.font();
    bold.setBold(true);
    const int width = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + kTitleBarExtra;
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                    layout->rowCount(), 0, 1, layout->columnCount());
}

// A text taller than the screen is shown in a box of its own that scrolls, so that the buttons
// stay on the screen; one long word wraps anywhere.
void KeepTextOnScreen(QMessageBox& box)
{
    constexpr int kRoomForCaptionAndButtons = 200;
    auto* layout = qobject_cast<QGridLayout*>(box.layout());
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QScreen* screen = box.screen();
    if (layout == nullptr || label == nullptr || screen == nullptr)
        return;
    const QRect desk = screen->availableGeometry();
    const int width = std::min(desk.width() / 2, 500);
    const int room = desk.height() - kRoomForCaptionAndButtons;
    const QRect needed = QFontMetrics(box.font()).boundingRect(
        QRect(0, 0, width, std::numeric_limits<int>::max() / 2),
        Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::TextExpandTabs, label->text());
    if (needed.height() <= room)
        return;
    auto* scroller = new QPlainTextEdit(label->text(), &box);
    scroller->setReadOnly(true);
    scroller->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->viewport()->setBackgroundRole(QPalette::Window);
    scroller->setFixedSize(width + scroller->verticalScrollBar()->sizeHint().width(), room);
    delete layout->replaceWidget(label, scroller);
    label->hide();
}

int run_qt_box(const WCHAR* text, const WCHAR* title, UINT type)
{
    constexpr ButtonChoice ok = {QMessageBox::Ok, IDOK, u"OK"};
    constexpr ButtonChoice cancel = {QMessageBox::Cancel, IDCANCEL, u"キャンセル"};
    constexpr ButtonChoice yes = {QMessageBox::Yes, IDYES, u"はい(&Y)"};
    constexpr ButtonChoice no = {QMessageBox::No, IDNO, u"いいえ(&N)"};
    constexpr ButtonChoice retry = {QMessageBox::Retry, IDRETRY, u"再試行(&R)"};
    static const ButtonChoice kOk[] = {ok};
    static const ButtonChoice kOkCancel[] = {ok, cancel};
    static const ButtonChoice kAbortRetryIgnore[] = {
        {QMessageBox::Abort, IDABORT, u"中止(&A)"}, retry,
        {QMessageBox::Ignore, IDIGNORE, u"無視(&I)"}};
    static const ButtonChoice kYesNoCancel[] = {yes, no, cancel};
    static const ButtonChoice kYesNo[] = {yes, no};
    static const ButtonChoice kRetryCancel[] = {retry, cancel};
    struct Set {
        const ButtonChoice* choices;
        int count;
    };
    static const Set kSets[] = {{kOk, 1},          {kOkCancel, 2}, {kAbortRetryIgnore, 3},
                                {kYesNoCancel, 3}, {kYesNo, 2},    {kRetryCancel, 2}};
    UINT set_index = type & MB_TYPEMASK;
    const Set& set = set_index < std::size(kSets) ? kSets[set_index] : kSets[0];

    QMessageBox box(qt_icon(type), ToQString(title), ToQString(text));
    auto* atOnce = new MnemonicAnswersAtOnce(box);
    for (int i = 0; i < set.count; ++i) {
        QPushButton* b = box.addButton(set.choices[i].button);
        b->setText(ToQString(set.choices[i].text));
        atOnce->Watch(b);
        if (i == static_cast<int>((type & MB_DEFMASK) >> 8))
            box.setDefaultButton(b);
    }
    WidenForTitle(box);
    KeepTextOnScreen(box);
    ExecAsModalLoop(box);
    QAbstractButton* clicked = box.clickedButton();
    for (int i = 0; i < set.count; ++i)
        if (clicked == box.button(set.choices[i].button))
            return set.choices[i].id;
    // Closed without a button: Windows answers Cancel where there is one, else the only button.
    for (int i = 0; i < set.count; ++i)
        if (set.choices[i].id == IDCANCEL)
            return IDCANCEL;
    return set.choices[0].id;
}

int ask_on_this_thread(const WCHAR* text, const WCHAR* title, UINT type)
{
    ModalRequest request;
    request.kind = "MessageBox";
    request.title = title ? title : u"";
    request.text = text ? text : u"";
    request.type = type;
    int answer = 0;
    if (AskModalAnswerer(request, &answer))
        return answer;
    if (QApplication::instance() == nullptr)
        return IDCANCEL;
    return run_qt_box(text, title, type);
}

} // namespace

int MessageBox(HWND, const WCHAR* text, const WCHAR* title, UINT type)
{
    // Workers (SQL execution, grep) report out-of-memory and similar errors too; widgets live
    // on the UI thread only, so the box is asked there while the worker waits.
    QCoreApplication* app = QCoreApplication::instance();
    if (app != nullptr && QThread::currentThread() != app->thread()) {
        LRESULT answer = IDCANCEL;
        RunOnUiThread([&] { return LRESULT{ask_on_this_thread(text, title, type)}; }, &answer);
        return static_cast<int>(answer);
    }
    return ask_on_this_thread(text, title, type);
}

int AfxMessageBox(const WCHAR* text, UINT type, UINT)
{
    return MessageBox(nullptr, text, kAppTitle, type);
}

BOOL MessageBeep(UINT)
{
    if (QApplication::instance() != nullptr)
        QApplication::beep();
    return TRUE;
}
