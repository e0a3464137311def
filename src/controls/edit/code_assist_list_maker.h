// CCodeAssistListMaker: what builds the context-dependent candidate list of a completion-capable
// editor (the SQL editor installs its own). The default one offers three sample rows.
// The maker fills the list it is handed and owns nothing of it. UI thread only.
#pragma once

class CCodeAssistData;
class CEditData;

class CCodeAssistListMaker {
public:
    virtual ~CCodeAssistListMaker() = default;
    // Fills list for the text at the caret and may move the caret to the start of the partly
    // typed word. Non-zero when a list was made.
    virtual int MakeList(CCodeAssistData* list, CEditData* text);
};
