// Speed of the statement splitter: a 100 MB script of mixed statements (queries, DML, PL/SQL
// units with inner semicolons, comments, REM lines, q-quotes, script calls) is cut into
// statements as the execution engine does; its peer, in the same run, is a plain scan of the
// same rows for ";" and line ends. Millions of characters and MB of UTF-16 per second are
// printed for both (median of 3); a second script of one statement whose rows all hold
// semicolons inside comments and literals shows that the cost stays linear.
// Usage: sql_split_bench [megabytes, default 100]
#include "oracle/sql_buffer.h"
#include "oracle/sql_str_token.h"
#include "text/edit_data.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 3;

const char16_t* const kStatements[] = {
    u"select e.empno, e.ename, d.dname -- 社員と部署\n  from emp e, dept d\n where e.deptno = "
    u"d.deptno\n   and e.sal > 1000;\n",
    u"insert into emp (empno, ename, job) values (7999, 'O''Brien; Jr.', 'CLERK');\n",
    u"update emp set comm = nvl(comm, 0) + 100 where job = q'[SALES;MAN]';\n",
    u"/* 月次集計: ; を含むコメント\n   二行目 */\ndelete from bonus where sal < 0;\n",
    u"rem 準備\nREM ; in a rem line\ncommit;\n",
    u"create or replace procedure raise_sal(p_empno number, p_pct number) is\nbegin\n  update "
    u"emp set sal = sal * (1 + p_pct / 100) where empno = p_empno;\n  commit;\nend;\n/\n",
    u"declare\n  n number;\nbegin\n  select count(*) into n from emp;\n  "
    u"dbms_output.put_line('件数: ' || n);\nend;\n/\n",
    u"@scripts/setup.sql\ndesc emp\n",
    u"with t as (select deptno, sum(sal) s from emp group by deptno)\nselect * from t order by "
    u"s desc;\n",
    u"merge into bonus b using (select ename, sal from emp) e on (b.ename = e.ename)\nwhen "
    u"matched then update set b.sal = e.sal\nwhen not matched then insert (ename, sal) values "
    u"(e.ename, e.sal);\n",
    u"\n",
};

std::u16string MixedScript(size_t chars)
{
    std::u16string s;
    s.reserve(chars + 1024);
    while (s.size() < chars)
        for (const char16_t* st : kStatements)
            s += st;
    return s;
}

// One statement: every row holds a semicolon, inside a comment or a literal, until the end.
std::u16string OneLongStatement(size_t chars)
{
    std::u16string s = u"insert into log values ('\n";
    while (s.size() < chars / 2)
        s += u"literal row; still inside the quote;\n";
    s += u"', /*\n";
    while (s.size() < chars)
        s += u"comment row; the block comment goes on;\n";
    s += u"*/ 1);\n";
    return s;
}

struct Result {
    double seconds;
    long statements;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The peer: every unit of every row looked at once, row by row, counting semicolons.
Result PlainScan(const CEditData& data)
{
    long semicolons = 0;
    auto start = std::chrono::steady_clock::now();
    for (int row = 0; row < data.GetLineCount(); ++row) {
        const WCHAR* text = data.GetLineText(row);
        for (int i = 0, n = data.GetLineLength(row); i < n; ++i)
            semicolons += text[i] == u';';
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {seconds, semicolons};
}

Result Split(CEditData& data)
{
    CSqlBuffer buffer;
    long statements = 0;
    auto start = std::chrono::steady_clock::now();
    for (int row = 0;;) {
        while (row < data.GetLineCount() && data.IsBlankLine(row))
            ++row;
        if (row >= data.GetLineCount())
            break;
        int next = buffer.GetNextSql(row, &data);
        if (next < 0) {
            std::fprintf(stderr, "the buffer could not grow\n");
            std::exit(1);
        }
        ++statements;
        row = next;
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {seconds, statements};
}

void Run(const char* label, const std::u16string& script)
{
    CEditData data;
    data.m_strToken = &g_sql_token;
    if (data.SetText(script) != 0) {
        std::fprintf(stderr, "the script does not fit in memory\n");
        std::exit(1);
    }
    double mchars = static_cast<double>(script.size()) / 1e6;
    std::vector<double> split, plain;
    long statements = 0, semicolons = 0;
    for (int i = 0; i < kRuns; ++i) {
        Result r = Split(data);
        split.push_back(r.seconds);
        statements = r.statements;
        Result p = PlainScan(data);
        plain.push_back(p.seconds);
        semicolons = p.statements;
    }
    std::printf("%s: %.1f M chars, %d rows, %ld statements, %ld semicolons (median of %d)\n", label,
                mchars, data.GetLineCount(), statements, semicolons, kRuns);
    std::printf("  splitter:   %8.1f M chars/s %8.1f MB/s\n", mchars / Median(split),
                2 * mchars / Median(split));
    std::printf("  plain scan: %8.1f M chars/s %8.1f MB/s   splitter / plain scan %.2f\n",
                mchars / Median(plain), 2 * mchars / Median(plain), Median(plain) / Median(split));
}

} // namespace

int main(int argc, char** argv)
{
    size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
    if (megabytes == 0)
        megabytes = 100;
    g_sql_token.initSqlToken();
    Run("mixed statements", MixedScript(megabytes * 1000 * 1000));
    Run("one statement, ';' per row", OneLongStatement(megabytes * 1000 * 1000 / 5));
    return 0;
}
