// The option block's loading and saving together with the object bars' column widths and the
// database layer's settings.
#include "app/option_store.h"

#include "app/font_face.h"
#include "objects/object_bar.h"
#include "objects/object_bar_col_widths.h"
#include "objects/object_detail_bar.h"
#include "oracle/exec_runner.h"
#include "oracle/oci_env.h"
#include "oracle/oci_trace.h"
#include "platform/base/profile_store.h"
#include "settings/option_data.h"

#include <algorithm>

namespace {

// Moves settings between the profile store and g_option, and on to the globals of the database
// layer. Loading fills g_option first, because LoadOptionLayerSettings only copies from it; after
// a later change to those options the copy has to be made again. The trace mode goes from the
// store to its globals without passing through g_option.
int read_buf_size(int value)
{
    return std::clamp(value, kMinReadBufSize, kMaxReadBufSize);
}

} // namespace

void LoadOptions()
{
    // The batch object lives until the function returns, so the loads below share it.
    CProfileBatch batch;
    LoadOptionBlock();
    LoadObjectBarColumnWidths();
    CObjectDetailBar::LoadColumnWidths();
    LoadOptionLayerSettings();
}

void LoadStateOptions()
{
    LoadStateOptionBlock();
    ApplySqlTraceMode(GetProfileInt(u"SQL", u"SQL_TRACE_MODE", 0));
}

void LoadEditorFont(const WCHAR* fontOption)
{
    g_option.FACENAME = GetProfileString(u"FONT_U", u"FACENAME", u"Terminal");
    g_option.POINT = GetProfileInt(u"FONT_U", u"POINT", 100);
    // A face that fails the check leaves the stored one, or Terminal, in place.
    if (fontOption && IsJapaneseFontInstalled(fontOption))
        g_option.FACENAME = fontOption;
    BoundOptionNumbers();
}

void SaveOptions()
{
    CProfileBatch batch;
    SaveOptionBlock();
    g_object_bar.SaveColumnWidths();
    g_object_detail_bar.SaveColumnWidths();
}

void LoadOptionLayerSettings()
{
    g_fetch_record_cnt = g_option.FETCH_RECORD_CNT;
    g_long_read_buf_size = read_buf_size(g_option.LONG_READ_BUF_SIZE);
    g_clob_read_buf_size = read_buf_size(g_option.CLOB_READ_BUF_SIZE);
    g_oci_fetch_block_mode = g_option.FETCH_BLOCK_MODE;
    g_oci_avoid_ora3113 = g_option.AVOID_ORA_3113;
    g_max_fetch_records = g_option.MAX_FETCH_RECORDS;
}

void ApplySqlTraceMode(int traceMode)
{
    // Mode 0 also clears the path, so no file name from an earlier mode stays behind.
    g_oci_trace = traceMode;
    g_oci_trace_path = traceMode != 0 ? oci_trace_default_path() : std::u16string();
}
