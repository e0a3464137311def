// Deferrable checks and NOT NULL constraints. The engine checks them as it checks any other, but
// through a call that lets a breaking row by while the constraint is deferred (by INITIALLY
// DEFERRED or SET CONSTRAINTS) and notes the constraint (table_constraints.h has the stored
// form); COMMIT and SET CONSTRAINTS ... IMMEDIATE read the noted constraints' rows again. The
// engine checks a deferrable key or foreign key in its initial mode only: SET CONSTRAINTS
// refuses to change theirs.
#pragma once

#include "errors.h"

struct OCIStmt;

namespace ocilite {

struct Conn;

// OCILITE_DEFERRABLE and OCILITE_DEFERRABLE_NULL.
void register_deferrable_functions(Conn& c);

// Whether the rows keep every constraint broken while deferred in the open transaction; else
// err names the first that they break (ORA-02290), and the caller ends the transaction.
bool deferred_constraints_hold(Conn& c, ErrorRecord& err);

// The modes of a transaction end with it.
void end_constraint_modes(Conn& c);

// SET CONSTRAINT[S] {ALL | [schema.]name, ...} {IMMEDIATE | DEFERRED}: 0 or -1.
int set_constraints(OCIStmt& s, ErrorRecord& err);

} // namespace ocilite
