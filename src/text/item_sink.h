// Small interfaces through which the text layer fills lists that windows show: the encoding
// and line-end combo boxes of file dialogs and the completion candidates of the editor. A window
// class adapts them to its control; tests record. Called on the thread that owns the list.
#pragma once

#include "platform/base/win_types.h"

class ComboItemSink {
public:
    virtual ~ComboItemSink() = default;
    // Appends an item and returns its index.
    virtual int AddItem(const WCHAR* text, DWORD_PTR data) = 0;
    virtual void SetCurSel(int index) = 0;
};

// The completion candidate list: Reset clears it and says whether the comment column shows;
// each candidate's strings are borrowed from the tokenizer's tables and stay valid while the
// table the list was filled from is in use.
class CompletionListSink {
public:
    virtual ~CompletionListSink() = default;
    virtual void Reset(BOOL showComment) = 0;
    virtual void AddCandidate(const WCHAR* text, const WCHAR* typeText, const WCHAR* comment) = 0;
};
