// The round trip of a schema: its script generated, run into an empty schema (of another account,
// or of a fresh database), its rows carried by the INSERT export, and both sides' dictionaries and
// rows compared. Shared by the hand-written schemas' and the grammar's tests. Test thread only.
#pragma once

#include "ddl_fixture.h"
#include "document/grid_statements.h"
#include "support/profile_sandbox.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Where a copy goes: the source's owner in a fresh database with the default options, or another
// account of the source's database with names written without their owner (OBJECT_NAME_FORMAT 0).
enum class CopyWay { SameUser, OtherUser };

class DdlRoundTripTest : public DdlTest {
protected:
    // Qt's start, once per process, is paid here rather than by whichever test runs first.
    static void SetUpTestSuite();
    void SetUp() override {}
    void TearDown() override;

    // demo: the source is the demo schema and the copy goes to SCOTT; otherwise the source is
    // SCOTT and the copy goes to the operating-system user's external account.
    void StartDatabase(bool demo);
    // Empty user and password: the external account.
    void LogIn(const char16_t* user, const char16_t* password);
    std::u16string User();

    // What the result pane of a document shows after text ran through its statement loop.
    static std::string RunInDocument(const std::u16string& text);
    // The error blocks a script run through a document showed, each with the text before it.
    std::string RunScript(const std::u16string& script);

    // The schema of the session generated object by object, run into the copy's empty schema,
    // compared there and generated again.
    void RoundTrip(const char16_t* copyUser, const char16_t* copyPassword);

    // SCOTT's schema made by the script, then carried as CarrySchema carries it.
    std::string GetSourceRoundTrip(const char* schema, const std::vector<std::u16string>& tables);
    // SCOTT's schema generated through get_source in a document, logged in as the program logs
    // in with its default options, run into a fresh database the way says, its tables' rows
    // carried by the INSERT export, under other date and timestamp formats than the program's;
    // the dictionaries and every byte of the rows then read the same. The source's rows, for a
    // test's own checks.
    std::string CarrySchema(const std::vector<std::u16string>& tables, CopyWay way);

private:
    std::u16string SchemaScript();
    std::map<std::u16string, std::string> Dictionary();
    std::u16string GetSourceOutput(const std::u16string& lines);
    void LogInAsProgram(const char16_t* user, const char16_t* password, const char16_t* tns);
    void CopyDatabase(const char* user, const char* tns);
    std::map<std::u16string, std::string> OwnerDictionary(const std::string& owner);
    std::string OwnerRows(const std::string& owner, const std::vector<std::u16string>& tables);
    std::string SortedRows(const std::u16string& sql, const std::string& owner);
    // The INSERT export of the owner's tables; bare: names without their owner.
    std::u16string ExportRows(const char* owner, const std::vector<std::u16string>& tables,
                              bool bare);
    // The result grid's statements of every row of the tables, as a user makes them from
    // "select rowid, t.* from table t" (INSERT) and "select * from table" (UPDATE, of the tables
    // with a key), names without their owner.
    std::u16string GridStatements(const std::vector<std::u16string>& tables, GridStatementKind kind);

    int m_ignoreErrors = 0;
    // The copy's types were made without the source's identifiers.
    bool m_newTypeOids = false;
    // The program's options live in a settings store of the test's own; the layer's date format
    // that its login sets is put back afterwards.
    std::unique_ptr<ProfileSandbox> m_sandbox;
    std::string m_layerDateFormat;
};
