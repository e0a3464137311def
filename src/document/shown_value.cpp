// Which shown texts are whole values: the types the grid shows in full, and the date and
// timestamp formats of the session.
#include "document/shown_value.h"

#include "oracle/full_value_formats.h"
#include "oracle/oci_abi.h"

// Judges a column by its declared type and the session formats, without looking at a cell, and
// returns null when the shown text is the value or a fixed message saying why it is not. Object
// columns are refused before the type switch is reached, and a type missing from the list is
// refused by default.
const WCHAR* ShownTextFalls(const oci_col_info& column, const SqlDateFormats& formats)
{
    if (column.obj_kind == OCI_OBJ_KIND_OBJECT)
        return u"オブジェクト型の値はグリッドに表示されません";
    switch (column.data_type) {
    case SQLT_CHR:
    case SQLT_AFC:
    case SQLT_NUM:
    case SQLT_BIN:
    case SQLT_INTERVAL_YM:
    case SQLT_INTERVAL_DS:
    case SQLT_INTERVAL_YM_INT:
    case SQLT_INTERVAL_DS_INT:
        return nullptr;
    case SQLT_DAT:
    case SQLT_DATE:
        // An Oracle DATE also holds a time of day, so a format like YYYY-MM-DD shows part of it
        // and yields the message.
        return nls_format_shows_whole_value(nls_format_parameter(SQLT_DAT), formats.date.str())
                   ? nullptr
                   : u"日付の書式(NLS_DATE_FORMAT)が値の一部しか表示しません";
    case SQLT_TIMESTAMP:
    case SQLT_TIMESTAMP_INT:
        return nls_format_shows_whole_value(nls_format_parameter(SQLT_TIMESTAMP),
                                            formats.timestamp.str())
                   ? nullptr
                   : u"タイムスタンプの書式(NLS_TIMESTAMP_FORMAT)が値の一部しか表示しません";
    case SQLT_TIMESTAMP_TZ:
    case SQLT_TIMESTAMP_TZ_INT:
    case SQLT_TIMESTAMP_LTZ:
    case SQLT_TIMESTAMP_LTZ_INT:
        return u"タイムゾーン付きの値は表示の文字列から戻せません";
    case SQLT_IBFLOAT:
    case SQLT_IBDOUBLE:
    case SQLT_BFLOAT:
    case SQLT_BDOUBLE:
        return u"バイナリ浮動小数点数の表示は値の全桁ではありません";
    case SQLT_CLOB:
    case SQLT_BLOB:
    case SQLT_BFILEE:
    case SQLT_LNG:
    case SQLT_LBI:
        return u"LOB・LONGの値はグリッドに全体が表示されません";
    default:
        return u"この型の値は表示の文字列から戻せません";
    }
}
