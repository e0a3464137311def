// The object bars' test frame and database.
#include "bar_fixture.h"

#include "app/option_store.h"
#include "objects/object_bar.h"
#include "objects/object_detail_bar.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/object_queries.h"
#include "oracle/oci_session.h"
#include "platform/base/key_state.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/list_ctrl.h"
#include "settings/option_data.h"
#include "support/qt_app.h"
#include "support/scott_session.h"
#include "support/u16.h"

namespace {

// One indicator gives one pane, at index 0, the pane StatusText reads. SetIndicators in OnCreate
// takes the count 1 separately, so the two must change together.
constexpr UINT kStatusIndicators[] = {0};

// The order matters: orders comes before items, whose foreign key refers to it, and before the
// view, trigger, procedure and synonym that use it. A row holding only "/" ends each statement but
// the last, as in SQL*Plus, so the semicolons inside the trigger, procedure and package do not
// split them.
constexpr const char* kSchema = "create table orders (order_id number(6) not null primary key,\n"
                                " customer varchar2(30), amount number(9,2))\n"
                                "/\n"
                                "comment on table orders is 'customer purchases'\n"
                                "/\n"
                                "comment on column orders.amount is 'total in yen'\n"
                                "/\n"
                                "create table items (item_id number(6) primary key,\n"
                                " order_id number(6) references orders(order_id),\n"
                                " name varchar2(40))\n"
                                "/\n"
                                "create index items_order_ix on items (order_id, name)\n"
                                "/\n"
                                "create view big_orders as select order_id, amount from orders\n"
                                " where amount > 100\n"
                                "/\n"
                                "create trigger orders_upper before insert on orders for each row\n"
                                "begin :new.customer := upper(:new.customer); end;\n"
                                "/\n"
                                "create or replace procedure add_order(p_id in number,\n"
                                " p_customer in varchar2) is\n"
                                "begin insert into orders(order_id, customer)\n"
                                " values (p_id, p_customer); end;\n"
                                "/\n"
                                "create or replace package shop as\n"
                                " function total(p_id number) return number;\n"
                                " procedure reset;\n"
                                "end;\n"
                                "/\n"
                                "create synonym ord for orders\n";

} // namespace

int CBarHostFrame::OnCreate(LPCREATESTRUCT cs)
{
    // The base class goes first because the status bar and both object bars take this frame as
    // their parent. A -1 at any step makes the window's creation fail, and LoadFrame in SetUp with
    // it.
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    if (!m_status.Create(this) || !m_status.SetIndicators(kStatusIndicators, 1))
        return -1;
    if (!g_object_bar.Create(u"ObjectBar", this, CSize(400, 400), TRUE, 59425) ||
        !g_object_detail_bar.Create(u"ObjectDetailBar", this, CSize(400, 300), TRUE, 59426))
        return -1;
    // The frame must allow docking before DockControlBar can place a bar on one of its sides, and
    // each bar must allow it for itself.
    EnableDocking(CBRS_ALIGN_ANY);
    g_object_bar.EnableDocking(CBRS_ALIGN_ANY);
    g_object_detail_bar.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&g_object_bar, AFX_IDW_DOCKBAR_RIGHT);
    DockControlBar(&g_object_detail_bar, AFX_IDW_DOCKBAR_RIGHT);
    return 0;
}

// A failed ASSERT leaves SetUp at once; googletest then skips the test body but still runs
// TearDown, which therefore may meet a half-built fixture.
void ObjectBarsTest::SetUp()
{
    EnsureTestApplication();
    key_state_clear();
    // Comes before LoadOptions, so that the options are read from the private store.
    m_sandbox = std::make_unique<ProfileSandbox>();
    LoadOptions();
    LoadEditorFont(nullptr);
    LoadDlgBarFont();
    m_db = std::make_unique<OciliteDb>(true);
    ASSERT_TRUE(m_db->ok()) << m_db->error();
    ASSERT_TRUE(m_db->run_script("SCOTT", kSchema)) << m_db->error();
    ASSERT_TRUE(LoginScottAsMainSession());
    g_connected = 1;
    g_user = u"SCOTT";
    m_frame = new CBarHostFrame;
    ASSERT_TRUE(m_frame->LoadFrame(0x7A01, WS_OVERLAPPEDWINDOW));
    m_frame->ShowWindow(SW_SHOW);
    // The bar objects outlive the frames of earlier tests, which may have left them hidden.
    m_frame->ShowControlBar(&g_object_bar, TRUE, FALSE);
    m_frame->ShowControlBar(&g_object_detail_bar, TRUE, FALSE);
}

void ObjectBarsTest::TearDown()
{
    // Both checks are for a SetUp that stopped before the frame or its window existed. The window
    // goes first, while the session and database behind its bars are still there.
    if (m_frame != nullptr && m_frame->m_hWnd != nullptr)
        m_frame->DestroyWindow();
    m_frame = nullptr;
    SetObjectListLoader(nullptr);
    if (g_session != nullptr)
        oci_ora_logout(g_session, nullptr);
    g_session = nullptr;
    g_connected = 0;
    g_user.Empty();
    key_state_clear();
    // The database goes only after the logout above, and the settings store last.
    m_db.reset();
    m_sandbox.reset();
}

void ObjectBarsTest::ChooseType(const char16_t* type)
{
    CComboBox& combo = g_object_bar.m_typeCombo;
    // Searching from -1 covers the whole list. An unknown type gives a negative index and ends
    // this helper, though not the calling test, since ASSERT returns only from its own function.
    const int index = combo.FindStringExact(-1, type);
    ASSERT_GE(index, 0) << to_utf8(std::u16string(type));
    combo.ChooseFromList(index);
}

void ObjectBarsTest::SelectObject(const char16_t* name)
{
    SelectRows(g_object_bar.m_list, {name});
}

void ObjectBarsTest::ChooseDetailTab(int tab)
{
    g_object_detail_bar.m_tabs.SetCurSel(tab);
    // In Win32 a tab set by SetCurSel sends no selection notice, so the load is called by hand.
    g_object_detail_bar.LoadCurrentTab();
}

std::u16string ObjectBarsTest::StatusText() const
{
    return std::u16string(m_frame->m_status.GetPaneText(0).GetString());
}

std::vector<std::vector<std::u16string>> ListRows(const CListCtrl& list)
{
    std::vector<std::vector<std::u16string>> rows;
    for (int r = 0; r < list.GetItemCount(); ++r) {
        std::vector<std::u16string> row;
        for (int c = 0; c < list.GetColumnCount(); ++c)
            row.push_back(list.GetItemText(r, c));
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::u16string> ListNames(const CListCtrl& list)
{
    std::vector<std::u16string> names;
    for (int r = 0; r < list.GetItemCount(); ++r)
        names.push_back(list.GetItemText(r, 0));
    return names;
}

std::vector<std::u16string> ComboItems(const CComboBox& combo)
{
    std::vector<std::u16string> items;
    for (int i = 0; i < combo.GetCount(); ++i)
        items.push_back(combo.GetLBText(i));
    return items;
}

void SelectRows(CListCtrl& list, const std::vector<std::u16string>& names)
{
    // The third argument names the bits to change and the second their values, so 0 here clears
    // both selection and focus on every row.
    for (int r = 0; r < list.GetItemCount(); ++r)
        list.SetItemState(r, 0, LVIS_SELECTED | LVIS_FOCUSED);
    // Names without a row are passed over without failing, and a name on several rows selects them
    // all.
    for (const std::u16string& name : names)
        for (int r = 0; r < list.GetItemCount(); ++r)
            if (list.GetItemText(r, 0) == name)
                list.SetItemState(r, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}
