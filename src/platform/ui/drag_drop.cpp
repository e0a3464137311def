// Drag and drop on QDrag and Qt's drag events.
#include "platform/ui/drag_drop.h"

#include "platform/ui/clipboard.h"
#include "platform/ui/wnd.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

namespace {

// Links the program's drag objects with Qt's in both directions. For an outgoing drag,
// COleDataSource gathers formats in a QMimeData, and DoDragDrop gives it to a QDrag, or to the
// runner if one is set, and turns the result into an effect. For an incoming one, Register
// installs a DropFilter on the window's client widget; it wraps the event's data in a
// COleDataObject, calls the target's virtual operation and answers the event accordingly. That
// object borrows the data, so a target must not keep it after the call.
DragRunner& Runner()
{
    static DragRunner runner;
    return runner;
}

Qt::DropActions ToActions(DROPEFFECT effects)
{
    // Keeps all the allowed effects: COPY | MOVE (3) becomes CopyAction | MoveAction.
    Qt::DropActions actions;
    if (effects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    if (effects & DROPEFFECT_LINK)
        actions |= Qt::LinkAction;
    return actions;
}

DROPEFFECT FromAction(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return DROPEFFECT_COPY;
    case Qt::MoveAction:
        return DROPEFFECT_MOVE;
    case Qt::LinkAction:
        return DROPEFFECT_LINK;
    // Covers IgnoreAction, which a cancelled or refused drag ends with.
    default:
        return DROPEFFECT_NONE;
    }
}

Qt::DropAction ToAction(DROPEFFECT effect)
{
    // An event takes a single action, so with several bits set move wins over copy and copy over
    // link: 3 gives MoveAction.
    if (effect & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY)
        return Qt::CopyAction;
    if (effect & DROPEFFECT_LINK)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

CPoint PointOf(const QDropEvent* event)
{
    QPoint p = event->position().toPoint();
    return CPoint(p.x(), p.y());
}

// Turns the client widget's drag events into the target's operations.
class DropFilter : public QObject {
public:
    DropFilter(COleDropTarget* target, CWnd* wnd) : m_target(target), m_wnd(wnd) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            COleDataObject data;
            data.Attach(drag->mimeData());
            DROPEFFECT effect = event->type() == QEvent::DragEnter
                                    ? m_target->OnDragEnter(m_wnd, &data, 0, PointOf(drag))
                                    : m_target->OnDragOver(m_wnd, &data, 0, PointOf(drag));
            if (effect == DROPEFFECT_NONE) {
                drag->ignore();
            } else {
                // Set before accepting, so that Qt takes the target's choice rather than the
                // action it proposed.
                drag->setDropAction(ToAction(effect));
                drag->accept();
            }
            return true;
        }
        case QEvent::DragLeave:
            m_target->OnDragLeave(m_wnd);
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            COleDataObject data;
            data.Attach(drop->mimeData());
            // The effect offered to OnDrop is the action Qt has settled on by now. OnDrop can take
            // or refuse it but not change it, as it gets it by value.
            DROPEFFECT effect = FromAction(drop->dropAction());
            if (m_target->OnDrop(m_wnd, &data, effect, PointOf(drop))) {
                drop->setDropAction(ToAction(effect));
                drop->accept();
            } else {
                drop->ignore();
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    COleDropTarget* m_target;
    CWnd* m_wnd;
};

} // namespace

BOOL COleDataObject::AttachClipboard()
{
    // Qt's clipboard needs a running application object.
    if (QApplication::instance() == nullptr)
        return FALSE;
    // The clipboard keeps ownership; the pointer may stop being valid when its contents change.
    m_mime = QGuiApplication::clipboard()->mimeData();
    return m_mime != nullptr;
}

BOOL COleDataObject::IsDataAvailable(UINT format) const
{
    return clipboard_has_block(m_mime, format);
}

BOOL COleDataObject::GetData(UINT format, std::string* block) const
{
    return clipboard_get_block(m_mime, format, block);
}

COleDataSource::COleDataSource() : m_mime(std::make_unique<QMimeData>())
{
}

COleDataSource::~COleDataSource() = default;

void COleDataSource::CacheData(UINT format, const std::string& block)
{
    clipboard_put_block(m_mime.get(), format, block);
}

DROPEFFECT COleDataSource::DoDragDrop(CWnd* source, DROPEFFECT allowed)
{
    // The formats are taken out and replaced by an empty set at once, so the source can be filled
    // again even when no drag starts.
    std::unique_ptr<QMimeData> mime = std::move(m_mime);
    m_mime = std::make_unique<QMimeData>();
    if (Runner()) {
        COleDataObject data;
        data.Attach(mime.get());
        // The mask drops effects the caller did not allow: a runner's MOVE (2) with COPY (1)
        // allowed gives 0.
        return Runner()(data, allowed) & allowed;
    }
    if (source == nullptr || source->GetClientWidget() == nullptr)
        return DROPEFFECT_NONE;
    // The drag owns the data and deletes itself once it has run.
    auto* drag = new QDrag(source->GetClientWidget());
    drag->setMimeData(mime.release());
    // Returns when the drag has ended. Move is the default action where it is allowed and no
    // modifier key asks for another.
    Qt::DropAction action = drag->exec(ToActions(allowed), Qt::MoveAction);
    return FromAction(action) & allowed;
}

DragRunner drag_drop_set_runner(DragRunner runner)
{
    // Handed back so that the caller can restore it later.
    DragRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

COleDropTarget::COleDropTarget() = default;

COleDropTarget::~COleDropTarget()
{
    // The filter holds a plain pointer to this target and must not outlive it.
    Revoke();
}

BOOL COleDropTarget::Register(CWnd* wnd)
{
    // A target serves one window at a time. The old registration ends even if the new one then
    // fails.
    Revoke();
    QWidget* widget = wnd != nullptr ? wnd->GetClientWidget() : nullptr;
    if (widget == nullptr)
        return FALSE;
    m_wnd = wnd;
    m_filter = std::make_unique<DropFilter>(this, wnd);
    widget->setAcceptDrops(true);
    widget->installEventFilter(m_filter.get());
    return TRUE;
}

void COleDropTarget::Revoke()
{
    // Deleting the filter takes it off the widget, if the widget is still there.
    m_filter.reset();
    m_wnd = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    // Refusing is the default, so a target that wants drops must override this and OnDragOver as
    // well as OnDrop.
    return DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}

void COleDropTarget::OnDragLeave(CWnd*)
{
}
