// Text becomes a date only when each of its elements is one: every place that reads text as a
// date refuses an hour, minute, second, month or day past its range with the element's error.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dialect_fixture.h"

// Named: the test sources are compiled in batches, where unnamed namespaces meet.
namespace date_elements {

using DateElements = OciliteDialect;

struct Place {
    const char* name;
    const char* statement; // %s: the text
};

const Place kPlaces[] = {
    {"to_date", "select to_char(to_date('%s'), 'YYYY-MM-DD HH24:MI:SS') from dual"},
    {"to_date with model",
     "select to_char(to_date('%s', 'YYYY-MM-DD HH24:MI:SS'), 'YYYY-MM-DD HH24:MI:SS') from dual"},
    {"to_timestamp", "select to_char(to_timestamp('%s'), 'YYYY-MM-DD HH24:MI:SS') from dual"},
    {"cast", "select to_char(cast('%s' as date), 'YYYY-MM-DD HH24:MI:SS') from dual"},
    {"timestamp literal", "select to_char(timestamp '%s', 'YYYY-MM-DD HH24:MI:SS') from dual"},
    {"comparison", "select count(*) from de where d < '%s'"},
    {"block", "declare d date := '%s'; begin null; end;"},
    {"block to_date", "declare d date; begin d := to_date('%s'); end;"},
};

struct Text {
    const char* text;
    int code;
};

const Text kTexts[] = {
    {"2024-01-01 25:00:00", 1850}, {"2024-01-01 24:00:00", 1850}, {"2024-01-01 10:60:00", 1851},
    {"2024-01-01 10:00:60", 1852}, {"2024-13-01 00:00:00", 1843}, {"2024-01-32 00:00:00", 1847},
    {"2023-02-29 00:00:00", 1839}, {"2024-02-30 00:00:00", 1839}, {"2024-00-10 00:00:00", 1843},
};

TEST_F(DateElements, EveryPlaceRefusesAnElementPastItsRange)
{
    ASSERT_EQ(sql->exec("alter session set nls_date_format = 'YYYY-MM-DD HH24:MI:SS'"),
              OCI_SUCCESS);
    ASSERT_EQ(sql->exec("alter session set nls_timestamp_format = 'YYYY-MM-DD HH24:MI:SS'"),
              OCI_SUCCESS);
    ASSERT_EQ(sql->exec("create table de (d date)"), OCI_SUCCESS) << sql->error_text();
    ASSERT_EQ(sql->exec("insert into de values (sysdate)"), OCI_SUCCESS) << sql->error_text();
    for (const Place& place : kPlaces) {
        char good[256];
        std::snprintf(good, sizeof good, place.statement, "2024-02-29 23:59:59");
        sql->exec(good);
        EXPECT_EQ(sql->error_code(), 0) << good << ": " << sql->error_text();
        for (const Text& text : kTexts) {
            char statement[256];
            std::snprintf(statement, sizeof statement, place.statement, text.text);
            sql->exec(statement);
            EXPECT_EQ(sql->error_code(), text.code) << statement << ": " << sql->error_text();
        }
    }
}

TEST_F(DateElements, ADateLiteralIsACalendarDay)
{
    run({
        {"select to_char(date '2024-02-29', 'YYYY-MM-DD') from dual", {{"2024-02-29"}}},
        {"select date '2023-02-29' from dual", {}, 1839},
        {"select date '2024-13-01' from dual", {}, 1843},
        {"select date '2024-01-32' from dual", {}, 1847},
    });
}

} // namespace date_elements
