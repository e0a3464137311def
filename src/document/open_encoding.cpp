// The kanji code of the next document load.
#include "document/open_encoding.h"

#include "text/text_file.h"

int g_open_encoding = KANJI_CODE_AUTO;
