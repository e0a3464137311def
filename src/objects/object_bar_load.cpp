// Filling the object list bar: the owner and type lists, the object list loaded on a worker
// thread while the UI thread waits and watches Esc, the filtered fill of the rows, and the
// columns with their stored widths.
#include "objects/object_bar.h"

#include "objects/bar_support.h"
#include "objects/object_bar_col_widths.h"
#include "objects/object_detail_bar.h"
#include "objects/object_list_types.h"
#include "oracle/connection_state.h"
#include "oracle/dictionary.h"
#include "oracle/main_session.h"
#include "oracle/object_queries.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/key_state.h"
#include "platform/base/message_box.h"
#include "platform/base/msg_buf.h"
#include "platform/ui/cursor.h"
#include "settings/option_data.h"
#include "text/regex/regex.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr int kOwnerFetchRows = 30;
constexpr auto kLoaderPollInterval = std::chrono::milliseconds(100);
constexpr const WCHAR* kCancelledText = u"オブジェクトリストの更新をキャンセルしました";

ObjectListLoader g_loader = ObjectListThreadProc;

// Bit 0x8000 means the key is down now, and bit 0x0001 that it was pressed since the previous
// call, so a short tap between two polls still counts.
bool EscapeDown()
{
    return (GetAsyncKeyState(VK_ESCAPE) & 0x8001) != 0;
}

} // namespace

ObjectListLoader SetObjectListLoader(ObjectListLoader loader)
{
    // Null puts ObjectListThreadProc back, so g_loader is never null and the worker can call it
    // unchecked.
    ObjectListLoader previous = g_loader;
    g_loader = loader != nullptr ? loader : ObjectListThreadProc;
    return previous;
}

int CObjectBar::LoadOwnerList(const WCHAR* owner)
{
    if (g_connected == 0)
        return 0;
    CWaitCursor wait;
    if (m_ownerCombo.m_hWnd == nullptr)
        return 0;
    m_ownerCombo.ResetContent();
    TempDataset users = make_temp_dataset();
    if (!users)
        return 1;
    const int rc = oci_select(g_session, users.get(),
                              u"select username \nfrom all_users \norder by username \n",
                              kOwnerFetchRows, g_msg_buf, u"");
    if (rc != 0) {
        MessageBox(m_hWnd, g_msg_buf, u"Error", MB_ICONWARNING);
        return rc;
    }
    const std::u16string_view wanted = owner != nullptr ? owner : u"";
    // The loop runs one step past the last row to add PUBLIC. With three users, r = 0 to 2 are
    // rows and r = 3 is PUBLIC; with no users, PUBLIC is the only entry.
    for (int r = 0; r <= users->row_cnt; ++r) {
        const WCHAR* name = r < users->row_cnt ? oci_get_data(users.get(), r, 0) : u"PUBLIC";
        // PUBLIC goes last, once, whether or not the server lists it as a user.
        if (r < users->row_cnt && std::u16string_view(name) == u"PUBLIC")
            continue;
        const int index = m_ownerCombo.AddString(name);
        if (index < 0)
            return 1;
        if (wanted == name)
            m_ownerCombo.SetCurSel(index);
    }
    // The types come from a fixed table, so they are added only once and a later owner reload
    // keeps the type selection.
    if (m_typeCombo.GetCount() == 0)
        for (const ObjectBarType& type : g_object_bar_types)
            if (m_typeCombo.AddString(type.name) < 0)
                return 1;
    return 0;
}

void CObjectBar::OnSelChangeObjectType()
{
    // The type is read before the reload, because for the combined type it depends on the row
    // selected in the old list.
    const CString type = GetSelectedObjectType();
    g_object_detail_bar.DeleteAllRows();
    g_object_detail_bar.SetObjectType(type);
    RefreshObjectList(nullptr);
    m_typeIndex = m_typeCombo.GetCurSel();
}

int CObjectBar::RefreshObjectList(const WCHAR* name)
{
    // Owner, type and connection are checked before anything is cleared, so a call with nothing to
    // load leaves the present rows and m_result as they are.
    const CString owner = GetOwner();
    if (owner.IsEmpty())
        return 0;
    const CString type = GetObjectType();
    if (type.IsEmpty() || g_connected == 0)
        return 0;
    CWaitCursor wait;
    if (HasList())
        m_list.DeleteAllItems();
    // The dataset is emptied in place and then handed to the loader, so m_result keeps pointing to
    // the same object throughout.
    oci_empty_dataset(m_result);
    key_state_pump();
    // Only the held-down bit counts here: an Esc tapped before the reload must not cancel it. The
    // call also uses up the pressed-since bit, so the first poll below does not see that old tap.
    if ((GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0) {
        SetStatusText(kCancelledText);
        return 0;
    }
    // The worker uses param, the mutex, the condition and done by reference from this stack frame.
    // Once the thread has started, no path may leave the function before the join.
    ObjectListThreadParam param{g_session, owner, type, m_result, g_msg_buf, {0}, 0};
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread loader;
    try {
        // run copies g_loader when the thread is created, so the worker does not read the global.
        loader = std::thread([&param, &mutex, &finished, &done, run = g_loader]() {
            param.result = run(&param);
            // The result is written before done is set under the mutex, so a UI thread that sees
            // done also sees the result.
            std::lock_guard lock(mutex);
            done = true;
            finished.notify_all();
        });
    } catch (const std::system_error&) {
        MessageBox(m_hWnd, u"スレッド作成エラー", u"Error", MB_ICONWARNING);
        return 1;
    }
    SetStatusText(u"オブジェクトリストを更新中...");
    {
        std::unique_lock lock(mutex);
        // wait_for gives false when 100 ms pass without done, and each such timeout is one look at
        // Esc.
        while (!finished.wait_for(lock, kLoaderPollInterval, [&done] { return done; })) {
            // The lock is released while keys are pumped and status text is drawn, so a loader
            // that finishes meanwhile is not held up in reporting it.
            lock.unlock();
            key_state_pump();
            const bool escape = EscapeDown();
            lock.lock();
            if (escape) {
                lock.unlock();
                SetStatusText(u"オブジェクトリストの更新をキャンセル中...");
                lock.lock();
                // Cancelling is only a request. The loader has to notice the flag and return, so
                // the wait that follows has no timeout and no longer looks at Esc.
                param.cancel = CANCEL_FLAG_CANCEL;
                finished.wait(lock, [&done] { return done; });
                break;
            }
        }
    }
    // done does not mean that the thread has ended: it may still be inside notify_all. The join
    // keeps the locals alive until it has, and g_msg_buf is read only afterwards.
    loader.join();
    const bool cancelled = param.cancel.load() == CANCEL_FLAG_CANCEL;
    // If Esc arrives just as the loader succeeds, the flag wins: the rows are not shown and the
    // call returns 1.
    if (param.result == 0 && !cancelled) {
        SetStatusText(u"");
        return FillObjectList(m_result, name) == 0 ? 0 : 1;
    }
    if (param.result != ORARC_CANCELLED && !cancelled) {
        MessageBox(m_hWnd, g_msg_buf, u"Error", MB_ICONWARNING);
        SetStatusText(u"");
        return 1;
    }
    SetStatusText(kCancelledText);
    return 1;
}

int CObjectBar::FillObjectList(oci_dataset* result, const WCHAR* name)
{
    CWaitCursor wait;
    if (!HasList() || result == nullptr)
        return 1;
    SetupColumns(result);
    m_list.DeleteAllItems();
    RxPatternPtr regex(m_filter.CompileFilter());
    // With -1 the second filter text is null, and rows are matched on their name alone.
    const int commentColumn =
        g_option.FILTER_SEARCH_COMMENT != 0 ? ColumnIndex(result, u"COMMENTS") : -1;
    int stop = 0;
    const std::vector<bool> kept = FilterRows(
        regex.get(), result->row_cnt,
        [result, commentColumn](int r) {
            return FilterTexts{oci_get_data(result, r, 0),
                               commentColumn >= 0 ? oci_get_data(result, r, commentColumn)
                                                  : nullptr};
        },
        &stop);
    ReportFilterStop(*this, stop);
    const std::u16string_view wanted = name != nullptr ? name : u"";
    int shown = 0;
    for (int r = 0; r < result->row_cnt; ++r) {
        if (!kept[static_cast<size_t>(r)])
            continue;
        const WCHAR* objectName = oci_get_data(result, r, 0);
        const int row = m_list.InsertItem(shown, objectName);
        if (row < 0)
            return 1;
        ++shown;
        // The item data keeps the dataset row, which differs from the list row once the filter
        // drops something. If rows 0 and 2 of three are kept, list row 1 carries 2.
        m_list.SetItemData(row, static_cast<UINT_PTR>(r));
        for (int c = 1; c < result->col_cnt; ++c)
            m_list.SetItemText(row, c, oci_get_data(result, r, c));
        if (name != nullptr && wanted == objectName) {
            m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_list.EnsureVisible(row, FALSE);
        }
    }
    // The wanted object may be gone or filtered out. Its details are then cleared, so the detail
    // bar does not go on showing an object that has no selected row here.
    if (name != nullptr && m_list.GetNextItem(-1, LVNI_SELECTED) < 0)
        g_object_detail_bar.DeleteAllRows();
    return 0;
}

// Columns are rebuilt only when the type changes, so refreshing or filtering the same type keeps
// the widths the user has dragged.
void CObjectBar::SetupColumns(const oci_dataset* result)
{
    const CString type = GetObjectType();
    if (type == m_columnType)
        return;
    // This must come before m_columnType changes, because the capture uses the old type to choose
    // the table row for the columns still on screen.
    CaptureColumnWidths();
    const int slot = ObjectTypeIndex(type);
    m_columnType = type;
    while (m_list.GetColumnCount() > 0)
        m_list.DeleteColumn(0);
    for (int c = 0; c < result->col_cnt; ++c) {
        int width =
            slot >= 0 && c < kObjectListColumns ? g_object_bar_col_widths[slot][c] : kNoColumnWidth;
        if (width < 0) {
            // Lists built in memory describe no fetch buffer, only a display width.
            const int length = std::max(result->cols[c].buf_size, result->cols[c].disp_width / 2);
            // With a line height of 16, length 9 gives 10 * 16 / 2 = 80. Length 19 gives 160,
            // which is also the fixed width from 20 up, so long columns are capped without a jump.
            width = length >= 20 ? 10 * m_lineHeight : (length + 1) * m_lineHeight / 2;
        }
        m_list.InsertColumn(c, result->cols[c].wname, LVCFMT_LEFT, width);
    }
}

void CObjectBar::CaptureColumnWidths()
{
    const int slot = ObjectTypeIndex(m_columnType);
    if (slot < 0 || !HasList())
        return;
    const int count = m_list.GetColumnCount();
    // Columns beyond kObjectListColumns have no place in the table and get a computed width at
    // each rebuild.
    for (int c = 0; c < count && c < kObjectListColumns; ++c)
        g_object_bar_col_widths[slot][c] = m_list.GetColumnWidth(c);
}

void CObjectBar::SaveColumnWidths()
{
    // Dragged widths reach the table only through a capture, so saving without one would store
    // older values.
    CaptureColumnWidths();
    SaveObjectBarColumnWidths();
}
