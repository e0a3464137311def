// What a save says when its kanji code cannot hold some characters and would write "?" for
// them: the document's save, the result-grid save and the writers of query rows use the same
// words. The questions are asked on the UI thread.
#pragma once

#include "platform/base/cstring.h"
#include "text/unencodable_chars.h"

class CTextFile;

// The status bar's name of a kanji code; empty for a code it does not name.
const WCHAR* KanjiCodeText(int code);

// "SJIS では保存できない文字が 2 個あります（最初は 3 行目）。" and the characters on a second
// line; without the row when lost.firstRow is -1.
CString DescribeLostChars(int kanjiCode, const UnencodableChars& lost);

// The refusal of a save whose text is known before writing: another code is to be chosen.
CString LostCharsRefusal(int kanjiCode, const UnencodableChars& lost);

// Ends a file written with what a query sent: when characters went in as "?" the user is asked
// first (default no), and a declined file is dropped, leaving the path as it was. The caller
// reports a failed write.
enum class TextFileEnd { kSaved, kDeclined, kFailed };
TextFileEnd EndTextFileAsking(CTextFile& file);
