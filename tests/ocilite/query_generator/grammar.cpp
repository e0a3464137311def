// The grammar of the query generator: random rows, expressions of each type in every clause,
// and the statement shapes of each check. What Oracle would refuse for the rows (division by
// zero, text that is no number, a day past the month's end) is never made.
#include "query_generator/grammar.h"

#include <cctype>

namespace querygen {

namespace {

// The six literals are distinct and carry their own quotes. make_partitioned_table needs both: a
// literal goes to at most one LIST partition, and a search for 'a' with its quotes does not hit
// 'ab'.
const std::vector<std::string> kTextLiterals = {"'a'", "'B'", "'ab'", "'x y'", "'Zz'", "'b'"};
// Each entry has to convert to a number, because the S columns are filled from this list and
// TO_NUMBER is applied to them. The spellings differ between text and number: '10' sorts below '3'
// as text but above it as a number, and '02' equals 2 just as a number.
const std::vector<std::string> kNumericText = {"'1'", "'02'", "'3'", "'10'", "'-4'", "'2.5'"};
// The blanks belong to the operators, so that they can be streamed between two operands, or before
// ANY, SOME and ALL, without gluing words together.
const std::vector<std::string> kComparisons = {" = ", " <> ", " < ", " <= ", " > ", " >= ", " != "};
const std::vector<std::string> kEndings = {"", " ASC", " DESC", " NULLS FIRST", " NULLS LAST",
                                           " DESC NULLS LAST", " ASC NULLS FIRST"};

// Month and day are padded to two digits, so two of these literals compare as text in the same
// order as their dates; make_partitioned_table sorts key values into partitions that way. Callers
// pass a month and day that exist: the value is not checked here, and Oracle refuses a day that is
// not in the calendar.
std::string date_literal(int month, int day)
{
    char buf[32];
    snprintf(buf, sizeof buf, "DATE '2024-%02d-%02d'", month, day);
    return buf;
}

// How many of the aggregates take WITHIN GROUP.
int n_ordered(const std::vector<Node>& aggs)
{
    // Each aggregate is rendered and searched, and the bool adds 0 or 1, so one aggregate counts
    // once however its text repeats the words.
    int n = 0;
    for (const Node& a : aggs)
        n += a.render().find("WITHIN GROUP") != std::string::npos;
    return n;
}

} // namespace

// Writes the table for either database. SQLite gets just the columns marked common, so G1 there
// has no X and no D; a query for both sides must therefore keep to common columns, which common_
// enforces while it is built.
std::string Table::create_sql(bool oracle) const
{
    std::string s = "CREATE TABLE " + name + " (";
    bool first = true;
    for (const Column& c : columns) {
        if (!oracle && !c.common)
            continue;
        s += (first ? "" : ", ") + c.name + " ";
        first = false;
        // A declared type replaces the default one in Oracle alone. A common column with a
        // declared type still becomes INTEGER, TEXT or DATE in SQLite.
        if (oracle && !c.declared.empty())
            s += c.declared;
        else if (c.ty == Ty::Num)
            s += oracle ? "NUMBER" : "INTEGER";
        else if (c.ty == Ty::Text)
            s += oracle ? "VARCHAR2(12)" : "TEXT";
        else
            s += "DATE";
    }
    return s + ")" + (oracle && !partitioning.empty() ? " " + partitioning : "");
}

// Gives one INSERT per row. The values are already SQL text (literals, NULL or a TO_DATE call) and
// are pasted as they stand. A row must hold one value per column, in the order of columns, the
// Oracle-only ones included.
std::vector<std::string> Table::insert_sql(bool oracle) const
{
    std::vector<std::string> out;
    for (const auto& row : rows) {
        std::string names, values;
        for (size_t i = 0; i < columns.size(); ++i) {
            // Skips the same columns as create_sql. The index still counts them, so row[i] stays
            // beside columns[i]; pushing a shorter row for SQLite would shift the values.
            if (!oracle && !columns[i].common)
                continue;
            names += (names.empty() ? "" : ", ") + columns[i].name;
            values += (values.empty() ? "" : ", ") + row[i];
        }
        out.push_back("INSERT INTO " + name + " (" + names + ") VALUES (" + values + ")");
    }
    return out;
}

Grammar::Grammar(uint64_t seed, const GrammarSwitches& switches) : rng_(seed), sw_(switches) {}

// Fills tables_ and hands back copies of all tables for the caller to create. It has to run before
// a case is made, since from_clause reads tables_[0] and tables_[1]. The partitioned and the CHAR
// tables stay in lists of their own, so the ordinary FROM clauses and subqueries, which draw from
// tables_, do not read them.
std::vector<Table> Grammar::make_tables()
{
    // The flag after the type marks a column both databases have. Names matter here: S is filled
    // with numeric text and converted by name, D is known by name as a date whose day is at most
    // 28, and ID stands in both tables for the joins.
    tables_ = {
        {"G1",
         {{"ID", Ty::Num, true}, {"N", Ty::Num, true}, {"M", Ty::Num, true}, {"X", Ty::Num, false},
          {"S", Ty::Text, true}, {"T", Ty::Text, true}, {"D", Ty::Date, false}},
         {},
         {}},
        {"G2", {{"ID", Ty::Num, true}, {"K", Ty::Num, true}, {"T", Ty::Text, true}, {"D", Ty::Date, false}}, {}, {}},
    };
    // Before the rows are made, so that each row gets a value for the added columns too.
    if (sw_.column_types)
        add_typed_columns();
    const std::vector<std::string> decimals = {"1.25", "-0.5", "3", "0", "2.75", "-10.1"};
    for (Table& t : tables_) {
        // From 4 to 12 rows, so a table is not empty, while the queries over it may still select
        // nothing.
        int rows = 4 + pick(9);
        for (int r = 0; r < rows; ++r) {
            std::vector<std::string> row;
            for (const Column& c : t.columns) {
                // A NULL can fall in any column, ID too. With ID values also repeating, ID is no
                // key: a join on it can multiply rows, and a NULL matches nothing.
                if (chance(18)) {
                    row.push_back("NULL");
                } else if (!c.declared.empty()) {
                    row.push_back(typed_value(c));
                } else if (c.ty == Ty::Num) {
                    // Whole numbers run from -2 to 6, a narrow range that makes equal values and
                    // ties common. Fractions go to X alone, which SQLite does not have.
                    row.push_back(c.name == "X" ? one_of(decimals) : std::to_string(pick(9) - 2));
                } else if (c.ty == Ty::Text) {
                    // The column's name decides. Putting any other text into S would make
                    // TO_NUMBER(S) fail with ORA-01722 in the queries that convert it.
                    row.push_back(c.name == "S" ? one_of(kNumericText) : one_of(kTextLiterals));
                } else if (chance(25)) {
                    // A quarter of the dates carry a time, at half past some hour, so that TRUNC
                    // changes them and they differ from the date literal of the same day. Days
                    // stop at 28 here and below, so a month can be added to a stored D without
                    // leaving the calendar.
                    char buf[96];
                    snprintf(buf, sizeof buf, "TO_DATE('2024-%02d-%02d %02d:30', 'YYYY-MM-DD HH24:MI')",
                             1 + pick(3), 1 + pick(28), pick(24));
                    row.push_back(buf);
                } else {
                    row.push_back(date_literal(1 + pick(3), 1 + pick(28)));
                }
            }
            t.rows.push_back(row);
        }
    }
    // After the rows are filled, because GP is a copy of the first table with its rows.
    if (sw_.partition_extended_names)
        make_partitioned_table();
    if (sw_.blank_padded_comparisons)
        make_char_table();
    std::vector<Table> all = tables_;
    all.insert(all.end(), partitioned_.begin(), partitioned_.end());
    all.insert(all.end(), char_tables_.begin(), char_tables_.end());
    return all;
}

// GP holds the first table's rows, partitioned by one of four keys: RANGE over N, over D or
// over (N, M), or LIST over T; the last partition of each takes what the others leave.
void Grammar::make_partitioned_table()
{
    // The lists are cleared first, so a second call does not mix partitions of two layouts.
    // key_partitions_ holds name and condition in the order of the partitions; key_values_[i] is a
    // key that falls in partition key_value_partition_[i], so those two lists must grow together.
    Table t = tables_[0];
    t.name = "GP";
    key_partitions_.clear();
    key_values_.clear();
    key_value_partition_.clear();
    std::string parts;
    // Names the partitions GP1, GP2 and so on, and records bound and condition in one step. The
    // condition must be true for exactly the rows Oracle places under the bound, NULL keys
    // included, since the rows of the named partition are compared with the rows the condition
    // keeps.
    auto add = [&](const std::string& bound, const std::string& condition) {
        const std::string name = "GP" + std::to_string(key_partitions_.size() + 1);
        parts += (parts.empty() ? "" : ", ") + ("PARTITION " + name + " VALUES " + bound);
        key_partitions_.push_back({name, condition});
    };
    switch (pick(4)) {
    case 0:
    case 1: {
        // RANGE over N or D: bounds ascending, then MAXVALUE, which NULL keys go to.
        const bool dates = pick(2) == 1;
        const std::string key = dates ? "D" : "N";
        std::vector<std::string> bounds;
        // The bounds must rise strictly or Oracle refuses the table. Numbers start between -2 and
        // 0 and grow by 1 to 3 each time; dates take the month 1 + i, so they rise whatever the
        // day is.
        for (int i = 0, n = 1 + pick(3), at = -2 + pick(3); i < n; ++i, at += 1 + pick(3))
            bounds.push_back(dates ? date_literal(1 + i, 1 + pick(28)) : std::to_string(at));
        // With the bounds -1 and 2 this gives GP1 with N < -1, GP2 with N >= -1 AND N < 2, and GP3
        // with the rest. A NULL key makes the first two conditions NULL, so its row is left to the
        // last partition.
        t.partitioning = "PARTITION BY RANGE (" + key + ") (";
        for (size_t i = 0; i < bounds.size(); ++i)
            add("LESS THAN (" + bounds[i] + ")",
                (i ? key + " >= " + bounds[i - 1] + " AND " : "") + key + " < " + bounds[i]);
        // NULL has to be named, because N >= 2 is not true for it although the row is stored here.
        // The parentheses keep the OR together when another condition is joined with AND.
        add("LESS THAN (MAXVALUE)", "(" + key + " >= " + bounds.back() + " OR " + key + " IS NULL)");
        // Six sample keys for PARTITION FOR, each with the partition it falls in. Numbers run from
        // -3 to 8, so they can lie below the first bound and above the last.
        for (int v = 0; v < 6; ++v) {
            const std::string value = dates ? date_literal(1 + pick(3), 1 + pick(28)) : std::to_string(pick(12) - 3);
            size_t at = 0;
            // The literals of one kind order as their values: numbers by value, dates as text.
            auto below = [&](const std::string& bound) {
                return dates ? value < bound : std::stoi(value) < std::stoi(bound);
            };
            // Stops at the first bound the value is below, and at bounds.size(), the MAXVALUE
            // partition, if there is none. LESS THAN is strict: with the bounds -1 and 2, the
            // value 2 is below neither and gets index 2, which is GP3.
            while (at < bounds.size() && !below(bounds[at]))
                ++at;
            key_values_.push_back(value);
            key_value_partition_.push_back(static_cast<int>(at));
        }
        break;
    }
    // This layout records no sample keys, so key_values_ stays empty and partition_name_case names
    // its partitions by name alone.
    case 2: {
        // RANGE over (N, M): a row is below a bound by N, then by M; NULL is above every value.
        std::vector<std::pair<int, int>> bounds;
        // Pairs are compared by first, then second number, and each must exceed the one before. If
        // {0, 3} is followed by {0, 1}, the first number is raised by 1 or 2, giving {1, 1} or {2,
        // 1}. Half of the time it is raised anyway.
        for (int i = 0, n = 1 + pick(3), a = -2 + pick(3); i < n; ++i) {
            bounds.push_back({a, pick(7) - 2});
            if (chance(50) || (i > 0 && bounds[i] <= bounds[i - 1]))
                bounds[i].first = a += 1 + pick(2);
        }
        // The CASE turns an unknown comparison into 0, that is, not below. For the bound (2, 3), a
        // row with N = 2 and M NULL gives NULL in the WHEN and so 0, which fits NULL being above
        // every value. A bare condition negated with NOT would lose such rows from all partitions.
        auto below = [](const std::pair<int, int>& b) {
            return "CASE WHEN N < " + std::to_string(b.first) + " OR N = " + std::to_string(b.first) + " AND M < " +
                   std::to_string(b.second) + " THEN 1 ELSE 0 END";
        };
        // A partition holds the rows below its own bound and not below the one before it; the
        // first needs just the former, and the last just the latter.
        t.partitioning = "PARTITION BY RANGE (N, M) (";
        for (size_t i = 0; i < bounds.size(); ++i)
            add("LESS THAN (" + std::to_string(bounds[i].first) + ", " + std::to_string(bounds[i].second) + ")",
                below(bounds[i]) + " = 1" + (i ? " AND " + below(bounds[i - 1]) + " = 0" : ""));
        add("LESS THAN (MAXVALUE, MAXVALUE)", below(bounds.back()) + " = 0");
        break;
    }
    default: {
        // LIST over T: each text in one partition or left to DEFAULT, NULL listed or not.
        const int lists = 1 + pick(3);
        // Each text goes to one list at random, or to none about 30 times in 100, and is then left
        // to DEFAULT. A list may stay empty; it is passed over below, as a partition needs at
        // least one value.
        std::vector<std::vector<std::string>> values(static_cast<size_t>(lists));
        for (const std::string& text : kTextLiterals)
            if (!chance(30))
                values[static_cast<size_t>(pick(lists))].push_back(text);
        if (chance(30))
            values[static_cast<size_t>(pick(lists))].push_back("NULL");
        t.partitioning = "PARTITION BY LIST (T) (";
        // Collects the texts of all listed partitions, without NULL, for the condition of the
        // DEFAULT partition.
        std::string listed;
        bool null_listed = false;
        for (const auto& list : values) {
            if (list.empty())
                continue;
            // NULL may stand in the bound but is kept out of texts: T IN ('a', NULL) is not true
            // for a NULL row, and T NOT IN (..., NULL) is true for no row at all.
            std::string bound, texts;
            bool has_null = false;
            for (const std::string& v : list) {
                bound += (bound.empty() ? "" : ", ") + v;
                if (v == "NULL")
                    has_null = true;
                else
                    texts += (texts.empty() ? "" : ", ") + v;
            }
            null_listed = null_listed || has_null;
            // The comma is added just when both sides hold something, so a partition that lists
            // NULL alone leaves the text as it was.
            listed += (listed.empty() || texts.empty() ? "" : ", ") + texts;
            // For the list 'a', NULL the bound is ('a', NULL) and the condition becomes (T IN
            // ('a') OR T IS NULL).
            std::string condition = texts.empty() ? "" : "T IN (" + texts + ")";
            if (has_null)
                condition = texts.empty() ? "T IS NULL" : "(" + condition + " OR T IS NULL)";
            add("(" + bound + ")", condition);
        }
        // NOT IN gives NULL for a NULL T, so the NULL rows are added back when no partition lists
        // NULL. When no text was listed at all, every known text belongs here.
        std::string rest = listed.empty() ? "T IS NOT NULL" : "T NOT IN (" + listed + ")";
        if (!null_listed)
            rest = "(" + rest + " OR T IS NULL)";
        add("(DEFAULT)", rest);
        // One text the rows may hold, and 'q', which is in no list and so belongs to DEFAULT. The
        // search starts from the last partition as the answer and leaves its condition out,
        // because that one names the texts it does not hold.
        for (const std::string& value : {one_of(kTextLiterals), std::string("'q'")}) {
            int at = static_cast<int>(key_partitions_.size()) - 1;
            for (int p = 0; p + 1 < static_cast<int>(key_partitions_.size()); ++p)
                if (key_partitions_[static_cast<size_t>(p)].condition.find(value) != std::string::npos)
                    at = p;
            key_values_.push_back(value);
            key_value_partition_.push_back(at);
        }
        break;
    }
    }
    // Assigned, not appended, so one partitioned table exists at a time and partitioned_[0] is it.
    t.partitioning += parts + ")";
    partitioned_ = {t};
}

// The number grows over the whole case and next_case sets it back to 0. As no two blocks of a
// statement get the same alias by drawing one, a column of an enclosing block is not captured by
// an inner table.
std::string Grammar::alias()
{
    return "Q" + std::to_string(++aliases_);
}

// Dates are left out while a query for both databases is made; there the types are numbers and
// text, about 60 to 40. Otherwise numbers are half of the draws.
Ty Grammar::any_type()
{
    if (common_)
        return chance(60) ? Ty::Num : Ty::Text;
    static const Ty kTypes[] = {Ty::Num, Ty::Num, Ty::Text, Ty::Date};
    return kTypes[pick(4)];
}

// Whole numbers run from -3 to 6, so they overlap the stored values and reach a little past them.
// Fractions are left out of the shared dialect. The node is not marked as holding a column, which
// order_item and the GROUP BY keys depend on.
Node Grammar::literal(Ty ty)
{
    switch (ty) {
    case Ty::Num:
        if (!common_ && chance(15))
            return leaf(ty, one_of(std::vector<std::string>{"2.5", "0.5", "-1.5", "100"}));
        return leaf(ty, std::to_string(pick(10) - 3));
    case Ty::Text: return leaf(ty, one_of(kTextLiterals));
    case Ty::Date: return leaf(ty, date_literal(1 + pick(3), 1 + pick(28)));
    case Ty::Bool: return leaf(ty, chance(50) ? "1 = 1" : "1 = 0");
    case Ty::Clause: break;
    }
    return leaf(ty, "");
}

// A column of the type from this block, or (less often) from an enclosing one; two blocks out
// only where the grammar takes nested correlation.
Node Grammar::column_or_literal(Ty ty, const Scope& s)
{
    std::vector<std::string> found;
    const Scope* scope = &s;
    // Without nested correlation the walk covers the block itself and the one around it. Each step
    // outwards is taken 35 times in 100, and a refusal ends the walk, so a column two blocks out
    // is considered in about 12 cases of 100.
    for (int level = 0; scope && level < (sw_.nested_correlation ? 3 : 2); ++level, scope = scope->outer) {
        if (level > 0 && !chance(35))
            break;
        // Three filters apply together: the type fits, the column exists in both databases if the
        // query is for both, and no timestamp column is taken while plain_dates_ is raised.
        for (const Source& src : scope->sources)
            for (const Column& c : src.columns)
                if (c.ty == ty && (c.common || !common_) && !(c.stamp && plain_dates_))
                    found.push_back(src.alias + "." + c.name);
    }
    // A literal also stands in for a column now and then, so a caller that needs a column must
    // test has_column and not count on getting one.
    if (found.empty() || chance(20))
        return literal(ty);
    Node n = leaf(ty, one_of(found));
    // Tells later steps that this is no constant: order_item would otherwise write 1 in its place,
    // and grouped_select would not take it as a key.
    n.has_column = true;
    return n;
}

// Sends each type to its own maker. Depth is the budget of nesting: the makers pass on less than
// they got and end in a column, a literal or a simple comparison at 0, which is what stops the
// recursion.
Node Grammar::expr(Ty ty, const Scope& s, int depth)
{
    switch (ty) {
    case Ty::Num: return number(s, depth);
    case Ty::Text: return text(s, depth);
    case Ty::Date: return date(s, depth);
    case Ty::Bool: return condition(s, depth);
    case Ty::Clause: break;
    }
    return leaf(ty, "");
}

// Ends in a column or literal when the depth is used up, and 30 times in 100 before that, so the
// expressions vary in size.
Node Grammar::number(const Scope& s, int depth)
{
    if (depth <= 0 || chance(30))
        return column_or_literal(Ty::Num, s);
    const int d = depth - 1;
    if (sw_.implicit_conversion && !common_ && chance(8))
        return converted_number(s, d);
    // Cases 0 to 9 are the ones both databases answer alike; those from 10 on are for Oracle
    // alone. A new shared form has to go below 10 and the count 10 with it. Division is above the
    // line because SQLite divides integers to an integer: 3 / 2 is 1 there and 1.5 in Oracle.
    switch (pick(common_ ? 10 : 22)) {
    case 0: {
        Node kid = column_or_literal(Ty::Num, s);
        Node n(Ty::Num);
        n << "-" << kid;
        // Notes that an operator is outermost here; order_item looks at this when it decides on
        // parentheses.
        n.operator_top = true;
        return n;
    }
    case 1: return op(Ty::Num, number(s, d), " + ", number(s, d));
    case 2: return op(Ty::Num, number(s, d), " - ", number(s, d));
    case 3: return op(Ty::Num, number(s, d), " * ", column_or_literal(Ty::Num, s));
    case 4: return wrap(Ty::Num, "(", number(s, d), ")");
    case 5: return call(Ty::Num, "ABS", {number(s, d)});
    case 6: return call(Ty::Num, "COALESCE", {number(s, d), number(s, d)});
    case 7: return case_expr(Ty::Num, s, d);
    case 8: return call(Ty::Num, "LENGTH", {text(s, d)});
    // A subquery needs two levels left, one for itself and one for what it holds, and is kept out
    // of aggregate arguments; a column or literal takes its place there. text and condition follow
    // the same rule.
    case 9: return depth >= 2 && !in_aggregate_ ? scalar_subquery(Ty::Num, s, d) : column_or_literal(Ty::Num, s);
    // The divisor is one of three literals other than zero, so no row can cause ORA-01476.
    case 10: return op(Ty::Num, number(s, d), " / ", leaf(Ty::Num, one_of(std::vector<std::string>{"2", "4", "-5"})));
    case 11: return call(Ty::Num, one_of(std::vector<std::string>{"ROUND", "TRUNC", "CEIL", "FLOOR", "SIGN"}),
                         {number(s, d)});
    case 12: return call(Ty::Num, "ROUND", {number(s, d), leaf(Ty::Num, "1")});
    case 13: return call(Ty::Num, "MOD", {number(s, d), leaf(Ty::Num, "3")});
    case 14: return call(Ty::Num, one_of(std::vector<std::string>{"NVL", "GREATEST", "LEAST"}), {number(s, d), number(s, d)});
    case 15: return call(Ty::Num, "NVL2", {number(s, d), number(s, d), number(s, d)});
    case 16: return call(Ty::Num, "DECODE", {number(s, d), literal(Ty::Num), number(s, d), number(s, d)});
    case 17: {
        if (!sw_.extract_beside_interval_literals)
            return column_or_literal(Ty::Num, s);
        Node n(Ty::Num);
        n << "EXTRACT(" << one_of(std::vector<std::string>{"YEAR", "MONTH", "DAY"}) << " FROM " << date(s, d) << ")";
        return n;
    }
    case 18: {
        if (!sw_.date_differences_against_numbers)
            return column_or_literal(Ty::Num, s);
        // Timestamps differ by an interval, not a number of days.
        Raised plain(plain_dates_);
        return op(Ty::Num, date(s, d), " - ", date(s, d));
    }
    case 19: return call(Ty::Num, "INSTR", {text(s, d), leaf(Ty::Text, "'a'")});
    case 20: {
        if (chance(30)) {
            // Any text, with the literal that stands for it where it holds no number.
            Node n(Ty::Num);
            const std::string fallback = one_of(std::vector<std::string>{"-1", "'2.5'", "NULL"});
            if (chance(50))
                n << "TO_NUMBER(" << text(s, d) << " DEFAULT " << fallback << " ON CONVERSION ERROR)";
            else
                n << "CAST(" << text(s, d) << " AS NUMBER DEFAULT " << fallback << " ON CONVERSION ERROR)";
            return n;
        }
        // Every stored S is a number's text, so converting it is always valid.
        Node arg = leaf(Ty::Text, "'7'");
        // Looks at the sources of this block alone, not the enclosing ones. With two tables that
        // have an S, the later one is taken; with none, the literal '7' stays.
        for (const Source& src : s.sources)
            for (const Column& c : src.columns)
                if (c.name == "S") {
                    arg = leaf(Ty::Text, src.alias + ".S");
                    arg.has_column = true;
                }
        return call(Ty::Num, "TO_NUMBER", {arg});
    }
    default: return call(Ty::Num, "POWER", {column_or_literal(Ty::Num, s), leaf(Ty::Num, "2")});
    }
}

// Built as number is: a column or literal when the depth is spent, otherwise one of the forms with
// one level less.
Node Grammar::text(const Scope& s, int depth)
{
    if (depth <= 0 || chance(30))
        return column_or_literal(Ty::Text, s);
    const int d = depth - 1;
    // Cases 0 to 6 are shared by both databases. Concatenation lies above them because the two
    // treat NULL differently: 'a' || NULL is 'a' in Oracle and NULL in SQLite.
    switch (pick(common_ ? 7 : 18)) {
    case 0: return call(Ty::Text, chance(50) ? "UPPER" : "LOWER", {text(s, d)});
    case 1: return call(Ty::Text, "SUBSTR", {text(s, d), leaf(Ty::Num, "1"), leaf(Ty::Num, "2")});
    case 2: return call(Ty::Text, "TRIM", {text(s, d)});
    case 3: return call(Ty::Text, "REPLACE", {text(s, d), leaf(Ty::Text, "'a'"), leaf(Ty::Text, "'q'")});
    case 4: return case_expr(Ty::Text, s, d);
    case 5: return call(Ty::Text, "COALESCE", {text(s, d), text(s, d)});
    case 6: return depth >= 2 && !in_aggregate_ ? scalar_subquery(Ty::Text, s, d) : column_or_literal(Ty::Text, s);
    // Two case numbers give concatenation twice the weight of the others. Where the right operand
    // is a number or a date, implicitly records the TO_CHAR that Oracle applies by itself, so the
    // statement can also be written with it.
    case 7:
    case 8:
        if (sw_.numbers_in_concatenations && chance(50))
            return op(Ty::Text, text(s, d), " || ", implicitly("TO_CHAR", number(s, d)));
        if (sw_.implicit_conversion && chance(20))
            return op(Ty::Text, text(s, d), " || ", implicitly("TO_CHAR", date(s, d)));
        return op(Ty::Text, text(s, d), " || ", text(s, d));
    case 9: return call(Ty::Text, "CONCAT", {text(s, d), text(s, d)});
    case 10: return call(Ty::Text, chance(50) ? "LPAD" : "RPAD", {text(s, d), leaf(Ty::Num, "4"), leaf(Ty::Text, "'*'")});
    case 11: return call(Ty::Text, "NVL", {text(s, d), leaf(Ty::Text, "'z'")});
    case 12: return call(Ty::Text, "TO_CHAR", {number(s, d)});
    // The format is given, so the text does not hang on the session's NLS_DATE_FORMAT.
    case 13: return call(Ty::Text, "TO_CHAR", {date(s, d), leaf(Ty::Text, "'YYYY-MM-DD'")});
    case 14: return call(Ty::Text, "DECODE", {text(s, d), literal(Ty::Text), text(s, d), text(s, d)});
    case 15: return call(Ty::Text, "INITCAP", {text(s, d)});
    case 16: return call(Ty::Text, "SUBSTR", {text(s, d), leaf(Ty::Num, "2")});
    default: return call(Ty::Text, "LTRIM", {text(s, d), leaf(Ty::Text, "'a'")});
    }
}

Node Grammar::date(const Scope& s, int depth)
{
    if (depth <= 0 || chance(30))
        return column_or_literal(Ty::Date, s);
    const int d = depth - 1;
    // The last form, a day interval added to an hour interval, is reached by the draw 11 alone, so
    // the smaller count shuts it off.
    switch (pick(sw_.interval_arithmetic ? 12 : 11)) {
    case 0:
        // Hours as a fraction of a day, which a double cannot hold exactly.
        if (sw_.column_types && chance(30))
            return op(Ty::Date, date(s, d), chance(50) ? " + " : " - ",
                      leaf(Ty::Num, std::to_string(1 + pick(23)) + " / 24"));
        return op(Ty::Date, date(s, d), " + ", leaf(Ty::Num, std::to_string(pick(40))));
    case 1: return op(Ty::Date, date(s, d), " - ", column_or_literal(Ty::Num, s));
    case 2: return call(Ty::Date, "TRUNC", {date(s, d)});
    case 3: return call(Ty::Date, "TRUNC", {date(s, d), leaf(Ty::Text, "'MM'")});
    // Moves by -2 to 2 months. Unlike a month interval, ADD_MONTHS settles on the last day of a
    // shorter month and raises no error, so any date may go in.
    case 4: return call(Ty::Date, "ADD_MONTHS", {date(s, d), leaf(Ty::Num, std::to_string(pick(5) - 2))});
    case 5: return call(Ty::Date, "LAST_DAY", {date(s, d)});
    case 6: return call(Ty::Date, "NVL", {date(s, d), literal(Ty::Date)});
    case 7: return case_expr(Ty::Date, s, d);
    case 8: return op(Ty::Date, date(s, d), chance(50) ? " + " : " - ",
                      leaf(Ty::Clause, one_of(std::vector<std::string>{"INTERVAL '2' DAY", "INTERVAL '3' HOUR",
                                                                       "NUMTODSINTERVAL(90, 'MINUTE')"})));
    // A month away from a stored day, which every month has; other dates may be a month's last.
    case 9: {
        Node day = column_or_literal(Ty::Date, s);
        // A column whose name does not end in .D, such as C1 of a derived table, may hold 31
        // January, and a month added to that gives ORA-01839. It gets a day added instead.
        // Literals and D have days up to 28, which every month has.
        const std::string text = day.render();
        if (day.has_column && text.substr(text.size() - 2) != ".D")
            return op(Ty::Date, day, " + ", leaf(Ty::Num, "1"));
        return op(Ty::Date, day, " + ",
                  leaf(Ty::Clause, chance(50) ? "INTERVAL '1' MONTH" : "NUMTOYMINTERVAL(2, 'MONTH')"));
    }
    case 10: return call(Ty::Date, chance(50) ? "GREATEST" : "LEAST", {date(s, d), date(s, d)});
    default:
        return op(Ty::Date, date(s, d), " + ",
                  wrap(Ty::Clause, "(", leaf(Ty::Clause, "INTERVAL '1' DAY + INTERVAL '2' HOUR"), ")"));
    }
}

// Makes a CASE that compares one number with a literal, or one that tests a condition. All results
// have the type asked for, since Oracle refuses mixed ones. The depth is passed on unchanged
// because the callers have already taken one off.
Node Grammar::case_expr(Ty ty, const Scope& s, int depth)
{
    // CASE takes no DATE beside a TIMESTAMP among its results.
    Raised plain(plain_dates_, ty == Ty::Date);
    Node n(ty);
    if (!common_ && chance(30)) {
        n << "CASE " << number(s, depth) << " WHEN " << literal(Ty::Num) << " THEN " << expr(ty, s, depth)
          << " ELSE " << expr(ty, s, depth) << " END";
        return n;
    }
    n << "CASE WHEN " << condition(s, depth) << " THEN " << expr(ty, s, depth);
    // Without ELSE the result is NULL for rows whose condition is false or unknown, which brings
    // NULLs in even where the columns have none.
    if (chance(70))
        n << " ELSE " << expr(ty, s, depth);
    n << " END";
    return n;
}

// Joins comparisons with AND, OR and NOT, and can put in a subquery when at least two levels are
// left and no aggregate is around it. Rows with NULLs make many of these conditions unknown, which
// is the third of the three parts the partition check adds up.
Node Grammar::condition(const Scope& s, int depth)
{
    if (depth <= 0 || chance(35))
        return comparison(s, depth);
    const int d = depth - 1;
    switch (pick(6)) {
    case 0: return op(Ty::Bool, condition(s, d), " AND ", condition(s, d));
    case 1: return op(Ty::Bool, condition(s, d), " OR ", condition(s, d));
    case 2: return wrap(Ty::Bool, "NOT (", condition(s, d), ")");
    case 3: return wrap(Ty::Bool, "(", condition(s, d), ")");
    case 4: return depth >= 2 && !in_aggregate_ ? subquery_condition(s, d) : comparison(s, d);
    default: return comparison(s, d);
    }
}

// Both sides are drawn with the same type, so no conversion happens here unless
// converted_comparison takes over. The depth is held at 0 or more for callers that come with none
// left.
Node Grammar::comparison(const Scope& s, int depth)
{
    const int d = depth > 0 ? depth - 1 : 0;
    Ty ty = any_type();
    Node n(Ty::Bool);
    if (sw_.implicit_conversion && !common_ && chance(10))
        return converted_comparison(s, d);
    // LIKE is the sixth form and is left out of the shared dialect: SQLite's LIKE ignores the case
    // of ASCII letters by default, so 'B' LIKE 'b' is true there and false in Oracle.
    switch (pick(common_ ? 5 : 6)) {
    case 0:
    case 1: n << expr(ty, s, d) << one_of(kComparisons) << expr(ty, s, d); break;
    case 2: n << expr(ty, s, d) << (chance(50) ? " IS NULL" : " IS NOT NULL"); break;
    // The two bounds are not put in order. BETWEEN 5 AND 1 is valid and true for no value, while
    // NOT BETWEEN 5 AND 1 is true for every known one.
    case 3: n << expr(ty, s, d) << (chance(70) ? " BETWEEN " : " NOT BETWEEN ") << literal(ty) << " AND " << literal(ty); break;
    case 4: {
        n << expr(ty, s, d) << (chance(70) ? " IN (" : " NOT IN (") << literal(ty);
        // The list has two to four entries, the first of them a real literal. A NULL among the
        // others makes NOT IN true for no row: 3 NOT IN (1, NULL) is unknown.
        int more = 1 + pick(3);
        for (int i = 0; i < more; ++i)
            n << ", " << (chance(10) ? leaf(ty, "NULL") : literal(ty));
        n << ")";
        break;
    }
    default:
        n << text(s, d) << (chance(70) ? " LIKE " : " NOT LIKE ");
        // The escaped patterns look for the wildcards themselves: '%!%%' with ESCAPE '!' finds a
        // text with a percent sign anywhere, and 'a!_%' one that begins with a and an underscore.
        // The last one names an escape character it does not use.
        if (sw_.like_escape && !common_ && chance(30))
            n << one_of(std::vector<std::string>{"'%!%%' ESCAPE '!'", "'a!_%' ESCAPE '!'", "'%!!_' ESCAPE '!'",
                                                 "'x\\%' ESCAPE '\\'", "'_%' ESCAPE '!'"});
        else
            n << one_of(std::vector<std::string>{"'a%'", "'%b'", "'_'", "'%'", "'x%y'", "'%z%'"});
        break;
    }
    return n;
}

// Tests this block against a query of one table: EXISTS, a quantified comparison or IN. The inner
// scope points at s, so the WHERE and the selected expression may read columns of the enclosing
// block; s must stay alive while the inner scope is in use.
Node Grammar::subquery_condition(const Scope& s, int depth)
{
    Scope inner{{}, &s};
    const Table& t = one_of(tables_);
    Source src{alias(), {}};
    for (const Column& c : t.columns)
        src.columns.push_back(c);
    inner.sources.push_back(src);
    Node n(Ty::Bool);
    Node where(Ty::Clause);
    where.optional = true;
    if (chance(80))
        where << " WHERE " << condition(inner, depth);
    if (chance(50)) {
        n << (chance(70) ? "EXISTS (SELECT 1 FROM " : "NOT EXISTS (SELECT 1 FROM ") << t.name << " " << src.alias
          << where << ")";
        return n;
    }
    Ty ty = any_type();
    // Kept from the shared dialect, as SQLite has no ANY, SOME or ALL. Over an empty subquery, ALL
    // is true and the other two are false.
    if (sw_.quantified_subqueries && !common_ && chance(40)) {
        n << expr(ty, s, depth) << one_of(kComparisons) << one_of(std::vector<std::string>{"ANY", "SOME", "ALL"})
          << " (SELECT " << expr(ty, inner, depth) << " FROM " << t.name << " " << src.alias << where << ")";
        return n;
    }
    // Both select the same type on the two sides. If the subquery returns a NULL, NOT IN holds for
    // no row.
    n << expr(ty, s, depth) << (chance(70) ? " IN (SELECT " : " NOT IN (SELECT ") << expr(ty, inner, depth)
      << " FROM " << t.name << " " << src.alias << where << ")";
    return n;
}

// Text that converts to a number: S holds only numbers' text.
Node Grammar::numeric_text(const Scope& s, int depth)
{
    // Gathers the S columns of this block, the columns whose text is known to be numeric; T would
    // fail to convert.
    std::vector<std::string> columns;
    for (const Source& src : s.sources)
        for (const Column& c : src.columns)
            if (c.name == "S")
                columns.push_back(src.alias + ".S");
    // The first three draws do not recurse, so at depth 0 just these are open. The S columns, or a
    // literal when the block has none, take two of them.
    switch (pick(depth > 0 ? 5 : 3)) {
    case 0:
    case 1:
        if (!columns.empty()) {
            Node n = leaf(Ty::Text, one_of(columns));
            n.has_column = true;
            return n;
        }
        return leaf(Ty::Text, one_of(kNumericText));
    case 2: return leaf(Ty::Text, one_of(kNumericText));
    case 3: return call(Ty::Text, "TO_CHAR", {number(s, depth - 1)});
    default:
        // text_function takes one from the depth itself, and this case is reached with depth above
        // 0, so the two functions calling each other come to an end.
        if (sw_.text_functions_against_numbers && chance(70))
            return text_function(s, depth);
        return call(Ty::Text, "TRIM", {numeric_text(s, depth - 1)});
    }
}

// A function that gives text, here text that still reads as the number it came from: each
// meets a number as any text does.
Node Grammar::text_function(const Scope& s, int depth)
{
    // Each form hands t back as a readable number. The searches look for 'q', which no number's
    // text contains, the pattern '.+' takes the whole text, and LPAD puts blanks in front, which
    // the conversion to a number ignores.
    Node t = numeric_text(s, depth - 1);
    switch (pick(12)) {
    case 0: return call(Ty::Text, "REPLACE", {t, leaf(Ty::Text, "'q'"), leaf(Ty::Text, "''")});
    case 1: return call(Ty::Text, "REGEXP_REPLACE", {t, leaf(Ty::Text, "'q'"), leaf(Ty::Text, "'r'")});
    case 2: return call(Ty::Text, "REGEXP_SUBSTR", {t, leaf(Ty::Text, "'.+'")});
    case 3: return call(Ty::Text, "TRANSLATE", {t, leaf(Ty::Text, "'q'"), leaf(Ty::Text, "'r'")});
    case 4: return call(Ty::Text, "NULLIF", {t, leaf(Ty::Text, "'q'")});
    case 5: return call(Ty::Text, "CONCAT", {t, leaf(Ty::Text, "''")});
    case 6: return call(Ty::Text, "LPAD", {t, leaf(Ty::Num, "8")});
    case 7: return call(Ty::Text, one_of(std::vector<std::string>{"LTRIM", "RTRIM", "UPPER", "LOWER"}), {t});
    case 8: return call(Ty::Text, one_of(std::vector<std::string>{"NVL", "COALESCE"}), {t, leaf(Ty::Text, "'0'")});
    case 9: return wrap(Ty::Text, "CASE WHEN 1 = 1 THEN ", t, " END");
    case 10: return call(Ty::Text, "DECODE", {leaf(Ty::Num, "1"), leaf(Ty::Num, "1"), t});
    // The text first argument makes the others text: the greatest text of numbers, a number's text.
    default:
        return call(Ty::Text, one_of(std::vector<std::string>{"GREATEST", "LEAST"}),
                    {t, implicitly("TO_CHAR", number(s, depth - 1))});
    }
}

// A date's text in the session's NLS_DATE_FORMAT, whole or without the time it may leave out.
Node Grammar::date_text()
{
    // The session's NLS_DATE_FORMAT has to be year, month, day, then hours, minutes and seconds
    // for this text to convert; a text without the time means midnight. The hour is passed to
    // snprintf in both cases, where the shorter format ignores it.
    char buf[48];
    snprintf(buf, sizeof buf, chance(70) ? "'2024-%02d-%02d %02d:30:00'" : "'2024-%02d-%02d'", 1 + pick(3),
             1 + pick(28), pick(24));
    return leaf(Ty::Text, buf);
}

// A number made of a converted operand: arithmetic and numeric functions over numeric text, the
// arguments that follow the leading one's type, the length of a number's text.
Node Grammar::converted_number(const Scope& s, int depth)
{
    // Every use draws a new numeric text and records the TO_NUMBER Oracle puts around it. The
    // other operand is a real number, which is what makes Oracle convert the text and not the
    // number.
    auto number_of = [&] { return implicitly("TO_NUMBER", numeric_text(s, depth)); };
    switch (pick(7)) {
    case 0: return op(Ty::Num, number_of(), one_of(std::vector<std::string>{" + ", " - ", " * "}), number(s, depth));
    case 1: return op(Ty::Num, number(s, depth), one_of(std::vector<std::string>{" + ", " - "}), number_of());
    case 2: return call(Ty::Num, one_of(std::vector<std::string>{"ABS", "SIGN", "CEIL", "FLOOR"}), {number_of()});
    case 3: return call(Ty::Num, "MOD", {number_of(), leaf(Ty::Num, "3")});
    // The conversion the other way round: LENGTH takes text, so the number is turned into text
    // first, and 2.5 has length 3.
    case 4: return call(Ty::Num, "LENGTH", {implicitly("TO_CHAR", number(s, depth))});
    case 5: return call(Ty::Num, one_of(std::vector<std::string>{"NVL", "GREATEST", "LEAST"}), {number(s, depth), number_of()});
    // DECODE reads its operand as its first search value's type.
    default: return call(Ty::Num, "DECODE", {number_of(), literal(Ty::Num), number(s, depth), number(s, depth)});
    }
}

// Numeric text against numbers, date text against dates, in each kind of comparison.
Node Grammar::converted_comparison(const Scope& s, int depth)
{
    // As in converted_number, each call gives a new text with its TO_NUMBER recorded. The
    // comparison has to be numeric: '10' > 3 is true as numbers, though '10' sorts before '3' as
    // text.
    auto number_of = [&] { return implicitly("TO_NUMBER", numeric_text(s, depth)); };
    Node n(Ty::Bool);
    switch (pick(7)) {
    case 0: n << number_of() << one_of(kComparisons) << number(s, depth); break;
    case 1: n << number(s, depth) << one_of(kComparisons) << number_of(); break;
    case 2:
        n << number_of() << (chance(70) ? " BETWEEN " : " NOT BETWEEN ") << literal(Ty::Num) << " AND "
          << literal(Ty::Num);
        break;
    // Here the text is a bound and the number is tested, so the conversion falls on an operand
    // that is not the leading one.
    case 3:
        n << number(s, depth) << " BETWEEN " << number_of() << " AND " << literal(Ty::Num);
        break;
    case 4: {
        n << number_of() << (chance(70) ? " IN (" : " NOT IN (") << literal(Ty::Num);
        for (int i = 0, more = 1 + pick(3); i < more; ++i)
            n << ", " << literal(Ty::Num);
        n << ")";
        break;
    }
    case 5: {
        // The first entry is a converted text, so the list has at least one; up to two more mix
        // texts and number literals.
        n << number(s, depth) << (chance(70) ? " IN (" : " NOT IN (") << number_of();
        for (int i = 0, more = pick(3); i < more; ++i)
            n << ", " << (chance(50) ? number_of() : literal(Ty::Num));
        n << ")";
        break;
    }
    default:
        // The date side decides the type, so the text is read with the session's date format.
        // Equality gets extra weight beside its share in kComparisons.
        n << date(s, depth) << (chance(80) ? one_of(kComparisons) : " = ") << implicitly("TO_DATE", date_text());
        break;
    }
    return n;
}

// The query is an aggregate with no GROUP BY, so it returns exactly one row whatever its WHERE
// keeps, and ORA-01427 cannot arise. Over no rows COUNT(*) gives 0 and MIN and MAX give NULL.
Node Grammar::scalar_subquery(Ty ty, const Scope& s, int depth)
{
    Scope inner{{}, &s};
    const Table& t = one_of(tables_);
    inner.sources.push_back({alias(), t.columns});
    Node n(ty);
    // The aggregate reads the inner block alone: over outer columns it would be the outer one's.
    Scope own{inner.sources, nullptr};
    if (ty == Ty::Num && chance(40))
        n << "(SELECT COUNT(*)";
    else
        n << "(SELECT " << (chance(50) ? "MAX(" : "MIN(") << expr(ty, own, depth) << ")";
    // The WHERE uses the scope with the outer link, so it can be correlated, unlike the
    // aggregate's argument.
    n << " FROM " << t.name << " " << inner.sources[0].alias << " WHERE " << condition(inner, depth) << ")";
    return n;
}

// Raises in_aggregate_ for as long as the guard lives, so the arguments made below hold no
// subquery. Numbers have four forms in the shared dialect and eight in Oracle's; text and dates
// get MIN or MAX, and text also LISTAGG.
Node Grammar::aggregate(Ty ty, const Scope& s)
{
    Raised scope_guard(in_aggregate_);
    Node n(ty);
    if (ty == Ty::Num) {
        switch (pick(common_ ? 4 : 8)) {
        case 0: n << "COUNT(*)"; return n;
        case 1: return call(ty, "COUNT", {expr(any_type(), s, 2)});
        case 2: return call(ty, "SUM", {number(s, 2)});
        case 3: return call(ty, chance(50) ? "MIN" : "MAX", {number(s, 2)});
        case 4: return call(ty, "AVG", {number(s, 2)});
        case 5: return call(ty, "COUNT", {wrap(Ty::Clause, "DISTINCT ", expr(any_type(), s, 1), "")});
        case 6:
            if (chance(30))
                // The rank a value would have among the group's: a literal, as the value must be
                // one for the whole group.
                n << (chance(50) ? "CUME_DIST(" : "PERCENT_RANK(") << std::to_string(pick(7) - 2)
                  << ") WITHIN GROUP (ORDER BY " << order_item(number(s, 1)) << ")";
            else
                n << (chance(50) ? "PERCENTILE_CONT(0.5)" : "PERCENTILE_DISC(0.5)") << " WITHIN GROUP (ORDER BY "
                  << order_item(number(s, 1)) << ")";
            return n;
        default: return call(ty, "MEDIAN", {number(s, 1)});
        }
    }
    if (ty == Ty::Text && !common_ && chance(40)) {
        // The order is the aggregated value itself, so ties cannot reorder the list.
        Node v = text(s, 1);
        // The same node is written twice, so the list is sorted by exactly the value it shows;
        // drawing the order separately would let equal keys come out in either order.
        n << "LISTAGG(" << v << ", ',') WITHIN GROUP (ORDER BY " << order_item(v) << ")";
        return n;
    }
    return call(ty, chance(50) ? "MIN" : "MAX", {expr(ty, s, 2)});
}

// Window functions whose answer does not hang on the order of ties.
Node Grammar::analytic(const Scope& s)
{
    // Arguments, partition keys and order keys are all made with in_aggregate_ raised, so none of
    // them contains a subquery.
    Raised scope_guard(in_aggregate_);
    Node n(Ty::Num);
    Node over(Ty::Clause);
    if (chance(60))
        over << "PARTITION BY " << expr(any_type(), s, 1);
    switch (pick(6)) {
    case 0: n << one_of(std::vector<std::string>{"RANK()", "DENSE_RANK()", "CUME_DIST()", "PERCENT_RANK()"}); break;
    case 1: n << "COUNT(*)"; break;
    case 2: n << "SUM(" << number(s, 1) << ")"; break;
    case 3: n << (chance(50) ? "MIN(" : "MAX(") << number(s, 1) << ")"; break;
    case 4: n << "AVG(" << number(s, 1) << ")"; break;
    default: {
        // A RANGE frame with a numeric offset takes a single numeric sort key, so the key is a
        // number and gets no second item. With the keys 1, 2, 2 and 4, each row with 2 sums the
        // rows from 1 to 2, three in all; ties share the result.
        Node key = column_or_literal(Ty::Num, s);
        n << "SUM(" << number(s, 1) << ") OVER (" << over << (over.empty() ? "" : " ") << "ORDER BY " << key
          << " RANGE BETWEEN 1 PRECEDING AND CURRENT ROW)";
        return n;
    }
    }
    n << " OVER (" << over;
    // The ranking functions cannot do without ORDER BY, so every function but COUNT(*) gets one.
    // The default frame then runs to the last row equal to the current one, which gives tied rows
    // the same answer.
    if (n.text[0] != "COUNT(*)" || chance(50))
        n << (over.empty() ? "" : " ") << "ORDER BY " << order_item(expr(any_type(), s, 1));
    n << ")";
    return n;
}

// Takes the expression by value, as it may replace or wrap it, and adds one of the endings. It
// serves the ORDER BY of queries, of window functions and of WITHIN GROUP alike.
Node Grammar::order_item(Node e)
{
    // A bare number is a position in the select list.
    if (!e.has_column)
        e = leaf(Ty::Clause, "1");
    std::string ending = one_of(kEndings);
    // With the switch off, a key with an operator outermost is put in parentheses before the
    // ending, as in (Q1.N + 1) DESC NULLS LAST.
    if (e.operator_top && !sw_.order_by_operator_endings)
        e = wrap(e.ty, "(", e, ")");
    Node n(Ty::Clause);
    n << e << ending;
    return n;
}

// Puts a query in FROM and adds its columns to s under the names C1, C2 and so on, the labels
// plain_select gives its select list; the two must agree. The columns count as common, because a
// query made for both databases reads common columns inside as well.
Node Grammar::derived_table(Scope& s, int depth)
{
    std::vector<Ty> sig;
    int cols = 1 + pick(3);
    for (int i = 0; i < cols; ++i)
        sig.push_back(any_type());
    Node n(Ty::Clause);
    Source src{alias(), {}};
    // A date column of the view may hold a timestamp column's values.
    for (int i = 0; i < cols; ++i)
        src.columns.push_back({"C" + std::to_string(i + 1), sig[i], true, {}, sw_.column_types && sig[i] == Ty::Date});
    // No outer scope is passed: a derived table cannot read the tables beside it or around it.
    n << "(" << plain_select(sig, nullptr, depth) << ") " << src.alias;
    s.sources.push_back(src);
    return n;
}

// Writes the FROM and fills s.sources as it goes, so a caller has to run it before it makes any
// expression over s, even though the select list is printed first.
Node Grammar::from_clause(Scope& s, int depth)
{
    Node n(Ty::Clause);
    // Adds the table to the scope under a new alias and returns its text, such as G1 Q3. The alias
    // lets one table appear twice in the same FROM.
    auto table = [&](int index) {
        const Table& t = tables_[index];
        Source src{alias(), {}};
        for (const Column& c : t.columns)
            src.columns.push_back(c);
        s.sources.push_back(src);
        return t.name + " " + src.alias;
    };
    // A derived table stands alone, without a join. The depth falls by one, so derived tables nest
    // no further than the caller allowed.
    if (depth > 0 && chance(15)) {
        n << derived_table(s, depth - 1);
        return n;
    }
    if (sw_.implicit_conversion && !common_ && chance(8)) {
        // A compound query's text column, typed by its first branch of literals, meets a number
        // as the table's text does.
        const Table& t = tables_[0];
        Source src{alias(), {}};
        const std::string inner = alias();
        // Just the two columns the query below selects are offered to the scope; any other name of
        // G1 would be unknown outside it.
        for (const Column& c : t.columns)
            if (c.name == "ID" || c.name == "S")
                src.columns.push_back(c);
        n << "(SELECT 0 ID, " << one_of(kNumericText) << " S FROM DUAL UNION ALL SELECT " << inner
          << ".ID, " << inner << ".S FROM " << t.name << " " << inner << ") " << src.alias;
        s.sources.push_back(src);
        return n;
    }
    n << table(pick(2));
    if (!chance(45))
        return n;
    // A comma join without a condition gives every pair of rows, at most 12 times 12 here.
    if (chance(25)) {
        n << ", " << table(pick(2));
        return n;
    }
    static const std::vector<std::string> kJoins = {" JOIN ", " INNER JOIN ", " LEFT JOIN ", " LEFT OUTER JOIN ",
                                                    " RIGHT JOIN ", " FULL OUTER JOIN "};
    // The order of kJoins counts: the first four are used in both dialects, and RIGHT and FULL
    // OUTER joins, at the end, in Oracle's alone.
    const std::vector<std::string> joins(kJoins.begin(), kJoins.begin() + (common_ ? 4 : 6));
    n << one_of(joins) << table(pick(2));
    // The two sources just joined. The references hold because nothing is added to s.sources after
    // this point.
    const Source& a = s.sources[s.sources.size() - 2];
    const Source& b = s.sources.back();
    // The other joins take any condition over the scope. It may read one side only or be constant,
    // and an outer join then keeps its unmatched rows filled with NULLs.
    if (chance(60))
        n << " ON " << a.alias << ".ID = " << b.alias << ".ID";
    else
        n << " ON " << condition(s, 1);
    return n;
}

// Makes a select whose columns have the types in sig, in that order, so that branches of a set
// operation fit together and a derived table knows its columns. With outer set, its expressions
// may read the enclosing block.
Node Grammar::plain_select(const std::vector<Ty>& sig, const Scope* outer, int depth)
{
    Scope s{{}, outer};
    Node from = from_clause(s, depth);
    Node n(Ty::Clause);
    n << "SELECT ";
    if (chance(15))
        n << "DISTINCT ";
    for (size_t i = 0; i < sig.size(); ++i)
        n << (i ? ", " : "") << expr(sig[i], s, 2) << " C" << std::to_string(i + 1);
    n << " FROM " << from;
    if (chance(60)) {
        Node where(Ty::Clause);
        where.optional = true;
        where << " WHERE " << condition(s, 2);
        n << where;
    }
    return n;
}

// GROUP BY with keys, aggregates, maybe HAVING, ROLLUP or CUBE; order_by gets items that fit.
Node Grammar::grouped_select(Node* order_by)
{
    // The steps below can give up on grouping and return a plain select instead. They do so before
    // order_by is written, so it is then still empty and order_by_case puts in its own.
    Scope s;
    Node from = from_clause(s, 1);
    std::vector<Node> keys;
    int nkeys = 1 + pick(2);
    for (int i = 0; i < nkeys; ++i) {
        Node k = expr(any_type(), s, 1);
        // Plain SQLite reads a constant key as a position in the select list.
        const bool constants = sw_.group_by_constants && !common_;
        // A constant key gets a second try as a numeric column. That can come out as a literal
        // too, and then the whole query becomes a plain one.
        if (!k.has_column && !constants)
            k = column_or_literal(Ty::Num, s);
        if (!k.has_column && !constants)
            return plain_select({Ty::Num}, nullptr, 1);
        // The key is written in the select list and again in GROUP BY. If a reduction changed one
        // copy, the query would fail with ORA-00979 and hide the failure being reduced.
        k.frozen = true;
        keys.push_back(k);
    }
    std::vector<Node> aggs;
    int naggs = 1 + pick(3);
    for (int i = 0; i < naggs; ++i)
        aggs.push_back(aggregate(any_type(), s));
    // ROLLUP and CUBE are for Oracle alone. An aggregate with WITHIN GROUP or a compound key rules
    // them out unless its switch is on.
    bool rollup = !common_ && chance(20) && (sw_.ordered_aggregates_under_grouping_sets || n_ordered(aggs) == 0);
    for (const Node& k : keys)
        rollup = rollup && (sw_.expression_keys_in_grouping_sets || k.kids.empty());
    Node n(Ty::Clause);
    n << "SELECT ";
    for (size_t i = 0; i < keys.size(); ++i)
        n << keys[i] << " K" << std::to_string(i + 1) << ", ";
    for (size_t i = 0; i < aggs.size(); ++i)
        n << (i ? ", " : "") << aggs[i];
    if (rollup && chance(50))
        n << ", GROUPING(" << keys[0] << ")";
    // Clears the local pointer, not the caller's node, so the query is made without its own ORDER
    // BY and the caller finds the node empty.
    if (rollup && !sw_.qualified_order_by_over_grouping_sets)
        order_by = nullptr;
    n << " FROM " << from;
    if (chance(40)) {
        Node where(Ty::Clause);
        where.optional = true;
        where << " WHERE " << condition(s, 2);
        n << where;
    }
    n << " GROUP BY " << (rollup ? (chance(50) ? "ROLLUP(" : "CUBE(") : "");
    for (size_t i = 0; i < keys.size(); ++i)
        n << (i ? ", " : "") << keys[i];
    n << (rollup ? ")" : "");
    if (chance(35)) {
        Node having(Ty::Clause);
        // Keyword and comparison sit in one node, so they go or stay together when the case is
        // reduced.
        having.optional = true;
        Node agg = aggregate(Ty::Num, s);
        // An aggregate that the switches do not allow in this place is replaced by COUNT(*), which
        // keeps the HAVING in the query.
        if (!sw_.ordered_aggregates_in_having && n_ordered({agg}))
            agg = leaf(Ty::Num, "COUNT(*)");
        if (rollup && !sw_.rollup_number_precision && agg.render().find("AVG") != std::string::npos)
            agg = leaf(Ty::Num, "COUNT(*)");
        having << " HAVING " << agg << one_of(kComparisons) << literal(Ty::Num);
        n << having;
    }
    // Looks at the finished text, so an AVG in the select list is found as well as one in HAVING,
    // and gives the query up.
    if (rollup && !sw_.rollup_number_precision && n.render().find("AVG(") != std::string::npos)
        return plain_select({Ty::Num}, nullptr, 1);
    // The items come from this query's own keys and aggregates; a column outside them would be
    // refused with ORA-00979.
    if (order_by) {
        int items = 1 + pick(2);
        for (int i = 0; i < items; ++i) {
            Node item = chance(30)   ? leaf(Ty::Clause, std::to_string(1 + pick(static_cast<int>(keys.size()))))
                        : chance(50) ? keys[pick(static_cast<int>(keys.size()))]
                                     : aggs[pick(static_cast<int>(aggs.size()))];
            *order_by << (i ? ", " : "") << order_item(item);
        }
    }
    return n;
}

// One list of types serves every branch, as Oracle demands the same number of columns and matching
// types. There are two or three branches, and operators in a row are applied from left to right.
Node Grammar::set_operation(Node* order_by)
{
    std::vector<Ty> sig;
    int cols = 1 + pick(2);
    for (int i = 0; i < cols; ++i)
        sig.push_back(any_type());
    static const std::vector<std::string> kOps = {" UNION ", " UNION ALL ", " INTERSECT ", " MINUS "};
    Node n(Ty::Clause);
    n << plain_select(sig, nullptr, 1);
    int branches = 1 + pick(2);
    for (int i = 0; i < branches; ++i) {
        n << one_of(kOps);
        // LEVEL is a single number, so this branch fits just a list of one numeric column. It
        // gives the rows 1 to n, with n from 1 to 4.
        if (sw_.connect_by_in_set_operators && !common_ && sig.size() == 1 && sig[0] == Ty::Num && chance(30))
            n << "SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= " << std::to_string(1 + pick(4));
        else
            n << plain_select(sig, nullptr, 1);
    }
    if (order_by)
        for (size_t i = 0; i < sig.size(); ++i)
            *order_by << (i ? ", " : "") << order_item(leaf(Ty::Clause, std::to_string(i + 1)));
    return n;
}

// Leaves the condition as a part of its own, so the query can be run with it, with its negation
// and with IS NULL. A row makes exactly one of the three true, so together they must give back all
// rows.
Case Grammar::partition_case()
{
    Case c;
    c.kind = CheckKind::Partition;
    Scope s;
    Node from = from_clause(s, 1);
    Node items(Ty::Clause);
    // Kept as a flag rather than as text in the list, because DISTINCT does not split: a value
    // found under the condition and again under its negation appears in both parts but once in the
    // whole.
    c.distinct = chance(20);
    int cols = 1 + pick(3);
    for (int i = 0; i < cols; ++i)
        items << (i ? ", " : "") << expr(any_type(), s, 2);
    c.parts = {items, from, condition(s, 3)};
    return c;
}

// Query and ORDER BY are separate parts, so the same query can be run with and without the
// sorting. A quarter of the cases are grouped, a quarter are set operations, and the rest are
// plain selects.
Case Grammar::order_by_case()
{
    Case c;
    c.kind = CheckKind::OrderBy;
    Node order_by(Ty::Clause);
    Node query;
    switch (pick(4)) {
    case 0: query = grouped_select(&order_by); break;
    case 1: query = set_operation(&order_by); break;
    default: {
        Scope s;
        Node from = from_clause(s, 1);
        query = Node(Ty::Clause);
        query << "SELECT ";
        int cols = 1 + pick(3);
        for (int i = 0; i < cols; ++i)
            query << (i ? ", " : "") << (chance(25) ? analytic(s) : expr(any_type(), s, 2));
        query << " FROM " << from;
        if (chance(50))
            query << " WHERE " << condition(s, 2);
        int items = 1 + pick(3);
        // The sort keys need not be in the select list. Oracle takes that here because this select
        // has no DISTINCT; with one it would answer ORA-01791.
        for (int i = 0; i < items; ++i)
            order_by << (i ? ", " : "") << order_item(expr(any_type(), s, 2));
    }
    }
    // Reached when grouped_select wrote no items, either because it fell back to a plain select or
    // because the ORDER BY was switched off for ROLLUP.
    if (order_by.empty())
        order_by << "1";
    c.parts = {query, order_by};
    return c;
}

// Hands over FROM, key, a number, a text and a condition, from which aggregates over all rows and
// over the condition's three parts can be formed.
Case Grammar::aggregate_case()
{
    Case c;
    c.kind = CheckKind::AggregatePartition;
    Scope s;
    Node from = from_clause(s, 1);
    Node key(Ty::Clause);
    key.optional = true;
    if (chance(60)) {
        Node k = expr(any_type(), s, 1);
        // If the key came out constant and constant keys are off, nothing is written and the case
        // goes without GROUP BY.
        if (k.has_column || sw_.group_by_constants)
            key << k;
        key.pinned = !sw_.group_by_constants;
    }
    c.parts = {from, key, number(s, 2), text(s, 2), condition(s, 3)};
    return c;
}

// Raises common_ while the query is built, which keeps every maker to the columns, types and
// functions both databases share. No ORDER BY is asked for.
Case Grammar::engine_case()
{
    Case c;
    c.kind = CheckKind::SameAsEngine;
    common_ = true;
    Node query;
    switch (pick(3)) {
    case 0: query = grouped_select(nullptr); break;
    case 1: query = set_operation(nullptr); break;
    default: {
        std::vector<Ty> sig;
        for (int i = 0, n = 1 + pick(3); i < n; ++i)
            sig.push_back(any_type());
        query = plain_select(sig, nullptr, 1);
    }
    }
    // Must be lowered again before returning, or all later cases would be confined to the shared
    // dialect.
    common_ = false;
    c.parts = {query};
    return c;
}

// Statements that only have to run: ROWNUM limits, constant GROUP BY keys, row generators.
Case Grammar::runs_case()
{
    // The kind is left at the default of Case. With both switches off there is no shape to draw
    // from, so an ORDER BY case is made instead.
    Case c;
    Node n(Ty::Clause);
    std::vector<int> shapes;
    if (sw_.rownum)
        shapes.push_back(0);
    if (sw_.group_by_constants)
        shapes.push_back(1);
    if (shapes.empty())
        return order_by_case();
    Scope s;
    Node from = from_clause(s, 1);
    if (one_of(shapes) == 0) {
        // ROWNUM is given out before ORDER BY sorts, so which rows pass the limit is not settled
        // by the query. That is why such a statement has to run but its rows are compared with
        // nothing.
        n << "SELECT " << expr(any_type(), s, 2) << " FROM " << from << " WHERE ROWNUM <= "
          << std::to_string(1 + pick(4));
        if (chance(50))
            n << " AND " << condition(s, 1);
        if (chance(60))
            n << " ORDER BY " << order_item(expr(any_type(), s, 1));
    } else {
        // Oracle takes the number in GROUP BY as a constant, not as a position in the select list,
        // so 0 or 4 beside a single column is valid.
        n << "SELECT COUNT(*) FROM " << from << " GROUP BY " << std::to_string(pick(5)) << ", "
          << column_or_literal(Ty::Num, s);
    }
    c.parts = {n};
    return c;
}

// A query whose select list and condition convert values implicitly, to be compared with the same
// query with the conversions written out.
Case Grammar::explicit_case()
{
    // Half of the items and 60 in 100 of the conditions are made to contain a conversion; the rest
    // come from the ordinary makers, which can still include one.
    return explicit_select(
        [&](const Scope& s) { return chance(50) ? converted_number(s, 2) : expr(any_type(), s, 2); },
        [&](const Scope& s) {
            return std::optional<Node>(chance(60) ? converted_comparison(s, 2) : condition(s, 3));
        });
}

// Builds the select from two callbacks, one for each item and one for the condition. FROM is made
// first, since both read the columns in s. The case has a single part: the conversions recorded in
// its nodes are enough to write it either way.
Case Grammar::explicit_select(const std::function<Node(const Scope&)>& item,
                              const std::function<std::optional<Node>(const Scope&)>& where_condition)
{
    Case c;
    c.kind = CheckKind::SameAsExplicit;
    Scope s;
    Node from = from_clause(s, 1);
    Node query(Ty::Clause);
    query << "SELECT ";
    for (int i = 0, cols = 1 + pick(3); i < cols; ++i)
        query << (i ? ", " : "") << item(s);
    query << " FROM " << from;
    Node where(Ty::Clause);
    where.optional = true;
    // The callback may return nothing, and the query then has no WHERE.
    if (std::optional<Node> cond = where_condition(s))
        where << " WHERE " << *cond;
    query << where;
    c.parts = {query};
    return c;
}

// A select list of constants and aggregates over a FROM with no GROUP BY, and a HAVING of
// aggregates.
Case Grammar::having_case()
{
    // Without GROUP BY the rows form one group even when there are none, and HAVING decides
    // whether its single row is returned. Items, FROM, WHERE and HAVING are separate parts, so the
    // condition can be evaluated on its own.
    Case c;
    c.kind = CheckKind::HavingAlone;
    Scope s;
    Node from = from_clause(s, 1);
    // A scope without tables. Items made from it outside aggregates cannot read a column of the
    // FROM, which would be refused with ORA-00937.
    const Scope none;
    Node items(Ty::Clause);
    for (int i = 0, cols = 1 + pick(3); i < cols; ++i)
        items << (i ? ", " : "") << (chance(40) ? aggregate(any_type(), s) : expr(any_type(), none, 2));
    Node where(Ty::Clause);
    where.optional = true;
    if (chance(60))
        where << " WHERE " << condition(s, 2);
    Node having(Ty::Bool);
    having << aggregate(Ty::Num, s) << one_of(kComparisons) << literal(Ty::Num);
    // The added IS NULL test is true where the aggregate saw no known value, for instance MAX over
    // rows that WHERE has all removed.
    if (chance(30))
        having = op(Ty::Bool, having, chance(50) ? " AND " : " OR ",
                    wrap(Ty::Bool, "", aggregate(any_type(), s), " IS NULL"));
    c.parts = {items, from, where, having};
    return c;
}

namespace {

// The text reads the column (written "Q1.N") as a whole name.
bool mentions(const std::string& text, const std::string& column)
{
    // Goes on from the next character after a hit that is part of a longer name. Q1.N is found in
    // Q1.N + 1 but not in Q1.NAME or Q1.N_2. The casts are needed because isalnum is undefined for
    // negative char values.
    for (size_t at = text.find(column); at != std::string::npos; at = text.find(column, at + 1)) {
        const size_t end = at + column.size();
        if ((at == 0 || !isalnum(static_cast<unsigned char>(text[at - 1]))) &&
            (end == text.size() ||
             !(isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')))
            return true;
    }
    return false;
}

} // namespace

// A grouped query (GROUP BY keys, or aggregates alone) whose select list, HAVING and ORDER BY
// read the keys, expressions of them, aggregates and constants, and about half the time one
// column that no key reads: Oracle refuses exactly those (ORA-00979, or ORA-00937 without GROUP
// BY), at whichever place the column stands.
Case Grammar::ungrouped_case()
{
    // Builds a valid grouped query first and then, in about half of the cases, puts one ungrouped
    // column in a single place, so the expected error has one cause.
    Case c;
    c.kind = CheckKind::Refused;
    Scope s;
    Node from = from_clause(s, 1);
    std::vector<Node> keys;
    // From none to two keys are tried. A bare literal is dropped, so the list may be empty, and
    // the query then has aggregates and no GROUP BY.
    for (int i = 0, n = pick(3); i < n; ++i) {
        Node k = expr(any_type(), s, chance(60) ? 0 : 1);
        if (k.has_column || !k.kids.empty())
            keys.push_back(k);
    }
    // Holds the columns that no key reads, even inside an expression: with the key Q1.N + 1, Q1.N
    // is left out as well.
    std::vector<Node> ungrouped;
    for (const Source& src : s.sources)
        for (const Column& col : src.columns) {
            const std::string name = src.alias + "." + col.name;
            bool keyed = false;
            for (const Node& k : keys)
                keyed = keyed || mentions(k.render(), name);
            if (!keyed) {
                Node n = leaf(col.ty, name);
                n.has_column = true;
                ungrouped.push_back(n);
            }
        }
    // A key itself, an expression over one, an aggregate or a constant.
    auto grouped_item = [&](Ty want) {
        // Gives an item that is valid in a grouped query. A key of the right type, or an
        // expression over it, is taken half of the time; otherwise it is a literal or an
        // aggregate.
        std::vector<Node> fit;
        for (const Node& k : keys)
            if (k.ty == want)
                fit.push_back(k);
        if (!fit.empty() && chance(50)) {
            Node k = one_of(fit);
            if (want == Ty::Num && chance(50))
                return op(Ty::Num, k, " + ", literal(Ty::Num));
            if (want == Ty::Text && chance(50))
                return call(Ty::Text, "UPPER", {k});
            return k;
        }
        if (chance(25))
            return literal(want);
        return aggregate(want, s);
    };
    enum Place { Nowhere, SelectList, Having, OrderBy };
    // The order of Place fits the draw: 1 is the select list, 2 HAVING and 3 ORDER BY. With every
    // column covered by a key there is nothing to misplace, and bad below stays an empty node that
    // is not used.
    const Place place = ungrouped.empty() || chance(50) ? Nowhere : static_cast<Place>(1 + pick(3));
    const Node bad = ungrouped.empty() ? Node() : one_of(ungrouped);
    Node n(Ty::Clause);
    n << "SELECT ";
    const int items = 1 + pick(3), bad_at = pick(items);
    for (int i = 0; i < items; ++i) {
        n << (i ? ", " : "");
        // A column wrapped in NVL is refused just as the bare one is, because a function of an
        // ungrouped column is no more fixed for the group.
        if (place == SelectList && i == bad_at)
            n << (chance(50) ? bad
                             : wrap(bad.ty, "NVL(", bad, ", " + literal(bad.ty).render() + ")"));
        else
            n << grouped_item(any_type());
    }
    // Without keys, an aggregate makes the group.
    if (keys.empty())
        n << ", COUNT(*)";
    n << " FROM " << from;
    // WHERE works on single rows before they are grouped, so it may read any column without
    // changing the expected answer.
    if (chance(40))
        n << " WHERE " << condition(s, 2);
    if (!keys.empty()) {
        n << " GROUP BY ";
        for (size_t i = 0; i < keys.size(); ++i)
            n << (i ? ", " : "") << keys[i];
    }
    if (place == Having)
        n << " HAVING " << bad << (chance(50) ? " IS NOT NULL" : " = " + literal(bad.ty).render());
    else if (chance(30))
        n << " HAVING " << aggregate(Ty::Num, s) << one_of(kComparisons) << literal(Ty::Num);
    if (place == OrderBy || chance(40)) {
        n << " ORDER BY ";
        const int order_items = 1 + pick(2), bad_item = pick(order_items);
        for (int i = 0; i < order_items; ++i) {
            n << (i ? ", " : "");
            if (place == OrderBy && i == bad_item)
                n << order_item(bad);
            else if (chance(30))
                n << std::to_string(1 + pick(items));
            else
                n << order_item(grouped_item(any_type()));
        }
    }
    // Shrinking could drop the column or make a key's copy a bare column: the case stays whole.
    n.frozen = true;
    c.parts = {n};
    // 0 means the statement must run. Without GROUP BY the column mixes with aggregates, which is
    // ORA-00937; beside keys it is ORA-00979.
    c.refusal = place == Nowhere ? 0 : keys.empty() ? 937 : 979;
    return c;
}

// A query of one partition of GP, by name or by a key value, and the same query of the whole
// table kept to the partition's rows by a condition on the key written apart.
Case Grammar::partition_name_case()
{
    // Needs the partitioned table, which next_case makes sure of. One alias is used in both FROM
    // texts, so the same select list and condition fit the partition and the whole table.
    Case c;
    c.kind = CheckKind::PartitionName;
    Scope s;
    const std::string a = alias();
    s.sources.push_back({a, partitioned_[0].columns});
    size_t at = static_cast<size_t>(pick(static_cast<int>(key_partitions_.size())));
    std::string named = "PARTITION (" + key_partitions_[at].name + ")";
    // With a key value the partition is the one recorded for that value, so the index is replaced
    // too; otherwise the condition would describe another partition. Keys over (N, M) have no
    // recorded values and are named by name.
    if (!key_values_.empty() && chance(35)) {
        const size_t v = static_cast<size_t>(pick(static_cast<int>(key_values_.size())));
        named = "PARTITION FOR (" + key_values_[v] + ")";
        at = static_cast<size_t>(key_value_partition_[v]);
    }
    Node items(Ty::Clause);
    for (int i = 0, n = 1 + pick(3); i < n; ++i)
        items << (i ? ", " : "") << expr(any_type(), s, 2);
    // Frozen, because the partition's name and the condition that stands for it belong together:
    // shortening either in a reduction would make rows differ for no fault of the database.
    auto fixed = [](const std::string& text) {
        Node n = leaf(Ty::Clause, text);
        n.frozen = true;
        return n;
    };
    Node where = condition(s, 2);
    where.optional = true;
    // The order is select list, FROM with the partition, FROM with the whole table, the
    // partition's condition, and the case's own condition.
    c.parts = {items, fixed("GP " + named + " " + a), fixed("GP " + a), fixed(key_partitions_[at].condition), where};
    return c;
}

// agg(v) KEEP (DENSE_RANK FIRST ORDER BY k) against agg over the rows whose k is the first
// one: the least (or greatest) k, or every row where no k is known (none at all: 0 or NULL).
Case Grammar::keep_case()
{
    Case c;
    c.kind = CheckKind::SameAsRewrite;
    Scope s;
    Node from = from_clause(s, 1);
    Node where(Ty::Clause), also(Ty::Clause);
    if (chance(60)) {
        // One condition is used in both statements, as the WHERE of the first and behind AND in
        // the second. The parentheses keep an OR at its top from taking in the test on the key.
        const Node cond = condition(s, 2);
        where << " WHERE " << cond;
        also << " AND (" << cond << ")";
    }
    // From here on the nodes are arguments of aggregates, so they hold no subquery; FROM and the
    // condition were made before and may hold one.
    Raised scope_guard(in_aggregate_);
    const Node key = number(s, 1);
    const bool desc = chance(50);
    const std::string function = one_of(std::vector<std::string>{"COUNT", "MIN", "MAX", "SUM"});
    // SUM takes numbers alone, while COUNT, MIN and MAX accept any type.
    const Node value = function == "SUM" ? number(s, 1) : expr(any_type(), s, 1);
    Node kept(Ty::Clause), plain(Ty::Clause);
    // Descending order puts NULL keys first in Oracle, whereas MAX ignores them, so NULLS LAST is
    // needed for the two to pick the same rows. Ascending order has NULLs last already. With the
    // keys 3, 1, 1 and NULL, ascending, the two rows with 1 are kept, and MIN gives 1.
    kept << "SELECT " << function << "(" << value << ") KEEP (DENSE_RANK FIRST ORDER BY " << key
         << (desc ? " DESC NULLS LAST" : "") << ") FROM " << from << where;
    Node edge(Ty::Clause);
    // Repeats the FROM with the same aliases. Inside the subquery they hide the outer ones, so the
    // key there ranges over all rows and not over the current one.
    edge << "(SELECT " << (desc ? "MAX(" : "MIN(") << key << ") FROM " << from << where << ")";
    // If every key is NULL the edge is NULL as well and equality would keep nothing; the second
    // test then lets all rows in, as KEEP does when all of them tie.
    plain << "SELECT " << function << "(" << value << ") FROM " << from << " WHERE (" << key << " = "
          << edge << " OR " << edge << " IS NULL)" << also;
    // The two statements share key, value and condition, and a reduction of one copy alone would
    // end their equality.
    kept.frozen = plain.frozen = true;
    c.parts = {kept, plain};
    return c;
}

// Makes one case, after make_tables has filled the tables. The special kinds are tried in turn,
// each chance applying to what the earlier ones left: with partition names on, KEEP gets 5 of the
// remaining 92 in 100, about 4.6.
Case Grammar::next_case()
{
    aliases_ = 0;
    // The test for an empty list matters, as partition_name_case reads partitioned_[0] without
    // asking.
    if (sw_.partition_extended_names && !partitioned_.empty() && chance(8))
        return partition_name_case();
    if (sw_.keep && chance(5))
        return keep_case();
    if (sw_.ungrouped_columns && chance(6))
        return ungrouped_case();
    if (sw_.implicit_conversion && chance(15))
        return explicit_case();
    if (sw_.having_without_group_by && chance(8))
        return having_case();
    if (sw_.hierarchical_queries && chance(8))
        return sw_.hierarchies_against_a_model && chance(60) ? modelled_hierarchy_case() : hierarchy_case();
    if (sw_.writes_through_views && chance(6))
        return view_write_case();
    if (sw_.pivots && chance(6))
        return pivot_case();
    if (sw_.numbers_of_every_shape_as_text && chance(6))
        return number_text_case();
    if (sw_.datetimes_under_session_formats && chance(6))
        return datetime_format_case();
    if (sw_.modelled_value_text && chance(6))
        return modelled_text_case();
    if (sw_.blank_padded_comparisons && chance(6))
        return char_comparison_case();
    // What is left is shared out in tenths: three for partitions, three for ORDER BY, one for
    // aggregates, two for the comparison with SQLite and one for statements that just have to run.
    switch (pick(10)) {
    case 0:
    case 1:
    case 2: return partition_case();
    case 3:
    case 4:
    case 5: return order_by_case();
    case 6: return aggregate_case();
    case 7:
    case 8: return engine_case();
    default: return runs_case();
    }
}

} // namespace querygen
