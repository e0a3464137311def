// New SQL documents for the execution engine: the tool command data_export asks the UI thread
// (through the cancel dialog) for a document to write into. UI thread only.
#pragma once

#include "platform/base/win_types.h"

class CPevraneDoc;

// A new document titled title, shown in its frame; null without an application object (the
// engine run headless) or when none could be made.
CPevraneDoc* NewSqlDocument(const WCHAR* title);
