// Reading routine signatures from ALL_ARGUMENTS: the three lookups by how the name was
// qualified, and the signature line of each overload.
#include "editor/procedure_signatures.h"

#include "oracle/main_session.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/msg_buf.h"
#include "text/edit_data.h"

#include <string_view>

namespace {

// Turns rows of ALL_ARGUMENTS into one text line per overload. LoadProcedureSignatures chooses a
// query by which qualifiers are given, finds the columns by name once, and lets
// AppendProcedureSignature consume the rows group by group until it returns -1. The grouping
// depends on the queries' order: the rows of one overload must be adjacent, with position 0 ahead
// of the arguments. In the queries that join several lookups, union also removes duplicate rows,
// so a routine reached in two ways is listed once.
constexpr int kFetchRows = 10;

// A routine of the current user, a built-in of STANDARD, or a routine behind a private synonym.
constexpr WCHAR kUnqualifiedQuery[] =
    u"select owner, object_id, package_name, object_name, overload, \n"
    u"\targument_name, position, data_type, in_out \n"
    u"from all_arguments \n"
    u"where object_name = :X0 \n"
    u"and ((package_name = 'STANDARD' and owner = 'SYS') \n"
    u"\t\tor (package_name is null and owner = user)) \n"
    u"and data_level = 0 \n"
    u"union \n"
    u"select owner, object_id, package_name, object_name, overload, \n"
    u"\targument_name, position, data_type, in_out \n"
    u"from all_arguments \n"
    u"where (object_name, owner) in ( \n"
    u"\tselect s.table_name, s.table_owner from user_synonyms s \n"
    u"\twhere s.synonym_name = :X0) \n"
    u"and package_name is null \n"
    u"and data_level = 0 \n"
    u"order by object_id, package_name, object_name, overload, position \n";

// owner.package.routine
constexpr WCHAR kOwnerPackageQuery[] =
    u"select owner, object_id, package_name, object_name, overload, \n"
    u"\targument_name, position, data_type, in_out \n"
    u"from all_arguments \n"
    u"where object_name = :X0 \n"
    u"and package_name = :X1 \n"
    u"and owner = :X2 \n"
    u"and data_level = 0 \n"
    u"order by object_id, package_name, object_name, overload, position \n";

// One qualifier: a package of the user, the owner of a standalone routine, a public synonym
// of a package, or the owner of a synonym of a standalone routine.
constexpr WCHAR kQualifiedQuery[] =
    u"select owner, object_id, package_name, object_name, overload, \n"
    u"\targument_name, position, data_type, in_out \n"
    u"from all_arguments \n"
    u"where object_name = :X0 \n"
    u"and package_name = :X1 \n"
    u"and owner = user \n"
    u"and data_level = 0 \n"
    u"union \n"
    u"select owner, object_id, package_name, object_name, overload, \n"
    u"\targument_name, position, data_type, in_out \n"
    u"from all_arguments \n"
    u"where object_name = :X0 \n"
    u"and package_name is null \n"
    u"and owner = :X1 \n"
    u"and data_level = 0 \n"
    u"union \n"
    u"select owner, object_id, package_name, object_name, overload, \n"
    u"\targument_name, position, data_type, in_out \n"
    u"from all_arguments \n"
    u"where object_name = :X0 \n"
    u"and (package_name, owner) in ( \n"
    u"\tselect s.table_name, s.table_owner \n"
    u"\tfrom all_synonyms s \n"
    u"\twhere s.owner = 'PUBLIC' \n"
    u"\tand s.synonym_name = :X1) \n"
    u"and data_level = 0 \n"
    u"union \n"
    u"select owner, object_id, package_name, object_name, overload, \n"
    u"\targument_name, position, data_type, in_out \n"
    u"from all_arguments \n"
    u"where (object_name, owner) in ( \n"
    u"\tselect s.table_name, s.table_owner \n"
    u"\tfrom all_synonyms s \n"
    u"\twhere s.synonym_name = :X0 \n"
    u"\tand s.owner = :X1) \n"
    u"and package_name is null \n"
    u"and data_level = 0 \n"
    u"order by object_id, package_name, object_name, overload, position \n";

int Column(const oci_dataset* rows, const WCHAR* name)
{
    return oci_get_col_index(rows->cols, rows->col_cnt, name);
}

// Returns a view into the dataset, which must therefore outlive it unchanged. A column that was
// not found reads as an empty cell, so one missing from the result does not lead to an access with
// a negative index.
std::u16string_view Cell(const oci_dataset* rows, int row, int column)
{
    if (column < 0)
        return {};
    return oci_get_data(rows, row, column);
}

} // namespace

SignatureColumns::SignatureColumns(const oci_dataset* rows)
    : objectId(Column(rows, u"OBJECT_ID")), overload(Column(rows, u"OVERLOAD")),
      position(Column(rows, u"POSITION")), packageName(Column(rows, u"PACKAGE_NAME")),
      objectName(Column(rows, u"OBJECT_NAME")), argumentName(Column(rows, u"ARGUMENT_NAME")),
      inOut(Column(rows, u"IN_OUT")), dataType(Column(rows, u"DATA_TYPE"))
{
}

int AppendProcedureSignature(CString* lines, const oci_dataset* rows,
                             const SignatureColumns& columns, int row)
{
    // This is the end signal for the caller's loop. In an empty result the very first call returns
    // it, and no line is added.
    if (row >= rows->row_cnt)
        return -1;
    const std::u16string_view objectId = Cell(rows, row, columns.objectId);
    const std::u16string_view overload = Cell(rows, row, columns.overload);
    const std::u16string_view package = Cell(rows, row, columns.packageName);
    CString line;
    // Built-ins of STANDARD are shown by their bare name, the way they are called.
    if (!package.empty() && package != u"STANDARD") {
        line += CString(package);
        line += u'.';
    }
    line += CString(Cell(rows, row, columns.objectName));
    // POSITION 0 is a function's return value; its arguments follow.
    const bool function = Cell(rows, row, columns.position) == u"0";
    // Remembers the return value's row, because its data type is written last, after the arguments
    // have been read.
    const int first = row;
    if (function)
        ++row;
    CString arguments;
    for (; row < rows->row_cnt; ++row) {
        // The object and the overload together identify a group, since the queries fetch a single
        // routine name at a time. For a routine without a return row the first row matches itself,
        // and for a function row was already advanced, so each call moves forward and the caller's
        // loop ends.
        if (Cell(rows, row, columns.objectId) != objectId ||
            Cell(rows, row, columns.overload) != overload)
            break;
        const std::u16string_view name = Cell(rows, row, columns.argumentName);
        const std::u16string_view type = Cell(rows, row, columns.dataType);
        // A row with neither name nor type describes no argument; adding it would leave a stray
        // entry between the parentheses.
        if (name.empty() && type.empty())
            continue;
        if (!arguments.IsEmpty())
            arguments += u',';
        arguments +=
            CString(name) + u" " + CString(Cell(rows, row, columns.inOut)) + u" " + CString(type);
    }
    // The space keeps the name apart from "return": a function without arguments gives "F return
    // NUMBER", while one with an argument gives "F(A IN NUMBER)return NUMBER". A procedure without
    // arguments ends in that space.
    if (arguments.IsEmpty())
        line += u' ';
    else
        line += u"(" + arguments + u")";
    if (function)
        line += u"return " + CString(Cell(rows, first, columns.dataType));
    *lines += line;
    *lines += u'\n';
    return row;
}

int LoadProcedureSignatures(CEditData* buffer, const CString& name, const CString& q1,
                            const CString& q2)
{
    // Clearing comes first so that a failed allocation or query leaves an empty buffer and not the
    // signatures of the routine asked for before.
    buffer->ClearText();
    TempDataset rows = make_temp_dataset();
    if (!rows)
        return ORARC_NO_MEMORY;
    int rc;
    // q2 is tested before q1 alone because it selects the fully qualified query. A placeholder
    // that occurs several times in a query gets one value here: :X0 stands twice in the
    // unqualified text, but a single name is passed.
    if (q1.IsEmpty() && q2.IsEmpty())
        rc = oci_select(g_session, rows.get(), kUnqualifiedQuery, kFetchRows, g_msg_buf, u"S",
                        name.GetString());
    else if (!q2.IsEmpty())
        rc = oci_select(g_session, rows.get(), kOwnerPackageQuery, kFetchRows, g_msg_buf, u"SSS",
                        name.GetString(), q1.GetString(), q2.GetString());
    else
        rc = oci_select(g_session, rows.get(), kQualifiedQuery, kFetchRows, g_msg_buf, u"SS",
                        name.GetString(), q1.GetString());
    if (rc != ORARC_OK)
        return rc;
    const SignatureColumns columns(rows.get());
    CString lines;
    for (int row = 0; row >= 0;)
        row = AppendProcedureSignature(&lines, rows.get(), columns, row);
    // Each signature ends with a line feed, and the last one is cut so that the buffer does not
    // gain an empty final line. Without rows there is nothing to cut, and the length passed to
    // Left would be -1.
    if (!lines.IsEmpty())
        lines = lines.Left(lines.GetLength() - 1);
    buffer->SetText(lines.str());
    return ORARC_OK;
}
