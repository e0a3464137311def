// CTextFile: every text file the program reads or writes passes through it, converting between
// the file's encoding (a kanji code) and UTF-16, with line-end detection, block and line reading,
// and writing over a borrowed archive or a file it opens itself. Undecodable input becomes
// U+FFFD and marks the load lossy; text the code cannot hold is written as "?" and recorded, so
// that the caller can drop the file; write failures are returned. Encoding detection, the combo
// fillers and the name parsers sit beside it. One thread per object; the free functions are
// stateless. The process locale is never touched.
#pragma once

#include "platform/base/archive.h"
#include "platform/base/code_page.h"
#include "platform/base/file.h"
#include "platform/base/win_types.h"
#include "text/item_sink.h"
#include "text/line_end.h"
#include "text/unencodable_chars.h"

#include <memory>
#include <string>

inline constexpr int KANJI_CODE_SJIS = 1;
inline constexpr int KANJI_CODE_EUC = 2;
inline constexpr int KANJI_CODE_JIS = 3;
inline constexpr int KANJI_CODE_UNICODE = 5;
inline constexpr int KANJI_CODE_UTF8 = 6;
inline constexpr int KANJI_CODE_UNICODE_NOBOM = 7;
inline constexpr int KANJI_CODE_UTF8N = 8;
inline constexpr int KANJI_CODE_AUTO = 9;
inline constexpr int KANJI_CODE_UTF16BE = 10;
inline constexpr int KANJI_CODE_UTF16BE_NOBOM = 11;

class CTextFile {
public:
    static constexpr size_t kBlockSize = 4096;
    static constexpr size_t kDetectSize = 65536;

    CTextFile();
    // Works over the caller's archive (loading for reading, storing for writing), which it
    // never closes. A caller that wants detection resolves KANJI_CODE_AUTO first.
    CTextFile(CArchive& ar, int kanjiCode, int lineEnd);
    ~CTextFile();
    CTextFile(const CTextFile&) = delete;
    CTextFile& operator=(const CTextFile&) = delete;

    // mode "r": read (KANJI_CODE_AUTO is detected here); "w": write a new file that replaces
    // the path only when Close succeeds. Returns 1, or 0 when the file cannot be opened.
    BOOL Open(const WCHAR* path, const WCHAR* mode, int kanjiCode, int lineEnd);
    // Closes what Open made; FALSE when writing failed (the old file is then left as it was).
    BOOL Close();
    // Drops what Open made for writing: the path keeps the file it had, or none.
    void Abort();

    int DetectLineEnd();
    // Bytes Read decodes at a time (kBlockSize unless set).
    void SetReadBlockSize(size_t bytes) { m_readSize = bytes > kBlockSize ? bytes : kBlockSize; }
    // The next block as NUL-terminated UTF-16, or null at the end. Valid until the next call.
    const WCHAR* Read();
    // Units in the block Read returned last; a U+0000 read from the file is text, not its end.
    size_t GetReadLength() const { return m_text.size(); }
    // The next line with its line end; a last line without one is delivered too. Returns 0 at
    // the end. The bounded form copies at most size - 1 units and hands the rest of a longer
    // line out on the next call.
    int ReadLine(WCHAR* buf, int size);
    int ReadLine(std::u16string& line);
    // 0 on success; the kanji code itself when it is not a writing code; -1 when the archive
    // or file failed to take the bytes.
    int Write(const WCHAR* text);
    // The same for n units, which may include U+0000.
    int Write(const WCHAR* text, size_t n);
    int WriteField(const WCHAR* text, int quote);

    int GetKanjiCode() const { return m_kanji_code; }
    int GetLineEnd() const { return m_line_end; }
    const WCHAR* GetLineEndStr() const;
    // Some input became U+FFFD (reading) or some text was written as "?" (writing).
    BOOL IsLossy() const { return m_lossy; }
    // The characters written as "?" (rows are not counted: firstRow stays -1).
    const UnencodableChars& GetLostChars() const { return m_lost; }
    // errno of the first read or write failure, 0 when none.
    int GetError() const;
    // Bytes written so far, byte-order mark included (0 until something was written).
    ULONGLONG GetPosition() const { return m_written; }

private:
    void Init();
    // A concrete code (not AUTO, not unknown): the same set is read and written.
    bool IsConvertedCode() const;
    size_t SkipByteOrderMark(const char* block, size_t n);
    size_t DecodeBlock(const char* block, size_t n, bool final);
    size_t DecodeUtf16(const char* block, size_t n, bool final, bool big_endian);
    bool NextLineUnits(std::u16string* line, WCHAR* buf, int size);
    int WriteBytes(const std::string& bytes);
    // False when a pair from the CP932 extension rows went in as "?".
    bool SjisToJis(const std::string& sjis, std::string& out);
    void JisToRoman(std::string& out);

    CArchive* m_ar = nullptr;
    std::u16string m_mode;
    std::u16string m_path;
    int m_kanji_code = 0;
    char m_carry[8] = {};
    size_t m_carry_len = 0;
    bool m_pending_cr = false;
    cp_state m_jis;
    bool m_started = false;
    bool m_eof = false;
    std::string m_block;
    size_t m_readSize = kBlockSize;
    std::u16string m_text;
    size_t m_line_pos = 0;
    std::string m_out;
    std::string m_sjis;     // the JIS writer's intermediate bytes
    std::u16string m_field; // WriteField's text with its quotes doubled
    std::unique_ptr<CFile> m_own_file;
    std::unique_ptr<CArchive> m_own_ar;
    int m_line_end = 0;
    bool m_lossy = false;
    UnencodableChars m_lost;
    int m_error = 0;
    ULONGLONG m_written = 0;
};

// The kanji code of the archive's file (never KANJI_CODE_AUTO); the file is back at its start.
int DetectKanjiCode(CArchive& ar);
// The scoring detector: KANJI_CODE_SJIS, KANJI_CODE_UTF8N, KANJI_CODE_EUC, or 9 undecided.
int detect_text_encoding(const BYTE* bytes, int count);
int GetLineEndType(const WCHAR* text, int n);

void FillKanjiCodeCombo(ComboItemSink& combo, int code, int withAuto);
void FillLineEndCombo(ComboItemSink& combo, int lineEnd);
int ParseKanjiCodeName(const WCHAR* word);
int ParseLineEndName(const WCHAR* word);
