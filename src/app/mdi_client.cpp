// The document area's paint hold while a document window is created.
#include "app/mdi_client.h"

#include <QChildEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

namespace {

class CreationPaintHold : public QObject {
public:
    // The area is the parent and deletes the filter with itself; CMDIClient's QPointer then turns
    // null.
    explicit CreationPaintHold(QMdiArea* area) : QObject(area), m_area(area) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The sub-windows live in the area's viewport.
        if (event->type() == QEvent::ChildAdded && watched == m_area->viewport() &&
            qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(event)->child()) != nullptr) {
            m_area->setUpdatesEnabled(false);
            QPointer<QMdiArea> area = m_area;
            // A zero timer fires only once control is back in the event loop, after the code
            // creating the window has returned. With the area as context, the call is dropped if
            // the area dies first.
            QTimer::singleShot(0, m_area, [area] {
                if (area != nullptr)
                    area->setUpdatesEnabled(true);
            });
        }
        // The filter only watches: false lets the event go on to the viewport.
        return false;
    }

private:
    QMdiArea* m_area;
};

} // namespace

CMDIClient::~CMDIClient()
{
    SubclassArea(nullptr);
}

void CMDIClient::SubclassArea(QMdiArea* area)
{
    // Both pointers are null when the area was destroyed first, and then nothing is left to
    // detach.
    if (m_area != nullptr && m_filter != nullptr) {
        m_area->viewport()->removeEventFilter(m_filter);
        delete m_filter.data();
    }
    m_filter = nullptr;
    m_area = area;
    if (area == nullptr)
        return;
    m_filter = new CreationPaintHold(area);
    area->viewport()->installEventFilter(m_filter);
}
