/*
 * Evaluates Scheme text and turns each outcome into one string that a table can compare. SetUp
 * routes both port callbacks through app_data into the fixture's strings. Run returns the error
 * line if the error port received anything, otherwise it passes the value to Write, which prints
 * it with the same interpreter.
 */
#include "scheme_fixture.h"

#include "support/u16.h"

void SchemeTest::SetUp()
{
    ctx = scm_create();
    ASSERT_NE(ctx, nullptr);
    ctx->app_data = this;
    scm_port_of(ctx->outport)->output = [](scm_ctx* c, const WCHAR* t) {
        static_cast<SchemeTest*>(c->app_data)->out += t;
    };
    scm_port_of(ctx->errport)->output = [](scm_ctx* c, const WCHAR* t) {
        static_cast<SchemeTest*>(c->app_data)->err += t;
    };
}

void SchemeTest::TearDown()
{
    scm_destroy(ctx);
}

std::u16string SchemeTest::Write(scm_cell* cell)
{
    // Printed through a string port in write form, so strings keep their quotes.
    scm_protect(ctx, cell);
    scm_cell* port = scm_eval_string(ctx, u"(open-output-string)");
    scm_protect(ctx, port);
    scm_cell* saved = ctx->outport;
    ctx->outport = port;
    ctx->print_flag = 1;
    ctx->args = cell;
    // The saved OP_EXIT gives the print something to return to, so the cycle ends once the cell is
    // written.
    scm_save(ctx, OP_EXIT, ctx->NIL, ctx->NIL);
    scm_eval_cycle(ctx, OP_PRINT);
    ctx->outport = saved;
    std::u16string text = scm_port_of(port)->buffer;
    scm_unprotect(ctx, port);
    scm_unprotect(ctx, cell);
    return text;
}

std::u16string SchemeTest::Run(const std::u16string& text)
{
    // Definitions are kept from one Run to the next; only the error text starts afresh, or an old
    // error would hide a new result.
    err.clear();
    scm_cell* v = scm_eval_string(ctx, text.c_str());
    if (!err.empty()) {
        std::u16string line = err;
        if (!line.empty() && line.back() == u'\n')
            line.pop_back();
        return line;
    }
    return Write(v);
}

void SchemeTest::Check(std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(to_utf8(Run(c.text)), to_utf8(c.expected)) << to_utf8(c.text);
}
