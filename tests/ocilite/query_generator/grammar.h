// The query generator's grammar: random tables of NUMBER, VARCHAR2 and DATE with NULLs and
// duplicates, and random cases, each a statement shape made for one check (see checks.h). Every
// statement it makes is valid Oracle over the rows it made, so any error but ORA-03001 is a fault.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "query_generator/query_tree.h"

namespace querygen {

// Classes of SQL the grammar leaves out while ocilite answers them wrong or refuses them; each
// turns on once ocilite handles it.
struct GrammarSwitches {
    bool order_by_operator_endings = false; // ORDER BY -n, n * 2, a || b without ASC/DESC
    bool nested_correlation = false;        // a subquery reading two enclosing blocks
    bool rownum = false;                    // ROWNUM beside joins, inline views, ORDER BY
    bool group_by_constants = false;        // GROUP BY 4
    bool connect_by_in_set_operators = false;
    bool implicit_conversion = false;       // text beside numbers and dates, numbers in text
    bool interval_arithmetic = false;       // interval + interval, RANGE over an interval
    bool rollup_number_precision = false;   // AVG under ROLLUP / CUBE
    bool ordered_aggregates_under_grouping_sets = false; // LISTAGG ... WITHIN GROUP under ROLLUP
    bool ordered_aggregates_in_having = false;           // HAVING PERCENTILE_CONT(...) WITHIN GROUP
    bool qualified_order_by_over_grouping_sets = false;  // CUBE(e.deptno) ORDER BY e.deptno
    bool expression_keys_in_grouping_sets = false;       // ROLLUP(deptno + 1), CUBE(DECODE(...))
    bool extract_beside_interval_literals = false;       // INTERVAL '2' DAY ... EXTRACT(DAY FROM d)
    bool date_differences_against_numbers = false;       // d - DATE '2024-01-10' <= n
    bool numbers_in_concatenations = false;              // 'a' || n BETWEEN 'ab' AND 'b'
    bool having_without_group_by = false;                // SELECT 1 FROM t HAVING COUNT(*) > 2
    bool quantified_subqueries = false;                  // n > ALL (SELECT ...), t = ANY (...)
    bool ungrouped_columns = false; // a grouped query reading a column it does not group by
    bool partition_extended_names = false; // FROM t PARTITION (p), PARTITION FOR (v)
    bool text_functions_against_numbers = false; // REPLACE(s, 'q', '') = n, GREATEST('10', 9)
    bool like_escape = false;                    // t LIKE '%!%%' ESCAPE '!'
    bool keep = false; // COUNT(x) KEEP (DENSE_RANK FIRST ORDER BY k)
    bool hierarchical_queries = false; // CONNECT BY with PRIOR, LEVEL, paths, ORDER SIBLINGS BY
    bool writes_through_views = false; // INSERT / UPDATE / DELETE on a view or an inline view
    bool pivots = false;               // PIVOT, UNPIVOT of columns and of column groups
    bool hierarchy_forms = false; // PRIOR either side and on expressions, LEVEL bounds, ROWNUM,
                                  // leaves, paths of numbers and dates, a walk inside queries
    bool numbers_of_every_shape_as_text = false; // LPAD(1/3, 45), .5 LIKE '.%', 1e125 in REGEXP
    bool datetimes_under_session_formats = false; // DD-MON-RR text of dates, TO_DATE('05-mar-49')
    bool column_types = false; // CHAR, NVARCHAR2, NUMBER(p,s), BINARY_DOUBLE, TIMESTAMP(n) columns,
                               // WITH TIME ZONE and WITH LOCAL TIME ZONE
    bool modelled_value_text = false; // SUBSTR(-.5, 0, 2), LPAD(1.5d, 9, 'ab'), '5.' * 2, ABS('x')
                                      // against a model of Oracle's text of each value
    bool hierarchies_against_a_model = false; // walks checked against one done over the rows
    bool blank_padded_comparisons = false; // CHAR, NCHAR of wide text against literals, CHAR and
                                           // VARCHAR2 binds, columns, in every clause
};

// The classes ocilite answers today: what CI's seeds and scripts/sqlcheck.sh generate.
inline GrammarSwitches answered_classes()
{
    GrammarSwitches answered;
    answered.order_by_operator_endings = true;
    answered.nested_correlation = true;
    answered.rownum = true;
    answered.group_by_constants = true;
    answered.connect_by_in_set_operators = true;
    answered.interval_arithmetic = true;
    answered.rollup_number_precision = true;
    answered.ordered_aggregates_under_grouping_sets = true;
    answered.ordered_aggregates_in_having = true;
    answered.qualified_order_by_over_grouping_sets = true;
    answered.expression_keys_in_grouping_sets = true;
    answered.implicit_conversion = true;
    answered.extract_beside_interval_literals = true;
    answered.date_differences_against_numbers = true;
    answered.numbers_in_concatenations = true;
    answered.having_without_group_by = true;
    answered.quantified_subqueries = true;
    answered.ungrouped_columns = true;
    answered.partition_extended_names = true;
    answered.text_functions_against_numbers = true;
    answered.like_escape = true;
    answered.keep = true;
    answered.hierarchical_queries = true;
    answered.writes_through_views = true;
    answered.pivots = true;
    answered.hierarchy_forms = true;
    answered.numbers_of_every_shape_as_text = true;
    answered.datetimes_under_session_formats = true;
    answered.modelled_value_text = true;
    answered.hierarchies_against_a_model = true;
    answered.blank_padded_comparisons = true;
    answered.column_types = true;
    return answered;
}

// Each class by its name, for a run over one class (sqlcheck --class NAME).
struct NamedSwitch {
    const char* name;
    bool GrammarSwitches::*on;
};
inline constexpr NamedSwitch kNamedSwitches[] = {
    {"order_by_operator_endings", &GrammarSwitches::order_by_operator_endings},
    {"nested_correlation", &GrammarSwitches::nested_correlation},
    {"rownum", &GrammarSwitches::rownum},
    {"group_by_constants", &GrammarSwitches::group_by_constants},
    {"connect_by_in_set_operators", &GrammarSwitches::connect_by_in_set_operators},
    {"implicit_conversion", &GrammarSwitches::implicit_conversion},
    {"interval_arithmetic", &GrammarSwitches::interval_arithmetic},
    {"rollup_number_precision", &GrammarSwitches::rollup_number_precision},
    {"ordered_aggregates_under_grouping_sets", &GrammarSwitches::ordered_aggregates_under_grouping_sets},
    {"ordered_aggregates_in_having", &GrammarSwitches::ordered_aggregates_in_having},
    {"qualified_order_by_over_grouping_sets", &GrammarSwitches::qualified_order_by_over_grouping_sets},
    {"expression_keys_in_grouping_sets", &GrammarSwitches::expression_keys_in_grouping_sets},
    {"extract_beside_interval_literals", &GrammarSwitches::extract_beside_interval_literals},
    {"date_differences_against_numbers", &GrammarSwitches::date_differences_against_numbers},
    {"numbers_in_concatenations", &GrammarSwitches::numbers_in_concatenations},
    {"having_without_group_by", &GrammarSwitches::having_without_group_by},
    {"quantified_subqueries", &GrammarSwitches::quantified_subqueries},
    {"ungrouped_columns", &GrammarSwitches::ungrouped_columns},
    {"partition_extended_names", &GrammarSwitches::partition_extended_names},
    {"text_functions_against_numbers", &GrammarSwitches::text_functions_against_numbers},
    {"like_escape", &GrammarSwitches::like_escape},
    {"keep", &GrammarSwitches::keep},
    {"hierarchical_queries", &GrammarSwitches::hierarchical_queries},
    {"writes_through_views", &GrammarSwitches::writes_through_views},
    {"pivots", &GrammarSwitches::pivots},
    {"hierarchy_forms", &GrammarSwitches::hierarchy_forms},
    {"numbers_of_every_shape_as_text", &GrammarSwitches::numbers_of_every_shape_as_text},
    {"datetimes_under_session_formats", &GrammarSwitches::datetimes_under_session_formats},
    {"column_types", &GrammarSwitches::column_types},
    {"modelled_value_text", &GrammarSwitches::modelled_value_text},
    {"hierarchies_against_a_model", &GrammarSwitches::hierarchies_against_a_model},
    {"blank_padded_comparisons", &GrammarSwitches::blank_padded_comparisons},
};

// Every class, for a run that looks at what is still wrong.
inline GrammarSwitches all_classes()
{
    GrammarSwitches all;
    for (const NamedSwitch& s : kNamedSwitches)
        all.*s.on = true;
    return all;
}

struct Column {
    std::string name;
    Ty ty;
    bool common;                // plain SQLite reads it as Oracle does: integers and text
    std::string declared = {};  // Oracle's type, where the type alone does not tell it
    bool stamp = false;         // a TIMESTAMP of some kind among the dates
};

struct Table {
    std::string name;
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows; // SQL literals, "NULL" for NULL
    std::string partitioning;                   // Oracle's PARTITION BY clause, if any
    std::string create_sql(bool oracle) const;
    std::vector<std::string> insert_sql(bool oracle) const;
};

enum class CheckKind {
    Runs,               // parts: statement
    Partition,          // parts: select list, FROM, predicate
    OrderBy,            // parts: query, ORDER BY items
    AggregatePartition, // parts: FROM, group key (optional), number, text, predicate
    SameAsEngine,       // parts: query in the dialect both engines share
    SameAsExplicit,     // parts: query with implicit conversions, the same as with them written out
    HavingAlone,        // parts: select list, FROM, WHERE (optional), HAVING condition
    Refused,            // parts: statement, which must fail with Case::refusal (0: must run)
    PartitionName,      // parts: select list, FROM naming a partition, FROM of the whole table,
                        // the partition's condition on its key, WHERE (optional)
    SameAsRewrite,      // parts: query, an equivalent query written without the construct tried
    SameWrite,          // parts: write, the same write on the tables beneath, query of the table
};

// A value a case binds by name to the statements that name it, as the client's fixed-length
// CHAR or as VARCHAR2.
struct CaseBind {
    std::string name; // ":C0"
    std::string value;
    bool fixed = false;
};

struct Case {
    CheckKind kind = CheckKind::Runs;
    std::vector<Node> parts;
    bool distinct = false; // Partition: the select list is DISTINCT
    int refusal = 0;       // Refused: the ORA number the statement must fail with
    bool ordered = false;  // SameAsRewrite: the rows come in an order both define
    std::vector<std::string> session; // statements that set the session up for the case
    std::vector<std::string> restore; // and those that put it back after it
    std::vector<CaseBind> binds;
};

class Grammar {
public:
    Grammar(uint64_t seed, const GrammarSwitches& switches);
    // Two tables of fresh random rows.
    std::vector<Table> make_tables();
    // Views over the tables that the cases write through, made after them.
    std::vector<std::string> make_views() const;
    Case next_case();

    struct Source {
        std::string alias;
        std::vector<Column> columns;
    };
    struct Scope {
        std::vector<Source> sources;
        const Scope* outer = nullptr;
    };

private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
    bool chance(int percent) { return pick(100) < percent; }
    template <class T> const T& one_of(const std::vector<T>& v) { return v[pick(static_cast<int>(v.size()))]; }
    std::string alias();

    Node column_or_literal(Ty ty, const Scope& s);
    Node literal(Ty ty);
    Node expr(Ty ty, const Scope& s, int depth);
    Node number(const Scope& s, int depth);
    Node text(const Scope& s, int depth);
    Node date(const Scope& s, int depth);
    Node condition(const Scope& s, int depth);
    Node comparison(const Scope& s, int depth);
    Node subquery_condition(const Scope& s, int depth);
    Node scalar_subquery(Ty ty, const Scope& s, int depth);
    Node case_expr(Ty ty, const Scope& s, int depth);
    Node aggregate(Ty ty, const Scope& s);
    Node analytic(const Scope& s);
    Node order_item(Node e);
    Ty any_type();

    // FROM with its scope; may hold joins and inline views.
    Node from_clause(Scope& s, int depth);
    Node derived_table(Scope& s, int depth);
    Node plain_select(const std::vector<Ty>& sig, const Scope* outer, int depth);
    Node grouped_select(Node* order_by);
    Node set_operation(Node* order_by);

    Case partition_case();
    Case order_by_case();
    Case aggregate_case();
    Case engine_case();
    Case runs_case();
    Case explicit_case();
    Case having_case();
    Case ungrouped_case();
    Case partition_name_case();

    // The partitioned copy of the first table (switch partition_extended_names): its key and
    // partitions, each with the condition on the key that holds exactly its rows.
    struct KeyPartition {
        std::string name, condition;
    };
    void make_partitioned_table();
    std::vector<KeyPartition> key_partitions_;
    std::vector<std::string> key_values_; // literals of the key's type, for PARTITION FOR
    std::vector<int> key_value_partition_; // the partition each of them falls in
    Case keep_case();
    Case hierarchy_case();
    Case row_generator_case();
    // A walk against the model's walk of the same rows (hierarchy_model.cpp); false when the
    // one drawn is not one the model tells.
    Case modelled_hierarchy_case();
    bool modelled_walk(Case& c);
    Case view_write_case();
    Case pivot_case();
    Case number_text_case();
    Case datetime_format_case();
    // Values' text through the character functions and text through the numeric ones, against
    // a model of Oracle's rules (switch modelled_value_text).
    Case modelled_text_case();
    // The columns of the types beyond NUMBER, VARCHAR2 and DATE (switch column_types), and a
    // value of one's type.
    void add_typed_columns();
    // GC, of CHAR, NCHAR and VARCHAR2 columns of wide text, and CHAR comparisons over it (switch
    // blank_padded_comparisons; char_comparison_cases.cpp).
    void make_char_table();
    Case char_comparison_case();
    std::string typed_value(const Column& c);
    // SELECT one to three items FROM a FROM clause of its own, WHERE a condition when one is
    // made: a case checked against the same query with its conversions written out.
    Case explicit_select(const std::function<Node(const Scope&)>& item,
                         const std::function<std::optional<Node>(const Scope&)>& where_condition);

    // Numbers of every shape where text is wanted (switch numbers_of_every_shape_as_text).
    Node shaped_number(const Scope& s);
    Node number_as_text(const Scope& s);
    Node number_text_condition(const Scope& s);
    // Dates and timestamps under a session's formats (switch datetimes_under_session_formats).
    Node formatted_datetime(const Scope& s, bool& timestamp, bool& zoned);
    std::string date_in_format(const char* format, int& year, int& month, int& day);

    // Implicit conversions (switch implicit_conversion): text that is a number's, numbers
    // that text reads, and the places that convert them.
    Node numeric_text(const Scope& s, int depth);
    Node text_function(const Scope& s, int depth);
    Node date_text();
    Node converted_number(const Scope& s, int depth);
    Node converted_comparison(const Scope& s, int depth);

    std::mt19937_64 rng_;
    GrammarSwitches sw_;
    std::vector<Table> tables_;
    std::vector<Table> partitioned_; // apart from tables_, which the other cases read
    std::vector<Table> char_tables_; // likewise
    // A flag of the grammar's raised while a part is made. Arguments of aggregates and window
    // functions hold no subqueries.
    struct Raised {
        bool& flag;
        bool was;
        explicit Raised(bool& f, bool on = true) : flag(f), was(f) { flag = was || on; }
        ~Raised() { flag = was; }
    };
    bool in_aggregate_ = false;
    // Dates only, no timestamps: where a difference must be a number, or a date's text a DATE's.
    bool plain_dates_ = false;
    bool common_ = false; // the case stays in what Oracle and SQLite answer alike
    int aliases_ = 0;
};

} // namespace querygen
