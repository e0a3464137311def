// Regular-expression builtins over the program's own engine: compiling, matching into match
// results that keep the searched string and the positions of the match and its groups, the
// accessors of a match, and replacing by a template or by what a script procedure returns.
#include <cstdlib>
#include <string>

#include "script/eval.h"
#include "script/scm_ctx.h"
#include "text/regex/regex.h"

namespace {

// Connects script values to the regexp engine. Each op checks its arguments with scm_op_args, runs
// the engine and copies the outcome into cells. The engine leaves its latest match inside the
// rx_pattern, so make_regmatch must copy the positions before that pattern is searched again.
// Offsets are stored in UTF-16 code units, with -1 for a group that took no part; match_entry
// checks them and match_position converts them to character counts. Both replace ops run through
// replace, whose callback can re-enter the evaluator for a script procedure.
constexpr int kReplaceBufferUnits = 2048;

scm_regexp_rec* regexp_rec(scm_cell* c)
{
    return static_cast<scm_regexp_rec*>(c->ptr);
}
scm_regmatch_rec* regmatch_rec(scm_cell* c)
{
    return static_cast<scm_regmatch_rec*>(c->ptr);
}

// A match result for the pattern's last match in subject.
scm_cell* make_regmatch(scm_ctx* ctx, rx_pattern* pattern, scm_cell* subject)
{
    // The allocations below may start a collection, and until rec->subject is set this local can
    // be the only reference to the string.
    scm_root guard(ctx, &subject);
    // Entry 0 is the whole match, and the groups follow from 1.
    const int count = pattern->group_count + 1;
    scm_cell* c = mk_atom_cell(ctx, SCM_T_REGMATCH, 0);
    // Each entry needs two ints, and the record itself already counts one of them, hence 2 * count
    // - 1. A pattern with two groups has count 3 and adds five ints.
    auto* rec = static_cast<scm_regmatch_rec*>(scm_alloc(
        ctx, sizeof(scm_regmatch_rec) + sizeof(int) * static_cast<std::size_t>(2 * count - 1)));
    rec->count = count;
    rec->subject = subject;
    rec->offsets[0] = pattern->last_match_start.col;
    rec->offsets[1] = pattern->last_match_end.col;
    for (int g = 1; g < count; ++g) {
        const rx_submatch& sub = pattern->last_submatches[g - 1];
        // A negative length marks a group that took no part, stored as -1 for both ends. An empty
        // group has length 0 and keeps its real position.
        rec->offsets[2 * g] = sub.length < 0 ? -1 : sub.start_col;
        rec->offsets[2 * g + 1] = sub.length < 0 ? -1 : sub.end_col;
    }
    c->ptr = rec;
    return c;
}

// Characters (surrogate pairs once) from the start of text up to a code-unit offset.
std::int32_t char_index(const WCHAR* text, std::int32_t offset)
{
    std::int32_t count = 0;
    // Also stops at the terminator, in case the text has become shorter than offset. For a letter,
    // a surrogate pair and another letter, offset 3 gives 2: i goes 0, 1, 3.
    for (std::int32_t i = 0; i < offset && text[i]; ++count)
        i +=
            text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF
                ? 2
                : 1;
    return count;
}

// The match result and entry of an accessor; false after raising the range error or when the
// result is #f (then *found is false).
bool match_entry(scm_ctx* ctx, scm_cell** argv, int n, scm_regmatch_rec** rec, int* entry,
                 scm_cell** raised)
{
    *rec = nullptr;
    *raised = nullptr;
    // A failed search yields #f, so the accessors accept it and answer #f instead of raising an
    // error.
    if (argv[0] == ctx->F)
        return false;
    *rec = regmatch_rec(argv[0]);
    *entry = n > 1 ? scm_ival(argv[1]) : 0;
    // count includes the whole match, so with two groups the valid entries are 0 to 2.
    if (*entry < 0 || *entry >= (*rec)->count) {
        *raised = scm_error(ctx, u"submatch index out of range", nullptr);
        return false;
    }
    // An unset group gives false with *raised still null, which callers turn into #f.
    return (*rec)->offsets[2 * *entry] >= 0;
}

// State shared between replace and its callback through callback_data. It lives on the stack of
// replace for the length of one engine call.
struct ProcedureReplacement {
    scm_ctx* ctx;
    scm_cell* procedure;
    scm_cell* subject;
    // Owns the units whose address the callback returns. They must outlive that return, so a local
    // string would not do; the next match overwrites them.
    std::u16string text;
    bool failed;
};

const WCHAR* replace_by_procedure(void* data, rx_pattern* pattern)
{
    auto* r = static_cast<ProcedureReplacement*>(data);
    scm_ctx* ctx = r->ctx;
    // Remembered so that a stack lower than this after the call reveals that an error unwound it.
    const int depth = ctx->dump_top;
    scm_cell* match = make_regmatch(ctx, pattern, r->subject);
    scm_root guard(ctx, &match);
    // The OP_EXIT frame ends the nested evaluation when the procedure returns, instead of running
    // on into the frames of the outer script.
    scm_save(ctx, OP_EXIT, ctx->NIL, ctx->NIL);
    ctx->args = scm_cons(ctx, match, ctx->NIL);
    ctx->code = r->procedure;
    scm_cell* value = scm_eval_cycle(ctx, OP_APPLY);
    // A script error inside the procedure has emptied the stack: the evaluation is over.
    if (ctx->dump_top < depth || ctx->dump_top == 0) {
        r->failed = true;
        return nullptr;
    }
    // Copied at once, because the returned buffer belongs to a string port that nothing roots any
    // more, and a later allocation could reclaim it.
    r->text = scm_display_to_string(ctx, value);
    return r->text.c_str();
}

scm_cell* replace(scm_ctx* ctx, bool all)
{
    scm_cell* argv[3];
    int n = 0;
    if (!scm_op_args(ctx, 3, 3, "RSs", argv, &n))
        return ctx->T;
    scm_cell* regexp = argv[0];
    scm_cell* subject = argv[1];
    scm_cell* replacement = argv[2];
    // A replacement procedure runs script code in the middle of the operation and may cause a
    // collection, so all three arguments are rooted for the whole call.
    scm_root g1(ctx, &regexp);
    scm_root g2(ctx, &subject);
    scm_root g3(ctx, &replacement);
    rx_pattern* pattern = regexp_rec(regexp)->pattern;
    // A regexp cell without a compiled pattern matches nothing here, and the subject comes back
    // unchanged.
    if (pattern == nullptr)
        return scm_return(ctx, subject);
    WCHAR buffer[kReplaceBufferUnits];
    rx_replace_args args{};
    args.replace_all = all ? 1 : 0;
    args.buffer = buffer;
    args.buffer_size = static_cast<int>(sizeof buffer);
    ProcedureReplacement by_procedure{ctx, replacement, subject, {}, false};
    // A string is used as a template by the engine itself. Otherwise the replacement is a
    // procedure, called once for each match that the engine reports.
    if (scm_is(replacement, SCM_T_STRING)) {
        args.tmpl = scm_str(replacement);
    } else {
        args.callback = replace_by_procedure;
        args.callback_data = &by_procedure;
    }
    const WCHAR* text = scm_str(subject);
    WCHAR* result = rx_replace_string(&args, pattern, text);
    // Tested before the result, since a null caused by the failed callback would otherwise be
    // reported as a complex pattern or as lack of memory. The script error has already been
    // raised, so no second one follows.
    if (by_procedure.failed)
        return ctx->NIL;
    if (result == nullptr) {
        // A negative status means that the engine gave up on the pattern, which a script can be
        // told about. Any other null result is treated as running out of memory and is fatal.
        if (args.status < 0)
            return scm_error(ctx, u"regexp: pattern too complex", regexp);
        scm_fatal(ctx, u"no memory");
    }
    // Getting the input pointer back means there is no new text, so the original cell is returned
    // without a copy.
    if (result == text)
        return scm_return(ctx, subject);
    scm_cell* made = mk_string_from(ctx, result, std::char_traits<char16_t>::length(result));
    // The result is either the stack buffer or a heap block that this function must free, and only
    // after its text has been copied into the new cell.
    if (result != buffer)
        std::free(result);
    return scm_return(ctx, made);
}

} // namespace

scm_cell* op_regexp_p(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "A", argv, &n))
        return ctx->T;
    return scm_return(ctx, scm_is(argv[0], SCM_T_REGEXP) ? ctx->T : ctx->F);
}

scm_cell* op_regexp_to_string(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "R", argv, &n))
        return ctx->T;
    const WCHAR* source = regexp_rec(argv[0])->source;
    return scm_return(ctx, mk_string_from(ctx, source, std::char_traits<char16_t>::length(source)));
}

scm_cell* op_string_to_regexp(scm_ctx* ctx)
{
    scm_cell* argv[2];
    int n = 0;
    if (!scm_op_args(ctx, 1, 2, "SA", argv, &n))
        return ctx->T;
    // Any second argument except #f turns case folding on, even 0 or the empty list.
    const int ignore_case = n > 1 && argv[1] != ctx->F ? 1 : 0;
    scm_cell* regexp = mk_regexp(ctx, scm_str(argv[0]), ignore_case);
    // The cell exists even when compiling failed, so the pattern field has to be checked.
    if (regexp_rec(regexp)->pattern == nullptr)
        return scm_error(ctx, u"invalid regexp pattern", nullptr);
    return scm_return(ctx, regexp);
}

scm_cell* op_rxmatch(scm_ctx* ctx)
{
    scm_cell* argv[2];
    int n = 0;
    if (!scm_op_args(ctx, 2, 2, "RS", argv, &n))
        return ctx->T;
    rx_pattern* pattern = regexp_rec(argv[0])->pattern;
    const int r = rx_search_string(pattern, scm_str(argv[1]), 0, nullptr, nullptr);
    // Giving up is kept apart from finding nothing: it raises an error, while a plain miss returns
    // #f.
    if (r == RX_TOO_COMPLEX || r == RX_CANCELLED)
        return scm_error(ctx, u"regexp: pattern too complex", argv[0]);
    if (r != RX_FOUND)
        return scm_return(ctx, ctx->F);
    // The positions are read from the pattern straight after the search, before another use of it
    // can replace them.
    return scm_return(ctx, make_regmatch(ctx, pattern, argv[1]));
}

scm_cell* op_regmatch_p(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "A", argv, &n))
        return ctx->T;
    return scm_return(ctx, scm_is(argv[0], SCM_T_REGMATCH) ? ctx->T : ctx->F);
}

scm_cell* op_rxmatch_num_matches(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "M", argv, &n))
        return ctx->T;
    // A match counts itself as well as its groups: two groups give 3, and #f gives 0.
    const int count = argv[0] == ctx->F ? 0 : regmatch_rec(argv[0])->count;
    return scm_return(ctx, mk_integer(ctx, count));
}

scm_cell* op_rxmatch_substring(scm_ctx* ctx)
{
    scm_cell* argv[2];
    int n = 0;
    if (!scm_op_args(ctx, 1, 2, "MN", argv, &n))
        return ctx->T;
    scm_regmatch_rec* rec = nullptr;
    int entry = 0;
    scm_cell* raised = nullptr;
    if (!match_entry(ctx, argv, n, &rec, &entry, &raised))
        return raised ? raised : scm_return(ctx, ctx->F);
    // These are code-unit offsets, so they index the string directly and need no conversion
    // through char_index.
    const int start = rec->offsets[2 * entry];
    const int end = rec->offsets[2 * entry + 1];
    // The string may have been shortened by string-set! since the match.
    if (end > scm_strlen(rec->subject))
        return scm_error(ctx, u"out of string buffer", nullptr);
    return scm_return(ctx, mk_string_from(ctx, scm_str(rec->subject) + start,
                                          static_cast<std::size_t>(end - start)));
}

// side picks one of the two offsets in an entry, 0 for the start and 1 for the end. The result
// counts characters, so a match right after one surrogate pair starts at 1, although its stored
// offset is 2.
static scm_cell* match_position(scm_ctx* ctx, int side)
{
    scm_cell* argv[2];
    int n = 0;
    if (!scm_op_args(ctx, 1, 2, "MN", argv, &n))
        return ctx->T;
    scm_regmatch_rec* rec = nullptr;
    int entry = 0;
    scm_cell* raised = nullptr;
    if (!match_entry(ctx, argv, n, &rec, &entry, &raised))
        return raised ? raised : scm_return(ctx, ctx->F);
    const int offset = rec->offsets[2 * entry + side];
    return scm_return(ctx, mk_integer(ctx, char_index(scm_str(rec->subject), offset)));
}

scm_cell* op_rxmatch_start(scm_ctx* ctx)
{
    return match_position(ctx, 0);
}

scm_cell* op_rxmatch_end(scm_ctx* ctx)
{
    return match_position(ctx, 1);
}

scm_cell* op_regexp_replace(scm_ctx* ctx)
{
    return replace(ctx, false);
}

scm_cell* op_regexp_replace_all(scm_ctx* ctx)
{
    return replace(ctx, true);
}
