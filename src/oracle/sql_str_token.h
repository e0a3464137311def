// CSQLStrToken: the tokenizer for SQL and PL/SQL text (comments, REM lines, quotes with
// Oracle's alternative quoting, PL/SQL-block and query recognition, FROM-item reading), and its
// one instance g_sql_token, which colours the SQL editors and feeds the statement splitter.
// Threads: the character and keyword tables are written by initSqlToken and the keyword loader
// at start-up only, so any thread may tokenize; completion runs under the tokenizer's lock, and
// the dictionary completion lists are built by one thread at a time (initKeywordForCompletion).
#pragma once

#include "oracle/oci_result.h"
#include "text/str_token.h"

#include <mutex>
#include <string>
#include <vector>

struct oci_dataset;
struct oci_session;

// 1 asks a running build of the completion lists to stop.
extern oci_cancel_flag g_completion_cancel;

// Units of the owner and name buffers of getObjectName and isPlsqlBlock, terminator included.
inline constexpr int kSqlObjectNameSize = 100;
// Units of the type buffer of isPlsqlBlock, terminator included.
inline constexpr int kSqlObjectTypeSize = 32;

class CSQLStrToken : public CStrToken {
public:
    CSQLStrToken() = default;
    ~CSQLStrToken() override;

    int isQuote(const WCHAR* text) override;
    int completeKeyword(const WCHAR* prefix, int index, WCHAR* out, int outSize,
                        int direction) override;
    const WCHAR* skipBlanks(const WCHAR* text) override;
    int fillCompletionList(CompletionListSink& list, const WCHAR* prefix) override;
    int getQuotedLength(const WCHAR* text, int stopAtLf) override;
    int useCompletionDetail() override;

    // Sets SQL's comments, quotes, delimiters, brackets, operators and bind prefix.
    void initSqlToken();

    // The start of the next token after blanks, "--" lines, block comments and, with skipRem,
    // REM lines; null at the end of the text or inside an unterminated block comment.
    const WCHAR* skipBlankAndComment(const WCHAR* text, int skipRem);
    // 1 when the statement at text is a PL/SQL block or creates a stored PL/SQL unit. The
    // outputs are optional: type (kSqlObjectTypeSize units), owner and name (kSqlObjectNameSize).
    int isPlsqlBlock(const WCHAR* text, WCHAR* type, WCHAR* owner, WCHAR* name);
    // Reads name or owner.name into buffers of kSqlObjectNameSize units; the position after the
    // name, or null when no word follows.
    const WCHAR* getObjectName(const WCHAR* text, WCHAR* owner, WCHAR* name);
    // 1 when the first word after opening parentheses, blanks and comments is SELECT or WITH.
    int isSelectSql(const WCHAR* text);

    // isPlsqlBlock for a text that grows at its end: *stop receives the end of the last token
    // read when the answer may change once more text follows (it ran into the end of the text),
    // else null.
    int scanPlsqlBlock(const WCHAR* text, WCHAR* type, WCHAR* owner, WCHAR* name,
                       const WCHAR** stop);

    // The base tokenizer's units and the letters of q'x...x'.
    std::u16string getLexStartUnits() const override;
    // True when text opens an alternative-quoting literal (q'x...x' or Q'x...x').
    static bool isAltQuote(const WCHAR* text);
    // True when text starts a comment that runs to the line end: "--", or with withRem a REM
    // line (REM in any letter case and a delimiter, or the end).
    bool isSqlLineComment(const WCHAR* text, bool withRem) const;
    // The character that closes an alternative-quoting literal opened by `open`.
    static WCHAR altQuoteClose(WCHAR open);

    // Makes the completion table the keywords plus, as flagged, the owner's objects (of the
    // given types, all when typeCount is 0), the public synonyms and the owner's columns, read
    // on session. A build still running elsewhere is stopped and waited for first. 0 with
    // "%d words" in msg (may be null); the failing query's code, or 1 when out of memory or
    // cancelled, with the completion table left at the keywords.
    int initKeywordForCompletion(oci_session* session, const WCHAR* owner, WCHAR* msg, int objects,
                                 int columns, int synonyms, const WCHAR* const* types,
                                 int typeCount);

private:
    // The dictionary words of the last build, into rows of the three result datasets.
    enum { kDictObjects, kDictSynonyms, kDictColumns, kDictCount };

    int queryCompletionWords(oci_session* session, const WCHAR* owner, WCHAR* msg, int objects,
                             int columns, int synonyms, const WCHAR* const* types, int typeCount);
    int buildCompletionWords(WCHAR* msg);
    void setCompletionTable(const CStrTokenKeyword* table, int count, int maxKeyLen);
    void freeCompletionWords();

    std::mutex m_completionLock;
    std::mutex m_buildLock; // one build at a time
    std::vector<CStrTokenKeyword> m_dictWords;
    std::u16string m_dictKeys; // the lower-case keys of m_dictWords, end to end
    oci_dataset* m_dictData[kDictCount] = {};
};

extern CSQLStrToken g_sql_token;

// Copies one item of a FROM clause into out (sizeBytes bytes, terminator included) and returns
// the position after it; null for an empty text, an unreadable word or an item that does not fit.
const WCHAR* GetFromClauseItem(const WCHAR* text, WCHAR* out, int sizeBytes);
