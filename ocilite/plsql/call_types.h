// What a block's compile-time check knows of the types in a call: which record or collection
// declaration a type name stands for, the stored subprograms a dotted or bare name calls, and
// whether a call's arguments can fit one of them. Two records or collections fit only when
// they come from the same declaration, however alike they are written.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "plsql/ast.h"
#include "plsql/value.h"

namespace ocilite::plsql {

class Interp;

// A type as the check compares it: empty when unknown (left to run time), kScalarType and its
// family for a built-in type, else one string per record or collection declaration.
inline constexpr const char* kScalarType = "SCALAR";
std::string scalar_identity(Type::Base base);

// A subprogram a call may reach, with its formals' types as above.
struct CallCandidate {
    const Subprogram* sub = nullptr;
    std::vector<std::string> formals;
    std::shared_ptr<Unit> holder; // the stored unit the subprogram belongs to
};

// The type a name declared in package owner.package (empty for a schema-level unit) stands
// for; spec: that package's specification, when known.
std::string stored_type_identity(Interp& in, const TypeSpec& ts, const std::string& owner,
                                 const std::string& package, const Unit* spec);

// The stored subprograms `chain` (NAME, PKG.NAME or OWNER.PKG.NAME, OWNER.NAME) calls from
// schema; none when it names nothing stored, which leaves the call to run time.
std::vector<CallCandidate> stored_callees(Interp& in, const std::vector<std::string>& chain,
                                          const std::string& schema);

// Whether the arguments (their types as above, one per argument) fit the candidate: count,
// names, defaults and record or collection types.
bool call_fits(const CallCandidate& c, const std::vector<Arg>& args,
               const std::vector<std::string>& actuals);

// Whether two types known to the check cannot meet: a record or collection of another
// declaration, or one beside a built-in type; a BOOLEAN beside another built-in type, a number
// beside a date (no conversion joins them). Two schema-level object types may be subtype and
// supertype, which run time decides.
bool types_clash(const std::string& formal, const std::string& actual);

} // namespace ocilite::plsql
