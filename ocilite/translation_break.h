// OCIBreak reaches a statement while it is still being translated: the passes over its tokens
// look now and then at the break flag of the session whose call runs on this thread, and give
// up. Used by stmt_translate, which turns the give-up into ORA-01013, and by the passes.
#pragma once

namespace ocilite {

struct Conn;

// Thrown from inside a translation when the session's break flag is set.
struct TranslationBroken {};

// Watches c's break flag on this thread while it lives; watches nest (PL/SQL's own SQL).
class BreakWatch {
public:
    explicit BreakWatch(const Conn& c);
    ~BreakWatch();
    BreakWatch(const BreakWatch&) = delete;
    BreakWatch& operator=(const BreakWatch&) = delete;

private:
    const Conn* outer_;
};

// Throws TranslationBroken when the watched session has a break requested.
void check_break();

} // namespace ocilite
