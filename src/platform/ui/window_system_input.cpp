// The toolkit delivers its window-system queue from its event loop only; its entry for that is
// exported but not in its public headers, so it is declared here.
#include "platform/ui/window_system_input.h"

#include <QEventLoop>

class QWindowSystemInterface {
public:
    static bool sendWindowSystemEvents(QEventLoop::ProcessEventsFlags flags);
};

void DeliverQueuedWindowSystemEvents()
{
    QWindowSystemInterface::sendWindowSystemEvents(QEventLoop::AllEvents);
}
