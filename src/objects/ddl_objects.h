// The CREATE statements of every object type but tables, indexes and snapshots: views,
// synonyms, sequences, database links, triggers, clusters, libraries, and the stored source of
// packages, procedures, functions, types and anything else all_source holds. Each returns 0,
// a failed query's code, or 1 with its not-found text in g_msg_buf. The caller's session and
// thread; text at the output's caret.
#pragma once

#include "oracle/oci_session.h"

class CEditData;

int create_view_source(oci_session* session, const WCHAR* owner, const WCHAR* view, CEditData* out);
int create_synonym_source(oci_session* session, const WCHAR* owner, const WCHAR* synonym,
                          CEditData* out);
int create_sequence_source(oci_session* session, const WCHAR* owner, const WCHAR* sequence,
                           CEditData* out);
// The password is never read: IDENTIFIED BY shows the placeholder PASSWORD.
int create_database_link_source(oci_session* session, const WCHAR* owner, const WCHAR* link,
                                CEditData* out);
// A trigger that does not exist gives the bare head and 0.
int create_trigger_source(oci_session* session, const WCHAR* owner, const WCHAR* trigger,
                          CEditData* out);
// CREATE CLUSTER.
int get_cluster_properties(oci_session* session, const WCHAR* owner, const WCHAR* cluster,
                           CEditData* out);
int create_library_source(oci_session* session, const WCHAR* owner, const WCHAR* library,
                          CEditData* out);
// CREATE OR REPLACE <type> and the stored text after its own header; nothing (and 0) when
// all_source has no line of it.
int create_stored_source(oci_session* session, const WCHAR* owner, const WCHAR* name,
                         const WCHAR* type, CEditData* out);
// Where the source's text begins after its header: the line and the unit in it just past the
// last word of type and the blanks after it; {0, 0} when no line holds that word.
struct SourceStart {
    int line;
    int column;
};
SourceStart skip_source_header(const WCHAR* type, const WCHAR* const* lines, int count);
