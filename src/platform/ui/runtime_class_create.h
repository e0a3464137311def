// Making an object by its runtime class as the type the caller needs, for templates, frames
// and splitters. Any thread the class itself allows.
#pragma once

#include "platform/ui/cmd_target.h"

// A new object of runtimeClass as a T; null, with nothing left behind, when the class cannot be
// created or its objects are no T.
template <class T> T* CreateObjectAs(const CRuntimeClass* runtimeClass)
{
    CCmdTarget* object = runtimeClass ? runtimeClass->CreateObject() : nullptr;
    auto* typed = dynamic_cast<T*>(object);
    if (typed == nullptr)
        delete object;
    return typed;
}
