// DropTargetTmpl: the drop target of a window class that handles drops itself. The owner
// provides OnDropTargetEnter / OnDropTargetOver (the effect to show), OnDropTargetDrop and
// OnDropTargetLeave. Used by the editor control and the file tab control. UI thread only.
#pragma once

#include "platform/ui/drag_drop.h"

template <class T> class DropTargetTmpl : public COleDropTarget {
public:
    explicit DropTargetTmpl(T* owner) : m_owner(owner) {}

    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint point) override
    {
        return m_owner->OnDropTargetEnter(data, point);
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint point) override
    {
        return m_owner->OnDropTargetOver(data, point);
    }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) override
    {
        return m_owner->OnDropTargetDrop(data, effect, point);
    }
    void OnDragLeave(CWnd*) override { m_owner->OnDropTargetLeave(); }

private:
    T* m_owner;
};
