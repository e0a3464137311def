// The out-of-line constraints of CREATE TABLE: primary, unique and foreign keys and checks other
// than plain NOT NULL, each with its state and, for keys, the attributes of the index behind it.
// The caller's session and thread; text goes in at the output's caret.
#pragma once

#include "oracle/oci_dataset.h"
#include "oracle/oci_session.h"

#include <string>
#include <vector>

class CEditData;

// Every constraint of the table, each after ", \n\t". 0 or the first failure's code.
int create_table_constraints(oci_session* session, const WCHAR* owner, const WCHAR* table,
                             CEditData* out, const oci_dataset* tableProps);
// "(A, B) " from the rows of the columns dataset (sorted by constraint name) that belong to the
// constraint; nothing when none does.
int create_constraint_columns(CEditData* out, const oci_dataset* columns, const WCHAR* name);
// "OWNER.TABLE (A, B) " of a referenced key; 1 with "error in create_reference_columns" when
// the key is missing.
int create_reference_columns(oci_session* session, CEditData* out, const WCHAR* owner,
                             const WCHAR* constraint);
// DEFERRABLE ... NOVALIDATE of one constraint row, with USING INDEX for keys.
int create_constraint_state(oci_session* session, CEditData* out, const oci_dataset* constraints,
                            const oci_dataset* tableProps, int row);
// "\n\t\tUSING INDEX " and the index's attributes; nothing when the index cannot be read.
int create_using_index(oci_session* session, CEditData* out, const WCHAR* owner,
                       const WCHAR* index);
// A column whose NOT NULL is a constraint of its own (a check "column IS NOT NULL"), not only
// the consequence of a primary key or an identity; name is empty when the server named it.
struct NotNullColumn {
    std::u16string column;
    std::u16string name;
    // DEFERRABLE, DISABLE, NOVALIDATE and the like, each followed by a blank; empty for none.
    std::u16string state;
};
// The table's NOT NULL constraints; false when the dictionary cannot say.
bool get_not_null_columns(oci_session* session, const WCHAR* owner, const WCHAR* table,
                          std::vector<NotNullColumn>& columns);
