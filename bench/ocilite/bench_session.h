// The setup every ocilite benchmark starts from: a scratch OCILITE_HOME holding the database
// BENCH with the account bench/bench (and whatever a script makes there), and an OCI session
// logged in to it. Both clean up after themselves, the session before the folder it lives in.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "oracle/oci_abi.h"

// A temporary folder as OCILITE_HOME with BENCH in it; the folder goes with this object.
class BenchDatabase {
public:
    BenchDatabase() = default;
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;
    ~BenchDatabase();

    // Makes the folder, the database and the account, then runs the script (statements ended by
    // "/" lines) when there is one. Says why on stderr and returns false when a step fails.
    bool create(const char* folder_prefix, const std::string& script = {});

    const std::string& home() const { return home_; }
    std::string file() const { return home_ + "/BENCH/BENCH.db"; }

private:
    std::string home_;
};

// Script lines that make short_numbers (a number, b number, c number) with the given number of
// rows of short exact decimals, for a BenchDatabase's script.
std::string ShortNumbersScript(long rows);

// The run count a benchmark's first argument gives; the fallback when it is missing or not
// positive.
long BenchCount(int argc, char** argv, long fallback);

// An OCI session as bench/bench on BENCH, ended and freed when this goes.
struct BenchSession {
    OCIEnv* env = nullptr;
    OCIError* err = nullptr;
    OCIServer* srv = nullptr;
    OCISvcCtx* svc = nullptr;
    OCISession* ses = nullptr;

    BenchSession() = default;
    BenchSession(const BenchSession&) = delete;
    BenchSession& operator=(const BenchSession&) = delete;
    ~BenchSession();

    // Says so on stderr and returns false when the login is refused. Empty user and password
    // log in with external credentials.
    bool login(const char* user = "bench", const char* password = "bench");
    // The text of the last error reported on err.
    std::string error_text() const;
    // Puts the server handle in or out of non-blocking mode (an attribute set toggles it).
    void set_nonblocking(bool on);
    // Calls call in non-blocking mode until it is done, as the runner polls: a sleep between
    // tries that starts at first_sleep_ms and doubles up to half a second.
    template <class Call> sword polled(Call call, int first_sleep_ms)
    {
        set_nonblocking(true);
        sword rc;
        int sleep_ms = first_sleep_ms;
        while ((rc = call()) == OCI_STILL_EXECUTING) {
            std::this_thread::sleep_for(std::chrono::milliseconds(sleep_ms));
            sleep_ms = std::min(sleep_ms * 2, 500);
        }
        set_nonblocking(false);
        return rc;
    }

private:
    bool began_ = false;
};
