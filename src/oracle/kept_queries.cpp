// The kept query cursors of a session: looked up by the text and everything that sized their
// fetch buffers, the least recently run one closed first when there are too many or their
// buffers grow too large together.
#include "oracle/kept_queries.h"

#include "oracle/oci_define.h"
#include "oracle/oci_env.h"
#include "oracle/oci_message.h"
#include "oracle/oci_result.h"
#include "oracle/oci_trace.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr size_t kMaxKept = 64;
// LONG columns make fetch buffers of megabytes: the kept ones together stay under this.
constexpr int64_t kMaxKeptBufferBytes = 64 << 20;
// Names and owners fit many times over; a longer value runs on a cursor of its own.
constexpr size_t kBindBytes = 1024;

struct KeptBind {
    char name[24];
    char value[kBindBytes];
    int number;
    int form;
};

// What a cursor's text, binds and fetch buffers were made from; a run reuses the cursor only
// when all of it is the same.
struct QueryKey {
    std::u16string sql;
    std::u16string kinds; // 'S' or 'I' per placeholder
    int rows;
    int long_size;
    int clob_size;
    int max_fetch;
    int code_page;
    int object_support;

    bool operator==(const QueryKey&) const = default;
};

struct KeptQuery {
    QueryKey key;
    oci_cursor cursor;
    std::vector<std::unique_ptr<KeptBind>> binds;
    int64_t buffer_bytes = 0;
    uint64_t last_run = 0;
    bool keep = false;
};

QueryKey key_of(const WCHAR* sql, int rows, const std::vector<oci_query_arg>& args)
{
    QueryKey key{sql, {}, rows, g_long_read_buf_size.load(), g_clob_read_buf_size.load(),
                 g_max_fetch_records.load(), g_oci_code_page, g_oci_object_support};
    for (const oci_query_arg& arg : args)
        key.kinds += arg.number ? u'I' : u'S';
    return key;
}

// The client texts of the text values, or false when one does not fit a kept buffer.
bool client_values(const std::vector<oci_query_arg>& args, std::vector<std::string>& out)
{
    for (const oci_query_arg& arg : args) {
        out.push_back(arg.number ? std::string() : oci_wide_to_mb(arg.text));
        if (out.back().size() >= kBindBytes)
            return false;
    }
    return true;
}

void close_query(oci_session* session, KeptQuery& query)
{
    oci_close_cursor(session, &query.cursor, nullptr);
}

} // namespace

struct oci_kept_queries {
    std::vector<std::unique_ptr<KeptQuery>> queries;
    uint64_t clock = 0;
};

namespace {

int64_t buffer_bytes_of(const oci_cursor& cursor)
{
    int64_t width = 0;
    for (int c = 0; c < cursor.col_cnt; ++c)
        width += cursor.cols[c].buf_size;
    return width * cursor.rows_per_fetch;
}

int64_t kept_bytes(const oci_kept_queries& kept)
{
    int64_t bytes = 0;
    for (const auto& q : kept.queries)
        bytes += q->buffer_bytes;
    return bytes;
}

// Closes the least recently run cursors until one more of bytes fits.
void make_room(oci_session* session, oci_kept_queries& kept, int64_t bytes)
{
    while (!kept.queries.empty() && (kept.queries.size() >= kMaxKept ||
                                     kept_bytes(kept) + bytes > kMaxKeptBufferBytes)) {
        auto oldest = std::min_element(
            kept.queries.begin(), kept.queries.end(),
            [](const auto& a, const auto& b) { return a->last_run < b->last_run; });
        close_query(session, **oldest);
        kept.queries.erase(oldest);
    }
}

int bind_value(oci_session* session, KeptQuery& query, KeptBind& bind, bool number, WCHAR* msg)
{
    if (number)
        return oci_bind_cursor(session, &query.cursor, bind.name, &bind.number, sizeof(int),
                               SQLT_INT, nullptr, SQLCS_IMPLICIT, msg);
    return oci_bind_cursor(session, &query.cursor, bind.name, bind.value, kBindBytes, SQLT_STR,
                           nullptr, bind.form, msg);
}

// Copies the values into the kept buffers; a text that needs the other character set form
// binds its placeholder again.
int set_values(oci_session* session, KeptQuery& query, const std::vector<oci_query_arg>& args,
               const std::vector<std::string>& values, WCHAR* msg)
{
    for (size_t k = 0; k < args.size(); ++k) {
        KeptBind& bind = *query.binds[k];
        if (args[k].number) {
            bind.number = *args[k].number;
            continue;
        }
        std::memcpy(bind.value, values[k].c_str(), values[k].size() + 1);
        const int form = oci_str_bind_form(args[k].text);
        if (form != bind.form) {
            bind.form = form;
            if (int rc = bind_value(session, query, bind, false, msg); rc != ORARC_OK)
                return rc;
        }
    }
    return ORARC_OK;
}

// Prepares, describes, defines and binds a new cursor for key.
std::unique_ptr<KeptQuery> new_query(oci_session* session, QueryKey key,
                                     const std::vector<oci_query_arg>& args,
                                     const std::vector<std::string>& values, WCHAR* msg, int* rc)
{
    auto query = std::make_unique<KeptQuery>();
    query->key = std::move(key);
    oci_init_cursor(&query->cursor);
    *rc = oci_cre_sel_cursor(session, &query->cursor, query->key.sql.c_str(), query->key.rows, 0,
                             msg);
    for (size_t k = 0; *rc == ORARC_OK && k < args.size(); ++k) {
        auto bind = std::make_unique<KeptBind>();
        std::snprintf(bind->name, sizeof bind->name, ":X%zu", k);
        bind->form = args[k].number ? SQLCS_IMPLICIT : oci_str_bind_form(args[k].text);
        *rc = bind_value(session, *query, *bind, args[k].number != nullptr, msg);
        query->binds.push_back(std::move(bind));
    }
    if (*rc == ORARC_OK)
        *rc = set_values(session, *query, args, values, msg);
    if (*rc != ORARC_OK) {
        close_query(session, *query);
        return nullptr;
    }
    query->buffer_bytes = buffer_bytes_of(query->cursor);
    query->keep = query->cursor.lob_col_cnt == 0 && query->cursor.obj_col_cnt == 0 &&
                  query->buffer_bytes <= kMaxKeptBufferBytes / 4;
    return query;
}

} // namespace

oci_cursor* oci_kept_query(oci_session* session, const WCHAR* sql, int rows,
                           const std::vector<oci_query_arg>& args, WCHAR* msg, int* rc)
{
    *rc = ORARC_OK;
    std::vector<std::string> values;
    if (oci_use_oci7(session) || !client_values(args, values))
        return nullptr;
    if (!session->kept_queries)
        session->kept_queries = new oci_kept_queries;
    oci_kept_queries& kept = *session->kept_queries;
    QueryKey key = key_of(sql, rows, args);
    auto found = std::find_if(kept.queries.begin(), kept.queries.end(),
                              [&](const auto& q) { return q->key == key; });
    KeptQuery* query = nullptr;
    if (found != kept.queries.end()) {
        query = found->get();
        if (g_oci_trace == 1)
            oci_trace_title(session, sql);
        *rc = set_values(session, *query, args, values, msg);
        if (*rc != ORARC_OK) {
            close_query(session, *query);
            kept.queries.erase(found);
            return nullptr;
        }
        oci_cursor& c = query->cursor;
        c.end_of_fetch = 0;
        c.rows_in_batch = c.fetch_pos = 0;
        c.cda.rpc = 0;
        c.warn_code = 0;
    } else {
        std::unique_ptr<KeptQuery> made = new_query(session, std::move(key), args, values, msg, rc);
        if (!made)
            return nullptr;
        make_room(session, kept, made->buffer_bytes);
        kept.queries.push_back(std::move(made));
        query = kept.queries.back().get();
    }
    query->last_run = ++kept.clock;
    return &query->cursor;
}

void oci_kept_query_done(oci_session* session, oci_cursor* cursor, int rc)
{
    if (!session->kept_queries)
        return;
    auto& queries = session->kept_queries->queries;
    auto found = std::find_if(queries.begin(), queries.end(),
                              [&](const auto& q) { return &q->cursor == cursor; });
    if (found == queries.end() || (rc == ORARC_OK && (*found)->keep))
        return;
    close_query(session, **found);
    queries.erase(found);
}

void oci_drop_kept_queries(oci_session* session)
{
    if (!session || !session->kept_queries)
        return;
    for (auto& query : session->kept_queries->queries)
        close_query(session, *query);
    delete session->kept_queries;
    session->kept_queries = nullptr;
}
