// The printer: write and display forms, driven by evaluator ops so that deep structures grow
// the dump stack, not the machine stack. A datum that contains a cycle prints as #<circular>.
#include <charconv>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/wformat.h"
#include "script/eval.h"
#include "script/ghash.h"
#include "script/ports.h"
#include "script/printer.h"
#include "script/scm_ctx.h"

namespace {

bool has_children(const scm_cell* c)
{
    // The printer looks inside no other type; hash tables and instances print as a short label, so
    // a cycle through them cannot trap it.
    return scm_is_pair(c) || scm_is(c, SCM_T_VECTOR);
}

// Depth-first walk with an explicit stack; a cell met again while on the current path is a
// cycle. Shared substructure is not one.
bool is_circular(scm_cell* root)
{
    if (!has_children(root))
        return false;
    // A cell not met before has state 0, the value the map gives a new entry.
    enum { ON_PATH = 1, DONE = 2 };
    std::unordered_map<scm_cell*, int> state;
    std::vector<std::pair<scm_cell*, int>> stack{{root, 0}};
    state[root] = ON_PATH;
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        scm_cell* child = nullptr;
        if (scm_is_pair(node)) {
            // For a pair, next counts 0 for the car and 1 for the cdr; for a vector it is the
            // element index. When no child is left the cell is finished.
            if (next < 2)
                child = next == 0 ? node->car : node->cdr;
        } else if (next < scm_vec(node)->init) {
            child = scm_vec(node)->el[next];
        }
        if (!child) {
            // A finished cell is off the path, so meeting it again is sharing and it is not walked
            // twice. In (x x) the second x is found DONE, while a list whose cdr leads back to
            // itself is found ON_PATH.
            state[node] = DONE;
            stack.pop_back();
            continue;
        }
        // Must come before the push below, which can move the stack's storage and leave node and
        // next dangling.
        ++next;
        if (!has_children(child))
            continue;
        int& s = state[child];
        if (s == ON_PATH)
            return true;
        if (s == 0) {
            s = ON_PATH;
            stack.emplace_back(child, 0);
        }
    }
    return false;
}

const char16_t* prefix_of(scm_ctx* ctx, scm_cell* x)
{
    // Only a proper list of exactly two elements has a short form: (quote a) prints as 'a, while
    // (quote a b) prints in full.
    if (!scm_is_pair(x) || !scm_is_pair(x->cdr) || x->cdr->cdr != ctx->NIL)
        return nullptr;
    const std::pair<scm_cell*, const char16_t*> rows[] = {
        {ctx->sym_quote, u"'"},      {ctx->sym_quote_vector, u"'#"},
        {ctx->sym_quasiquote, u"`"}, {ctx->sym_quasiquote_vec, u"`#"},
        {ctx->sym_unquote, u","},    {ctx->sym_unquote_splicing, u",@"}};
    for (const auto& r : rows)
        if (x->car == r.first)
            return r.second;
    return nullptr;
}

void append_cp(std::u16string& s, std::int32_t c)
{
    if (c >= 0x10000) {
        // For 0x20BB7 the rest is 0x10BB7; its upper part 0x42 gives 0xD842 and its lower ten bits
        // 0x3B7 give 0xDFB7.
        c -= 0x10000;
        s += static_cast<char16_t>(0xD800 + (c >> 10));
        s += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        s += static_cast<char16_t>(c);
    }
}

} // namespace

std::u16string scm_printatom_text(scm_ctx* ctx, scm_cell* c, int write)
{
    // The constants are single cells, recognised by identity before the type is looked at.
    if (c == ctx->NIL)
        return u"()";
    if (c == ctx->T)
        return u"#t";
    if (c == ctx->F)
        return u"#f";
    if (c == ctx->UNDEF)
        return u"#<undef>";
    std::u16string s;
    switch (scm_type_of(c)) {
    case SCM_T_SYNTAX:
        return u"#<syntax>";
    case SCM_T_SUBR: {
        const char16_t* name = g_scm_op_table[c->ival].name;
        return std::u16string(u"#<subr ") + (name ? name : u"") + u">";
    }
    case SCM_T_SYMBOL:
        return scm_symname(c);
    case SCM_T_CLOSURE:
        return u"#<closure>";
    case SCM_T_CONTINUATION:
        return u"#<continuation>";
    case SCM_T_MACRO:
        return u"#<macro>";
    case SCM_T_PORT: {
        scm_port* p = scm_port_of(c);
        s = (p->flags & SCM_PORT_OUTPUT) ? u"#<oport" : u"#<iport";
        if (p->flags & SCM_PORT_CLOSED)
            s += u"(closed)";
        return s + u" " + p->name + u">";
    }
    case SCM_T_EOF:
        return u"#<eof>";
    case SCM_T_INTEGER:
        return wfmt_format(u"%d", scm_ival(c));
    case SCM_T_STRING: {
        // Taken by length and not up to a zero, so a zero unit inside the string does not cut it
        // short.
        std::u16string_view text(scm_str(c), static_cast<std::size_t>(scm_strlen(c)));
        if (!write)
            return std::u16string(text);
        s = u"\"";
        for (char16_t ch : text) {
            // The write form escapes what would end or blur the literal, so a"b prints as "a\"b".
            // Other control characters go out as they are.
            switch (ch) {
            case '\t':
                s += u"\\t";
                break;
            case '\n':
                s += u"\\n";
                break;
            case '\r':
                s += u"\\r";
                break;
            case '"':
                s += u"\\\"";
                break;
            case '\\':
                s += u"\\\\";
                break;
            default:
                s += ch;
            }
        }
        return s + u"\"";
    }
    case SCM_T_CHAR: {
        std::int32_t cp = scm_ival(c);
        // In the display form s is still empty here, so only the character itself is printed.
        if (write) {
            switch (cp) {
            case '\n':
                return u"#\\newline";
            case '\r':
                return u"#\\return";
            case ' ':
                return u"#\\space";
            case '\t':
                return u"#\\tab";
            default:
                s = u"#\\";
            }
        }
        append_cp(s, cp);
        return s;
    }
    case SCM_T_FOREIGN:
        return std::u16string(u"#<callback function ") +
               static_cast<scm_foreign_func*>(c->ptr)->name + u">";
    case SCM_T_REGEXP: {
        auto* rec = static_cast<scm_regexp_rec*>(c->ptr);
        s = u"#/";
        for (const WCHAR* p = rec->source; *p; ++p) {
            // A bare slash would end the literal early, so the source a/b prints as #/a\/b/.
            if (*p == '/')
                s += u'\\';
            s += *p;
        }
        s += u"/";
        if (rec->ignore_case)
            s += u"i";
        return s;
    }
    case SCM_T_REGMATCH:
        return u"#<regmatch>";
    case SCM_T_CLASS:
        return std::u16string(u"#<class ") + static_cast<scm_class_rec*>(c->ptr)->name + u">";
    case SCM_T_INSTANCE: {
        auto* klass = static_cast<scm_instance_rec*>(c->ptr)->klass;
        // Two hexadecimal digits per byte hold the largest address. to_chars writes no terminating
        // zero, so the text is bounded by the end pointer it returns.
        char address[2 * sizeof(void*) + 1];
        auto end = std::to_chars(address, address + sizeof address,
                                 reinterpret_cast<std::uintptr_t>(c), 16)
                       .ptr;
        s = std::u16string(u"#<") + static_cast<scm_class_rec*>(klass->ptr)->name + u" 0x";
        s.append(address, end);
        return s + u">";
    }
    case SCM_T_HASH: {
        const char16_t* kinds[] = {u"eq?", u"eqv?", u"equal?", u"string=?"};
        int k = static_cast<scm_hash_rec*>(c->ptr)->kind;
        // A kind outside the table prints as unknown and does not index past it.
        return wfmt_format(u"#<hash-table %s>", k >= 0 && k < 4 ? kinds[k] : u"unknown");
    }
    default:
        return u"#<unknown>";
    }
}

void scm_printatom(scm_ctx* ctx, scm_cell* c, int write)
{
    scm_port_write(ctx, ctx->outport, scm_printatom_text(ctx, c, write));
}

scm_cell* scm_print_op(scm_ctx* ctx)
{
    scm_cell* x = ctx->args;
    // A list or vector frame on top means that this datum is part of a larger one whose check for
    // cycles already covered it. Checking again at each level would walk deep data over and over.
    bool nested = ctx->dump_top > 0 && (ctx->dump[ctx->dump_top - 1].op == OP_PRINT_LIST ||
                                        ctx->dump[ctx->dump_top - 1].op == OP_PRINT_VEC);
    // Polled for every element, so a long print can be stopped midway; what was written until then
    // stays written.
    if (scm_cell* stop = scm_poll_cancel(ctx))
        return stop;
    // Checked before any output, so the whole datum is replaced and no half-printed text precedes
    // the marker.
    if (!nested && is_circular(x)) {
        scm_port_write(ctx, ctx->outport, u"#<circular>");
        return scm_return(ctx, ctx->UNDEF);
    }
    // Quote forms print as their prefixes here, in one op: the walk above covered what they
    // hold, and walking it again at every level made deep nests quadratic.
    while (const char16_t* prefix = prefix_of(ctx, x)) {
        scm_port_write(ctx, ctx->outport, prefix);
        // prefix_of has made sure that the second element exists. Nested forms loop here, so
        // (quote (quote a)) writes two quote marks and then a.
        x = x->cdr->car;
    }
    if (scm_is(x, SCM_T_VECTOR)) {
        scm_port_write(ctx, ctx->outport, u"#(");
        // OP_PRINT_VEC expects the index of the next element in args and the vector in code.
        ctx->args = mk_integer(ctx, 0);
        ctx->code = x;
        return scm_goto(ctx, OP_PRINT_VEC);
    }
    if (!scm_is_pair(x)) {
        scm_printatom(ctx, x, ctx->print_flag);
        return scm_return(ctx, ctx->UNDEF);
    }
    scm_port_write(ctx, ctx->outport, u"(");
    // The rest of the list waits in a frame while the car is printed. For (a b) this op writes "("
    // and prints a, then op_print_list writes a space and prints b, and finds NIL and writes ")".
    scm_save(ctx, OP_PRINT_LIST, x->cdr, ctx->NIL);
    ctx->args = x->car;
    // The op is unchanged, so the loop runs this same op again, now on the car.
    return ctx->T;
}

scm_cell* op_print_list(scm_ctx* ctx)
{
    if (scm_cell* stop = scm_poll_cancel(ctx))
        return stop;
    scm_cell* x = ctx->args;
    // The tail is taken as plain elements without asking prefix_of, so a list made of a and the
    // tail (quote b) prints as (a quote b).
    if (scm_is_pair(x)) {
        scm_port_write(ctx, ctx->outport, u" ");
        scm_save(ctx, OP_PRINT_LIST, x->cdr, ctx->NIL);
        ctx->args = x->car;
        return scm_goto(ctx, OP_PRINT);
    }
    if (x != ctx->NIL) {
        scm_port_write(ctx, ctx->outport, u" . ");
        scm_printatom(ctx, x, ctx->print_flag);
    }
    scm_port_write(ctx, ctx->outport, u")");
    return scm_return(ctx, ctx->UNDEF);
}

scm_cell* op_print_vec(scm_ctx* ctx)
{
    std::int32_t i = scm_ival(ctx->args);
    scm_cell* v = ctx->code;
    // An empty vector ends here on the first visit and prints as #().
    if (i >= scm_vec(v)->init) {
        scm_port_write(ctx, ctx->outport, u")");
        return scm_return(ctx, ctx->UNDEF);
    }
    if (i > 0)
        scm_port_write(ctx, ctx->outport, u" ");
    scm_cell* next = mk_integer(ctx, i + 1);
    // The frame brings back the next index and the vector once the element is done, since printing
    // the element overwrites both args and code.
    scm_save(ctx, OP_PRINT_VEC, next, v);
    ctx->args = scm_vec(v)->el[i];
    return scm_goto(ctx, OP_PRINT);
}

static scm_cell* write_or_display(scm_ctx* ctx, int flag)
{
    scm_cell* argv[2];
    int n = 0;
    if (!scm_op_args(ctx, 1, 2, "AO", argv, &n))
        return ctx->T;
    if (n == 2) {
        // Tested before anything is changed, so the error leaves the current output port as it
        // was.
        if (scm_port_of(argv[1])->flags & SCM_PORT_CLOSED)
            return scm_error(ctx, u"I/O attempted on closed port", argv[1]);
        // This frame lies below those the printer pushes, so the former port comes back only after
        // the whole datum is out.
        scm_save(ctx, OP_RESTORE_OUT, ctx->outport, ctx->NIL);
        ctx->outport = argv[1];
    }
    // Kept in the context because the atoms are printed by later ops, long after this call has
    // returned: 1 for write, 0 for display.
    ctx->print_flag = flag;
    ctx->args = argv[0];
    return scm_goto(ctx, OP_PRINT);
}

scm_cell* op_write(scm_ctx* ctx)
{
    return write_or_display(ctx, 1);
}
scm_cell* op_display(scm_ctx* ctx)
{
    return write_or_display(ctx, 0);
}
