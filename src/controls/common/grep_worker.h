// The file grep: searches every file of a folder (and its sub-folders when asked) whose name
// fits a list of file types, reading each through the text model with encoding detection, and
// pastes one line per matching row into an editor window. Runs on a worker thread under the
// common cancel dialog, which it tells the current folder and file and asks whether to stop.
// Threads: the worker only; it reaches windows by SendMessage / PostMessage through their
// handles and the dialog through its ProgressSink side. The record belongs to the caller.
#pragma once

#include "platform/base/win_types.h"

#include <string>

class ProgressSink;
struct rx_pattern;

inline constexpr int GREP_RESULT_DONE = 0;
inline constexpr int GREP_RESULT_CANCELLED = 1;
inline constexpr int GREP_RESULT_BAD_PATTERN = 2;
inline constexpr int GREP_RESULT_BAD_FILE_TYPES = 3;

struct GrepThreadParam {
    HWND output = nullptr; // the editor that receives the output lines
    const WCHAR* search_text = nullptr;
    const WCHAR* file_types = nullptr; // masks separated by ";", such as "*.txt;*.log"
    const WCHAR* folder = nullptr;
    int match_case = 0;
    int match_width = 0;
    int regex = 0;
    int sub_folders = 0;
    int kanji_code = 0;
    ProgressSink* dialog = nullptr; // written by the dialog before the worker runs
    int hit_count = 0;              // out: output lines written
    WCHAR* message = nullptr;       // out: kGrepMessageSize units, summary or error text
    int result = 0;                 // out: GREP_RESULT_*
};

// The worker's entry.
int GrepThreadProc(GrepThreadParam* param);
int GrepFolder(const WCHAR* searchText, HWND output, const WCHAR* fileTypes, const WCHAR* folder,
               int matchCase, int matchWidth, int regex, int subFolders, int* hitCount,
               int kanjiCode, ProgressSink* dialog, WCHAR* message);
// 0 go on, 1 cancelled.
int GrepFile(HWND output, const WCHAR* path, int* hitCount, int kanjiCode, ProgressSink* dialog,
             WCHAR* message, rx_pattern* pattern);
// The pattern a file-type list stands for, or empty when every file is wanted.
std::u16string GrepFileTypePattern(const WCHAR* fileTypes);
