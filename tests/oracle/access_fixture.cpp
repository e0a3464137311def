// The fixture of the dictionary, plan, statistics and output tests.
#include "access_fixture.h"

#include "oracle/dictionary.h"
#include "oracle/main_session.h"
#include "oracle/object_queries.h"
#include "oracle/oci_exec.h"
#include "support/u16.h"

// Gives each test a logged-in main session, an empty dataset and a clean set of global state.
// Set-up publishes the session and user through globals as well as members, because some helpers
// under test are not handed a session. Queries fill the shared dataset, and the cell and column
// readers see whatever the last one left there, so a test renews it between queries. Teardown
// clears the knobs and the globals before the base class finishes.
const char16_t* const kCreatePlanTable =
    u"create table plan_table (statement_id varchar2(30), plan_id number, timestamp date, "
    u"remarks varchar2(4000), operation varchar2(30), options varchar2(255), object_node "
    u"varchar2(128), object_owner varchar2(30), object_name varchar2(30), object_alias "
    u"varchar2(65), object_instance numeric, object_type varchar2(30), optimizer varchar2(255), "
    u"search_columns number, id numeric, parent_id numeric, depth numeric, position numeric, "
    u"cost numeric, cardinality numeric, bytes numeric, other_tag varchar2(255), partition_start "
    u"varchar2(255), partition_stop varchar2(255), partition_id numeric, other long, "
    u"distribution varchar2(30), cpu_cost numeric, io_cost numeric, temp_space numeric, "
    u"access_predicates varchar2(4000), filter_predicates varchar2(4000), projection "
    u"varchar2(4000), time numeric, qblock_name varchar2(30))";

void AccessTest::SetUp()
{
    OciTest::SetUp();
    // The flags are global, so a fall-back remembered by an earlier test would change which
    // queries this one sends.
    oci_clear_dict_variant_flags();
    ASSERT_EQ(load(), ORARC_OK);
    session = login();
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    g_session = session;
    g_user = u"SCOTT";
    renew();
}

void AccessTest::TearDown()
{
    using SetKnob = void (*)(const char*, const char*);
    if (auto set = reinterpret_cast<SetKnob>(db->symbol("ocilite_set_knob")))
        for (const std::string& name : knobs_set)
            set(name.c_str(), "");
    oci_delete_dataset(&ds);
    g_session = nullptr;
    g_user.Empty();
    oci_clear_dict_variant_flags();
    OciTest::TearDown();
}

void AccessTest::exec(const std::u16string& sql)
{
    // A failed assertion leaves only this function; the calling test runs on.
    ASSERT_EQ(oci_exec_sql(session, sql.c_str(), msg), ORARC_OK)
        << to_utf8(sql) << ": " << to_utf8(msg);
}

void AccessTest::set_knob(const char* name, const char* value)
{
    using SetKnob = void (*)(const char*, const char*);
    auto set = reinterpret_cast<SetKnob>(db->symbol("ocilite_set_knob"));
    ASSERT_NE(set, nullptr);
    set(name, value);
    // A name set twice is listed twice and simply cleared twice.
    knobs_set.push_back(name);
}

void AccessTest::renew()
{
    // The first call comes from SetUp with ds still null, so the delete has to accept that.
    oci_delete_dataset(&ds);
    oci_init_dataset(&ds);
}

std::u16string AccessTest::cell(int row, const char16_t* column) const
{
    return oci_get_data_by_name(ds, row, column);
}

std::vector<std::u16string> AccessTest::column(const char16_t* name) const
{
    std::vector<std::u16string> out;
    for (int r = 0; r < ds->row_cnt; ++r)
        out.push_back(cell(r, name));
    return out;
}

std::vector<std::u16string> AccessTest::column_names() const
{
    std::vector<std::u16string> out;
    for (int c = 0; c < ds->col_cnt; ++c)
        out.push_back(ds->cols[c].wname);
    return out;
}
