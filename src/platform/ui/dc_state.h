// The state behind a CDC, shared by the files of the window layer: its target (a window's
// retained pixels, a bitmap or a printer), selected objects, colours, mixes and clipping.
// UI thread only.
#pragma once

#include "platform/ui/dc.h"

#include <QFont>
#include <QPainter>
#include <QRegion>

#include <memory>
#include <optional>
#include <vector>

struct PrinterDevice;

struct DCState {
    enum class Kind { None, Window, Memory, Printer };
    Kind kind = Kind::None;
    CWnd* wnd = nullptr;
    std::optional<QRegion> baseClip; // the region being painted (CPaintDC, WM_ERASEBKGND)
    bool acquired = false;           // holds a use of the window's painter
    bool touched = false;            // a window context drew: the window must show it
    CBitmap* bitmap = nullptr;
    QPainter* memoryPainter = nullptr;
    std::unique_ptr<PrinterDevice> printer;

    struct Attributes {
        CFont* font = nullptr;
        CPen* pen = nullptr;
        CBrush* brush = nullptr;
        COLORREF textColor = 0;
        COLORREF bkColor = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        int rop2 = R2_COPYPEN;
        CPoint current;
        std::optional<QRegion> clip;
    };
    Attributes attributes;
    std::vector<Attributes> saved;

    ~DCState();
    // The painter for one drawing operation, with the clip applied; null when nothing can be
    // drawn. Every operation calls Done afterwards.
    QPainter* Begin();
    void Done();
    QImage* Image() const;
    QRect Bounds() const;
    QRegion EffectiveClip() const;
    const QFont& Font() const;
    void EndMemoryPainter();
    // Selects a bitmap into this memory context (null: none), taking it from any other.
    CBitmap* SelectBitmap(CBitmap* next);
};

// Binds dc to the window's client pixels, clipped to baseClip (null: the whole area).
void AttachDCToWindow(CDC& dc, CWnd* wnd, const QRegion* baseClip);
QColor QColorFromRef(COLORREF color);
