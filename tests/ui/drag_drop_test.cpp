/*
 * Exercises drag and drop in both directions without a mouse. For drops, Qt events are sent
 * straight to a window's widget and must arrive at the target registered for that window. For
 * drags, a substitute runner stands in for the platform's drag loop and reads what the source
 * offers. In both, text travels as a clipboard block that clipboard_block_text turns back into a
 * string.
 */
#include "platform/ui/clipboard.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/wnd.h"

#include "support/qt_app.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class RecordingTarget : public COleDropTarget {
public:
    DROPEFFECT answer = DROPEFFECT_COPY;
    std::u16string droppedText;
    CPoint lastPoint;
    int leaves = 0;

    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint point) override
    {
        lastPoint = point;
        // Data without Unicode text gets DROPEFFECT_NONE, which makes the widget refuse the drag.
        return data->IsDataAvailable(CF_UNICODETEXT) ? answer : DROPEFFECT_NONE;
    }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint point) override
    {
        lastPoint = point;
        std::string block;
        // A drop without text reports failure and leaves droppedText as it was.
        if (!data->GetData(CF_UNICODETEXT, &block))
            return FALSE;
        droppedText = clipboard_block_text(block);
        return TRUE;
    }
    void OnDragLeave(CWnd*) override { ++leaves; }
};

} // namespace

TEST(DragDrop, RegisteredTargetReceivesQtDragEventsInClientCoordinates)
{
    EnsureTestApplication();
    CWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, u"w", WS_OVERLAPPED, CRect(0, 0, 200, 100), nullptr, 0));
    RecordingTarget target;
    ASSERT_TRUE(target.Register(&wnd));
    QWidget* widget = wnd.GetClientWidget();
    EXPECT_TRUE(widget->acceptDrops());

    QMimeData mime;
    mime.setText(QStringLiteral("dropped"));
    // The drag offers copy and move; the target answers copy, so the event must end with that one
    // action.
    QDragEnterEvent enter(QPoint(12, 7), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    EXPECT_EQ(target.lastPoint, CPoint(12, 7));

    QDropEvent drop(QPointF(30, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    EXPECT_EQ(target.droppedText, u"dropped");
    EXPECT_EQ(target.lastPoint, CPoint(30, 40));

    // Mime data with no formats at all, so the target finds no text and the enter event must stay
    // unaccepted.
    QMimeData empty;
    QDragEnterEvent refused(QPoint(1, 1), Qt::CopyAction, &empty, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &refused);
    EXPECT_FALSE(refused.isAccepted());
    wnd.DestroyWindow();
}

TEST(DragDrop, DataSourceOffersItsFormatsToTheDrag)
{
    EnsureTestApplication();
    UINT marker = RegisterClipboardFormat(u"MIRET_EditCtrl_CF_IS_BOX_UNICODE");
    std::u16string seenText;
    std::u16string seenMarker;
    // The runner holds references to this test's locals, so the previous one is kept and put back
    // before they go.
    DragRunner previous = drag_drop_set_runner([&](const COleDataObject& data, DROPEFFECT) {
        std::string block;
        if (data.GetData(CF_UNICODETEXT, &block))
            seenText = clipboard_block_text(block);
        if (data.GetData(marker, &block))
            seenMarker = clipboard_block_text(block);
        // Link was not among the effects allowed below. Of move and link only move is in copy and
        // move, so DoDragDrop must return move alone.
        return DROPEFFECT_MOVE | DROPEFFECT_LINK;
    });
    COleDataSource source;
    source.CacheData(CF_UNICODETEXT, clipboard_text_block(u"text"));
    source.CacheData(marker, clipboard_text_block(u"TRUE"));
    EXPECT_EQ(source.DoDragDrop(nullptr, DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_MOVE);
    EXPECT_EQ(seenText, u"text");
    EXPECT_EQ(seenMarker, u"TRUE");
    drag_drop_set_runner(previous);
}
