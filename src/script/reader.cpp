// The reader: tokens from the current input port and data built by evaluator ops, so nesting
// grows the dump stack, never the machine stack.
#include <climits>
#include <string>

#include "script/eval.h"
#include "script/ghash.h"
#include "script/ports.h"
#include "script/reader.h"
#include "script/scm_ctx.h"

namespace {

// Reads characters from the current input port and builds one datum at a time. scan_token
// classifies the next token, and its class waits in ctx->token until scm_read_sexpr dispatches on
// it. Simple tokens return their cell at once. A list or prefix form first pushes a frame with
// scm_save, and the op named in that frame later finds the finished inner datum in ctx->value.
// Whoever goes to OP_READ_SEXPR must therefore set ctx->token first, and each token class fixes
// which characters are still in the port.
enum token {
    TOK_OPEN,
    TOK_CLOSE,
    TOK_DOT,
    TOK_ATOM,
    TOK_QUOTE,
    TOK_VECTOR,
    TOK_COMMENT,
    TOK_STRING,
    TOK_QUASIQUOTE,
    TOK_QQ_VECTOR,
    TOK_UNQUOTE,
    TOK_UNQUOTE_SPLICING,
    TOK_SHARP,
    TOK_BLOCK_COMMENT,
    TOK_REGEXP,
    TOK_EOF,
};

bool is_blank(std::int32_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
// Zero is the end of input, so a token at the very end still finishes. Quotes are not delimiters:
// a'b is read as one atom.
bool is_delimiter(std::int32_t c)
{
    return c == 0 || is_blank(c) || c == '(' || c == ')' || c == ';';
}

void reader_append_cp(std::u16string& s, std::int32_t c)
{
    // Code points above the 16-bit range become a surrogate pair. For 0x1F600 the remainder is
    // 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (c >= 0x10000) {
        c -= 0x10000;
        s += static_cast<char16_t>(0xD800 + (c >> 10));
        s += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        s += static_cast<char16_t>(c);
    }
}

int scan_token(scm_ctx* ctx)
{
    std::int32_t c = scm_inchar(ctx);
    while (is_blank(c)) {
        scm_inchar_advance(ctx);
        c = scm_inchar(ctx);
    }
    switch (c) {
    case 0:
        return TOK_EOF;
    case '(':
        scm_inchar_advance(ctx);
        return TOK_OPEN;
    case ')':
        scm_inchar_advance(ctx);
        return TOK_CLOSE;
    case '.':
        // A dot is a token of its own only when a blank follows. Otherwise it begins an atom and
        // stays in the port, so "..." is read whole.
        if (is_blank(scm_inchar_peek_next(ctx))) {
            scm_inchar_advance(ctx);
            return TOK_DOT;
        }
        return TOK_ATOM;
    case '\'':
        scm_inchar_advance(ctx);
        // Only the quote and the '#' are consumed. The '(' stays, so the elements can be read as
        // an ordinary list, and '#(1 2) ends up in the same class as #(1 2).
        if (scm_inchar(ctx) == '#' && scm_inchar_peek_next(ctx) == '(') {
            scm_inchar_advance(ctx);
            return TOK_VECTOR;
        }
        return TOK_QUOTE;
    case ';':
        // The ';' is left in the port, because scm_skip_line drops the rest of the line anyway.
        return TOK_COMMENT;
    case '"':
        scm_inchar_advance(ctx);
        return TOK_STRING;
    case '`':
        scm_inchar_advance(ctx);
        if (scm_inchar(ctx) == '#' && scm_inchar_peek_next(ctx) == '(') {
            scm_inchar_advance(ctx);
            return TOK_QQ_VECTOR;
        }
        return TOK_QUASIQUOTE;
    case ',':
        scm_inchar_advance(ctx);
        if (scm_inchar(ctx) == '@') {
            scm_inchar_advance(ctx);
            return TOK_UNQUOTE_SPLICING;
        }
        return TOK_UNQUOTE;
    case '#': {
        std::int32_t n = scm_inchar_peek_next(ctx);
        if (n == '(') {
            scm_inchar_advance(ctx);
            return TOK_VECTOR;
        }
        // "#!" is handled like ';': nothing is consumed here and the whole line is skipped.
        if (n == '!')
            return TOK_COMMENT;
        if (n == '|' || n == '/') {
            // Both opening characters go, since skip_block_comment and read_regexp start with the
            // body.
            scm_inchar_advance(ctx);
            scm_inchar_advance(ctx);
            return n == '|' ? TOK_BLOCK_COMMENT : TOK_REGEXP;
        }
        // Only '#' is consumed, so for #t the text left to read is "t".
        scm_inchar_advance(ctx);
        return TOK_SHARP;
    }
    default:
        return TOK_ATOM;
    }
}

// Skips a block comment whose opening "#|" was consumed; nested ones count.
void skip_block_comment(scm_ctx* ctx)
{
    int depth = 1;
    for (std::int32_t c = scm_inchar(ctx); c; c = scm_inchar(ctx)) {
        // The following character is fetched before the advance, while c is still current. When
        // the two form a marker both are consumed, so the '|' of "#|#" cannot open one comment and
        // close another. In "#| a #| b |# c |#" depth runs 1, 2, 1, 0. End of input stops the loop
        // at whatever depth.
        std::int32_t n = scm_inchar_peek_next(ctx);
        scm_inchar_advance(ctx);
        if (c == '|' && n == '#') {
            scm_inchar_advance(ctx);
            if (--depth == 0)
                return;
        } else if (c == '#' && n == '|') {
            scm_inchar_advance(ctx);
            ++depth;
        }
    }
}

// Leaves the delimiter in the port: after foo in "foo)" the next scan sees the ')'. The result is
// empty when the port already stands at a delimiter.
std::u16string read_until_delimiter(scm_ctx* ctx)
{
    std::u16string s;
    for (std::int32_t c = scm_inchar(ctx); !is_delimiter(c); c = scm_inchar(ctx)) {
        reader_append_cp(s, c);
        scm_inchar_advance(ctx);
    }
    return s;
}

scm_cell* mk_atom(scm_ctx* ctx, const std::u16string& s)
{
    std::size_t i = 0;
    bool neg = false;
    // A sign counts only if something follows it, so a lone + or - stays a symbol.
    if (s.size() > 1 && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        i = 1;
    }
    // Starts false for empty text. One character outside 0 to 9 makes the whole atom a symbol, so
    // "1.5" and "12a" are symbols while "-12" is a number.
    bool digits = i < s.size();
    for (std::size_t k = i; k < s.size(); ++k)
        digits = digits && s[k] >= '0' && s[k] <= '9';
    if (!digits)
        return mk_symbol(ctx, s.c_str());
    long long v = 0;
    for (std::size_t k = i; k < s.size(); ++k) {
        v = v * 10 + (s[k] - '0');
        // Capping at 2^32 on each round keeps v * 10 + 9 far inside long long however many digits
        // come, and stays above INT_MAX so that the clamps below still notice the overflow.
        if (v > 1LL << 32)
            v = 1LL << 32;
    }
    if (neg)
        v = -v;
    // Out-of-range numbers saturate: 3000000000 becomes 2147483647 and -3000000000 becomes
    // -2147483648.
    if (v > INT_MAX)
        v = INT_MAX;
    if (v < INT_MIN)
        v = INT_MIN;
    return mk_integer(ctx, static_cast<std::int32_t>(v));
}

bool ascii_iequal(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only a is folded to lower case, so b must already be lower case, as the names in
        // mk_sharp_const are.
        char16_t x = a[i] >= 'A' && a[i] <= 'Z' ? a[i] + 32 : a[i];
        if (x != b[i])
            return false;
    }
    return true;
}

// s is the text after '#'. A null result means that no constant matches, and the caller turns it
// into a script error.
scm_cell* mk_sharp_const(scm_ctx* ctx, const std::u16string& s)
{
    if (!s.empty() && s[0] == '\\') {
        std::u16string_view name(s.data() + 1, s.size() - 1);
        const struct {
            const char16_t* name;
            std::int32_t cp;
        } names[] = {{u"space", ' '}, {u"newline", '\n'}, {u"return", '\r'}, {u"tab", '\t'}};
        for (const auto& n : names)
            if (ascii_iequal(name, n.name))
                return mk_char(ctx, n.cp);
        if (name.empty())
            return nullptr;
        // Any name not in the table stands for its first character. A surrogate pair is joined
        // first: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        std::int32_t cp = name[0];
        if (cp >= 0xD800 && cp < 0xDC00 && name.size() > 1 && name[1] >= 0xDC00 && name[1] < 0xE000)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (name[1] - 0xDC00);
        return mk_char(ctx, cp);
    }
    if (s == u"t")
        return ctx->T;
    if (s == u"f")
        return ctx->F;
    if (s.size() > 1 && (s[0] == 'o' || s[0] == 'x')) {
        unsigned radix = s[0] == 'o' ? 8 : 16;
        std::uint32_t v = 0;
        for (std::size_t i = 1; i < s.size(); ++i) {
            char16_t c = s[i];
            // 99 exceeds both radixes, so a character that is no digit ends the number just like a
            // digit too large for the radix. "x1F" gives 31 and "o18" gives 1.
            unsigned d = c >= '0' && c <= '9'   ? c - '0'
                         : c >= 'a' && c <= 'f' ? c - 'a' + 10
                         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                : 99;
            if (d >= radix)
                break;
            v = v * radix + d;
        }
        // The value is gathered unsigned, so "xFFFFFFFF" comes out as -1.
        return mk_integer(ctx, static_cast<std::int32_t>(v));
    }
    return nullptr;
}

scm_cell* read_string(scm_ctx* ctx)
{
    std::u16string s;
    for (std::int32_t c = scm_inchar(ctx); c && c != '"'; c = scm_inchar(ctx)) {
        scm_inchar_advance(ctx);
        // The character after a backslash is consumed here and does not reach the loop test, which
        // is how \" gets into a string. Apart from n, r and t, an escaped character stands for
        // itself.
        if (c == '\\') {
            c = scm_inchar(ctx);
            if (!c)
                break;
            scm_inchar_advance(ctx);
            c = c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
        }
        reader_append_cp(s, c);
    }
    if (scm_inchar(ctx) == '"')
        scm_inchar_advance(ctx);
    return mk_string_from(ctx, s.data(), s.size());
}

scm_cell* read_regexp(scm_ctx* ctx)
{
    std::u16string s;
    for (std::int32_t c = scm_inchar(ctx); c && c != '/'; c = scm_inchar(ctx)) {
        scm_inchar_advance(ctx);
        // "\/" loses its backslash, because the slash needed it only to avoid ending the literal.
        // Other escapes are copied with their backslash for the regexp engine: a\/b\d becomes
        // a/b\d. Taking both characters together also lets the slash after "\\" close the literal.
        if (c == '\\' && scm_inchar(ctx) == '/') {
            c = '/';
            scm_inchar_advance(ctx);
        } else if (c == '\\' && scm_inchar(ctx)) {
            reader_append_cp(s, c);
            c = scm_inchar(ctx);
            scm_inchar_advance(ctx);
        }
        reader_append_cp(s, c);
    }
    int icase = 0;
    if (scm_inchar(ctx) == '/') {
        scm_inchar_advance(ctx);
        if (scm_inchar(ctx) == 'i') {
            scm_inchar_advance(ctx);
            icase = 1;
        }
    }
    scm_cell* rx = mk_regexp(ctx, s.c_str(), icase);
    // mk_regexp returns a cell even if the pattern did not compile. The null pattern field is the
    // sign of failure.
    return static_cast<scm_regexp_rec*>(rx->ptr)->pattern ? rx : nullptr;
}

// Reads the next datum of a prefix form under a frame that wraps it.
scm_cell* read_prefixed(scm_ctx* ctx, int wrap_op)
{
    // The frame goes in before the datum is read, so it lies below any frames the datum pushes and
    // runs once the datum is complete.
    scm_save(ctx, wrap_op, ctx->NIL, ctx->NIL);
    ctx->token = scan_token(ctx);
    return scm_goto(ctx, OP_READ_SEXPR);
}

scm_cell* wrap(scm_ctx* ctx, scm_cell* sym)
{
    // Builds the two-element list (sym value), so 'x becomes (quote x).
    scm_cell* l = scm_cons(ctx, ctx->value, ctx->NIL);
    return scm_return(ctx, scm_cons(ctx, sym, l));
}

// For places that must see a real token next, such as a ')' that follows a comment inside a list.
int scan_skipping_comments(scm_ctx* ctx)
{
    for (;;) {
        int t = scan_token(ctx);
        if (t == TOK_COMMENT)
            scm_skip_line(ctx);
        else if (t == TOK_BLOCK_COMMENT)
            skip_block_comment(ctx);
        else
            return t;
    }
}

} // namespace

int scm_token(scm_ctx* ctx)
{
    return scan_token(ctx);
}

scm_cell* op_read(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 0, 1, "I", argv, &n))
        return ctx->T;
    if (n == 1) {
        // Checked before anything is saved or switched, so the error leaves the current port as it
        // was.
        if (scm_port_of(argv[0])->flags & SCM_PORT_CLOSED)
            return scm_error(ctx, u"I/O attempted on closed port", argv[0]);
        // The old port waits in a frame beneath all reading frames, so it comes back only after
        // the whole datum has been read.
        scm_save(ctx, OP_RESTORE_IN, ctx->inport, ctx->NIL);
        ctx->inport = argv[0];
    }
    ctx->token = scan_skipping_comments(ctx);
    return scm_goto(ctx, OP_READ_SEXPR);
}

scm_cell* scm_read_sexpr(scm_ctx* ctx)
{
    switch (ctx->token) {
    case TOK_EOF:
        return scm_goto(ctx, OP_MK_EOF);
    case TOK_COMMENT:
        scm_skip_line(ctx);
        ctx->token = scan_token(ctx);
        // No other op is selected, so the token just scanned is handled by another pass through
        // this one.
        return ctx->T;
    case TOK_BLOCK_COMMENT:
        skip_block_comment(ctx);
        ctx->token = scan_token(ctx);
        return ctx->T;
    case TOK_OPEN:
        // The first token in the list is examined here because "()" needs no frame and a dot has
        // nothing before it to attach to.
        ctx->token = scan_skipping_comments(ctx);
        if (ctx->token == TOK_CLOSE)
            return scm_return(ctx, ctx->NIL);
        if (ctx->token == TOK_DOT)
            return scm_error(ctx, u"syntax error -- illegal dot expression", nullptr);
        if (ctx->token == TOK_EOF)
            return scm_error(ctx, u"syntax error -- EOF inside a list", nullptr);
        // ctx->token already holds the start of the first element. The frame begins with an empty
        // accumulator, which op_read_list extends.
        scm_save(ctx, OP_READ_LIST, ctx->NIL, ctx->NIL);
        return ctx->T;
    case TOK_ATOM: {
        std::u16string s = read_until_delimiter(ctx);
        return scm_return(ctx, mk_atom(ctx, s));
    }
    case TOK_QUOTE:
        return read_prefixed(ctx, OP_READ_QUOTE);
    case TOK_QUASIQUOTE:
        return read_prefixed(ctx, OP_READ_QQ);
    case TOK_UNQUOTE:
        return read_prefixed(ctx, OP_READ_UNQUOTE);
    case TOK_UNQUOTE_SPLICING:
        return read_prefixed(ctx, OP_READ_UNQUOTE_SPLICING);
    case TOK_VECTOR:
        return read_prefixed(ctx, OP_READ_VECTOR);
    case TOK_QQ_VECTOR:
        return read_prefixed(ctx, OP_READ_QQ_VEC);
    case TOK_STRING:
        return scm_return(ctx, read_string(ctx));
    case TOK_SHARP: {
        std::u16string s;
        // The character after the backslash is taken even if it is a delimiter, so #\( and #\;
        // work. The rest up to the next delimiter then completes names such as #\space.
        if (scm_inchar(ctx) == '\\') {
            s += u'\\';
            scm_inchar_advance(ctx);
            if (std::int32_t c = scm_inchar(ctx)) {
                reader_append_cp(s, c);
                scm_inchar_advance(ctx);
            }
        }
        s += read_until_delimiter(ctx);
        scm_cell* k = mk_sharp_const(ctx, s);
        if (!k)
            return scm_error(ctx, u"Undefined sharp expression", nullptr);
        return scm_return(ctx, k);
    }
    case TOK_REGEXP: {
        scm_cell* rx = read_regexp(ctx);
        if (!rx)
            return scm_error(ctx, u"invalid regexp pattern", nullptr);
        return scm_return(ctx, rx);
    }
    // A ')' or a dot where a datum should start ends up here, as in ").
    default:
        return scm_error(ctx, u"syntax error -- illegal token", nullptr);
    }
}

scm_cell* op_read_list(scm_ctx* ctx)
{
    // Elements are pushed on the front, so args is in reverse order: after a, b and c it is (c b
    // a). The closing parenthesis reverses it in place.
    ctx->args = scm_cons(ctx, ctx->value, ctx->args);
    int t = scan_skipping_comments(ctx);
    if (t == TOK_EOF)
        return scm_error(ctx, u"syntax error -- EOF inside a list", nullptr);
    if (t == TOK_CLOSE)
        return scm_return(ctx, scm_reverse_in_place(ctx, ctx->args, ctx->NIL));
    if (t == TOK_DOT) {
        // The elements so far move into the frame of the dot op, which attaches the next datum as
        // the tail.
        scm_save(ctx, OP_READ_DOT, ctx->args, ctx->NIL);
        ctx->token = scan_skipping_comments(ctx);
        return scm_goto(ctx, OP_READ_SEXPR);
    }
    ctx->token = t;
    scm_save(ctx, OP_READ_LIST, ctx->args, ctx->NIL);
    return scm_goto(ctx, OP_READ_SEXPR);
}

scm_cell* op_read_dot(scm_ctx* ctx)
{
    // Exactly one datum may follow the dot. For (a b . c), args is (b a) and value is c, and
    // reversing onto c gives the dotted list.
    if (scan_skipping_comments(ctx) != TOK_CLOSE)
        return scm_error(ctx, u"syntax error -- illegal dot expression", nullptr);
    return scm_return(ctx, scm_reverse_in_place(ctx, ctx->args, ctx->value));
}

scm_cell* op_read_quote(scm_ctx* ctx)
{
    return wrap(ctx, ctx->sym_quote);
}
scm_cell* op_read_qq(scm_ctx* ctx)
{
    return wrap(ctx, ctx->sym_quasiquote);
}
scm_cell* op_read_unquote(scm_ctx* ctx)
{
    return wrap(ctx, ctx->sym_unquote);
}
scm_cell* op_read_unquote_splicing(scm_ctx* ctx)
{
    return wrap(ctx, ctx->sym_unquote_splicing);
}
scm_cell* op_read_qq_vec(scm_ctx* ctx)
{
    return wrap(ctx, ctx->sym_quasiquote_vec);
}

scm_cell* op_read_vector(scm_ctx* ctx)
{
    // The value is the parenthesised list that scan_token left in the port after '#'. Its length
    // sizes the vector, and a negative length is refused.
    int n = scm_list_length(ctx, ctx->value);
    if (n < 0)
        return scm_error(ctx, u"vector constructer require list:", ctx->NIL);
    return scm_return(ctx, mk_vector(ctx, n, ctx->value));
}
