// A burst of keys straight into the toolkit's window-system entry.
#include "support/key_burst.h"

#include <QEvent>
#include <QString>
#include <QWindow>

// The toolkit's entry for a key from the window system (its test library types through it).
void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                       const QString& text, bool autoRepeat, ushort count);

// The toolkit's window-system entry that queues the key (exported, not in its public headers).
class QWindowSystemInterface {
public:
    // An empty tag: it only picks the queued form of handleKeyEvent as its template argument.
    struct AsynchronousDelivery {};
    // The definition comes from the toolkit's library at link time, so the name, the template form
    // and the parameter types must match the exported symbol.
    template <typename Delivery>
    static bool handleKeyEvent(QWindow* window, QEvent::Type type, int key,
                               Qt::KeyboardModifiers mods, const QString& text, bool autoRepeat,
                               ushort count);
};

namespace {

void KeyPressAndRelease(QWindow* window, int key, Qt::KeyboardModifiers modifiers,
                        const QString& text)
{
    qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers, text, false, 1);
    qt_handleKeyEvent(window, QEvent::KeyRelease, key, modifiers, text, false, 1);
}

// Gives the character a key would type without Shift; keys outside space to tilde, such as the
// arrows, give an empty text.
QString TextOf(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Return:
        return QStringLiteral("\r");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    default:
        // Letter key codes are the uppercase ASCII values, so Qt::Key_A has to be lowered to give
        // "a".
        return key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde
                   ? QString(QChar(static_cast<char16_t>(key))).toLower()
                   : QString();
    }
}

} // namespace

void TypeBurst(QWindow* window, const QString& text)
{
    for (QChar c : text) {
        // Both "a" and "A" send key code 0x41 with no modifier; only the text tells them apart.
        const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        KeyPressAndRelease(window, key, Qt::NoModifier, QString(c));
    }
}

void PressInBurst(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    const bool printable = key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde;
    // A printable key goes out without text, so Qt::Key_A arrives as a bare key code, while Return
    // still carries "\r".
    KeyPressAndRelease(window, key, modifiers, printable ? QString() : TextOf(key));
}

void QueueKeyFromWindowSystem(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    using Queued = QWindowSystemInterface::AsynchronousDelivery;
    // The press is queued before its release. Printable keys do carry their text here, unlike in
    // PressInBurst.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QWindowSystemInterface::handleKeyEvent<Queued>(window, type, key, modifiers, TextOf(key),
                                                       false, 1);
}
