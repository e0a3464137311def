// A burst of keys straight into the toolkit's window-system entry.
#include "support/key_burst.h"

#include <QEvent>
#include <QString>
#include <QWindow>

// The toolkit's entry for a key from the window system (its test library types through it).
void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                       const QString& text, bool autoRepeat, ushort count);

namespace {

void KeyPressAndRelease(QWindow* window, int key, Qt::KeyboardModifiers modifiers,
                        const QString& text)
{
    qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers, text, false, 1);
    qt_handleKeyEvent(window, QEvent::KeyRelease, key, modifiers, text, false, 1);
}

} // namespace

void TypeBurst(QWindow* window, const QString& text)
{
    for (QChar c : text) {
        const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        KeyPressAndRelease(window, key, Qt::NoModifier, QString(c));
    }
}

void PressInBurst(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QString text;
    if (key == Qt::Key_Return)
        text = QStringLiteral("\r");
    else if (key == Qt::Key_Tab)
        text = QStringLiteral("\t");
    else if (key == Qt::Key_Escape)
        text = QStringLiteral("\x1b");
    else if (key == Qt::Key_Backspace)
        text = QStringLiteral("\b");
    KeyPressAndRelease(window, key, modifiers, text);
}
