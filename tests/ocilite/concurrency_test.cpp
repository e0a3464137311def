// Non-blocking execution and cancel, one session shared by threads, several sessions and a
// second process on one database.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <latch>
#include <set>
#include <string>
#include <thread>

#include "sql_session.h"

namespace {

using Clock = std::chrono::steady_clock;

// Repeats a non-blocking call until it stops answering OCI_STILL_EXECUTING (bounded), calling
// on_busy once per poll. Returns the final result.
template <class Call, class Busy> sword poll(Call call, Busy on_busy, int* polls = nullptr)
{
    auto limit = Clock::now() + std::chrono::seconds(60);
    sword rc;
    int n = 0;
    while ((rc = call()) == OCI_STILL_EXECUTING && Clock::now() < limit) {
        ++n;
        on_busy(n);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (polls)
        *polls = n;
    return rc;
}

class OciliteConcurrency : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.ok()) << db.error(); }
    OCIStmt* prepare(OciliteDb::Login& l, const std::string& text)
    {
        OCIStmt* s = nullptr;
        OCIHandleAlloc(l.env, reinterpret_cast<void**>(&s), OCI_HTYPE_STMT, 0, nullptr);
        OCIStmtPrepare(s, l.err, reinterpret_cast<const OraText*>(text.c_str()),
                       static_cast<ub4>(text.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
        return s;
    }
    OciliteDb db;
};

TEST_F(OciliteConcurrency, NonBlockingSleepIsBrokenAndTheSessionRunsTheNextStatement)
{
    auto l = db.login();
    ASSERT_EQ(l->rc, OCI_SUCCESS);
    ASSERT_EQ(OCIAttrSet(l->srv, OCI_HTYPE_SERVER, nullptr, 0, OCI_ATTR_NONBLOCKING_MODE, l->err),
              OCI_SUCCESS);
    ub1 mode = 0;
    OCIAttrGet(l->srv, OCI_HTYPE_SERVER, &mode, nullptr, OCI_ATTR_NONBLOCKING_MODE, l->err);
    EXPECT_EQ(mode, 1);

    // Execute with a first fetch of one row: the statement sleeps 30 s inside the call.
    OCIStmt* s = prepare(*l, "select ocilite_sleep(30) from dual");
    char buf[8];
    sb2 ind;
    OCIDefine* d = nullptr;
    OCIDefineByPos(s, &d, l->err, 1, buf, sizeof buf, SQLT_STR, &ind, nullptr, nullptr, 0);
    int polls = 0;
    sword rc =
        poll([&] { return OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT); },
             [&](int n) {
                 if (n == 3) {
                     EXPECT_EQ(OCIBreak(l->svc, l->err), OCI_SUCCESS);
                 }
             },
             &polls);
    EXPECT_GE(polls, 3);
    EXPECT_EQ(rc, OCI_ERROR);
    EXPECT_EQ(error_of(l->err), 1013);
    EXPECT_EQ(OCIReset(l->svc, l->err), OCI_SUCCESS);
    OCIHandleFree(s, OCI_HTYPE_STMT);

    // The same session, still non-blocking, runs the next statement to its result.
    s = prepare(*l, "select count(*) from dept");
    OCIDefineByPos(s, &d, l->err, 1, buf, sizeof buf, SQLT_STR, &ind, nullptr, nullptr, 0);
    rc =
        poll([&] { return OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT); },
             [](int) {});
    EXPECT_EQ(rc, OCI_SUCCESS);
    EXPECT_STREQ(buf, "4");
    OCIHandleFree(s, OCI_HTYPE_STMT);

    // Toggling again makes calls blocking: no more OCI_STILL_EXECUTING.
    OCIAttrSet(l->srv, OCI_HTYPE_SERVER, nullptr, 0, OCI_ATTR_NONBLOCKING_MODE, l->err);
    SqlSession sql(*l);
    EXPECT_EQ(sql.one("select dname from dept where deptno = 20"), "RESEARCH");
}

// A script's statements end within moments: the first non-blocking call brings the result, so
// the caller never sleeps between polls. A busy machine may delay the odd one, never all.
TEST_F(OciliteConcurrency, ShortNonBlockingStatementsAnswerOnTheFirstCall)
{
    auto l = db.login();
    ASSERT_EQ(l->rc, OCI_SUCCESS);
    SqlSession sql(*l);
    ASSERT_EQ(sql.exec("create table quick (n number)"), OCI_SUCCESS);
    ASSERT_EQ(OCIAttrSet(l->srv, OCI_HTYPE_SERVER, nullptr, 0, OCI_ATTR_NONBLOCKING_MODE, l->err),
              OCI_SUCCESS);
    constexpr int kStatements = 20;
    int at_once = 0;
    for (int i = 0; i < kStatements; ++i) {
        OCIStmt* s = prepare(*l, "insert into quick values (" + std::to_string(i) + ")");
        sword first = OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
        at_once += first == OCI_SUCCESS;
        sword rc = first == OCI_STILL_EXECUTING
                       ? poll(
                             [&] {
                                 return OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr,
                                                       OCI_DEFAULT);
                             },
                             [](int) {})
                       : first;
        EXPECT_EQ(rc, OCI_SUCCESS);
        OCIHandleFree(s, OCI_HTYPE_STMT);
    }
    EXPECT_GT(at_once, 0);
    OCIAttrSet(l->srv, OCI_HTYPE_SERVER, nullptr, 0, OCI_ATTR_NONBLOCKING_MODE, l->err);
    EXPECT_EQ(sql.one("select count(*) from quick"), std::to_string(kStatements));
}

// A statement that outlasts the first call's wait is waited for again by each later call, so
// a caller that asks again finds it done soon after it ends rather than after its next sleep:
// every call that answers "still executing" has waited, never answered at once.
TEST_F(OciliteConcurrency, AskingAgainWaitsForTheRunningStatementBeforeAnsweringStillExecuting)
{
    auto l = db.login();
    ASSERT_EQ(l->rc, OCI_SUCCESS);
    ASSERT_EQ(OCIAttrSet(l->srv, OCI_HTYPE_SERVER, nullptr, 0, OCI_ATTR_NONBLOCKING_MODE, l->err),
              OCI_SUCCESS);
    OCIStmt* s = prepare(*l, "begin dbms_lock.sleep(0.05); end;");
    const auto start = Clock::now();
    int calls = 0;
    sword rc;
    do
        ++calls;
    while ((rc = OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT)) ==
               OCI_STILL_EXECUTING &&
           Clock::now() - start < std::chrono::seconds(60));
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_EQ(rc, OCI_SUCCESS);
    // Each "still executing" took at least the few milliseconds of the wait.
    EXPECT_LE(calls, waited / 4 + 2) << calls << " calls in " << waited << " ms";
    OCIHandleFree(s, OCI_HTYPE_STMT);
    OCIAttrSet(l->srv, OCI_HTYPE_SERVER, nullptr, 0, OCI_ATTR_NONBLOCKING_MODE, l->err);
}

// The ids of this process's threads.
std::set<pid_t> thread_ids()
{
    std::set<pid_t> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    return ids;
}

// The processor time of a thread of this process, in nanoseconds, from its own CPU clock (the
// clock id the kernel gives a thread id, as pthread_getcpuclockid makes it).
long long thread_cpu_ns(pid_t tid)
{
    const clockid_t clock = static_cast<clockid_t>((~static_cast<unsigned>(tid) << 3) | 6);
    timespec t{};
    if (clock_gettime(clock, &t) != 0)
        return -1;
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// A line of a thread's status in /proc ("State", "voluntary_ctxt_switches"), its value.
std::string thread_status(pid_t tid, const std::string& key)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0)
            return line.substr(line.find_first_not_of(" \t", key.size() + 1));
    return {};
}

// Whether the thread sleeps in the kernel: a thread that has handed its result back may still
// be on its way to its wait, more slowly so under a sanitizer on a loaded machine.
bool waits_until_asleep(pid_t tid)
{
    const auto limit = Clock::now() + std::chrono::seconds(5);
    while (thread_status(tid, "State").rfind('S', 0) != 0) {
        if (Clock::now() > limit)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// A session's worker costs nothing while the session has no work, and the next call still
// finds it at once: a short statement's result comes back on the first call (a busy machine
// may delay the odd one, never all).
TEST_F(OciliteConcurrency, AnIdleSessionWorkerSleepsUntilTheNextCall)
{
    auto l = db.login();
    ASSERT_EQ(l->rc, OCI_SUCCESS);
    ASSERT_EQ(OCIAttrSet(l->srv, OCI_HTYPE_SERVER, nullptr, 0, OCI_ATTR_NONBLOCKING_MODE, l->err),
              OCI_SUCCESS);
    const std::set<pid_t> before = thread_ids();
    // User code makes a statement's run time unbounded: the worker runs it.
    OCIStmt* s = prepare(*l, "select ocilite_sleep(0) from dual");
    char buf[8];
    sb2 ind = 0;
    OCIDefine* d = nullptr;
    OCIDefineByPos(s, &d, l->err, 1, buf, sizeof buf, SQLT_STR, &ind, nullptr, nullptr, 0);
    auto execute = [&] {
        return OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    };
    auto run_on_worker = [&] {
        const sword first = execute();
        const sword rc = first == OCI_STILL_EXECUTING ? poll(execute, [](int) {}) : first;
        EXPECT_EQ(rc, OCI_SUCCESS);
        return first != OCI_STILL_EXECUTING;
    };
    run_on_worker();
    std::set<pid_t> started;
    for (pid_t id : thread_ids())
        if (!before.count(id))
            started.insert(id);
    ASSERT_EQ(started.size(), 1u) << "the first handed-off call starts the session's worker";
    const pid_t worker = *started.begin();
    ASSERT_TRUE(waits_until_asleep(worker));
    const std::string wakeups = thread_status(worker, "voluntary_ctxt_switches");
    const long long after_call = thread_cpu_ns(worker);
    ASSERT_GE(after_call, 0);

    // A second without work for it, spent in another session's blocking call.
    auto other = db.login();
    ASSERT_EQ(other->rc, OCI_SUCCESS);
    SqlSession(*other).one("select ocilite_sleep(1) from dual");
    EXPECT_EQ(thread_status(worker, "voluntary_ctxt_switches"), wakeups)
        << "the idle worker woke up";
    EXPECT_LT(thread_cpu_ns(worker) - after_call, 250000) << "the idle worker used the processor";

    constexpr int kCalls = 20;
    int at_once = 0;
    for (int i = 0; i < kCalls; ++i)
        at_once += run_on_worker();
    EXPECT_GT(at_once, 0);
    EXPECT_GT(thread_cpu_ns(worker), after_call) << "the worker ran the later calls";
    OCIHandleFree(s, OCI_HTYPE_STMT);
    OCIAttrSet(l->srv, OCI_HTYPE_SERVER, nullptr, 0, OCI_ATTR_NONBLOCKING_MODE, l->err);
}

TEST_F(OciliteConcurrency, BlockingCallIsBrokenFromAnotherThread)
{
    auto l = db.login();
    ASSERT_EQ(l->rc, OCI_SUCCESS);
    OCIStmt* s = prepare(*l, "begin dbms_lock.sleep(30); end;");
    std::atomic<bool> done{false};
    sword rc = OCI_SUCCESS;
    int code = 0;
    std::thread worker([&] {
        rc = OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
        code = error_of(l->err);
        done = true;
    });
    l->break_until_returned(worker, done);
    EXPECT_EQ(rc, OCI_ERROR);
    EXPECT_EQ(code, 1013);
    OCIHandleFree(s, OCI_HTYPE_STMT);
    SqlSession sql(*l);
    EXPECT_EQ(sql.one("select 6 * 7 from dual"), "42");
}

TEST_F(OciliteConcurrency, ABrokenUpdateUndoesItselfButNotTheTransaction)
{
    auto l = db.login();
    ASSERT_EQ(l->rc, OCI_SUCCESS);
    SqlSession sql(*l);
    ASSERT_EQ(sql.exec("create table work (id number, v number)"), OCI_SUCCESS);
    ASSERT_EQ(sql.exec("insert into work values (1, 0)"), OCI_SUCCESS);
    OCIAttrSet(l->srv, OCI_HTYPE_SERVER, nullptr, 0, OCI_ATTR_NONBLOCKING_MODE, l->err);
    OCIStmt* s = prepare(*l, "update work set v = ocilite_sleep(30) where id = 1");
    sword rc =
        poll([&] { return OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT); },
             [&](int n) {
                 if (n == 3)
                     OCIBreak(l->svc, l->err);
             });
    EXPECT_EQ(rc, OCI_ERROR);
    EXPECT_EQ(error_of(l->err), 1013);
    OCIReset(l->svc, l->err);
    OCIHandleFree(s, OCI_HTYPE_STMT);
    OCIAttrSet(l->srv, OCI_HTYPE_SERVER, nullptr, 0, OCI_ATTR_NONBLOCKING_MODE, l->err);
    // The insert before it is still there to commit.
    ASSERT_EQ(sql.exec("commit"), OCI_SUCCESS);
    EXPECT_EQ(sql.query("select id, v from work"), (Rows{{"1", "0"}}));
}

TEST_F(OciliteConcurrency, ThreadsSharingOneSessionAreSerialised)
{
    auto l = db.login();
    ASSERT_EQ(l->rc, OCI_SUCCESS);
    SqlSession setup(*l);
    ASSERT_EQ(setup.exec("create table hits (t number, i number)"), OCI_SUCCESS);
    constexpr int kThreads = 4, kRows = 50;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            OCIError* err = nullptr;
            OCIHandleAlloc(l->env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
            for (int i = 0; i < kRows; ++i) {
                std::string text = "insert into hits values (" + std::to_string(t) + ", " +
                                   std::to_string(i) + ")";
                OCIStmt* s = nullptr;
                OCIHandleAlloc(l->env, reinterpret_cast<void**>(&s), OCI_HTYPE_STMT, 0, nullptr);
                OCIStmtPrepare(s, err, reinterpret_cast<const OraText*>(text.c_str()),
                               static_cast<ub4>(text.size()), OCI_NTV_SYNTAX, 0);
                if (OCIStmtExecute(l->svc, s, err, 1, 0, nullptr, nullptr, OCI_DEFAULT) !=
                    OCI_SUCCESS)
                    ++failures;
                OCIHandleFree(s, OCI_HTYPE_STMT);
            }
            OCIHandleFree(err, OCI_HTYPE_ERROR);
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(setup.one("select count(*) || '/' || count(distinct t * 1000 + i) from hits"),
              "200/200");
}

TEST_F(OciliteConcurrency, SessionsOnTwoThreadsShareTheCatalogConnection)
{
    // Logins and dictionary reads of both sessions go through the database's one catalog
    // connection, which each holds in turn.
    constexpr int kThreads = 2, kLogins = 3;
    std::latch start(kThreads);
    std::string failures[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < kLogins && failures[t].empty(); ++i) {
                auto l = db.login();
                if (l->rc != OCI_SUCCESS) {
                    failures[t] = "login: " + l->message;
                    break;
                }
                SqlSession sql(*l);
                std::string seen = sql.one(
                    "select count(*) from all_users where user_id = uid and username = user");
                if (seen != "1")
                    failures[t] = "query: " + seen + " " + sql.error_text();
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (const auto& failure : failures)
        EXPECT_EQ(failure, "");
}

TEST_F(OciliteConcurrency, SessionsAndASecondProcessShareTheDatabase)
{
    auto a = db.login(), b = db.login(), c = db.login("SCOTT", "tiger");
    ASSERT_EQ(a->rc, OCI_SUCCESS);
    ASSERT_EQ(c->rc, OCI_SUCCESS);
    SqlSession sa(*a), sb(*b), sc(*c);
    std::string owner = sa.one("select user from dual");
    ASSERT_EQ(sa.exec("create table ledger (who varchar2(10), n number)"), OCI_SUCCESS);
    ASSERT_EQ(sa.exec("insert into ledger values ('a', 1)"), OCI_SUCCESS);
    ASSERT_EQ(sa.exec("commit"), OCI_SUCCESS);
    ASSERT_EQ(sb.exec("insert into ledger values ('b', 2)"), OCI_SUCCESS);
    ASSERT_EQ(sb.exec("commit"), OCI_SUCCESS);
    // Another account granted SELECT reads the owner's table but may not change it.
    ASSERT_EQ(sa.exec("grant select on ledger to scott"), OCI_SUCCESS) << sa.error_text();
    EXPECT_EQ(sc.one("select count(*) from " + owner + ".ledger"), "2");
    EXPECT_EQ(sc.exec("insert into " + owner + ".ledger values ('c', 3)"), OCI_ERROR);
    EXPECT_EQ(sc.error_code(), 1031);
    EXPECT_EQ(sc.exec("drop table " + owner + ".ledger"), OCI_ERROR);
    EXPECT_EQ(sc.error_code(), 1031);
    ASSERT_EQ(sb.exec("insert into ledger values ('c', 3)"), OCI_SUCCESS);
    ASSERT_EQ(sb.exec("commit"), OCI_SUCCESS);

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child reads what the parent committed, then writes its own row.
        int status = 1;
        {
            auto l = db.login();
            SqlSession s(*l);
            if (l->rc == OCI_SUCCESS && s.one("select sum(n) from ledger") == "6" &&
                s.exec("insert into ledger values ('child', 4)") == OCI_SUCCESS &&
                s.exec("commit") == OCI_SUCCESS)
                status = 0;
        }
        _exit(status);
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(sb.one("select sum(n) from ledger"), "10");
    EXPECT_EQ(sc.one("select max(who) from " + owner + ".ledger where n = 4"), "child");
}

} // namespace

namespace {

TEST_F(OciliteConcurrency, AWriteWaitsForAnotherSessionsTransactionUntilItEndsOrIsBroken)
{
    auto a = db.login();
    auto b = db.login();
    ASSERT_EQ(a->rc, OCI_SUCCESS);
    ASSERT_EQ(b->rc, OCI_SUCCESS);
    SqlSession first(*a);
    ASSERT_EQ(first.exec("create table shared (n number)"), OCI_SUCCESS);
    ASSERT_EQ(OCIAttrSet(b->srv, OCI_HTYPE_SERVER, nullptr, 0, OCI_ATTR_NONBLOCKING_MODE, b->err),
              OCI_SUCCESS);
    auto run_second = [&](const char* sql, auto on_busy) {
        OCIStmt* s = prepare(*b, sql);
        sword rc = poll(
            [&] { return OCIStmtExecute(b->svc, s, b->err, 1, 0, nullptr, nullptr, OCI_DEFAULT); },
            on_busy);
        OCIHandleFree(s, OCI_HTYPE_STMT);
        return rc;
    };
    // The second session's row goes in once the first session's transaction ends.
    ASSERT_EQ(first.exec("insert into shared values (1)"), OCI_SUCCESS);
    bool committed = false;
    EXPECT_EQ(run_second("insert into shared values (2)",
                         [&](int n) {
                             if (n == 5 && !committed)
                                 committed = first.exec("commit") == OCI_SUCCESS;
                         }),
              OCI_SUCCESS)
        << error_of(b->err);
    EXPECT_TRUE(committed);
    EXPECT_EQ(run_second("commit", [](int) {}), OCI_SUCCESS);
    EXPECT_EQ(first.one("select count(*) from shared"), "2");
    // A break ends the wait; the session goes on.
    ASSERT_EQ(first.exec("insert into shared values (3)"), OCI_SUCCESS);
    EXPECT_EQ(run_second("insert into shared values (4)",
                         [&](int n) {
                             if (n == 5)
                                 OCIBreak(b->svc, b->err);
                         }),
              OCI_ERROR);
    EXPECT_EQ(error_of(b->err), 1013);
    OCIReset(b->svc, b->err);
    ASSERT_EQ(first.exec("commit"), OCI_SUCCESS);
    EXPECT_EQ(run_second("insert into shared values (5)", [](int) {}), OCI_SUCCESS);
    EXPECT_EQ(run_second("commit", [](int) {}), OCI_SUCCESS);
    EXPECT_EQ(first.one("select count(*) || ':' || sum(n) from shared"), "4:11");
}

} // namespace
