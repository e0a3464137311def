// Identifier helpers that the object bars, the statement builders, the DDL writers and the
// login code share: turning user text into an Oracle identifier, writing one with or without
// double quotes, splitting owner.name, the sibling grid program's version test and the object
// types enabled for completion. Stateless apart from reading g_option; any thread.
#pragma once

#include "platform/base/cstring.h"

inline constexpr int kCotTypeCount = 14;
// The completion object types, switched on one by one by COT_0..COT_13.
extern const WCHAR* const g_cot_types[kCotTypeCount];

// The identifier a user text names: the inner text of a name in double quotes as written,
// otherwise the text trimmed and upper-cased (a to z only).
CString normalize_identifier(const CString& text);
// The name as SQL must spell it: in double quotes when wstr_needs_quote says so (a quote inside
// doubled), else as it is, lower-cased when lower is not 0 and the name is plain ASCII.
void quote_identifier(CString& out, const CString& name, int lower);
// owner and name from owner.name, split at the first point outside double quotes; without one
// the whole text is the name and owner keeps its value. Both come out normalised.
void split_owner_name(const CString& text, CString& owner, CString& name);
// Whether the sibling grid program beside this one has at least version 5.0.build.revision.
bool check_sibling_version(int build, int revision);
// Whether a version major.minor.fileBuild.fileRevision is at least 5.0.build.revision.
bool sibling_version_reaches(int major, int minor, int fileBuild, int fileRevision, int build,
                             int revision);
// The names of the enabled completion types in table order into types (at least
// kCotTypeCount slots); how many were written.
int get_enabled_object_types(const WCHAR** types);
