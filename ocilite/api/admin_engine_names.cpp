// The administration call that lists the engine's own names, as a session's connection has them.
#include <cstring>
#include <memory>
#include <utility>

#include "conn.h"
#include "database.h"
#include "engine_names.h"
#include "errors.h"

#pragma GCC visibility push(default)
#include "admin_api.h"
#pragma GCC visibility pop

namespace {

// Lists the names the engine knows for a session of a schema, one callback per name. The call
// opens its own connection, takes the name lists from the engine behind it and walks them kind by
// kind, while admin_message copies any failure text into the caller's buffer, cut to fit its
// terminating zero.
void admin_message(const std::string& why, char* msg, size_t msglen)
{
    if (!msg || msglen == 0)
        return;
    size_t n = std::min(why.size(), msglen - 1);
    std::memcpy(msg, why.data(), n);
    msg[n] = '\0';
}

} // namespace

using namespace ocilite;

extern "C" {

int ocilite_admin_engine_names(const char* tns, const char* schema,
                               void (*each)(void* ctx, const char* kind, const char* name),
                               void* ctx, char* msg, size_t msglen)
try {
    auto db = std::make_shared<Database>(tns ? tns : "");
    auto conn = std::make_shared<Conn>(db, Charset());
    ErrorRecord err;
    // The tests run left to right, so open only sees non-null arguments and an existing database;
    // err stays empty if an earlier test fails, which selects the general text.
    if (!tns || !schema || !each || !Database::exists(tns) || !conn->open(schema, schema, err)) {
        admin_message(err.text.empty() ? "no such database" : err.text, msg, msglen);
        return -1;
    }
    const EngineNames& n = engine_names(conn->db);
    for (const auto& [kind, names] : {std::pair{"builtin", &n.builtins},
                                      {"registered", &n.registered},
                                      {"module", &n.modules},
                                      {"keyword", &n.keywords}})
        for (const std::string& name : *names)
            each(ctx, kind, name.c_str());
    // Empties msg, so no older text remains after success.
    admin_message({}, msg, msglen);
    return 0;
} catch (...) {
    admin_message(fault_error().text, msg, msglen);
    return -1;
}

} // extern "C"
