// The specifications of the built-in packages as the dictionary shows them under SYS, so that
// parameter hints and describes find DBMS_OUTPUT, STANDARD and the others. Constant data.
#pragma once

namespace ocilite::plsql {

extern const char* const kBuiltinPackageSources[];
extern const int kBuiltinPackageCount;

} // namespace ocilite::plsql
