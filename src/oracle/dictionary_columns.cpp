// Column lists of a table in three query forms, newest dictionary first, remembering for the
// connection which forms this server rejects: with comments for the object browser and without
// for describe and completion.
#include "oracle/dictionary.h"

#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"

// Each column query is glued together from a head, a length expression and a tail, in three
// dictionary forms, and the forms are tried newest first until one succeeds. A failure of form 0
// or 1 sets its flag in this array, so later calls skip that form whatever table they ask about;
// form 2 has no flag and is the last resort. The flags belong to the process, not to a session,
// and hold until oci_clear_dict_variant_flags resets them. The describe and completion texts are
// built once and shared, while the list with comments builds its texts on each call.
std::atomic<int> g_dict_variant_failed[DICT_VARIANT_COUNT];

namespace {

// The columns before data_length: the newer forms qualify the type with its modifier.
constexpr const char16_t* kTypeWithModifier =
    u"select a.column_id, a.column_name, \n"
    u"\tdecode(a.data_type_mod, NULL, NULL, a.data_type_mod ||  ' ') || a.data_type as data_type, "
    u"\n";
// The oldest form does without data_type_mod; the result column is still named DATA_TYPE, as in
// the newer forms.
constexpr const char16_t* kPlainType = u"select a.column_id, a.column_name, a.data_type, \n";

// A tail continues the select list directly after the length piece, so it depends on that piece's
// trailing comma and must use the alias a for all_tab_columns.
constexpr const char16_t* kWithComments = u"\ta.nullable, a.data_default, b.comments \n"
                                          u"from all_tab_columns a, all_col_comments b \n"
                                          u"where a.table_name = b.table_name \n"
                                          u"and a.column_name = b.column_name \n"
                                          u"and a.owner = b.owner \n"
                                          u"and a.owner = :X0 \n"
                                          u"and a.table_name = :X1 \n"
                                          u"order by a.column_id";
// The constant column keeps the name COMMENTS in the result without the join to all_col_comments.
constexpr const char16_t* kWithoutComments = u"\ta.nullable, a.data_default, '' comments \n"
                                             u"from all_tab_columns a \n"
                                             u"where a.owner = :X0 \n"
                                             u"and a.table_name = :X1 \n"
                                             u"order by a.column_id";
// Takes :X0 alone. The table name comes last so that the columns before it keep the order of the
// single-table list, and the sort keeps the rows of one table together.
constexpr const char16_t* kOwnerWithoutComments = u"\ta.nullable, a.data_default, '' comments, \n"
                                                  u"\ta.table_name \n"
                                                  u"from all_tab_columns a \n"
                                                  u"where a.owner = :X0 \n"
                                                  u"order by a.table_name, a.column_id";

// Form 0 has char_used between data_length and nullable, so nullable is the sixth column there and
// the fifth in forms 1 and 2; code that reads the rows by position must allow for that.
struct ColumnListForms {
    explicit ColumnListForms(const char16_t* rest)
        : forms{std::u16string(kTypeWithModifier) + DICT_COLUMN_LENGTH_SQL[0] + rest,
                std::u16string(kTypeWithModifier) + DICT_COLUMN_LENGTH_SQL[1] + rest,
                std::u16string(kPlainType) + DICT_COLUMN_LENGTH_SQL[2] + rest}
    {
    }
    std::u16string forms[3];
};

int column_list(oci_session* session, const WCHAR* owner, const WCHAR* table, oci_dataset* ds,
                WCHAR* msg, const char16_t* rest)
{
    // Returns success with ds and msg untouched, so ds keeps whatever the caller had in it.
    if (!owner || !*owner || !table || !*table)
        return ORARC_OK;
    const ColumnListForms forms(rest);
    return select_dict_column_forms(session, ds, forms.forms, DICT_LIST_FETCH_ROWS, msg, owner,
                                    table);
}

} // namespace

// A NUMBER(10,2) column yields "10,2", NUMBER(10) yields "10" because scale 0 is dropped, and a
// NUMBER without precision yields NULL. In form 0, VARCHAR2(20 CHAR) yields 20 from char_length,
// not its size in bytes. The two newer forms give NULL for a type that has an owner, that is, a
// user-defined one.
const char16_t* const DICT_COLUMN_LENGTH_SQL[3] = {
    u"decode(a.data_type_owner, NULL, \tdecode(a.data_type,  \n"
    u"\t\t'NUMBER', a.data_precision || decode(a.data_scale, 0, NULL, NULL, NULL, ',' || "
    u"a.data_scale), \n"
    u"\t\t'FLOAT', a.data_precision, \n"
    u"\t\t'BINARY_FLOAT', NULL, \n"
    u"\t\t'BINARY_DOUBLE', NULL, \n"
    u"\t\t'NVARCHAR2', decode(a.char_used, 'C', a.char_length, a.data_length), \n"
    u"\t\t'NCHAR', decode(a.char_used, 'C', a.char_length, a.data_length), \n"
    u"\t\t'VARCHAR2', decode(a.char_used, 'C', a.char_length, a.data_length), \n"
    u"\t\t'CHAR', decode(a.char_used, 'C', a.char_length, a.data_length), \n"
    u"\t\t'DATE', NULL, \n"
    u"\t\t'ROWID', NULL, \n"
    u"\t\t'LONG', NULL, \n"
    u"\t\t'LONG RAW', NULL, \n"
    u"\t\t'INTERVAL YEAR(2) TO MONTH', NULL, \n"
    u"\t\t'INTERVAL DAY(2) TO SECOND(6)', NULL, \n"
    u"\t\t'BLOB', NULL, \n"
    u"\t\t'CLOB', NULL, \n"
    u"\t\t'NCLOB', NULL, \n"
    u"\t\t'BFILE', NULL, \n"
    u"\t\ta.data_length), NULL) data_length, a.char_used, \n",
    u"decode(a.data_type_owner, NULL, \tdecode(a.data_type,  \n"
    u"\t\t'NUMBER', a.data_precision || decode(a.data_scale, 0, NULL, NULL, NULL, ',' || "
    u"a.data_scale), \n"
    u"\t\t'FLOAT', a.data_precision, \n"
    u"\t\t'NVARCHAR2', a.char_col_decl_length, \n"
    u"\t\t'NCHAR', a.char_col_decl_length, \n"
    u"\t\t'DATE', NULL, \n"
    u"\t\t'ROWID', NULL, \n"
    u"\t\t'LONG', NULL, \n"
    u"\t\t'BLOB', NULL, \n"
    u"\t\t'CLOB', NULL, \n"
    u"\t\t'NCLOB', NULL, \n"
    u"\t\t'BFILE', NULL, \n"
    u"\t\ta.data_length), NULL) data_length, \n",
    u"\tdecode(a.data_type,  \n"
    u"\t\t'NUMBER', a.data_precision || decode(a.data_scale, 0, NULL, NULL, NULL, ',' || "
    u"a.data_scale), \n"
    u"\t\t'NVARCHAR2', data_length / 2, \n"
    u"\t\t'DATE', NULL, \n"
    u"\t\t'ROWID', NULL, \n"
    u"\t\t'LONG', NULL, \n"
    u"\t\ta.data_length) data_length, \n"};

int select_dict_column_forms(oci_session* session, oci_dataset* ds,
                             const std::u16string (&forms)[3], int fetch_rows, WCHAR* msg,
                             const WCHAR* owner, const WCHAR* name)
{
    return select_dict_column_forms(ds, [&](int form) {
        return oci_select(session, ds, forms[form].c_str(), fetch_rows, msg, u"SS", owner, name);
    });
}

int select_dict_column_forms(oci_dataset* ds, const std::function<int(int form)>& select)
{
    static constexpr int kFlags[] = {DICT_VARIANT_COLUMNS_1, DICT_VARIANT_COLUMNS_2};
    for (int i = 0; i < 2; ++i) {
        // With both flags set the loop runs no query and the call goes straight to form 2.
        if (g_dict_variant_failed[kFlags[i]])
            continue;
        if (select(i) == ORARC_OK)
            return ORARC_OK;
        // Any result but ORARC_OK counts as a rejection.
        g_dict_variant_failed[kFlags[i]] = 1;
        // Clears what the failed form may have left, so that the next form starts on an empty
        // dataset.
        oci_empty_dataset(ds);
    }
    return select(2);
}

const std::u16string (&dict_column_list_forms())[3]
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid; C++ makes this initialization thread-safe.
    static const ColumnListForms forms(kWithoutComments);
    return forms.forms;
}

const std::u16string (&dict_owner_column_list_forms())[3]
{
    static const ColumnListForms forms(kOwnerWithoutComments);
    return forms.forms;
}

void oci_clear_dict_variant_flags()
{
    // Also resets the flag of the materialized-view comments, which table_list uses.
    for (auto& flag : g_dict_variant_failed)
        flag = 0;
}

int get_table_column_list(oci_session* session, const WCHAR* owner, const WCHAR* table,
                          oci_dataset* ds, WCHAR* msg)
{
    return column_list(session, owner, table, ds, msg, kWithComments);
}

int get_column_list(oci_session* session, const WCHAR* owner, const WCHAR* table, oci_dataset* ds,
                    WCHAR* msg)
{
    if (!owner || !*owner || !table || !*table)
        return ORARC_OK;
    return select_dict_column_forms(session, ds, dict_column_list_forms(), DICT_LIST_FETCH_ROWS,
                                    msg, owner, table);
}
