// Passwords in statement text, masked before the text is kept anywhere (the SQL log, the call
// trace): the operands of IDENTIFIED BY (and its REPLACE), the password of a CONNECT command, a
// PASSWORD => argument, and the same inside the text literal a statement-running call is given
// (EXECUTE IMMEDIATE, DBMS_SQL.PARSE, DBMS_UTILITY.EXEC_DDL_STATEMENT). Other literals are data
// and stay as written.
#pragma once

#include <string>

std::u16string mask_sql_secrets(std::u16string sql);
