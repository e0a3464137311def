// What a column's DEFAULT may call, checked where the table is made or changed, as the server
// checks it: a stored PL/SQL function is not allowed there (ORA-04044), a function that is none
// at all is ORA-00904, and a sequence the table's owner cannot reach (missing, or another
// schema's without a grant) is ORA-02289.
#include <algorithm>

#include "plsql/entry.h"
#include "privileges.h"
#include "registered_calls.h"
#include "statement.h"

namespace ocilite {

namespace {

// ORA-00904 when the expression from `from` to `to` calls a function no query could call.
ErrorRecord unknown_call(Conn& c, const std::string& text, const Token& from, const Token& to)
{
    const std::string expression = text.substr(from.pos, to.pos + to.len - from.pos);
    try {
        sqlite3_finalize(plsql::compile_sql(c, "SELECT " + expression + " FROM DUAL"));
    } catch (const plsql::RuntimeError& e) {
        if (e.code == 904)
            return ora_error(904, e.message.substr(0, e.message.find(": invalid identifier")));
    }
    return {};
}

ErrorRecord refused_default_call(OCIStmt& s, const std::vector<const Token*>& sig)
{
    auto word = [&](size_t k) { return k < sig.size() ? token_word(s.text, *sig[k]) : ""; };
    auto op = [&](size_t k, char c) { return k < sig.size() && is_op(s.text, *sig[k], c); };
    auto name = [&](size_t k) { return k < sig.size() ? token_name(s.text, *sig[k]) : ""; };
    if ((word(0) != "CREATE" && word(0) != "ALTER") ||
        std::none_of(sig.begin(), sig.begin() + static_cast<long>(std::min<size_t>(sig.size(), 4)),
                     [&](const Token* t) { return token_word(s.text, *t) == "TABLE"; }))
        return {};
    Conn& c = *s.conn;
    auto refuse = [&](size_t k, int code) {
        s.parse_error_offset = static_cast<ub2>(std::min<size_t>(sig[k]->pos, 0xFFFF));
        return ora_error(code);
    };
    for (size_t k = 0; k < sig.size(); ++k) {
        // A column's DEFAULT, not an identity's BY DEFAULT nor a list partition's VALUES
        // (DEFAULT).
        if (word(k) != "DEFAULT" || word(k - 1) == "BY" || op(k + 1, ')') || k == 0)
            continue;
        int depth = 0;
        const size_t first = word(k + 1) == "ON" && word(k + 2) == "NULL" ? k + 3 : k + 1;
        bool calls = false;
        for (size_t j = k + 1; j < sig.size(); ++j) {
            depth += op(j, '(') ? 1 : op(j, ')') ? -1 : 0;
            if (depth < 0 ||
                (depth == 0 && (op(j, ',') || word(j) == "NOT" || word(j) == "CONSTRAINT" ||
                                word(j) == "PRIMARY" || word(j) == "UNIQUE" || word(j) == "CHECK" ||
                                word(j) == "REFERENCES"))) {
                // A function that is none of the server's nor the schema's is refused here, not
                // at every INSERT: the expression is compiled as a query would be.
                if (calls && j > first)
                    if (ErrorRecord unknown = unknown_call(c, s.text, *sig[first], *sig[j - 1]);
                        !unknown.empty()) {
                        s.parse_error_offset =
                            static_cast<ub2>(std::min<size_t>(sig[first]->pos, 0xFFFF));
                        return unknown;
                    }
                break;
            }
            calls |=
                op(j + 1, '(') && (sig[j]->kind == Token::Word || sig[j]->kind == Token::Quoted);
            if (sig[j]->kind != Token::Word && sig[j]->kind != Token::Quoted)
                continue;
            const bool dotted = op(j - 1, '.');
            if (!dotted && op(j + 1, '(') && plsql::own_function_exists(c, word(j)))
                return refuse(j, 4044);
            // [schema.]sequence.NEXTVAL | CURRVAL
            if (dotted || !op(j + 1, '.') ||
                (word(j + 2) != "NEXTVAL" && word(j + 2) != "CURRVAL" &&
                 !(op(j + 3, '.') && (word(j + 4) == "NEXTVAL" || word(j + 4) == "CURRVAL"))))
                continue;
            const bool owned = op(j + 3, '.');
            const std::string owner = owned ? name(j) : c.schema;
            const std::string sequence = owned ? name(j + 2) : name(j);
            refresh_session_names(c);
            int code = sequence_access(c, owner, sequence);
            if (!code && !sequence_next_value(c, owner, sequence))
                code = 2289;
            if (code)
                return refuse(owned ? j + 2 : j, code);
            j += owned ? 4 : 2;
        }
    }
    return {};
}

} // namespace

// The rights' refusals ask it of every CREATE and ALTER TABLE.
[[maybe_unused]] const bool default_calls_registered = [] {
    g_registered_calls.refused_default_call = &refused_default_call;
    return true;
}();

} // namespace ocilite
