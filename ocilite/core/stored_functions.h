// The name under which the engine knows a session's own stored function whose name is also one
// of the engine's own functions, which the stored function must not replace: the prefix marks it
// for the statement checks and the PL/SQL that runs it.
#pragma once

namespace ocilite {

inline constexpr const char* kStoredFunctionPrefix = "OCILITE_STORED_";

} // namespace ocilite
