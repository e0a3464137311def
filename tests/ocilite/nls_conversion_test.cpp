// Date languages and numeric characters, from ALTER SESSION and from the NLS parameter argument
// of TO_CHAR, TO_DATE and TO_NUMBER: names, padding and case as Oracle writes them, D and G, and
// numbers turned into text and back with the session's decimal character.
#include "dialect_fixture.h"

namespace {

class NlsConversion : public OciliteDialect {
protected:
    // An ASSERT that fails here leaves this helper and not the test that called it, so the checks
    // after the call still run, under whatever setting was there before.
    void alter(const char* setting)
    {
        ASSERT_EQ(sql->exec(std::string("alter session set ") + setting), OCI_SUCCESS)
            << setting << "\n"
            << sql->error_text();
    }
};

// Without fm, a name is padded to the longest one of its language, counted in characters and not
// in UTF-8 bytes. "Décembre" has 8 characters and is filled to 9, then comes the format's own
// blank, hence two blanks before 2001. In German, "DIENSTAG" is filled to 10. The format's case
// applies to accented letters as well, as in "MÄR" and "TERÇA-FEIRA".
TEST_F(NlsConversion, DateLanguageOfTheCall)
{
    // A case is a statement, its rows and, where it must fail, the error number. MAR is no German
    // month abbreviation, which is MÄR, hence 1843. An unknown language, or a parameter that does
    // not belong to a number's format argument here, gives 12702.
    run({
        {"select to_char(date '2001-12-07', 'Day:Dd Month yyyy', 'NLS_DATE_LANGUAGE = FRENCH') "
         "from dual",
         {{"Vendredi:07 Décembre  2001"}}},
        {"select to_char(date '2005-09-30', 'DD-MON-RR', 'nls_date_language=italian') from dual",
         {{"30-SET-05"}}},
        {"select to_char(date '2024-03-05', 'DD-MON-YYYY DAY DY', 'NLS_DATE_LANGUAGE = German') "
         "from dual",
         {{"05-MÄR-2024 DIENSTAG   DI"}}},
        {"select to_char(date '2024-03-05', 'fmDay, DD \"de\" Month', 'NLS_DATE_LANGUAGE = "
         "SPANISH') from dual",
         {{"Martes, 5 de Marzo"}}},
        {"select to_char(date '2024-03-05', 'fmDAY MONTH', 'NLS_DATE_LANGUAGE = PORTUGUESE') "
         "from dual",
         {{"TERÇA-FEIRA MARÇO"}}},
        {"select to_char(date '2024-03-05', 'DY DD MON YYYY', 'NLS_DATE_LANGUAGE = DUTCH') from "
         "dual",
         {{"DI 05 MRT 2024"}}},
        {"select to_char(date '2024-02-01', 'fmmonth dy', 'NLS_DATE_LANGUAGE = FRENCH'), "
         "to_char(date '2024-05-01', 'DD-MON', 'NLS_DATE_LANGUAGE = FRENCH') from dual",
         {{"février jeu.", "01-MAI  "}}},
        {"select to_char(to_date('5 mars 2024', 'DD Month YYYY', 'NLS_DATE_LANGUAGE = FRENCH'), "
         "'YYYY-MM-DD'), to_char(to_date('05-mär-2024', 'DD-MON-YYYY', 'NLS_DATE_LANGUAGE = "
         "GERMAN'), 'YYYY-MM-DD') from dual",
         {{"2024-03-05", "2024-03-05"}}},
        {"select to_date('05-MAR-2024', 'DD-MON-YYYY', 'NLS_DATE_LANGUAGE = GERMAN') from dual",
         {},
         1843},
        {"select to_char(sysdate, 'DD', 'NLS_DATE_LANGUAGE = KLINGON') from dual", {}, 12702},
        {"select to_char(1, '9', 'NLS_CURRENCY = ''X''') from dual", {}, 12702},
    });
}

TEST_F(NlsConversion, DateLanguageOfTheSession)
{
    // The setting holds for the statements that follow in this session, until another ALTER
    // SESSION changes it.
    alter("nls_date_language = german");
    // The session's language also decides which day names NEXT_DAY reads: 5 March 2024 is a
    // Tuesday, so "freitag" is 3 days on. A language given in the call wins over the session's for
    // that call, which is why MAR comes back while German is still set.
    run({
        {"select to_char(date '2024-03-05', 'MONTH:Day:AM'), next_day(date '2024-03-05', "
         "'freitag') - date '2024-03-05' from dual",
         {{"MÄRZ     :Dienstag  :AM", "3"}}},
        {"select value from nls_session_parameters where parameter = 'NLS_DATE_LANGUAGE'",
         {{"GERMAN"}}},
        {"select to_char(date '2024-03-05', 'MON', 'NLS_DATE_LANGUAGE = ENGLISH') from dual",
         {{"MAR"}}},
    });
    // The same unknown language gives 12705 when it comes from ALTER SESSION, against 12702 when
    // it comes as an argument of TO_CHAR.
    EXPECT_EQ(sql->exec("alter session set nls_date_language = klingon"), OCI_ERROR);
    EXPECT_EQ(sql->error_code(), 12705);
    // The refused ALTER changed nothing, so German is still in force.
    EXPECT_EQ(sql->one("select to_char(date '2024-03-05', 'MON') from dual"), "MÄR");
    // Setting the language of the session takes the date language along with it.
    alter("nls_language = american");
    EXPECT_EQ(sql->one("select to_char(date '2024-03-05', 'MON') from dual"), "MAR");
}

TEST_F(NlsConversion, NumericCharactersOfTheCall)
{
    // The first character is the decimal one and the second the group one. D and G follow them,
    // while a comma and a period written in the format stay as they are, so the same value gives "
    // 1.234,56" and " 1,234.56". The leading blank is the place of the sign, which FM removes. The
    // result of TO_NUMBER is shown by the session's own characters, hence "1234.5". The same
    // character for both roles is refused.
    run({
        {"select to_char(1234.56, '9G999D99', 'NLS_NUMERIC_CHARACTERS = '',.'''), "
         "to_char(1234.56, '9,999.99', 'NLS_NUMERIC_CHARACTERS = '',.'''), "
         "to_char(1234567.5, 'FM9G999G999D0', 'nls_numeric_characters='', ''') from dual",
         {{" 1.234,56", " 1,234.56", "1 234 567,5"}}},
        {"select to_number('1.234,5', '9G999D9', 'NLS_NUMERIC_CHARACTERS = '',.''') from dual",
         {{"1234.5"}}},
        {"select to_char(1, '9', 'NLS_NUMERIC_CHARACTERS = ''..''') from dual", {}, 12702},
    });
}

TEST_F(NlsConversion, NumericCharactersOfTheSession)
{
    alter("nls_numeric_characters = ',.'");
    // With a decimal comma, a number turned into text carries it, without a zero in front: 0.5
    // gives ",5". Text is read the same way, so '3,5' doubled is 7, while '3.5' without a format
    // is no number any more and raises 1722.
    run({
        {"select 1.5, to_char(2.25), to_number('3,5') * 2, 0.5 || '', 7 from dual",
         {{"1,5", "2,25", "7", ",5", "7"}}},
        {"select to_char(1234.5, '9G999D99'), to_number('1.234,5', '9G999D9') from dual",
         {{" 1.234,50", "1234,5"}}},
        {"select to_number('3.5') from dual", {}, 1722},
        {"select value from nls_session_parameters where parameter = 'NLS_NUMERIC_CHARACTERS'",
         {{",."}}},
    });
    // Refused in turn: one character for both roles, a digit, a single character, and a sign.
    for (const char* bad : {"'..'", "',5'", "'.'", "'+,'"}) {
        EXPECT_EQ(sql->exec(std::string("alter session set nls_numeric_characters = ") + bad),
                  OCI_ERROR)
            << bad;
        EXPECT_EQ(sql->error_code(), 12705) << bad;
    }
    alter("nls_numeric_characters = '.,'");
    // The refused settings leave the session able to take a valid one, and literals are written
    // with a period whatever the session's characters are.
    EXPECT_EQ(sql->one("select 1.5 from dual"), "1.5");
}

// Under the formats the program sets at login, a DATE becomes text by the session's format
// wherever it comes from (arithmetic that leaves a time, a date function over text, a
// conversion), and text longer than the format is no date.
TEST_F(NlsConversion, DatesUnderTheProgramsFormats)
{
    // This format has no time part, so a time inside a DATE does not show in its text, though it
    // still counts in comparisons.
    alter("nls_date_format = 'YYYY-MM-DD'");
    alter("nls_timestamp_format = 'YYYY-MM-DD HH24:MI:SSXFF'");
    // 1/24 is one hour and leaves the day as it is, while taking 0.5 from midnight gives noon of
    // the day before, the 19th. ROUND by month goes up from the 16th, so 17 May becomes 1 June.
    // TRUNC and ROUND take text with a numeric second argument as a number. In GREATEST and LEAST
    // the first argument is a date, so the text beside it is read as one. TO_CHAR over plain text
    // with a format reads the text as a number, hence 1722.
    run({
        {"select date '1981-02-20' + 1/24 || '', to_char(date '1981-02-20' + 1/24), "
         "concat(date '1981-02-20' - 0.5, '') from dual",
         {{"1981-02-20", "1981-02-20", "1981-02-19"}}},
        {"select upper(date '1981-02-20' + 1/24), length(date '1981-02-20' + 1/24), "
         "substr(date '1981-02-20' + 1/24, 1), 'd:' || (date '1981-02-20' + 1/24), "
         "decode(1, 1, to_char(date '1981-02-20' + 1/24)) from dual",
         {{"1981-02-20", "10", "1981-02-20", "d:1981-02-20", "1981-02-20"}}},
        {"select count(*) from dual where date '1981-02-20' + 1/24 like '1981-02-20'",
         {{"1"}}},
        {"select trunc('2020-05-17', 'MM') || '', round('2020-05-17', 'MM') || '', "
         "add_months('2020-05-17', 1) || '', last_day('2020-05-17') || '', "
         "next_day('2020-05-17', 'MONDAY') || '' from dual",
         {{"2020-05-01", "2020-06-01", "2020-06-17", "2020-05-31", "2020-05-18"}}},
        {"select trunc('1.2345', '2'), round('1001E-6', '-1') from dual", {{"1.23", "0"}}},
        {"select greatest(date '2020-05-17', '2020-06-01') || '', "
         "least(date '2020-05-17', '2020-06-01') || '', nvl(date '2020-05-17', '2020-06-01') || "
         "'', coalesce(null, date '2020-05-17' + 0.25, '2020-06-01') || '' from dual",
         {{"2020-06-01", "2020-05-17", "2020-05-17", "2020-05-17"}}},
        {"select count(*) from dual where date '2020-05-17' = '2020-05-17' and "
         "date '2020-05-17' + 0.5 > '2020-05-17' and '2020-05-18' > date '2020-05-17'",
         {{"1"}}},
        {"select to_date('2026-12-01 10:00:00') from dual", {}, 1830},
        {"select to_char('2020-05-17', 'DD') from dual", {}, 1722},
    });
}

} // namespace
