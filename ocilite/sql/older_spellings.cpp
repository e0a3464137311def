// The older spellings Oracle still reads, written at prepare in the form the rest of ocilite
// reads: CREATE | ALTER | DROP SNAPSHOT [LOG] is MATERIALIZED VIEW [LOG], and ^= is <>. The text
// as written stays for the dictionary and for error offsets.
#include "significant_tokens.h"

namespace ocilite {

void spell_older_forms(OCIStmt& s)
{
    bool changed = false;
    {
        SignificantTokens r(s);
        // PL/SQL keeps its source as written; the SQL inside it is prepared on its own.
        const bool unit = s.info.cls == StmtClass::Plsql ||
                          (r.is_word(0, "CREATE") &&
                           (r.is_word(1, "OR") || r.is_word(1, "PROCEDURE") ||
                            r.is_word(1, "FUNCTION") || r.is_word(1, "PACKAGE") ||
                            r.is_word(1, "TRIGGER") || r.is_word(1, "TYPE")));
        // The later edits go first, so that earlier positions stay true; ^= keeps the length.
        for (size_t k = r.sig.size(); k-- > 0 && !unit;)
            if (r.token(k).kind == Token::Op && r.token(k).len == 2 &&
                s.text.compare(r.pos(k), 2, "^=") == 0) {
                edit_statement_text(s, r.pos(k), 2, "<>");
                changed = true;
            }
        if ((r.is_word(0, "CREATE") || r.is_word(0, "ALTER") || r.is_word(0, "DROP")) &&
            r.is_word(1, "SNAPSHOT")) {
            edit_statement_text(s, r.pos(1), r.token(1).len, "MATERIALIZED VIEW");
            changed = true;
        }
    }
    if (!changed)
        return;
    s.tokens = tokenize(s.text);
    s.info = classify(s.text, s.tokens);
}

} // namespace ocilite
