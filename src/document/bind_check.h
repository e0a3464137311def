// The bind variables of a statement against the declared ones: the check the engine makes
// before it runs a statement, and the listing of the values it binds. Execution worker.
#pragma once

#include "oracle/exec_bind.h"
#include "platform/base/win_types.h"

#include <string>
#include <vector>

class ExecWorkerLink;

// One bind variable of a statement: the name as first written (without the colon) and the
// 0-based row and column of its colon.
struct StatementBindVar {
    std::u16string name;
    int row;
    int column;
};

// The variables of a statement in order of first appearance, one per name ignoring case; a
// colon inside a literal or comment, or before a delimiter (as in :=), starts none. Names are
// cut at maxChars characters.
std::vector<StatementBindVar> FindStatementBindVars(const WCHAR* statement, int maxChars);
// 0 when the statement may run with binds (keys: names upper-cased, without the colon);
// ORARC_BAD_ARGUMENT with "[row:%d,col:%d] ..." (1-based in the statement) in g_msg_buf when
// one is missing. Checks only while CHECK_BIND_PARAMS is on; stored PL/SQL is never checked.
int CheckBindParams(int kind, const WCHAR* statement, const exec_bind_map* binds);
void PrintBindParams(ExecWorkerLink* link, const exec_bind_map& binds);
