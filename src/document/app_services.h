// CAppServices: what the documents, the execution engine and the editor views ask of the
// application above them: to take over or end the connection, to clean up after DDL, a new
// document, the print dialog, the grep dialog, and to keep a macro's status text. The
// application object registers itself for its whole life (SetAppServices); without one (the
// engine run headless, a test without the program) GetAppServices is null and each caller
// does without, as its comment says. UI thread only.
#pragma once

#include "platform/base/cstring.h"

class CEditData;
class CPevraneDoc;
struct oci_session;

class CAppServices {
public:
    // 1 when logging out may go on, 0 when the person said no to an open transaction.
    virtual int CanLogout() = 0;
    // Adopts a session the caller logged in: the old one is logged out first.
    virtual void SetConnection(oci_session* session, const CString& user, const CString& tns,
                               const CString& password, int mode) = 0;
    // Ends the connection and everything tied to it.
    virtual void Logout() = 0;
    // After DDL: what completion remembers of the dictionary is forgotten, and with
    // refreshObjectList the object list is read again.
    virtual void AfterDdl(bool refreshObjectList) = 0;
    // A new SQL document titled title, shown in its frame; null when none could be made.
    virtual CPevraneDoc* NewDocument(const WCHAR* title) = 0;
    // The print dialog, then text on the chosen printer under title; lineDigits: the width of
    // the line numbers the editor shows.
    virtual void PrintText(CEditData* text, const WCHAR* title, int lineDigits) = 0;
    // The grep dialog, with text (when not empty) in its search box.
    virtual void ShowGrep(const WCHAR* text) = 0;
    // A status text a running macro shows outlives the macro's end.
    virtual void KeepMacroStatus() = 0;

protected:
    ~CAppServices() = default;
};

// The application's services, or null to remove them.
void SetAppServices(CAppServices* services);
CAppServices* GetAppServices();
