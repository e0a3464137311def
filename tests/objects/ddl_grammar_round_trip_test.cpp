// The round trip of schemas generated from the grammar of CREATE statements: each clause the
// database takes made into one object, written by get_source with the default options, run into
// a fresh database as the same account and, with names written without their owner, as another
// account of the source's own database, and read back the same. Clauses the database refuses as not built are listed, not failed.
#include "ddl_grammar.h"
#include "ddl_round_trip_fixture.h"

#include "oracle/oci_exec.h"
#include "oracle/oci_result.h"
#include "platform/base/msg_buf.h"
#include "platform/base/utf8.h"

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Objects of a part in one test, besides those the others need: a round trip's fixed cost is
// paid per test, its growing cost per object, and each test stays short. A table of object
// values costs more (its types are made in every test, its values walked twice).
constexpr size_t kObjectsPerTest = 4;
constexpr size_t kTypeTablesPerTest = 2;

size_t ObjectsPerTest(GrammarPart part)
{
    return part == GrammarPart::Types ? kTypeTablesPerTest : kObjectsPerTest;
}

struct GrammarCase {
    GrammarPart part;
    size_t slice; // of ObjectsPerTest(part) objects
    CopyWay way;
};

// The objects of a case: those its part needs everywhere, then its slice.
std::vector<GrammarObject> CaseObjects(const GrammarCase& c)
{
    std::vector<GrammarObject> objects;
    size_t at = 0;
    for (const GrammarObject& object : ddl_grammar(c.part)) {
        if (object.needed)
            objects.push_back(object);
        else if (at++ / ObjectsPerTest(c.part) == c.slice)
            objects.push_back(object);
    }
    return objects;
}

void PrintTo(const GrammarCase& c, std::ostream* out)
{
    *out << ddl_grammar_part_name(c.part) << " " << c.slice + 1
         << (c.way == CopyWay::SameUser ? " same user" : " other user");
}

// The cases of the parts' slices from first up to (not including) end.
std::vector<GrammarCase> Cases(std::initializer_list<GrammarPart> parts, size_t first = 0,
                               size_t end = SIZE_MAX)
{
    std::vector<GrammarCase> cases;
    for (const GrammarPart part : parts) {
        size_t clauses = 0;
        for (const GrammarObject& object : ddl_grammar(part))
            clauses += object.needed ? 0 : 1;
        for (size_t slice = first; slice < end && slice * ObjectsPerTest(part) < clauses; ++slice)
            for (const CopyWay way : {CopyWay::SameUser, CopyWay::OtherUser})
                cases.push_back({part, slice, way});
    }
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<GrammarCase>& info)
{
    return std::string(ddl_grammar_part_name(info.param.part)) +
           std::to_string(info.param.slice + 1) +
           (info.param.way == CopyWay::SameUser ? "_SameUser" : "_OtherUser");
}

class DdlGrammarRoundTripTest : public DdlRoundTripTest,
                                public ::testing::WithParamInterface<GrammarCase> {
protected:
    // Each object made in SCOTT's schema, statement by statement; the tables whose rows are
    // carried.
    std::vector<std::u16string> MakeObjects(const std::vector<GrammarObject>& objects)
    {
        std::vector<std::u16string> tables;
        std::string refused;
        for (const GrammarObject& object : objects) {
            bool made = true;
            for (const std::string& statement : object.statements) {
                if (oci_exec_sql(g_session, utf8_to_u16(statement).c_str(), g_msg_buf) == ORARC_OK)
                    continue;
                made = false;
                const std::string error = to_utf8(g_msg_buf);
                if (error.find("ORA-03001") == std::string::npos)
                    ADD_FAILURE() << object.clause << "\n" << statement << "\n" << error;
                else
                    refused += "  " + object.clause + ": " + error;
                break;
            }
            if (made)
                for (const std::string& table : object.tables)
                    tables.push_back(utf8_to_u16(table));
        }
        Exec(u"commit");
        if (!refused.empty())
            std::cout << "Not built, left out of the round trip:\n" << refused;
        return tables;
    }
};

TEST_P(DdlGrammarRoundTripTest, EveryClauseComesBackTheSame)
{
    ASSERT_NO_FATAL_FAILURE(StartDatabase(false));
    const std::vector<std::u16string> tables = MakeObjects(CaseObjects(GetParam()));
    CarrySchema(tables, GetParam().way);
}

// Suites of a few slices each; each slice runs as a process of its own.
INSTANTIATE_TEST_SUITE_P(Columns, DdlGrammarRoundTripTest,
                         ::testing::ValuesIn(Cases({GrammarPart::ColumnTypes}, 0, 6)), CaseName);
INSTANTIATE_TEST_SUITE_P(Columns2, DdlGrammarRoundTripTest,
                         ::testing::ValuesIn(Cases({GrammarPart::ColumnTypes}, 6)), CaseName);
INSTANTIATE_TEST_SUITE_P(Defaults, DdlGrammarRoundTripTest,
                         ::testing::ValuesIn(Cases({GrammarPart::Defaults})), CaseName);
INSTANTIATE_TEST_SUITE_P(Constraints, DdlGrammarRoundTripTest,
                         ::testing::ValuesIn(Cases({GrammarPart::Constraints}, 0, 6)), CaseName);
INSTANTIATE_TEST_SUITE_P(Constraints2, DdlGrammarRoundTripTest,
                         ::testing::ValuesIn(Cases({GrammarPart::Constraints}, 6, 12)), CaseName);
INSTANTIATE_TEST_SUITE_P(Constraints3, DdlGrammarRoundTripTest,
                         ::testing::ValuesIn(Cases({GrammarPart::Constraints}, 12, 18)), CaseName);
INSTANTIATE_TEST_SUITE_P(Constraints4, DdlGrammarRoundTripTest,
                         ::testing::ValuesIn(Cases({GrammarPart::Constraints}, 18)), CaseName);
INSTANTIATE_TEST_SUITE_P(Identity, DdlGrammarRoundTripTest,
                         ::testing::ValuesIn(Cases({GrammarPart::Identity}, 0, 6)), CaseName);
INSTANTIATE_TEST_SUITE_P(Identity2, DdlGrammarRoundTripTest,
                         ::testing::ValuesIn(Cases({GrammarPart::Identity}, 6)), CaseName);
INSTANTIATE_TEST_SUITE_P(Objects, DdlGrammarRoundTripTest,
                         ::testing::ValuesIn(Cases({GrammarPart::Indexes, GrammarPart::Views})),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Objects2, DdlGrammarRoundTripTest,
                         ::testing::ValuesIn(Cases({GrammarPart::Sequences, GrammarPart::Synonyms,
                                                    GrammarPart::Snapshots})),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Storage, DdlGrammarRoundTripTest,
                         ::testing::ValuesIn(Cases({GrammarPart::Storage}, 0, 2)), CaseName);
INSTANTIATE_TEST_SUITE_P(Storage2, DdlGrammarRoundTripTest,
                         ::testing::ValuesIn(Cases({GrammarPart::Storage}, 2, 4)), CaseName);
INSTANTIATE_TEST_SUITE_P(Storage3, DdlGrammarRoundTripTest,
                         ::testing::ValuesIn(Cases({GrammarPart::Storage}, 4, 6)), CaseName);
INSTANTIATE_TEST_SUITE_P(Storage4, DdlGrammarRoundTripTest,
                         ::testing::ValuesIn(Cases({GrammarPart::Storage}, 6, 8)), CaseName);
INSTANTIATE_TEST_SUITE_P(Storage5, DdlGrammarRoundTripTest,
                         ::testing::ValuesIn(Cases({GrammarPart::Storage}, 8, 10)), CaseName);
INSTANTIATE_TEST_SUITE_P(Storage6, DdlGrammarRoundTripTest,
                         ::testing::ValuesIn(Cases({GrammarPart::Storage}, 10)), CaseName);
INSTANTIATE_TEST_SUITE_P(Types, DdlGrammarRoundTripTest,
                         ::testing::ValuesIn(Cases({GrammarPart::Types}, 0, 4)), CaseName);
INSTANTIATE_TEST_SUITE_P(Types2, DdlGrammarRoundTripTest,
                         ::testing::ValuesIn(Cases({GrammarPart::Types}, 4)), CaseName);
INSTANTIATE_TEST_SUITE_P(Triggers, DdlGrammarRoundTripTest,
                         ::testing::ValuesIn(Cases({GrammarPart::Triggers})), CaseName);
INSTANTIATE_TEST_SUITE_P(Names, DdlGrammarRoundTripTest,
                         ::testing::ValuesIn(Cases({GrammarPart::Names})), CaseName);

} // namespace
