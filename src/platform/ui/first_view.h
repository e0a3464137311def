// Finding a view of one kind among a document's views, the way callers that know the kind of
// view they want (an editor, a grid) look it up.
#pragma once

#include "platform/ui/document.h"
#include "platform/ui/view.h"

// The first of doc's views that is a View; null when doc is null or has none.
template <class View> View* FirstViewOf(const CDocument* doc)
{
    if (doc == nullptr)
        return nullptr;
    for (CView* view : doc->GetViews())
        if (auto* wanted = dynamic_cast<View*>(view))
            return wanted;
    return nullptr;
}
