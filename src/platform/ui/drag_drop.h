// OLE-style drag and drop over Qt: a data object read from a drop or the clipboard, a data
// source that runs a drag of its formats (QDrag), and a drop target registered for a window
// whose virtual operations receive Qt's drag events in client coordinates. Formats are those
// of clipboard.h. UI thread only; a target must outlive its registration (Revoke or the window
// ending ends it).
#pragma once

#include "platform/base/win_types.h"
#include "platform/ui/geometry.h"

#include <functional>
#include <memory>
#include <string>

class CWnd;
class QMimeData;
class QObject;

using DROPEFFECT = DWORD;
inline constexpr DROPEFFECT DROPEFFECT_NONE = 0;
inline constexpr DROPEFFECT DROPEFFECT_COPY = 1;
inline constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
inline constexpr DROPEFFECT DROPEFFECT_LINK = 4;

// A view of data being dropped or on the clipboard; it does not own the data.
class COleDataObject {
public:
    void Attach(const QMimeData* mime) { m_mime = mime; }
    BOOL AttachClipboard();
    BOOL IsDataAvailable(UINT format) const;
    // FALSE when the format is not there.
    BOOL GetData(UINT format, std::string* block) const;
    const QMimeData* GetMimeData() const { return m_mime; }

private:
    const QMimeData* m_mime = nullptr;
};

// The formats a drag offers; DoDragDrop hands them to the drag and is then empty.
class COleDataSource {
public:
    COleDataSource();
    ~COleDataSource();
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;

    void CacheData(UINT format, const std::string& block);
    // The effect the drop took (DROPEFFECT_NONE when cancelled or not dropped).
    DROPEFFECT DoDragDrop(CWnd* source, DROPEFFECT allowed);

private:
    std::unique_ptr<QMimeData> m_mime;
};

// Test seam: runs each drag instead of Qt (which needs a person moving the mouse) and returns
// the effect. Returns the previous runner (empty: Qt's).
using DragRunner = std::function<DROPEFFECT(const COleDataObject& data, DROPEFFECT allowed)>;
DragRunner drag_drop_set_runner(DragRunner runner);

class COleDropTarget {
public:
    COleDropTarget();
    virtual ~COleDropTarget();
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    // Lets the window accept drops; FALSE for a window without a widget.
    BOOL Register(CWnd* wnd);
    void Revoke();

    virtual DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
    virtual BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point);
    virtual void OnDragLeave(CWnd* wnd);

private:
    CWnd* m_wnd = nullptr;
    std::unique_ptr<QObject> m_filter;
};
