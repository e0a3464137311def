// The dictionary completion lists of the SQL tokenizer against ocilite: keywords alone, the
// objects, public synonyms and columns merged in key order, the object-type filter, comments,
// a cancelled build, and builds that run while other threads read the lists or build too.
#include "access_fixture.h"

#include "oracle/oci_session.h"
#include "oracle/sql_str_token.h"
#include "platform/base/utf8.h"
#include "settings/option_data.h"
#include "support/u16.h"

#include <atomic>
#include <fstream>
#include <thread>

namespace {

// Flattens each candidate to "text|type", or "text|type|comment" when a comment is given, so a
// whole list compares against one literal. A null comment drops the last part, while an empty one
// still leaves its bar, as in "orders|KEYWORD|".
struct Recorder : CompletionListSink {
    BOOL show_comment = -1;
    std::vector<std::u16string> rows;
    // Clearing here lets one recorder take list after list, as the reader thread does, without
    // rows piling up.
    void Reset(BOOL show) override
    {
        show_comment = show;
        rows.clear();
    }
    void AddCandidate(const WCHAR* text, const WCHAR* type, const WCHAR* comment) override
    {
        std::u16string row = std::u16string(text) + u"|" + type;
        if (comment)
            row += u"|" + std::u16string(comment);
        rows.push_back(row);
    }
};

using ListRows = std::vector<std::u16string>;

class CompletionListsTest : public AccessTest {
protected:
    // The keyword orders has the same spelling as the table on purpose: the tests below need a
    // keyword and an object whose keys are equal.
    void SetUp() override
    {
        AccessTest::SetUp();
        exec(u"create table orders (id number, amount number(8,2))");
        exec(u"comment on table orders is 'the orders'");
        exec(u"create view orders_v as select id from orders");
        exec(u"create sequence order_seq");
        admin_run("create public synonym pubs for orders");
        std::string path = db->home() + "/keywords.txt";
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // initDefaultKeyword opens it.
        std::ofstream(path) << "select\nfrom\norders\ndual,2\n";
        token.initSqlToken();
        ASSERT_EQ(token.initDefaultKeyword(utf8_to_u16(path).c_str()), 0);
    }
    void TearDown() override
    {
        // The option is global and would otherwise add comments to the rows of later tests.
        g_option.DISP_COMMENT_ON_CODE_ASSIST = 0;
        AccessTest::TearDown();
    }
    int build(int objects, int columns, int synonyms, std::vector<const WCHAR*> types = {})
    {
        // An empty list of types means no filter: the test of key order passes none and gets a
        // sequence, a table and a view.
        return token.initKeywordForCompletion(session, u"SCOTT", msg, objects, columns, synonyms,
                                              types.data(), static_cast<int>(types.size()));
    }
    ListRows list(const WCHAR* prefix)
    {
        Recorder r;
        token.fillCompletionList(r, prefix);
        return r.rows;
    }

    CSQLStrToken token;
};

TEST_F(CompletionListsTest, WithAllFlagsOffOnlyTheKeywordsAreOffered)
{
    ASSERT_EQ(build(0, 0, 0), 0) << to_utf8(msg);
    EXPECT_EQ(to_utf8(msg), "4 words");
    EXPECT_EQ(list(u"ord"), (ListRows{u"orders|KEYWORD"}));
}

TEST_F(CompletionListsTest, DictionaryWordsJoinTheKeywordsInKeyOrder)
{
    ASSERT_EQ(build(1, 1, 1), 0) << to_utf8(msg);
    // The order is that of lower-case keys: '_' (0x5F) sorts before 's' (0x73), so ORDER_SEQ
    // leads. By upper-case keys, 'S' (0x53) would come first and ORDER_SEQ would be last.
    EXPECT_EQ(list(u"ord"),
              (ListRows{u"ORDER_SEQ|SEQUENCE", u"orders|KEYWORD", u"ORDERS|TABLE", u"ORDERS_V|VIEW"}))
        << "a keyword precedes the object of the same name";
    EXPECT_EQ(list(u"AM"), (ListRows{u"AMOUNT|NUMBER"}));
    EXPECT_EQ(list(u"pub"), (ListRows{u"PUBS|PUBLIC SYNONYM"}));
    EXPECT_EQ(list(u"dbms_ou"), (ListRows{u"DBMS_OUTPUT|PUBLIC SYNONYM"}));
    // 4 keywords, 3 objects, the synonyms PUBS, PLAN_TABLE and those of the ten supplied
    // packages, ID and AMOUNT.
    EXPECT_EQ(to_utf8(msg), "21 words");

    WCHAR out[64];
    // The completion follows the case of the typed prefix, although the list shows the view as
    // ORDERS_V.
    EXPECT_EQ(token.completeKeyword(u"orders_", -1, out, 64, 0), 0);
    EXPECT_EQ(std::u16string(out), u"orders_v");

    // A rebuild replaces the words of the last one.
    ASSERT_EQ(build(1, 0, 0, {u"VIEW"}), 0);
    EXPECT_EQ(list(u"ord"), (ListRows{u"orders|KEYWORD", u"ORDERS_V|VIEW"}));
}

TEST_F(CompletionListsTest, ObjectTypesFilterTheObjects)
{
    ASSERT_EQ(build(1, 0, 0, {u"TABLE", u"SEQUENCE", u"VIEW"}), 0) << to_utf8(msg);
    EXPECT_EQ(list(u"ord").size(), 4u);
    ASSERT_EQ(build(1, 0, 0, {u"SEQUENCE"}), 0) << to_utf8(msg);
    // The filter applies to objects alone, so the keyword stays although KEYWORD is not among the
    // types.
    EXPECT_EQ(list(u"ord"), (ListRows{u"ORDER_SEQ|SEQUENCE", u"orders|KEYWORD"}));
}

TEST_F(CompletionListsTest, TableCommentsShowWhenTheOptionIsOn)
{
    g_option.DISP_COMMENT_ON_CODE_ASSIST = 1;
    ASSERT_EQ(build(1, 0, 0, {u"TABLE"}), 0) << to_utf8(msg);
    // With the option on, a keyword carries an empty comment instead of a null one, hence its
    // trailing bar.
    EXPECT_EQ(list(u"ORDERS"), (ListRows{u"orders|KEYWORD|", u"ORDERS|TABLE|the orders"}));
}

TEST_F(CompletionListsTest, CancelledBuildKeepsOfferingTheKeywords)
{
    // A full build comes first, so the cancelled one has dictionary words to drop: afterwards even
    // the words of the good build are gone.
    ASSERT_EQ(build(1, 1, 1), 0);
    session->cancel_cb = [](int) { return 1; };
    EXPECT_EQ(build(1, 1, 1), ORARC_CANCELLED) << to_utf8(msg);
    session->cancel_cb = nullptr;
    EXPECT_EQ(list(u"ord"), (ListRows{u"orders|KEYWORD"}));

    oci_ora_logout(session, nullptr);
    // build() reads this member at each call, so the next build runs without a session.
    session = nullptr;
    EXPECT_NE(build(1, 0, 0), 0) << "no session";
    EXPECT_EQ(list(u"ord"), (ListRows{u"orders|KEYWORD"}));
}

TEST_F(CompletionListsTest, BuildsRunWhileOtherThreadsReadOrBuild)
{
    // Each building thread has its own session and message buffer; the token is what they share.
    oci_session* second = login();
    ASSERT_NE(second, nullptr) << to_utf8(msg);
    std::atomic<bool> done{false};
    std::thread reader([&] {
        Recorder r;
        WCHAR out[64];
        while (!done) {
            token.fillCompletionList(r, u"ord");
            token.completeKeyword(u"or", -1, out, 64, 0);
            // A read may fall between builds or after a stopped one, so the number of rows is not
            // checked here, just that each row fits the prefix.
            for (const auto& row : r.rows)
                EXPECT_EQ(row.substr(0, 3) == u"ORD" || row.substr(0, 3) == u"ord", true);
        }
    });
    int other = -1;
    WCHAR other_msg[OCI_MSG_LEN] = {};
    std::thread builder([&] {
        other = token.initKeywordForCompletion(second, u"SCOTT", other_msg, 1, 1, 1, nullptr, 0);
    });
    bool any_whole = false;
    // build() stands left of || so that all three rounds run; the other way round, the first
    // success would skip the rest.
    for (int i = 0; i < 3; ++i)
        any_whole = build(1, 1, 1) == 0 || any_whole;
    // The builder is joined before done is set, which keeps the reader running through both
    // builders' work, and before its session is logged out.
    builder.join();
    done = true;
    reader.join();
    oci_ora_logout(second, nullptr);
    // The last build to take its turn is never stopped; a stopped one reports it.
    EXPECT_TRUE(any_whole || other == 0) << other;
    EXPECT_EQ(list(u"ord").size(), 4u);
}

} // namespace
