// The application's editor font (FONT_U FACENAME, POINT): made at start-up and re-made by the
// font command. Lower layers read it to give a new control the editor font at creation.
// Owned by the application; the UI thread only.
#pragma once

#include "platform/ui/font.h"

extern CFont g_editor_font;
