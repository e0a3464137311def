// CStrToken: the configurable tokenizer (character classes, quotes, comments, tokens) with its
// sorted keyword and completion tables of CStrTokenKeyword entries and the keyword-file loader.
// g_default_str_token is the plain tokenizer of new text models; the SQL tokenizer derives.
// Threads: tables and keywords are written at start-up only; lookups use per-call buffers and
// getToken a per-thread one, so any thread may read. The completion table's exchange is the
// deriving class's business (it guards it with its own lock).
#pragma once

#include "platform/base/win_types.h"
#include "text/item_sink.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int KWTYPE_KEYWORD = 1;
inline constexpr int KWTYPE_KEYWORD2 = 2;
inline constexpr int KWTYPE_DICTIONARY = 4; // a dictionary word of the completion lists

// One entry of the keyword or completion table. Entries of the keyword file own text and
// lower (freed by CStrToken::freeKeywords); dictionary entries borrow them from their dataset.
struct CStrTokenKeyword {
    const WCHAR* key;       // lower when the tokenizer folds case, else text
    const WCHAR* text;      // as written
    WCHAR* lower;           // ASCII A-Z lowered
    int key_len;            // UTF-16 units
    int type;               // KWTYPE_*
    const WCHAR* type_text; // "KEYWORD", "KEYWORD2", or a dictionary object type
    const WCHAR* extra;     // comment shown in the completion list
};

int IsWideDelimiter(WCHAR c);
int IsAsciiAlnum(WCHAR c);
// TAB, LF, CR, space and the ideographic space U+3000.
int IsSpaceWide(WCHAR c);
// The other half of a bracket pair: (), [], {} or <>; 0 when c is no such bracket.
WCHAR GetOpenBracket(WCHAR close);
WCHAR GetCloseBracket(WCHAR open);

class CStrToken {
public:
    static constexpr int kBuckets = 129;
    static constexpr int kMaxLineComments = 4;

    CStrToken();
    virtual ~CStrToken();
    CStrToken(const CStrToken&) = delete;
    CStrToken& operator=(const CStrToken&) = delete;

    virtual int isQuote(const WCHAR* text);
    virtual int isQuoteEnd(const WCHAR* text, WCHAR quote, int* step);
    virtual int completeKeyword(const WCHAR* prefix, int index, WCHAR* out, int outSize,
                                int direction);
    virtual const WCHAR* skipBlanks(const WCHAR* text);
    virtual int fillCompletionList(CompletionListSink& list, const WCHAR* prefix);
    virtual int getQuotedLength(const WCHAR* text, int stopAtLf);
    virtual int useCompletionDetail();

    void clearCharTables();
    void addCommentMarkChars(const WCHAR* marker);

    int isDelimiter(WCHAR c) const { return c <= 0xFF ? m_delimiter[c] != 0 : IsWideDelimiter(c); }
    int isCloseBracket(WCHAR c) const { return c <= 0xFF && m_bracket[c] == 1; }
    // The closing brackets in the order they were set up.
    const std::u16string& getCloseBrackets() const { return m_close_brackets; }
    // A character that may start a comment or a quoted literal.
    int isLexStart(WCHAR c) const { return c <= 0xFF && (m_lex_start[c] != 0 || m_quote[c] != 0); }
    // Every unit at which isQuote, isLineCommentStart or isBlockCommentStart may answer yes: a
    // whole-text scan passes over the others without asking.
    virtual std::u16string getLexStartUnits() const;
    int isOperator(WCHAR c) const { return c <= 0xFF && m_operator[c] != 0; }
    const WCHAR* skipSpace(const WCHAR* text) const;
    const WCHAR* skipSpaceWide(const WCHAR* text) const;
    int getTokenLen(const WCHAR* text) const;
    // The token is copied into a buffer of the calling thread, valid until its next getToken.
    // Returns the position after the token, or null (and an empty token) at the end.
    const WCHAR* getToken(const WCHAR* text, const WCHAR** token, int skipFirst);
    const WCHAR* copyToken(const WCHAR* text, WCHAR* buf, int bufSizeBytes);
    int isBlockCommentStart(const WCHAR* text) const;
    int isBlockCommentEnd(const WCHAR* text) const;
    int isLineCommentStart(const WCHAR* text) const;
    // The first unit of the row text[0, len) from `from` on that is neither a blank (a space or
    // a tab, unless commentsOnly; an ideographic space too with skipWideSpace) nor in a comment;
    // len when the row ends first or a line comment starts. *inComment carries a block comment
    // still open from one row to the next.
    int skipSpaceAndComments(const WCHAR* text, int len, int from, bool* inComment,
                             int skipWideSpace, int commentsOnly) const;
    const std::u16string& getBlockCommentStart() const { return m_block_comment_start; }
    const std::u16string& getBlockCommentEnd() const { return m_block_comment_end; }

    int getKeywordType(const WCHAR* text, int* matchLen, int tokenLen);
    int completeFromTable(const WCHAR* prefix, int index, WCHAR* out, int outSize, int direction,
                          const CStrTokenKeyword* table, int count) const;
    static void sortKeywords(CStrTokenKeyword* table, int first, int last);
    void buildKeywordIndex();
    void freeKeywords();
    // Appends the keywords of a keyword file; 0 on success (also for an empty path or a file
    // without keywords), 1 on failure with the message in g_msg_buf and no keywords left.
    int initDefaultKeyword(const WCHAR* path);

    int getKeywordCount() const { return static_cast<int>(m_keywords.size()); }

protected:
    struct Bucket {
        std::int32_t first; // 32-bit: a table may hold more than 32,767 keys
        std::int32_t last;
        std::int32_t delimiter_flag;
    };

    int bucketOf(unsigned cp) const;
    void resetIndex();
    void updateKeyStats(const CStrTokenKeyword& kw);

    WCHAR m_first_char_min = 0xFFFF;
    WCHAR m_first_char_max = 0;
    Bucket m_index[kBuckets];
    int m_max_key_len = 0;
    // The longest key of the completion table, which may hold more than the keywords; guarded
    // like the table.
    int m_completion_max_key_len = 0;
    std::vector<CStrTokenKeyword> m_keywords;
    const CStrTokenKeyword* m_completion = nullptr;
    int m_completion_count = 0;
    std::uint16_t m_delimiter[256];
    std::uint16_t m_quote[256];
    std::uint16_t m_lex_start[256];
    std::uint16_t m_bracket[256]; // 1 closing, 2 opening
    std::uint16_t m_operator[256];
    std::uint16_t m_prefix[256];
    std::u16string m_close_brackets;
    int m_case_fold = 1;
    std::u16string m_block_comment_start; // empty: none
    std::u16string m_block_comment_end;
    std::u16string m_line_comments[kMaxLineComments];
    int m_line_comment_count = 0;
    WCHAR m_escape = 0;
    WCHAR m_double_quote = 0;
};

extern CStrToken g_default_str_token;
