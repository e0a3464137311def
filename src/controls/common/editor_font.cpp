// The editor font every view and dialog of the program shares.
#include "controls/common/editor_font.h"

CFont g_editor_font;
