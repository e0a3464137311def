// The option block's loading and saving with what the other layers keep beside it: the object
// bars' column widths, the database layer's settings and trace mode, the font check. UI thread
// only.
#pragma once

#include "platform/base/win_types.h"

// LoadOptionBlock, then the object list's column widths, then copies the database layer's
// settings (LoadOptionLayerSettings).
void LoadOptions();
// The eight state options, then SQL/SQL_TRACE_MODE into the database layer's trace settings.
void LoadStateOptions();
// FACENAME and POINT; fontOption (the text after "-FONT=", null when absent) replaces the face
// for this run when a font of that name with Japanese glyphs is installed.
void LoadEditorFont(const WCHAR* fontOption);
// SaveOptionBlock, and the object list's column widths that are set. Inside one profile batch.
void SaveOptions();
// Copies the options that the database layer keeps settings of into it: the read-buffer sizes
// (limited to kMinReadBufSize..kMaxReadBufSize), fetch-block mode, the ORA-3113 avoidance and the
// most rows fetched.
void LoadOptionLayerSettings();
// The trace settings for a SQL_TRACE_MODE value: the flag, and the trace file ("ocitrc.txt" in
// the program folder, or in the per-user folder) when the value is not 0, else no file.
void ApplySqlTraceMode(int traceMode);
