// g_open_encoding: the kanji code with which the next document is loaded, KANJI_CODE_AUTO
// (detection) except while the open command loads a file with the encoding the user chose in
// its prompt (the command puts the previous value back afterwards). UI thread only.
#pragma once

extern int g_open_encoding;
