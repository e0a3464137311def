// Checks for names and values that the layer must paste into SQL text because the statement
// cannot take them as binds (ALTER SESSION, the FROM clause of a describe): a name is accepted
// only when it is an identifier, and a value is made into a literal's body. Stateless.
#pragma once

#include "platform/base/win_types.h"

#include <string>

// One character of a plain identifier: a letter (outside ASCII too), a digit, _ $ #.
bool oci_is_name_char(WCHAR c);
// One plain identifier: a letter, then letters, digits, _ $ #; letters outside ASCII count.
bool oci_is_plain_identifier(const WCHAR* text);
// name, owner.name or name@link, each part plain or in double quotes (no quote inside).
bool oci_is_object_name(const WCHAR* text);
// Whether the server takes the name only in double quotes: wstr_needs_quote says so, it does
// not start with a letter, or it is a reserved word (a column named NULL, a table named GROUP).
bool oci_name_needs_quote(const WCHAR* name);
// The text with every apostrophe doubled, for use between apostrophes.
std::u16string oci_literal_body(const WCHAR* text);
