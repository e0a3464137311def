// The physical attributes a CREATE TABLE or CREATE INDEX writes, kept in the dictionary as the
// server reports them though the engine stores every table and index alike.
// Threads: runs under the session's call_mutex, after the dictionary sync of the new object.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "conn.h"

struct OCIStmt;

namespace ocilite {

struct SignificantTokens;

// The attribute words at the top level of tokens [k, end) (TABLESPACE, PCTFREE, PCTUSED,
// INITRANS, LOGGING | NOLOGGING, COMPRESS | NOCOMPRESS, ORGANIZATION INDEX, LOCAL), up to an
// OVERFLOW or a PARTITION BY, whose attributes are not the segment's own.
struct SegmentAttributes {
    std::vector<std::pair<std::string, std::string>> columns; // dictionary column, value
    bool index_organized = false;
    bool local = false;
    size_t local_list = 0; // the "(" of LOCAL's own partition list; 0 when none
    std::string value(const std::string& column, const std::string& otherwise) const;
};
SegmentAttributes segment_attributes(const SignificantTokens& w, size_t k, size_t end);

// Before CREATE INDEX on a partitioned table or LOCAL: a LOCAL index's table is partitioned
// (else ORA-14016), a bitmap index of a partitioned table is LOCAL (ORA-25122), and a unique
// LOCAL index holds its table's partitioning key (ORA-14039). 0 or -1 (err set).
int check_partitioned_index(OCIStmt& s, ErrorRecord& err);

// Before CREATE TABLE ... ORGANIZATION INDEX: PCTTHRESHOLD is followed by a whole percentage
// from 1 to 50 (else ORA-25179), and INCLUDING comes with an OVERFLOW (else ORA-25186). 0 or -1
// (err set).
int check_iot_clauses(const OCIStmt& s, ErrorRecord& err);

// Records the attributes of the table or index a CREATE TABLE | INDEX just made (a table's
// partitions after record_table_partitions); a LOCAL index gets its table's partitioning.
bool record_segment_attributes(const OCIStmt& s, ErrorRecord& err);

} // namespace ocilite
