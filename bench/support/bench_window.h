// A view of a document in a shown top-level frame, as a document window holds it, for the
// benches that time the program's own painting.
#pragma once

#include "document/pevrane_doc.h"
#include "platform/ui/view.h"

// Adds view to doc and makes frame (frameRect) with view inside it (viewRect); the document is
// the caller's to delete. False when a window cannot be made.
bool ShowDocumentView(CPevraneDoc& doc, CWnd& frame, CView& view, const CRect& frameRect,
                      const CRect& viewRect);
