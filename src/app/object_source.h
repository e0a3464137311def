// Object source documents: the CREATE text of a schema object in a new SQL document that keeps
// the object's key, so that the application can bring it to the front again instead of making
// a second one. Used by the source commands of the object bars and by the application's
// activate-or-open operation. UI thread only.
#pragma once

#include "platform/base/cstring.h"

class CPevraneDoc;

// "user@tns type owner.name" of the connection in use: the key of an object's source document.
CString FormatObjectSourceTitle(const WCHAR* type, const WCHAR* owner, const WCHAR* name);
// A new document with the object's source: 0, or 1 when not connected or the generator failed
// (the person was told; after a generator failure the document stays with what was written).
int OpenObjectSource(const WCHAR* owner, const WCHAR* name, const WCHAR* type);
// The open source document of an object asked for again: when the object's source is no longer
// what the document was filled with, the person may fetch it again into the document.
void OfferFreshObjectSource(CPevraneDoc* doc, const WCHAR* type, const WCHAR* owner,
                            const WCHAR* name);
// OpenObjectSource for the object list's selection, and for its body (type + " BODY").
// The open source document of the object brought to the front, else OpenObjectSource.
int ShowObjectSource(const WCHAR* owner, const WCHAR* name, const WCHAR* type);
int GetSelectedObjectSource();
int GetSelectedObjectBodySource();
// A document title from text: blanks at both ends removed, every other blank made "_".
CString MakeBlankFreeTitle(const CString& text);
