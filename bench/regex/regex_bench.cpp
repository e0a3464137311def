// Search throughput over 100 MB of mixed SQL and Japanese text (UTF-16): this engine, the
// PCRE2 16-bit interpreter and JIT, and std::regex (wide, on a 4 MB slice: it is far slower).
// Every engine counts all non-overlapping matches; the counts are printed to check agreement.
// Usage: regex_bench [megabytes]
#include "text/regex/regex.h"

#include <pcre2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The seed is fixed, so equal sizes give identical text and runs can be compared. The result may
// exceed the requested bytes by part of a line, because the size is tested only between whole
// lines.
std::u16string make_text(size_t bytes)
{
    // The modulus 10 in the loop must equal the number of entries here. The empty entry still
    // yields a line, holding just the suffix.
    static const char16_t* kLines[] = {
        u"SELECT e.empno, e.ename, d.dname FROM emp e, dept d WHERE e.deptno = d.deptno;",
        u"-- 社員の一覧を部署ごとに表示する",
        u"UPDATE emp SET sal = sal * 1.1 WHERE job = 'CLERK' AND hiredate < SYSDATE - 365;",
        u"insert into bonus (ename, job, sal, comm) values ('SCOTT', 'ANALYST', 3000, NULL);",
        u"/* 給与の集計：部門別の合計と平均を求める */",
        u"select count(*), avg(sal) from emp group by deptno having count(*) > 3 order by 1;",
        u"DELETE FROM emp_history WHERE changed_at < TO_DATE('2020-01-01', 'YYYY-MM-DD');",
        u"  CREATE INDEX emp_name_ix ON emp (ename);  -- 検索を速くするための索引",
        u"",
        u"BEGIN dbms_output.put_line('処理が完了しました：' || TO_CHAR(SYSDATE)); END;",
    };
    std::u16string text;
    // Two bytes make one UTF-16 unit. The extra 256 units hold the last line's overshoot, so the
    // string does not reallocate while growing.
    text.reserve(bytes / 2 + 256);
    unsigned seed = 7;
    while (text.size() * 2 < bytes) {
        // Unsigned overflow wraps by definition, and the shifts skip the generator's low bits,
        // which repeat soonest. From 7 the first seed is 3429651764: seed >> 16 is 52332, which
        // picks entry 2 (the UPDATE), and both digits come out as 7, so the line ends in " -- 77".
        seed = seed * 1103515245u + 12345u;
        text += kLines[(seed >> 16) % 10];
        text += u" -- ";
        text += static_cast<char16_t>(u'0' + (seed >> 8) % 10);
        text += static_cast<char16_t>(u'0' + (seed >> 12) % 10);
        text += u'\n';
    }
    return text;
}

// Seconds cover searching alone: each runner compiles its pattern and prepares its input before
// starting the clock.
struct Run {
    long matches = 0;
    double seconds = 0;
};

Run run_ours(const char16_t* pattern, int flags, const std::u16string& text)
{
    rx_pattern* p = rx_compile(pattern, flags);
    if (p == nullptr) {
        std::fprintf(stderr, "does not compile\n");
        std::exit(1);
    }
    rx_string_source src;
    rx_init_string_ops(&src, text.c_str());
    Run r;
    auto t0 = Clock::now();
    rx_pos from{0, 0};
    for (;;) {
        rx_pos s{}, e{};
        int rc = rx_search(p, &src.ops, from, {-1, -1}, &s, &e);
        if (rc != RX_FOUND) {
            // A negative code is an error and is reported, but the matches counted so far are
            // still returned.
            if (rc < 0)
                std::fprintf(stderr, "search ended with %d\n", rc);
            break;
        }
        ++r.matches;
        from = e;
        // An empty match would be found again at the same place forever, so the next search starts
        // one unit further on, or the loop ends if the text is used up. A match at column 5 with
        // no length continues from column 6.
        if (e == s) {
            if (e.col >= src.length)
                break;
            ++from.col;
        }
    }
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    rx_free(p);
    return r;
}

Run run_pcre(const char16_t* pattern, uint32_t options, bool jit, const std::u16string& text)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                     options, &error, &offset, nullptr);
    if (jit)
        pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    Run r;
    auto t0 = Clock::now();
    // The offset moves while the subject stays whole, so that ^ can still look at the unit before
    // the starting point.
    PCRE2_SIZE from = 0;
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.c_str());
    for (;;) {
        int rc = jit ? pcre2_jit_match(code, subject, text.size(), from, 0, data, nullptr)
                     : pcre2_match(code, subject, text.size(), from, PCRE2_NO_JIT, data, nullptr);
        // PCRE2_ERROR_NOMATCH is negative too, so this is also the ordinary end of the loop.
        if (rc < 0)
            break;
        ++r.matches;
        PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
        // The first ovector pair is the start and end of the whole match. A match 4 to 9 continues
        // at 9; an empty one at 9 continues at 10.
        from = ov[1] > ov[0] ? ov[1] : ov[1] + 1;
        // Equality is allowed, since an empty match can still occur at the very end; only the step
        // past such a match goes beyond it.
        if (from > text.size())
            break;
    }
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    return r;
}

Run run_std(const char* pattern, bool icase, bool multiline, const std::u16string& text)
{
    // The standard library has no regex traits for char16_t, so each unit is widened to one
    // wchar_t, before the clock starts.
    std::wstring wide(text.begin(), text.end());
    auto flags = std::regex::ECMAScript;
    if (icase)
        flags |= std::regex::icase;
    if (multiline)
        flags |= std::regex::multiline;
    std::wregex re(std::wstring(pattern, pattern + std::char_traits<char>::length(pattern)), flags);
    Run r;
    auto t0 = Clock::now();
    // Constructing the iterator already runs the first search, so it belongs inside the timed
    // part. The iterator steps past empty matches by itself.
    for (auto it = std::wsregex_iterator(wide.begin(), wide.end(), re);
         it != std::wsregex_iterator(); ++it)
        ++r.matches;
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return r;
}

struct Pattern {
    const char* name;
    const char16_t* pattern;
    const char* ascii; // for std::regex
    bool icase;
    // Becomes the multiline option of PCRE2 and std::regex; the flags given to run_ours carry only
    // the case setting.
    bool line_start;
};

} // namespace

int main(int argc, char** argv)
{
    size_t mb = argc > 1 ? static_cast<size_t>(std::atoi(argv[1])) : 100;
    std::u16string text = make_text(mb << 20);
    // 4 MB is 2,097,152 units; substr returns the whole text when it is shorter.
    std::u16string slice = text.substr(0, (4u << 20) / 2);
    // Rates use the size really generated, not the size asked for.
    const double megabytes = static_cast<double>(text.size() * 2) / (1 << 20);
    const double slice_mb = static_cast<double>(slice.size() * 2) / (1 << 20);
    const Pattern kPatterns[] = {
        {"literal", u"deptno", "deptno", false, false},
        {"literal, ignore case", u"hiredate", "hiredate", true, false},
        {"class run", u"[0-9]+", "[0-9]+", false, false},
        {"keyword alternation", u"SELECT|UPDATE|DELETE|INSERT", "SELECT|UPDATE|DELETE|INSERT",
         false, false},
        {"line-start anchor", u"^SELECT", "^SELECT", false, true},
        {"backtracking", u"(\\w+)\\s*=\\s*(\\w+)", "(\\w+)\\s*=\\s*(\\w+)", false, false},
    };
    std::printf("text: %.0f MB of UTF-16 (%zu units); std::regex on the first %.0f MB\n", megabytes,
                text.size(), slice_mb);
    std::printf("%-22s %14s %14s %14s %14s   matches (ours / pcre2)\n", "pattern", "ours MB/s",
                "pcre2 MB/s", "pcre2-jit MB/s", "std MB/s");
    for (const auto& p : kPatterns) {
        int flags = p.icase ? RX_IGNORE_CASE : 0;
        uint32_t options = (p.icase ? PCRE2_CASELESS : 0) | (p.line_start ? PCRE2_MULTILINE : 0);
        Run ours = run_ours(p.pattern, flags, text);
        Run interp = run_pcre(p.pattern, options, false, text);
        Run jit = run_pcre(p.pattern, options, true, text);
        Run stdre = run_std(p.ascii, p.icase, p.line_start, slice);
        // Each rate divides by the size that engine searched, so 100 MB in 0.5 s prints as 200.
        // The std::regex count covers only the slice and cannot be compared with the others.
        std::printf("%-22s %14.0f %14.0f %14.0f %14.0f   %ld / %ld\n", p.name,
                    megabytes / ours.seconds, megabytes / interp.seconds, megabytes / jit.seconds,
                    slice_mb / stdre.seconds, ours.matches, interp.matches);
    }
    return 0;
}
