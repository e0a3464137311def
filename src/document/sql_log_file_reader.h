// Reading the SQL log files of a day for the log file browser: one file's lines (UTF-16LE with
// its byte-order mark read as it stands, anything else as Shift_JIS text), the logged entries
// found in it with their connection label, and an entry's text read again by its position.
// Files are read without the writers' lock: a half-written last entry is simply not listed.
// UI thread only; the caller owns the entries.
#pragma once

#include "platform/base/cstring.h"

#include <map>
#include <string>
#include <vector>

// Units of the line buffer: a longer line comes in several pieces, each taken as a line.
inline constexpr size_t kSqlLogLineUnits = 262144;

struct SqlLogFileEntry {
    CString path;
    CString label;     // user@TNS of the entry's header
    CString time;      // the rest of the header after the label
    size_t offset = 0; // position of the entry's first SQL line in the file's text
    int lineCount = 0; // lines from offset up to and including the "/" line
    CString preview;   // line-flattened head of the entry, filled when first listed
    CString number;    // 1-based position in the list as last filled
};

// One log file's text, read whole when opened.
class CSqlLogFileText {
public:
    // false when the file cannot be read.
    bool Open(const CString& path);
    const CString& Path() const { return m_path; }
    // The next line with its "\n" into line (at most kSqlLogLineUnits - 1 units); false at the end.
    bool ReadLine(std::u16string* line);
    size_t Tell() const { return m_pos; }
    void Seek(size_t position) { m_pos = position < m_text.size() ? position : m_text.size(); }

private:
    CString m_path;
    std::u16string m_text;
    size_t m_pos = 0;
};

// Adds the entries of the file at path to entries and their labels to labelCounts; a file that
// cannot be read adds nothing.
void ParseLogFile(const CString& path, std::vector<SqlLogFileEntry>* entries,
                  std::map<CString, int>* labelCounts);
// The entry's lines from its offset, the "/" line included; empty when its file is gone.
std::vector<std::u16string> ReadLogEntryLines(CSqlLogFileText* file, const SqlLogFileEntry& entry);
// At most 99 characters of the entry's text with line ends and tabs as blanks.
CString MakeLogEntryPreview(CSqlLogFileText* file, const SqlLogFileEntry& entry);
// The label part of a user combo text "label (count)": the text before its first "(", less the
// blank in front of it; a text without "(" is taken whole.
CString LogLabelPart(const CString& comboText);
// The log files of a date ("yyyymmdd"): every "<date>*.sql" in folder, as the folder lists them.
std::vector<CString> FindLogFiles(const CString& folder, const CString& date);
