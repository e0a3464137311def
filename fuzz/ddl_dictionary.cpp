// Harness: the DDL generator's reading of the data dictionary. The input (UTF-8) is lines of
// dictionary values, added to one table's rows as a damaged or unusual dictionary would hold
// them: a constraint of any type, state and condition with its column, a column of any type,
// sizes and default, and an index of any type. Generating the table's text (and, through the
// constraint's reference, another's) must end without a fault; each input's rows replace the
// last input's.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harnesses.h"
#include "objects/ddl_generator.h"
#include "ocilite/api/admin_api.h"
#include "oracle/main_session.h"
#include "text/edit_data.h"

namespace {

// The dictionary values an input can set, in the order of its lines.
enum Field {
    kConstraintType,
    kSearchCondition,
    kRefOwner,
    kRefConstraint,
    kDeleteRule,
    kStatus,
    kDeferrable,
    kDeferred,
    kValidated,
    kGenerated,
    kRely,
    kConstraintColumn,
    kDataType,
    kDataLength,
    kDataPrecision,
    kDataScale,
    kDataDefault,
    kIndexType,
    kFieldCount
};

// A line as an SQL literal: NUL bytes dropped, quotes doubled; NULL for a missing line.
std::string Literal(const std::vector<std::string>& lines, Field field)
{
    if (static_cast<size_t>(field) >= lines.size())
        return "NULL";
    std::string out = "'";
    for (char ch : lines[field]) {
        if (ch == '\0')
            continue;
        out += ch;
        if (ch == '\'')
            out += '\'';
    }
    return out + "'";
}

void Seed(const char* tns, const std::string& sql)
{
    char msg[512];
    if (ocilite_admin_seed_dictionary(tns, sql.c_str(), msg, sizeof msg) != 0) {
        std::fprintf(stderr, "dictionary seed failed: %s\n", msg);
        std::abort();
    }
}

} // namespace

int fuzz_ddl_dictionary(const uint8_t* data, size_t size)
{
    const char* tns = fuzz_main_session_tns();
    std::vector<std::string> lines;
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0; start <= input.size() && lines.size() < kFieldCount;) {
        const size_t end = std::min(input.find('\n', start), input.size());
        lines.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    auto value = [&lines](Field field) { return Literal(lines, field); };
    // One seeding per input, the last input's rows taken away first: each seeding opens the
    // catalog and reads its whole schema (its dictionary views), the most of an input's time.
    Seed(tns, "DELETE FROM dict_constraints WHERE constraint_name = 'FUZZ_C';"
              "DELETE FROM dict_cons_columns WHERE constraint_name = 'FUZZ_C';"
              "DELETE FROM dict_columns WHERE column_name = 'FUZZ_COL';"
              "DELETE FROM dict_indexes WHERE index_name = 'FUZZ_IX';"
              "DELETE FROM dict_ind_columns WHERE index_name = 'FUZZ_IX';"
              "INSERT INTO dict_constraints(owner, constraint_name, constraint_type, table_name, "
              "search_condition, r_owner, r_constraint_name, delete_rule, status, "
              "\"deferrable\", deferred, validated, generated, rely) VALUES ('SCOTT', 'FUZZ_C', " +
                  value(kConstraintType) + ", 'T', " + value(kSearchCondition) + ", " +
                  value(kRefOwner) + ", " + value(kRefConstraint) + ", " + value(kDeleteRule) +
                  ", " + value(kStatus) + ", " + value(kDeferrable) + ", " + value(kDeferred) +
                  ", " + value(kValidated) + ", " + value(kGenerated) + ", " + value(kRely) +
                  ");"
                  "INSERT INTO dict_cons_columns VALUES ('SCOTT', 'FUZZ_C', 'T', " +
                  value(kConstraintColumn) +
                  ", 1);"
                  "INSERT INTO dict_columns(owner, table_name, column_name, column_id, data_type, "
                  "data_length, data_precision, data_scale, nullable, data_default) VALUES "
                  "('SCOTT', 'T', 'FUZZ_COL', 3, " +
                  value(kDataType) + ", " + value(kDataLength) + ", " + value(kDataPrecision) +
                  ", " + value(kDataScale) + ", 'Y', " + value(kDataDefault) +
                  ");"
                  "INSERT INTO dict_indexes(owner, index_name, index_type, table_owner, "
                  "table_name, uniqueness) VALUES ('SCOTT', 'FUZZ_IX', " +
                  value(kIndexType) +
                  ", 'SCOTT', 'T', 'NONUNIQUE');"
                  "INSERT INTO dict_ind_columns(index_owner, index_name, table_owner, table_name, "
                  "column_name, column_position) VALUES ('SCOTT', 'FUZZ_IX', 'SCOTT', 'T', " +
                  value(kConstraintColumn) + ", 1);");
    CEditData out;
    create_object_source(g_session, u"SCOTT", u"T", u"TABLE", &out, 1);
    return 0;
}
