// The first-paint probe: an event filter on the main window's widget that waits for its next
// paint and writes the mark after it, once the paint has gone to the window system.
#include "app/first_paint_probe.h"

#include "platform/ui/wnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace {

constexpr char kFirstPaintFdVariable[] = "TARNWICK_FIRST_PAINT_FD";

// Watches the whole application, since the window's own widget may be covered by its children
// and never be painted itself.
class FirstPaintFilter : public QObject {
public:
    FirstPaintFilter(QWidget* window, int fd) : m_window(window), m_fd(fd) {}

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_fd >= 0 && object->isWidgetType() &&
            static_cast<QWidget*>(object)->window() == m_window) {
            const int fd = m_fd;
            m_fd = -1;
            // After the paint that is going on: the mark says the window is on the screen.
            QTimer::singleShot(0, [fd] {
                const char mark = 'P';
                // A bench that went away reads nothing: the result does not matter.
                [[maybe_unused]] const ssize_t written = write(fd, &mark, 1);
                close(fd);
            });
            deleteLater();
        }
        return QObject::eventFilter(object, event);
    }

private:
    QWidget* m_window;
    int m_fd;
};

} // namespace

void ArmFirstPaintProbe(CWnd* mainFrame)
{
    const char* value = std::getenv(kFirstPaintFdVariable);
    if (value == nullptr || mainFrame == nullptr || mainFrame->GetWidget() == nullptr)
        return;
    char* end = nullptr;
    const long fd = std::strtol(value, &end, 10);
    struct stat info;
    // Only a pipe: a stray number must never make the program write into one of its files.
    if (end == value || *end != 0 || fd < 0 || fd > INT_MAX ||
        fstat(static_cast<int>(fd), &info) != 0 || !S_ISFIFO(info.st_mode))
        return;
    QWidget* window = mainFrame->GetWidget()->window();
    QCoreApplication::instance()->installEventFilter(
        new FirstPaintFilter(window, static_cast<int>(fd)));
    window->update();
}
