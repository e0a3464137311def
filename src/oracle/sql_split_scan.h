// Resumable scanners of the statement splitter. The splitter's buffer grows by whole rows, each
// after an LF, and these scanners carry their state from one row to the next, so that finding
// the first token, the terminating semicolon and the PL/SQL decision costs linear time in the
// script however many rows hold semicolons or comments. Each gives exactly the answer that a
// scan of the whole buffer from its start would give, including where the text stops at a NUL.
// Used by CSqlBuffer only; one thread at a time.
#pragma once

#include "platform/base/win_types.h"

class CSQLStrToken;

// Blanks, "--" comments, block comments and optionally REM lines, as
// CSQLStrToken::skipBlankAndComment skips them.
class SqlSkipScan {
public:
    SqlSkipScan(int pos, bool skipRem) : m_pos(pos), m_skipRem(skipRem) {}
    // The offset of the next token in buf[0..len) (buf[len] is 0), or -1 when there is none
    // yet; the scan resumes where it stopped.
    int Run(const WCHAR* buf, int len, CSQLStrToken& token);

private:
    enum State { kNormal, kLine, kBlock };
    int m_pos;
    bool m_skipRem;
    State m_state = kNormal;
};

// What the token walk needs to know of each ASCII unit, read once from the tokenizer, so that
// plain code, comments and literals pass without a tokenizer call per unit.
struct SqlUnitClasses {
    enum : unsigned char { kStep, kBlank, kDelimiter, kWordStart };
    static constexpr int kUnits = 128;
    unsigned char inCode[kUnits]; // kStep: the unit may start a comment, literal or ';'
    bool continuesWord[kUnits];   // not a delimiter, not the end of the text
    WCHAR blockCommentEnd = 0;    // first unit of the closing marker; 0 when there is none

    void Build(CSQLStrToken& token);
};

// The token walk that decides whether a semicolon is the last token of the buffer: comments
// skipped without REM lines, quoted literals (alternative quoting included) as single tokens
// even across line ends.
class SqlTermWalk {
public:
    void Run(const WCHAR* buf, int len, CSQLStrToken& token, const SqlUnitClasses& units);
    // The offset of the semicolon that is the last token of what was walked, or -1.
    int LastSemicolon() const;

private:
    enum State { kCode, kWord, kLine, kBlock, kQuote, kAltQuote, kStopped };
    // Passes over the units that cannot change the state's outcome, as the full step would.
    void SkipPlainUnits(const WCHAR* buf, int len, const SqlUnitClasses& units);
    int m_pos = 0;
    State m_state = kCode;
    WCHAR m_quote = 0;
    WCHAR m_close[2] = {0, 0};
    int m_closeUnits = 1;
    bool m_skipUnit = false; // a high surrogate at the end takes the next unit along
    int m_semicolon = -1;    // the last token read, when it was a semicolon
    bool m_pendingAltQuote = false;
};
