// Virtual columns: computed on every read, refused as the target of a write, and listed in the
// dictionary with their expression as the server lists them.
#include <gtest/gtest.h>

#include "dialect_fixture.h"

namespace {

using VirtualColumns = OciliteDialect;

TEST_F(VirtualColumns, AreComputedOnReadAndRefusedOnWrite)
{
    run({
        {"create table vc_line (qty number(5), price number(7,2), total number generated always "
         "as (qty * price) virtual, code varchar2(10), label as (lower(code)))",
         {}},
        {"insert into vc_line (qty, price, code) values (3, 2.5, 'ABC')", {}},
        {"insert into vc_line values (2, 4, 'X')", {}},
        {"select qty, total, label from vc_line order by qty",
         {{"2", "8", "x"}, {"3", "7.5", "abc"}}},
        {"update vc_line set qty = 4 where qty = 2", {}},
        {"select total from vc_line where qty = 4", {{"16"}}},
        {"insert into vc_line (qty, total) values (1, 1)", {}, 54013},
        {"update vc_line set total = 1", {}, 54017},
        {"select column_name, data_type, data_default, nullable from user_tab_columns where "
         "table_name = 'VC_LINE' order by column_id",
         {{"QTY", "NUMBER", "NULL", "Y"},
          {"PRICE", "NUMBER", "NULL", "Y"},
          {"TOTAL", "NUMBER", "\"QTY\"*\"PRICE\"", "Y"},
          {"CODE", "VARCHAR2", "NULL", "Y"},
          {"LABEL", "VARCHAR2", "LOWER(\"CODE\")", "Y"}}},
        // The server writes the expression back with its columns quoted.
        {"create table vc_pay (salary number, pct number, pay as (round(salary * (1 + pct / "
         "100), 2)), band as (case when salary > 1000 then 'HIGH' else 'LOW' end))",
         {}},
        {"select data_default from user_tab_cols where table_name = 'VC_PAY' and "
         "virtual_column = 'YES' order by column_id",
         {{"ROUND(\"SALARY\"*(1+\"PCT\"/100),2)"},
          {"CASE WHEN \"SALARY\">1000 THEN 'HIGH' ELSE 'LOW' END"}}},
        {"select column_name, virtual_column, hidden_column, segment_column_id from "
         "user_tab_cols where table_name = 'VC_LINE' and column_id > 2 order by column_id",
         {{"TOTAL", "YES", "NO", "NULL"},
          {"CODE", "NO", "NO", "4"},
          {"LABEL", "YES", "NO", "NULL"}}},
    });
}

// Written without a type, a virtual column has its expression's; its expression may call only
// functions that give the same answer for the same row.
TEST_F(VirtualColumns, TakeTheirExpressionsTypeAndPureFunctionsOnly)
{
    run({
        {"create table vc_calc (qty number(5), dbl as (qty * 2), tag varchar2(5), lbl as "
         "(lower(tag)))",
         {}},
        {"select column_name, data_type from user_tab_columns where table_name = 'VC_CALC' order "
         "by column_id",
         {{"QTY", "NUMBER"}, {"DBL", "NUMBER"}, {"TAG", "VARCHAR2"}, {"LBL", "VARCHAR2"}}},
        {"create table vc_now (d date, later as (sysdate + 1))", {}, 54002},
        {"create table vc_stamp (n number, s as (systimestamp))", {}, 54002},
        {"create table vc_rand (n number, r as (dbms_random.value))", {}, 54002},
        {"create table vc_now (d date, later as (d + 1))", {}},
    });
}

} // namespace
