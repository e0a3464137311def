// Speed of the SQL formatter on a 10 MB script (ten million characters of queries with joins
// and subqueries, DML, DDL, comments, hints, literals, PL/SQL units and tool commands), beside
// the time to load the same script into a text model, which the formatter does first. Each
// is run five times; read the medians.
#include "oracle/sql_formatter.h"
#include "oracle/sql_str_token.h"
#include "settings/option_data.h"
#include "text/edit_data.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Times three jobs over one shared script: loading it into a text model, formatting it to a
// string, and formatting it straight into a model. The script is built once, on first use, and
// every benchmark reads the same copy. Setup fills the global token table before a benchmark body
// runs, since the load points its model at that table. Sizes count UTF-16 units, so ten million
// units show as about 20 in the "MB" counter.
constexpr size_t kScriptUnits = 10'000'000;

// Every entry ends with a newline, so the next one starts on a row of its own. Adjacent literals
// join, so a comma dropped between two entries would merge them silently.
const char16_t* const kFormatStatements[] = {
    u"-- 月次レポート\nSELECT /*+ LEADING(e) */ e.empno, e.ename \"Name\", d.dname, "
    u"NVL(e.comm,0)+e.sal total\n  FROM emp e INNER JOIN dept d ON d.deptno=e.deptno\n WHERE "
    u"e.hiredate >= DATE '1981-01-01' AND e.job NOT IN ('CLERK','SELECT FROM')\n ORDER BY "
    u"total DESC;\n",
    u"select deptno, count(*) cnt, max(sal) from emp group by deptno having count(*)>=3 union "
    u"all select null, 0, 0 from dual;\n",
    u"with recent as (select * from orders where ordered_at > sysdate-30) select c.name, "
    u"sum(r.amount) from customers c left join recent r on r.customer_id = c.id where c.vip = "
    u"'Y' or c.id in (select id from top_customers) group by c.name;\n",
    u"insert into audit_log (id, who, what, at) values (audit_seq.nextval, user, 'it''s done', "
    u"systimestamp);\n",
    u"update emp set sal = sal*1.1, comm = case when comm is null then 0 else comm end where "
    u"deptno in (select deptno from dept where loc = q'{NEW YORK}') returning sal into "
    u":new_sal;\n",
    u"create or replace procedure raise_sal(p_empno number) is\nbegin\n  update emp set sal = "
    u"sal * 1.1 where empno = p_empno;\nend;\n/\n",
    u"desc emp\n\n",
};

const std::u16string& FormatScript()
{
    // The lambda runs on the first call only; callers fetch the script before their timed loop,
    // which keeps the building out of the figures.
    static const std::u16string script = [] {
        std::u16string s;
        s.reserve(kScriptUnits + 1024);
        // The size is tested between rounds, so the script ends on a whole statement and may pass
        // the target by less than one round.
        while (s.size() < kScriptUnits)
            for (const char16_t* statement : kFormatStatements)
                s += statement;
        return s;
    }();
    return script;
}

void BM_LoadScriptIntoTextModel(benchmark::State& state)
{
    const std::u16string& script = FormatScript();
    for (auto _ : state) {
        // A new model for each pass starts empty; its construction and destruction are part of the
        // measured time.
        CEditData text;
        text.m_strToken = &g_sql_token;
        text.InsertLines(script);
        benchmark::DoNotOptimize(text.GetLineCount());
    }
    state.counters["MB"] = static_cast<double>(script.size() * sizeof(char16_t)) / 1e6;
}

void BM_FormatScript(benchmark::State& state)
{
    const std::u16string& script = FormatScript();
    const SqlFormatOptions options;
    size_t written = 0;
    for (auto _ : state) {
        const std::u16string formatted = format_sql_string(script, options);
        // Kept outside the loop because the formatted string dies with each pass, while out_MB is
        // worked out afterwards.
        written = formatted.size();
        benchmark::DoNotOptimize(formatted.data());
    }
    state.counters["MB"] = static_cast<double>(script.size() * sizeof(char16_t)) / 1e6;
    state.counters["out_MB"] = static_cast<double>(written * sizeof(char16_t)) / 1e6;
}

// The editor command's whole road: the formatted text goes into a text model.
void BM_FormatScriptIntoTextModel(benchmark::State& state)
{
    const std::u16string& script = FormatScript();
    // These globals are not put back, so they hold for whatever runs later in this process.
    g_option.PUT_SEMICOLON = 1;
    g_option.NEXT_LINE_POS = 78;
    for (auto _ : state) {
        CEditData output;
        format_sql_text(script.c_str(), &output);
        benchmark::DoNotOptimize(output.GetLineCount());
    }
}

void Setup(const benchmark::State&)
{
    g_sql_token.initSqlToken();
}

// One iteration per repetition makes each of the five samples a single full pass.
BENCHMARK(BM_LoadScriptIntoTextModel)
    ->Setup(Setup)
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatScript)->Setup(Setup)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatScriptIntoTextModel)
    ->Setup(Setup)
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

// Stands outside the unnamed namespace because it defines main.
BENCHMARK_MAIN();
