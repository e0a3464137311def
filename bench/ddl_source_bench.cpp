// Speed of writing the CREATE statements of 1,000 tables (each with a key, an index, defaults,
// a check and comments) from the data dictionary: the generator the object browser and the
// source documents use, table by table, and the !get_source command of a script run as the
// program runs a document's text (CPevraneDoc::ExecuteSql with the cancel dialog, the result
// text pane offscreen). Beside them, in the same run, the sqlite3 shell reads the engine's own
// stored CREATE text of the same tables from the same file. Medians of three runs; beside the
// wall times, the processor time of the whole process a table (the machine may be loaded).
// With "stored", the tables are the simpler ones of AddStoredTables (a key and checks, every
// tenth commented), put in the schema file at once: a schema of 10,000 tables made by DDL one
// statement at a time takes far longer than the bench.
// Usage: ddl_source_bench [tables, default 1000] [stored]
#include "bench_window.h"
#include "document/object_source_generator.h"
#include "document/pevrane_doc.h"
#include "document/sql_explain_view.h"
#include "document/sql_history.h"
#include "objects/ddl_batch.h"
#include "objects/ddl_generator.h"
#include "oracle/connection_state.h"
#include "oracle/exec_runner.h"
#include "oracle/main_session.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_session.h"
#include "oracle/sql_message.h"
#include "oracle/sql_str_token.h"
#include "platform/base/file_utils.h"
#include "platform/base/msg_buf.h"
#include "platform/base/utf8.h"
#include "text/edit_data.h"

#include "bench_db.h"

#include "bench_time.h"

#include <QApplication>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 3;

using Clock = std::chrono::steady_clock;

std::u16string table_name(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "DT_%05d", i);
    return utf8_to_u16(name);
}

bool run(const std::u16string& sql)
{
    int rc = exec_non_query(sql.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    if (rc != ORARC_OK)
        std::fprintf(stderr, "%s: %s", u16_to_utf8(sql).c_str(), u16_to_utf8(g_msg_buf).c_str());
    return rc == ORARC_OK;
}

bool make_tables(int count)
{
    for (int i = 0; i < count; ++i) {
        const std::u16string t = table_name(i);
        if (!run(u"create table " + t +
                 u" (id number(10) primary key, name varchar2(40) not null, amount number(12,2) "
                 u"default 0 check (amount >= 0), born date, note varchar2(200))") ||
            !run(u"create index " + t + u"_N on " + t + u" (name, born)") ||
            !run(u"comment on table " + t + u" is 'table " + t + u"'") ||
            !run(u"comment on column " + t + u".name is 'the name'"))
            return false;
    }
    return true;
}

// Seconds of the generator over every table, and its output's length.
double generate_all(int count, size_t* units)
{
    const auto t0 = Clock::now();
    *units = 0;
    for (int i = 0; i < count; ++i) {
        // A new text each, as each object's source document has.
        CEditData text;
        if (create_object_source(g_session, u"BENCH", table_name(i).c_str(), u"TABLE", &text, 0) !=
            0) {
            std::fprintf(stderr, "generator: %s", u16_to_utf8(g_msg_buf).c_str());
            return -1;
        }
        *units += static_cast<size_t>(text.GetAllText().GetLength());
    }
    return SecondsSince(t0);
}

// Seconds of the sqlite3 shell reading the stored CREATE text of the tables, or -1.
double shell_read(const std::string& db)
{
    const std::string command = "sqlite3 '" + db +
                                "' \"select sql from sqlite_master where type in ('table', "
                                "'index') and name like 'DT\\_%' escape '\\'\" > /dev/null";
    const auto t0 = Clock::now();
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? SecondsSince(t0) : -1;
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 1000;
    const bool stored = argc > 2 && std::string(argv[2]) == "stored";
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const std::string home = MakeBenchDatabase(0);
    if (home.empty() || (stored && !AddStoredTables(home, "DT", count)))
        return 1;
    g_session = BenchLogin();
    g_sql_token.initSqlToken();
    if (SqlMessageCreator::InitMessage((GetAppFolder() + u"data/messages.txt")) != 0) {
        std::fprintf(stderr, "no message table beside the program\n");
        return 1;
    }
    g_connected = 1;
    g_user = u"BENCH";
    g_sql_history = std::make_unique<CSqlHistory>();
    // As the program's start-up registers them: the command writes all of a type as one batch.
    SetObjectSourceGenerator(create_object_source);
    SetObjectSourceBatchMaker(make_ddl_batch);
    // The first DDL takes stored tables into the dictionary.
    if (!(stored ? run(u"create table dt_taken_in (id number)") : make_tables(count)) ||
        !run(u"commit"))
        return 1;

    CPevraneDoc doc;
    CWnd frame;
    CSQLExplainView pane;
    if (doc.m_sqlText.SetText(u"!get_source bench table all\n") != 0 ||
        !ShowDocumentView(doc, frame, pane, CRect(0, 0, 800, 600), CRect(0, 0, 800, 300)))
        return 1;

    std::vector<double> generator, command, shell, generatorCpu, commandCpu;
    size_t units = 0;
    for (int r = 0; r < kRuns; ++r) {
        const double p0 = ProcessCpuSeconds();
        const double g = generate_all(count, &units);
        const double p1 = ProcessCpuSeconds();
        const auto t0 = Clock::now();
        const bool ran = doc.ExecuteSql(nullptr, 0, 0) == 0;
        const double c = SecondsSince(t0);
        generatorCpu.push_back(p1 - p0);
        commandCpu.push_back(ProcessCpuSeconds() - p1);
        const double s = shell_read(home + "/BENCH/BENCH.db");
        if (g < 0 || !ran || s < 0) {
            std::fprintf(stderr, "a run failed: %s\n", u16_to_utf8(g_msg_buf).c_str());
            return 1;
        }
        generator.push_back(g);
        command.push_back(c);
        shell.push_back(s);
    }
    std::printf("CREATE statements of %d tables (%zu characters), median of %d\n", count, units,
                kRuns);
    std::printf("%-46s %7.3f s (%.2f ms a table), %.2f ms processor a table\n",
                "generator, table by table:", MedianOf(generator),
                MedianOf(generator) / count * 1e3, MedianOf(generatorCpu) / count * 1e3);
    std::printf("%-46s %7.3f s (%.2f ms a table), %.2f ms processor a table\n",
                "!get_source bench table all, as run:", MedianOf(command),
                MedianOf(command) / count * 1e3, MedianOf(commandCpu) / count * 1e3);
    std::printf("%-46s %7.3f s\n", "sqlite3 shell, the stored CREATE text:", MedianOf(shell));
    std::printf("ratio, generator to shell: %.1f\n", MedianOf(generator) / MedianOf(shell));
    doc.RemoveView(&pane);
    g_sql_history.reset();
    g_connected = 0;
    oci_ora_logout(g_session, nullptr);
    g_session = nullptr;
    std::filesystem::remove_all(home);
    return 0;
}
