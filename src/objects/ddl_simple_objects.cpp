// The writers of views, synonyms, sequences, database links and libraries: one dictionary row
// each (and the column list of a view).
#include "objects/ddl_objects.h"

#include "objects/ddl_clauses.h"
#include "objects/ddl_output.h"
#include "objects/ddl_sequence_start.h"
#include "objects/ddl_table.h"
#include "oracle/dictionary.h"
#include "oracle/object_queries.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "settings/option_data.h"
#include "text/edit_data.h"

namespace {

// Past this caret column a view's column list goes on in a new row.
constexpr int kViewColumnsWidth = 70;

// Binding PUBLIC to :X0 finds public synonyms too, as the dictionary lists them under that owner;
// create_synonym_source tells them by the OWNER it gets back.
const WCHAR kSynonymQuery[] = u"select owner, synonym_name, table_owner, table_name, db_link \n"
                              u"from all_synonyms \n"
                              u"where owner = :X0 \n"
                              u"and synonym_name = :X1 \n";

// The numbers are read as text and put into the DDL as text, so bounds of 28 digits pass through
// unrounded. With a cache, last_number runs ahead of the values handed out: the copy may skip
// some.
const WCHAR kSequenceQuery[] = u"select sequence_owner, sequence_name, min_value, max_value,  \n"
                               u"\tincrement_by, cycle_flag,  \n"
                               u"\torder_flag, cache_size, last_number \n"
                               u"from all_sequences \n"
                               u"where sequence_owner = :X0 \n"
                               u"and sequence_name = :X1 \n";

// Servers without identity columns have no such view: their sequences are all their own.
const WCHAR kIdentitySequenceQuery[] = u"select table_name, column_name \n"
                                       u"from all_tab_identity_cols \n"
                                       u"where owner = :X0 \n"
                                       u"and sequence_name = :X1 \n";

// The password column is a placeholder in both forms: a link's password is never shown.
const WCHAR kUserLinkQuery[] =
    u"select user owner, db_link, username, host, created, 'PASSWORD' password \n"
    u"from user_db_links \n"
    u"where db_link = :X0 \n";

// Returns the same column names as the query for the user's own links, so
// create_database_link_source reads the row alike whichever one ran.
const WCHAR kLinkQuery[] = u"select owner, db_link, username, host, created, 'PASSWORD' password \n"
                           u"from all_db_links \n"
                           u"where owner = :X0 \n"
                           u"and db_link = :X1 \n";

const WCHAR kLibraryQuery[] = u"select file_spec \n"
                              u"from all_libraries \n"
                              u"where owner = :X0 \n"
                              u"and library_name = :X1 \n";

// The limits a sequence created without MAXVALUE or MINVALUE reports.
constexpr std::u16string_view kAscendingNoMax = u"999999999999999999999999999";
// A descending sequence starts at the top of its range, so its default upper limit is -1. The
// value counts as a default just with a negative increment: with INCREMENT BY 1 a maximum of -1 is
// written out as MAXVALUE -1.
constexpr std::u16string_view kDescendingNoMax = u"-1";
// The default lower limit when counting up; with a negative increment the same 1 is a chosen bound
// and is written as MINVALUE 1.
constexpr std::u16string_view kAscendingNoMin = u"1";
constexpr std::u16string_view kDescendingNoMin = u"-99999999999999999999999999";

// Returns 0 just when a row is there, so a caller may read row 0 after it without looking at
// row_cnt. A failed query's code goes back unchanged; a query that ran but found nothing gives
// what ddl_not_found makes of the caller's text.
int SelectOne(oci_session* session, oci_dataset* ds, const WCHAR* sql, const WCHAR* owner,
              const WCHAR* name, const WCHAR* notFound)
{
    // The format has one S for each bound string, in the order of :X0 and :X1.
    if (const int r = oci_select(session, ds, sql, kOneRow, g_msg_buf, u"SS", owner, name); r != 0)
        return r;
    return ds->row_cnt > 0 ? 0 : ddl_not_found(notFound);
}

// Needs at least one column: with none it would write empty parentheses, which is why
// create_view_source checks row_cnt first.
void PutViewColumns(CEditData* out, const oci_dataset* columns)
{
    ddl_put(out, u"\n\t(");
    for (int row = 0; row < columns->row_cnt; ++row) {
        // The caret column is taken before and after the name, so the width counts what was really
        // written, with quotes if ddl_put_name adds them.
        const int before = out->GetCaretPos().x;
        ddl_put_name(out, ddl_cell(columns, row, u"COLUMN_NAME"));
        const int written = out->GetCaretPos().x - before;
        if (row + 1 == columns->row_cnt)
            break;
        ddl_put(out, u", ");
        // The width of the name just written serves as the guess for the next. With the caret at
        // 62 after the comma and a name of 10, 72 is past 70 and a new row begins; at 60 the sum
        // is 70 and the row goes on. A longer next name can still pass the limit.
        if (out->GetCaretPos().x + written > kViewColumnsWidth)
            ddl_put(out, u"\n\t");
    }
    ddl_put(out, u") \n");
}

} // namespace

// Fetches the text and the columns before writing, so a failed text query leaves the output as it
// was.
int create_view_source(oci_session* session, const WCHAR* owner, const WCHAR* view, CEditData* out)
{
    TempDataset text = make_temp_dataset();
    TempDataset columns = make_temp_dataset();
    if (!text || !columns)
        return ddl_no_memory();
    if (const int r = get_view_text(session, owner, view, text.get()); r != 0)
        return r;
    // The column list is optional: if its query fails, the view is still written, just without
    // names, and no error goes back. row_cnt is read only after the query succeeded.
    const bool withColumns = get_column_list(session, owner, view, columns.get(), g_msg_buf) == 0 &&
                             columns->row_cnt > 0;
    // A view may call a function of its schema that may read a view in turn: no order of the
    // files makes every object before what it needs, so a view is made even before them.
    ddl_put(out, u"CREATE OR REPLACE FORCE VIEW ");
    ddl_put_owner_name(out, owner, view);
    if (withColumns)
        PutViewColumns(out, columns.get());
    else
        ddl_put(out, u"\n");
    ddl_put(out, u"AS \n");
    ddl_put(out, ddl_cell(text.get(), 0, u"TEXT"));
    // Comments come last since they are statements about a view that must exist by then. An error
    // here is returned although the view's own text is already in the output.
    return create_comment_source(session, owner, view, out);
}

int create_synonym_source(oci_session* session, const WCHAR* owner, const WCHAR* synonym,
                          CEditData* out)
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ddl_no_memory();
    if (const int r = SelectOne(session, ds.get(), kSynonymQuery, owner, synonym,
                                u"create_synonym_source failed");
        r != 0)
        return r;
    // A public synonym belongs to no schema, so its name is written without an owner; PUBLIC goes
    // in as a keyword instead.
    if (ddl_equals(ddl_cell(ds.get(), 0, u"OWNER"), u"PUBLIC")) {
        ddl_put(out, u"CREATE OR REPLACE PUBLIC SYNONYM ");
        ddl_put_name(out, synonym);
    } else {
        ddl_put(out, u"CREATE OR REPLACE SYNONYM ");
        ddl_put_owner_name(out, owner, synonym);
    }
    ddl_put(out, u" \n\tFOR ");
    const WCHAR* tableOwner = ddl_cell(ds.get(), 0, u"TABLE_OWNER");
    // Without owners the text is made for another schema: a synonym for the owner's own object
    // must name that schema's object, not point back at this one.
    const bool ownObject = g_option.OBJECT_NAME_FORMAT != 1 && ddl_equals(tableOwner, owner);
    // With names written without owners, a synonym of SCOTT for SCOTT.EMP becomes FOR EMP, while
    // one for HR.JOBS keeps FOR HR.JOBS. With OBJECT_NAME_FORMAT 1 both keep their owner. An empty
    // owner writes no point either.
    if (!ddl_is_empty(tableOwner) && !ownObject) {
        ddl_put_name(out, tableOwner);
        ddl_put(out, u".");
    }
    ddl_put_name(out, ddl_cell(ds.get(), 0, u"TABLE_NAME"));
    const WCHAR* link = ddl_cell(ds.get(), 0, u"DB_LINK");
    if (!ddl_is_empty(link)) {
        ddl_put(out, u"@");
        ddl_put_name(out, link);
    }
    return 0;
}

// Asks first whether the sequence belongs to an identity column, and only if not reads the
// sequence itself. A failure of the first query counts as "no", so servers without that view go on
// to the ordinary path.
int create_sequence_source(oci_session* session, const WCHAR* owner, const WCHAR* sequence,
                           CEditData* out)
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ddl_no_memory();
    // An identity column's sequence comes with its table: made here too, it would be another
    // sequence, or the one the column then counts from.
    if (oci_select(session, ds.get(), kIdentitySequenceQuery, kOneRow, g_msg_buf, u"SS", owner,
                   sequence) == 0 &&
        ds->row_cnt > 0) {
        // Only an SQL comment is written, and 0 returned: the sequence counts as handled, and a
        // script that holds this text still runs.
        ddl_put(out, u"-- ");
        ddl_put_owner_name(out, owner, sequence);
        ddl_put(out, u": the sequence of identity column ");
        ddl_put_name(out, ddl_cell(ds.get(), 0, u"TABLE_NAME"));
        ddl_put(out, u".");
        ddl_put_name(out, ddl_cell(ds.get(), 0, u"COLUMN_NAME"));
        ddl_put(out, u", made with its table");
        return 0;
    }
    // The dataset is used a second time, so whatever the identity query left in it must go before
    // the next select fills it.
    oci_empty_dataset(ds.get());
    if (const int r = SelectOne(session, ds.get(), kSequenceQuery, owner, sequence,
                                u"create_sequence_source failed");
        r != 0)
        return r;
    const oci_dataset* seq = ds.get();
    const WCHAR* increment = ddl_cell(seq, 0, u"INCREMENT_BY");
    // The direction decides which limits count as defaults. If the increment reads as 0, neither
    // flag is set and both bounds are written out in full.
    const bool ascending = ddl_to_int(increment) > 0;
    const bool descending = ddl_to_int(increment) < 0;
    const WCHAR* maxValue = ddl_cell(seq, 0, u"MAX_VALUE");
    const WCHAR* minValue = ddl_cell(seq, 0, u"MIN_VALUE");
    ddl_put(out, u"CREATE SEQUENCE ");
    ddl_put_owner_name(out, owner, sequence);
    ddl_put(out, u" \n\tINCREMENT BY ");
    ddl_put(out, increment);
    // The sequence starts again where its high-water mark stands.
    ddl_put(out, u" \n\tSTART WITH ");
    // With LAST_NUMBER 1001, bounds 1 to 1000 and INCREMENT BY 1, a cycling sequence starts with 1
    // and a spent one with 1000; a LAST_NUMBER of 500 is kept.
    ddl_put(out, ddl_sequence_start(ddl_cell(seq, 0, u"LAST_NUMBER"), increment, minValue, maxValue,
                                    ddl_equals(ddl_cell(seq, 0, u"CYCLE_FLAG"), u"Y")));
    ddl_put(out, u" \n\t");
    if ((ascending && ddl_equals(maxValue, kAscendingNoMax)) ||
        (descending && ddl_equals(maxValue, kDescendingNoMax))) {
        ddl_put(out, u"NOMAXVALUE ");
    } else {
        ddl_put(out, u"MAXVALUE ");
        ddl_put(out, maxValue);
        ddl_put(out, u" ");
    }
    ddl_put(out, u"\n\t");
    if ((ascending && ddl_equals(minValue, kAscendingNoMin)) ||
        (descending && ddl_equals(minValue, kDescendingNoMin))) {
        ddl_put(out, u"NOMINVALUE ");
    } else {
        ddl_put(out, u"MINVALUE ");
        ddl_put(out, minValue);
        ddl_put(out, u" ");
    }
    ddl_put(out, u"\n\t");
    ddl_put(out, ddl_equals(ddl_cell(seq, 0, u"CYCLE_FLAG"), u"Y") ? u"CYCLE " : u"NOCYCLE ");
    ddl_put(out, u"\n\t");
    ddl_put(out, ddl_equals(ddl_cell(seq, 0, u"ORDER_FLAG"), u"Y") ? u"ORDER " : u"NOORDER ");
    ddl_put(out, u"\n\t");
    const WCHAR* cache = ddl_cell(seq, 0, u"CACHE_SIZE");
    // A cache size of 0 is how the dictionary reports NOCACHE, and CACHE 0 would be refused; a
    // size of 20 is written as CACHE 20.
    if (ddl_to_int(cache) < 1) {
        ddl_put(out, u"NOCACHE ");
    } else {
        ddl_put(out, u"CACHE ");
        ddl_put(out, cache);
    }
    return 0;
}

int create_database_link_source(oci_session* session, const WCHAR* owner, const WCHAR* link,
                                CEditData* out)
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ddl_no_memory();
    // The user's own links come from user_db_links, which has no owner column: that query takes
    // one bind, the link's name, and selects the current user as OWNER. Other owners, PUBLIC among
    // them, go through all_db_links with two binds.
    const int r =
        g_user == owner
            ? oci_select(session, ds.get(), kUserLinkQuery, kOneRow, g_msg_buf, u"S", link)
            : oci_select(session, ds.get(), kLinkQuery, kOneRow, g_msg_buf, u"SS", owner, link);
    if (r != 0)
        return r;
    if (ds->row_cnt == 0)
        return ddl_not_found(u"create_database_link_source failed");
    ddl_put(out, ddl_equals(ddl_cell(ds.get(), 0, u"OWNER"), u"PUBLIC")
                     ? u"CREATE PUBLIC DATABASE LINK "
                     : u"CREATE DATABASE LINK ");
    // A link's name is dotted by its domain, written as it is.
    ddl_put(out, ddl_cell(ds.get(), 0, u"DB_LINK"));
    ddl_put(out, u" ");
    const WCHAR* user = ddl_cell(ds.get(), 0, u"USERNAME");
    // A link without a stored user name logs in as whoever uses it, so the whole CONNECT TO clause
    // is left out.
    if (!ddl_is_empty(user)) {
        ddl_put(out, u"\n\tCONNECT TO ");
        ddl_put_name(out, user);
        ddl_put(out, u" ");
        // CURRENT_USER is a keyword here and takes no password; a named user needs the IDENTIFIED
        // BY clause, filled with the query's placeholder, so the real password must be put in
        // before the link can log in.
        if (!ddl_equals(user, u"CURRENT_USER")) {
            ddl_put(out, u"\n\tIDENTIFIED BY ");
            ddl_put_name(out, ddl_cell(ds.get(), 0, u"PASSWORD"));
            ddl_put(out, u" ");
        }
    }
    ddl_put(out, u"\n\tUSING '");
    // The host may be a whole connect descriptor and stands between single quotes, so it is
    // written as literal text.
    ddl_put_literal_text(out, ddl_cell(ds.get(), 0, u"HOST"));
    ddl_put(out, u"' ");
    return 0;
}

int create_library_source(oci_session* session, const WCHAR* owner, const WCHAR* library,
                          CEditData* out)
{
    TempDataset ds = make_temp_dataset();
    if (!ds)
        return ddl_no_memory();
    if (const int r = SelectOne(session, ds.get(), kLibraryQuery, owner, library,
                                u"create_database_link_source failed");
        r != 0)
        return r;
    ddl_put(out, u"CREATE OR REPLACE LIBRARY ");
    ddl_put_owner_name(out, owner, library);
    ddl_put(out, u" \nIS '");
    // The path stands inside a quoted literal, hence the literal writer and not plain ddl_put.
    ddl_put_literal_text(out, ddl_cell(ds.get(), 0, u"FILE_SPEC"));
    ddl_put(out, u"'");
    return 0;
}
