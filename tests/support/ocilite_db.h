// A fresh ocilite database in a temporary folder for every database test: the library is
// reached with dlopen (as the program reaches a client library), so this fixture links no
// part of ocilite and fits every test executable. The database "TESTDB" holds SCOTT/tiger and,
// with the demo, the operating-system user's external account owning the demo schema.
// Use from the test's thread; OCILITE_HOME is set for the whole process while it lives.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "oracle/oci_abi.h"

class OciliteDb {
public:
    explicit OciliteDb(bool demo = true);
    ~OciliteDb();
    OciliteDb(const OciliteDb&) = delete;
    OciliteDb& operator=(const OciliteDb&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& home() const { return home_; }
    static const char* tns() { return "TESTDB"; }
    // Statements separated by lines holding only "/", run in schema as its owner.
    bool run_script(const char* schema, const char* script);
    // An entry point of the loaded library, null when missing.
    void* symbol(const char* name) const;

    // One logged-in session; logs out and frees its handles when destroyed.
    struct Login {
        OCIEnv* env = nullptr;
        OCIError* err = nullptr;
        OCIServer* srv = nullptr;
        OCISvcCtx* svc = nullptr;
        OCISession* ses = nullptr;
        sword rc = OCI_ERROR; // of OCISessionBegin (or the first failing step)
        std::string message;  // OCIErrorGet text of a failure or warning
        const OciliteDb* db = nullptr;
        ~Login();
        // Breaks the call that worker runs in this session until done says it has returned,
        // then joins worker and resets the session: a break only reaches a running call.
        void break_until_returned(std::thread& worker, const std::atomic<bool>& done) const;
    };
    // Empty user and password log in with external credentials.
    std::unique_ptr<Login> login(const char* user = "", const char* password = "",
                                 ub4 mode = OCI_DEFAULT) const;

private:
    std::string home_;
    std::string error_;
    void* library_ = nullptr;
};
