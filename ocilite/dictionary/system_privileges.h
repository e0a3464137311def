// The system privileges ocilite knows by name, and the predefined roles CONNECT, RESOURCE and
// DBA with the privileges the server gives them. Pure definitions; any thread may call.
#pragma once
#include <string>

namespace ocilite {

bool is_system_privilege(const std::string& name);

// SQL on the catalog that creates the predefined roles and their privileges once: a database
// where they were made (and maybe changed or dropped since) keeps what it has.
std::string predefined_roles_sql();

} // namespace ocilite
