// Identifier, size, attribute, PARALLEL and alignment writers of the DDL generator.
#include "objects/ddl_clauses.h"

#include "objects/ddl_output.h"
#include "oracle/sql_name.h"
#include "platform/base/wformat.h"
#include "settings/option_data.h"
#include "text/edit_data.h"
#include "text/wstr.h"

#include <string>

namespace {

// Writes the pieces that CREATE statements share, each inserted at the caret of the output. Values
// arrive as text cells of a dictionary row, and an empty cell leaves its keyword out. Control runs
// from the segment attributes to the physical attributes and on to STORAGE, each adding its own
// part of the text. Indentation and padding are worked out from what already stands in the output,
// so these calls depend on the text and newlines written just before them.
constexpr long long kMegabyte = 1048576;
constexpr long long kKilobyte = 1024;
// MAX_EXTENTS of a segment created with MAXEXTENTS UNLIMITED.
constexpr long long kUnlimitedExtents = 2147483645;
constexpr int kStorageSimple = 1;

// Display width of a code point in the generated text's columns.
int CharColumns(unsigned cp)
{
    return cp < 0x80 || (cp >= 0xA1 && cp <= 0xDF) ? 1 : 2;
}

} // namespace

// The name goes out bare only when the option does not force quotes and oci_name_needs_quote finds
// no need for them.
int ddl_put_name(CEditData* out, const WCHAR* name)
{
    if (g_option.COPY_QUOTED_NAME != 0 || oci_name_needs_quote(name)) {
        // A quote inside the name would end the quoted identifier early.
        std::u16string quoted(u"\"");
        // Each inner quote is doubled: A"B comes out as "A""B".
        for (const WCHAR* p = name; *p != 0; ++p) {
            quoted += *p;
            if (*p == u'"')
                quoted += u'"';
        }
        quoted += u'"';
        ddl_put(out, quoted);
    } else {
        ddl_put(out, name);
    }
    return 0;
}

int ddl_put_owner_name(CEditData* out, const WCHAR* owner, const WCHAR* name)
{
    if (g_option.OBJECT_NAME_FORMAT == 1) {
        // Owner and name are quoted separately, so the dot stays outside both pairs of quotes.
        ddl_put_name(out, owner);
        ddl_put(out, u".");
    }
    return ddl_put_name(out, name);
}

CString ddl_format_size(const WCHAR* size)
{
    // The largest unit that divides the count exactly is used, so nothing is rounded: 1048576
    // gives 1M, 1572864 gives 1536K and 1000 stays 1000.
    const long long bytes = ddl_to_int(size);
    std::string text;
    if (bytes % kMegabyte == 0)
        text = std::to_string(bytes / kMegabyte) + "M";
    else if (bytes % kKilobyte == 0)
        text = std::to_string(bytes / kKilobyte) + "K";
    else
        text = std::to_string(bytes);
    return CString(std::u16string(text.begin(), text.end()).c_str());
}

int ddl_put_keyword_value(CEditData* out, const WCHAR* keyword, const WCHAR* value)
{
    if (ddl_is_empty(value))
        return 0;
    ddl_put(out, keyword);
    ddl_put(out, u" ");
    ddl_put(out, value);
    ddl_put(out, u" ");
    return 0;
}

int ddl_put_storage(CEditData* out, const oci_dataset* ds, int extended, int row)
{
    // INITIAL_EXTENT decides for the whole clause: without it, not even the other storage values
    // are written.
    const WCHAR* initial = ddl_cell(ds, row, u"INITIAL_EXTENT");
    if (ddl_is_empty(initial))
        return 0;
    ddl_put(out, u"\tSTORAGE(");
    ddl_put_keyword_value(out, u"INITIAL", ddl_format_size(initial));
    // An empty NEXT_EXTENT would read as NEXT 0M, which the database refuses.
    const WCHAR* next = ddl_cell(ds, row, u"NEXT_EXTENT");
    if (!ddl_is_empty(next))
        ddl_put_keyword_value(out, u"NEXT", ddl_format_size(next));
    ddl_put_keyword_value(out, u"MINEXTENTS", ddl_cell(ds, row, u"MIN_EXTENTS"));
    const WCHAR* maxExtents = ddl_cell(ds, row, u"MAX_EXTENTS");
    // An empty MAX_EXTENTS is not the unlimited count, so it passes through unchanged and the pair
    // is dropped.
    ddl_put_keyword_value(out, u"MAXEXTENTS",
                          ddl_to_int(maxExtents) == kUnlimitedExtents ? u"UNLIMITED" : maxExtents);
    ddl_put_keyword_value(out, u"PCTINCREASE", ddl_cell(ds, row, u"PCT_INCREASE"));
    if (extended != 0 && g_option.STORAGE_FORMAT != kStorageSimple) {
        // The newline has to come before the indentation, which copies the TABs of the row above
        // the caret. The extra TAB then sets this row one level deeper than the STORAGE row.
        ddl_put(out, u" \n");
        ddl_indent_like_previous(out);
        ddl_put(out, u"\t");
        ddl_put_keyword_value(out, u"FREELISTS", ddl_cell(ds, row, u"FREELISTS"));
        ddl_put_keyword_value(out, u"FREELIST GROUPS", ddl_cell(ds, row, u"FREELIST_GROUPS"));
        ddl_put_keyword_value(out, u"BUFFER_POOL", ddl_cell(ds, row, u"BUFFER_POOL"));
    }
    ddl_put(out, u") ");
    return 0;
}

int ddl_put_physical_attributes(CEditData* out, const oci_dataset* ds, int row)
{
    ddl_put_keyword_value(out, u"PCTFREE", ddl_cell(ds, row, u"PCT_FREE"));
    // Index rows have no PCT_USED column.
    if (ddl_has_column(ds, u"PCT_USED"))
        ddl_put_keyword_value(out, u"PCTUSED", ddl_cell(ds, row, u"PCT_USED"));
    if (g_option.STORAGE_FORMAT == 0) {
        ddl_put_keyword_value(out, u"INITRANS", ddl_cell(ds, row, u"INI_TRANS"));
        ddl_put_keyword_value(out, u"MAXTRANS", ddl_cell(ds, row, u"MAX_TRANS"));
    }
    ddl_put(out, u"\n");
    // The caret must already be on the new row here. ddl_put_storage adds a TAB of its own, so
    // STORAGE stands one level below the attributes.
    ddl_indent_like_previous(out);
    return ddl_put_storage(out, ds, 1, row);
}

int ddl_put_segment_attributes(CEditData* out, const oci_dataset* ds, int row)
{
    // A row without a tablespace gets no physical attributes either, not just no TABLESPACE.
    const WCHAR* tablespace = ddl_cell(ds, row, u"TABLESPACE_NAME");
    if (ddl_is_empty(tablespace))
        return 0;
    ddl_put(out, wfmt_format(u"TABLESPACE %s %s ", tablespace, ddl_cell(ds, row, u"LOGGING")));
    return ddl_put_physical_attributes(out, ds, row);
}

int ddl_put_parallel(CEditData* out, const oci_dataset* ds)
{
    const WCHAR* degree = ddl_cell(ds, 0, u"DEGREE");
    // DEFAULT is tested first because it is a word, not a number. Otherwise a degree of 4 gives
    // PARALLEL 4, while 1 writes nothing.
    if (ddl_contains(degree, u"DEFAULT")) {
        ddl_put(out, u"PARALLEL ");
    } else if (ddl_to_int(degree) > 1) {
        ddl_put(out, u"PARALLEL ");
        ddl_put(out, degree);
        ddl_put(out, u" ");
    }
    return 0;
}

int ddl_indent_like_previous(CEditData* out)
{
    const int row = out->GetCaretPos().y;
    // The first row has no row above it to copy from.
    if (row <= 0)
        return 0;
    const WCHAR* above = out->GetLineText(row - 1);
    const int length = out->GetLineLength(row - 1);
    int tabs = 0;
    while (tabs < length && above[tabs] == u'\t')
        ++tabs;
    ddl_put(out, std::u16string(tabs, u'\t'));
    return 0;
}

int ddl_pad_to_column(CEditData* out, int target)
{
    // A tab size of zero would make the remainder below divide by zero.
    const int tab = out->m_disp.m_widthCache.m_tabSize > 0 ? out->m_disp.m_widthCache.m_tabSize
                                                           : kDefaultTabSize;
    const int row = out->GetCaretPos().y;
    const WCHAR* text = out->GetLineText(row);
    const int length = out->GetLineLength(row);
    int width = 0;
    for (int i = 0; i < length;) {
        // A surrogate pair is measured as one character and stepped over as two units; the length
        // test keeps the look-ahead inside the row.
        const bool pair =
            IS_HIGH_SURROGATE(text[i]) && i + 1 < length && IS_LOW_SURROGATE(text[i + 1]);
        // A TAB runs to the next stop: with a tab size of 4, width 11 becomes 12.
        if (text[i] == u'\t')
            width += tab - width % tab;
        else
            width += CharColumns(pair ? utf16_pair_cp(text[i], text[i + 1]) : text[i]);
        i += pair ? 2 : 1;
    }
    // A negative difference would turn into a huge repeat count. The division rounds down, so the
    // caret stops at or before the target: from width 12 towards 35 with a tab size of 4, five
    // TABs reach 32.
    if (width <= target)
        ddl_put(out, std::u16string((target - width) / tab, u'\t'));
    return 0;
}
