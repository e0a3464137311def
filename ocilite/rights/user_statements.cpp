// CREATE USER, ALTER USER and DROP USER as a session sends them: a user changes their own
// password; the rest needs its system privilege, and what ocilite leaves to its admin tool
// (dropping an account with its schema, quotas, profiles) is refused at its word.
#include "user_statements.h"

#include <cctype>

#include "io_errors.h"
#include "password.h"
#include "roles.h"
#include "significant_tokens.h"

namespace ocilite {
namespace {

constexpr unsigned kCreateUser = 19, kDropUser = 11;

// A password as written: a quoted one without its quotes, a bare one as typed.
std::string password_text(const SignificantTokens& r, size_t k)
{
    const Token& t = r.token(k);
    if (t.kind == Token::Quoted)
        return r.s.text.substr(t.pos + 1, t.len - 2);
    return r.s.text.substr(t.pos, t.len);
}

bool account_name(const std::string& name)
{
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    for (char ch : name)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '$' || ch == '#'))
            return false;
    return true;
}

sword refused(OCIStmt& s, const SignificantTokens& r, size_t k, ErrorRecord& err)
{
    return refuse_unimplemented_at(s, r.token(std::min(k, r.sig.size() - 1)), err), OCI_ERROR;
}

} // namespace

sword run_user_statement(OCIStmt& s, ErrorRecord& err)
{
    Conn& c = *s.conn;
    SignificantTokens r(s);
    const unsigned fn = s.info.fn_code;
    const std::string name = r.name(2);
    const bool own = fn != kCreateUser && fn != kDropUser && name == c.user;
    const char* privilege = fn == kCreateUser ? "CREATE USER"
                            : fn == kDropUser ? "DROP USER"
                                              : "ALTER USER";
    if (!own && !has_system_privilege(c, privilege)) {
        err = ora_error(1031);
        return OCI_ERROR;
    }
    auto account = c.database->account(name);
    if (fn == kDropUser)
        return refused(s, r, 0, err);
    if (fn == kCreateUser && account) {
        err = ora_error(1920, name);
        return OCI_ERROR;
    }
    if (fn != kCreateUser && !account) {
        err = ora_error(1918, name);
        return OCI_ERROR;
    }
    if (!account_name(name)) {
        err = ora_error(911);
        return OCI_ERROR;
    }
    // IDENTIFIED BY password, and nothing after it that this server would keep.
    if (!r.is_word(3, "IDENTIFIED") || !r.is_word(4, "BY") || !r.is_name(5))
        return refused(s, r, 3, err);
    if (r.sig.size() > 6 && !(r.is_word(6, "REPLACE") && r.sig.size() == 8))
        return refused(s, r, 6, err);
    if (r.sig.size() == 8 && !password_matches(password_text(r, 7), account->password)) {
        err = ora_error(28008);
        return OCI_ERROR;
    }
    Account a = account ? *account : Account{};
    a.name = name;
    a.password = password_hash_new(password_text(r, 5));
    // The account's schema file is made here: a folder where it cannot be made says so.
    FileFaultWatch watch;
    std::string why;
    if (!c.database->put_account(a, why)) {
        if (!watch.failed(err))
            err = ora_error(1114, why);
        return OCI_ERROR;
    }
    return OCI_SUCCESS;
}

} // namespace ocilite
