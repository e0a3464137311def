// The query interface: prepare, typed binds to :X<n>, fill, close.
#include "oracle/oci_select.h"
#include "oracle/kept_queries.h"
#include "oracle/oci_define.h"
#include "oracle/oci_message.h"

#include "platform/base/wformat.h"

#include <climits>
#include <new>
#include <vector>

namespace {

// The values of the type letters, one per placeholder :X0, :X1, ... in order.
int collect_args(const WCHAR* types, va_list args, std::vector<oci_query_arg>& out, WCHAR* msg)
{
    for (const WCHAR* t = types ? types : u""; *t; ++t) {
        switch (*t) {
        case u'S':
            out.push_back({va_arg(args, const WCHAR*), nullptr});
            break;
        case u'I':
            out.push_back({nullptr, va_arg(args, int*)});
            break;
        // An array spreads over as many placeholders as it has values. Types "SA" with a count of
        // 3 fill :X0 with the string and :X1 to :X3 with the array; a count of 0 adds none, and
        // the next letter takes the next free number.
        case u'A': {
            const WCHAR* const* values = va_arg(args, const WCHAR* const*);
            int count = va_arg(args, int);
            for (int i = 0; i < count; ++i)
                out.push_back({values[i], nullptr});
            break;
        }
        default:
            oci_put_msg(msg, u"可変引数関数の引数が正しくありません\n");
            return ORARC_BAD_ARG_LIST;
        }
    }
    return ORARC_OK;
}

int bind_args(oci_session* session, oci_cursor* cursor, const std::vector<oci_query_arg>& args,
              WCHAR* msg)
{
    WCHAR name[16];
    for (size_t k = 0; k < args.size(); ++k) {
        // The longest possible name, :X and ten digits, needs 13 units with its terminator, so 16
        // are enough.
        wfmt_snprintf(name, 16, u":X%d", static_cast<int>(k));
        // A set number pointer selects the int bind. Everything else goes to oci_bind_str, a null
        // text included.
        const int rc = args[k].number
                           ? oci_bind_int(session, cursor, name, const_cast<int*>(args[k].number),
                                          msg)
                           : oci_bind_str(session, cursor, name, args[k].text, msg);
        if (rc != ORARC_OK)
            return rc;
    }
    return ORARC_OK;
}

// Runs the query with one row per fetch into a temporary dataset and hands its only row's
// first cell to take; ORARC_NO_ROWS unless there is exactly one row.
template <class Take>
int select_one(oci_session* session, const WCHAR* sql, WCHAR* msg, const WCHAR* types, va_list args,
               Take take)
{
    oci_dataset* ds = nullptr;
    if (!oci_init_dataset(&ds)) {
        oci_put_no_memory(msg);
        return ORARC_NO_MEMORY;
    }
    int rc = oci_select_main(session, ds, sql, 1, msg, nullptr, nullptr, types, args);
    if (rc == ORARC_OK) {
        // The cell text belongs to ds, so take must copy what it needs before the dataset is
        // deleted below. With no row or several rows take isn't called, and the caller's output
        // stays as it was.
        if (ds->row_cnt == 1 && ds->col_cnt > 0) {
            take(oci_get_data(ds, 0, 0));
        } else {
            oci_put_msg(msg, u"検索結果がありません\n");
            rc = ORARC_NO_ROWS;
        }
    }
    oci_delete_dataset(&ds);
    return rc;
}

// Reads an optional sign and the digits after it and stops at the first other character: "12.5"
// gives 12, and text without leading digits gives 0.
int leading_int(const WCHAR* p)
{
    bool negative = false;
    if (*p == u'-' || *p == u'+')
        negative = *p++ == u'-';
    long long v = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p)
        if (v <= INT_MAX)
            v = v * 10 + (*p - u'0');
    if (negative)
        v = -v;
    return static_cast<int>(v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : v);
}

// Copies at most room - 1 units of text, never half a surrogate pair.
void copy_cut(WCHAR* out, int room, const WCHAR* text)
{
    // room counts the terminator and must be at least 1, which the callers check. With room 4,
    // "ab" followed by a surrogate pair is cut to "ab", since only one unit is left for the pair.
    int n = 0;
    while (text[n] && n < room - 1) {
        if (IS_HIGH_SURROGATE(text[n]) && IS_LOW_SURROGATE(text[n + 1]) && n + 1 >= room - 1)
            break;
        out[n] = text[n];
        ++n;
    }
    out[n] = 0;
}

} // namespace

int oci_select_main(oci_session* session, oci_dataset* ds, const WCHAR* sql, int rows, WCHAR* msg,
                    ProgressSink* progress, const oci_cancel_flag* cancel_flag, const WCHAR* types,
                    va_list args)
{
    std::vector<oci_query_arg> values;
    int rc = collect_args(types, args, values, msg);
    if (rc != ORARC_OK)
        return rc;
    // On this path the values go to oci_kept_query and not through bind_args. A null result with
    // rc still ORARC_OK means there is no kept query to use, and the code below opens its own
    // cursor.
    if (oci_cursor* kept = oci_kept_query(session, sql, rows, values, msg, &rc)) {
        rc = oci_select_dataset(session, kept, ds, msg, progress, cancel_flag);
        // The kept cursor is handed back with the result of the fetch, after failures as well, and
        // is not deleted here.
        oci_kept_query_done(session, kept, rc);
        return rc;
    }
    if (rc != ORARC_OK)
        return rc;
    auto* cursor = new (std::nothrow) oci_cursor;
    if (!cursor) {
        oci_put_no_memory(msg);
        return ORARC_NO_MEMORY;
    }
    oci_init_cursor(cursor);
    rc = oci_cre_sel_cursor(session, cursor, sql, rows, 0, msg);
    if (rc == ORARC_OK)
        rc = bind_args(session, cursor, values, msg);
    if (rc == ORARC_OK)
        rc = oci_select_dataset(session, cursor, ds, msg, progress, cancel_flag);
    // The cursor is deleted after a failure too, but then with a null msg, so that an error while
    // closing can't replace the text of the first one. A close error is returned only if
    // everything before it succeeded.
    int closed = oci_del_cursor(session, &cursor, rc == ORARC_OK ? msg : nullptr);
    return rc == ORARC_OK ? closed : rc;
}

int oci_select_ex(oci_session* session, oci_dataset* ds, const WCHAR* sql, int rows, WCHAR* msg,
                  ProgressSink* progress, const oci_cancel_flag* cancel_flag, const WCHAR* types,
                  ...)
{
    va_list args;
    va_start(args, types);
    int rc = oci_select_main(session, ds, sql, rows, msg, progress, cancel_flag, types, args);
    va_end(args);
    return rc;
}

int oci_select(oci_session* session, oci_dataset* ds, const WCHAR* sql, int rows, WCHAR* msg,
               const WCHAR* types, ...)
{
    va_list args;
    va_start(args, types);
    int rc = oci_select_main(session, ds, sql, rows, msg, nullptr, nullptr, types, args);
    va_end(args);
    return rc;
}

int oci_select_int(oci_session* session, const WCHAR* sql, int* out, WCHAR* msg, const WCHAR* types,
                   ...)
{
    va_list args;
    va_start(args, types);
    int rc = select_one(session, sql, msg, types, args,
                        [&](const WCHAR* text) { *out = leading_int(text); });
    va_end(args);
    return rc;
}

int oci_select_str(oci_session* session, const WCHAR* sql, WCHAR* out, int size, WCHAR* msg,
                   const WCHAR* types, ...)
{
    // size is in bytes and WCHAR has two, so a size of 20 holds 9 units and the terminator. out is
    // emptied before the query runs, so it is an empty string after a failure.
    int room = size / 2;
    if (room > 0)
        out[0] = 0;
    va_list args;
    va_start(args, types);
    int rc = select_one(session, sql, msg, types, args, [&](const WCHAR* text) {
        if (room > 0)
            copy_cut(out, room, text);
    });
    va_end(args);
    return rc;
}

namespace {

// Variadic only to turn the single format argument into the va_list that select_one takes. size
// counts WCHAR units here, unlike in oci_select_str, and out is left untouched when the query
// fails.
int sysdate_str(oci_session* session, WCHAR* out, int size, WCHAR* msg, const WCHAR* types, ...)
{
    va_list args;
    va_start(args, types);
    int rc = select_one(session, u"select to_char(sysdate, :X0) from dual", msg, types, args,
                        [&](const WCHAR* text) {
                            if (size > 0)
                                copy_cut(out, size, text);
                        });
    va_end(args);
    return rc;
}

} // namespace

int oci_get_sysdate_str(oci_session* session, WCHAR* out, int size, const WCHAR* format, WCHAR* msg)
{
    // The format travels as the bind :X0 and is not pasted into the SQL, so quotes in it need no
    // escaping.
    return sysdate_str(session, out, size, msg, u"S", format);
}
