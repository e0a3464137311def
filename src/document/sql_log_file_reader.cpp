// Log files for the browser: decoding, line reading, the entry scan with the block-comment rule
// for "/" lines, entry texts and previews, and the files of a date.
#include "document/sql_log_file_reader.h"

#include "oracle/sql_str_token.h"
#include "platform/base/code_page.h"
#include "platform/base/file.h"
#include "platform/base/utf8.h"
#include "text/edit_data.h"
#include "text/lex_class_cache.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Turns a log file into list entries and later gets an entry's text back. ParseLogFile reads a
// whole file once through CSqlLogFileText and keeps, per statement, only a label, a time, an
// offset and a line count. ReadLogEntryLines and MakeLogEntryPreview use that offset and count to
// cut the statement out again. Offsets count UTF-16 units of the decoded text, not bytes, so they
// hold only while decoding and line splitting stay the same for both passes.
constexpr UINT kShiftJis = 932;
constexpr size_t kReaderPreviewChars = 99;
constexpr size_t kPreviewPiece = 4095;

// The match is exact: "/" without its line feed, or with a blank or "\r" before it, does not end
// an entry.
bool IsEntryEnd(const std::u16string& line)
{
    return line == u"/\n";
}

std::u16string WithoutLineEnd(std::u16string line)
{
    while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r'))
        line.pop_back();
    return line;
}

} // namespace

bool CSqlLogFileText::Open(const CString& path)
{
    m_path = path;
    m_text.clear();
    m_pos = 0;
    CFile file;
    if (!file.Open(path, CFile::modeRead))
        return false;
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    // A short read fails the whole open, leaving the text empty instead of partly filled.
    if (!bytes.empty() && file.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size())
        return false;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        m_text.reserve(bytes.size() / 2);
        // Starts at 2 so the mark never enters the text, and takes the low byte first: 2D 00
        // becomes "-". An odd last byte is dropped.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            m_text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                   static_cast<unsigned char>(bytes[i + 1]) << 8));
    } else {
        cp_decode(kShiftJis, bytes.data(), bytes.size(), true, m_text);
    }
    return true;
}

bool CSqlLogFileText::ReadLine(std::u16string* line)
{
    if (m_pos >= m_text.size())
        return false;
    const size_t end = m_text.find(u'\n', m_pos);
    size_t next = end == std::u16string::npos ? m_text.size() : end + 1;
    // Caps the piece: a line of 300000 units comes back as 262143 and then 37857 units, and only
    // the second ends in "\n".
    next = std::min(next, m_pos + kSqlLogLineUnits - 1);
    line->assign(m_text, m_pos, next - m_pos);
    m_pos = next;
    return true;
}

void ParseLogFile(const CString& path, std::vector<SqlLogFileEntry>* entries,
                  std::map<CString, int>* labelCounts)
{
    CSqlLogFileText file;
    if (!file.Open(path))
        return;
    std::u16string line;
    // The header's "-- " lines, and the line after them.
    while (file.ReadLine(&line) && line.rfind(u"-- ", 0) == 0) {
    }
    CEditData scratch;
    scratch.m_strToken = &g_sql_token;
    bool inEntry = false;
    SqlLogFileEntry entry;
    while (file.ReadLine(&line)) {
        if (!inEntry) {
            if (line.size() < 3 || line[0] != u'-' || line[1] != u'-' || line[2] == u' ')
                continue;
            const std::u16string header = WithoutLineEnd(line);
            // For "--u@db 10:20:30" the blank is at 6, so the label is the 4 units "u@db" and the
            // time is "10:20:30". Without a blank the whole rest is the label and the time stays
            // empty.
            const size_t blank = header.find(u' ', 2);
            const std::u16string label =
                header.substr(2, blank == std::u16string::npos ? std::u16string::npos : blank - 2);
            if (label.empty())
                continue;
            entry = SqlLogFileEntry();
            entry.path = path;
            entry.label = label.c_str();
            entry.time = blank == std::u16string::npos ? u"" : header.substr(blank + 1).c_str();
            entry.offset = file.Tell();
            inEntry = true;
            continue;
        }
        // Counts pieces as ReadLine returns them, so ReadLogEntryLines must read with the same
        // line limit to stop at the same place.
        ++entry.lineCount;
        scratch.InsertText(line); // the caret stays at the end
        if (!IsEntryEnd(line))
            continue;
        // A "/" inside an open block comment belongs to the logged text.
        int changed = 0;
        const int last = scratch.GetLineCount() - 1;
        scratch.RecalcCommentState(0, last, 0, &changed);
        if (scratch.GetLexClassAt(last, 0, nullptr) != LEX_CODE)
            continue;
        // Counted only once complete, so that the count matches what can be listed.
        ++(*labelCounts)[entry.label];
        // The only place an entry is handed over, so one still open at the end of the file is
        // dropped.
        entries->push_back(entry);
        // The buffer is shared by all entries; text left in it would carry into the next entry's
        // comment check.
        scratch.ClearText();
        scratch.ResetUndo();
        inEntry = false;
    }
}

std::vector<std::u16string> ReadLogEntryLines(CSqlLogFileText* file, const SqlLogFileEntry& entry)
{
    std::vector<std::u16string> lines;
    // Entries of the same file share the text already loaded; only a change of path reads from
    // disk.
    if (file->Path() != entry.path && !file->Open(entry.path))
        return lines;
    file->Seek(entry.offset);
    std::u16string line;
    for (int i = 0; i < entry.lineCount && file->ReadLine(&line); ++i)
        lines.push_back(line);
    return lines;
}

CString MakeLogEntryPreview(CSqlLogFileText* file, const SqlLogFileEntry& entry)
{
    std::u16string preview;
    for (std::u16string& line : ReadLogEntryLines(file, entry)) {
        if (IsEntryEnd(line) || preview.size() >= kReaderPreviewChars)
            break;
        if (line.size() > kPreviewPiece)
            line.resize(kPreviewPiece);
        preview += line;
    }
    // The loop adds whole pieces and can overshoot, so the exact limit is applied here.
    if (preview.size() > kReaderPreviewChars)
        preview.resize(kReaderPreviewChars);
    for (char16_t& c : preview)
        if (c == u'\n' || c == u'\t' || c == u'\r')
            c = u' ';
    return CString(preview.c_str());
}

CString LogLabelPart(const CString& comboText)
{
    const std::u16string text(comboText.GetString());
    const size_t open = text.find(u'(');
    if (open == std::u16string::npos)
        return comboText;
    std::u16string label = text.substr(0, open);
    if (!label.empty() && label.back() == u' ')
        label.pop_back();
    return CString(label.c_str());
}

std::vector<CString> FindLogFiles(const CString& folder, const CString& date)
{
    std::vector<CString> files;
    // An empty prefix would match every ".sql" file in the folder.
    if (date.IsEmpty())
        return files;
    std::u16string dir(folder.GetString());
    if (!dir.empty() && (dir.back() == u'/' || dir.back() == u'\\'))
        dir.pop_back();
    const std::u16string prefix(date.GetString());
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& item : std::filesystem::directory_iterator(u16_to_utf8(dir), error)) {
        const std::u16string name = utf8_to_u16(item.path().filename().string());
        // The length check keeps date and extension from overlapping and size() - 4 from wrapping:
        // "20240105.sql" has 8 + 4 units and just passes.
        if (name.size() < prefix.size() + 4 || name.rfind(prefix, 0) != 0 ||
            name.compare(name.size() - 4, 4, u".sql") != 0)
            continue;
        files.emplace_back((dir + u"/" + name).c_str());
    }
    return files;
}
