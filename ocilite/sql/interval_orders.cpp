// INTERVAL columns ordered by length where the engine would order their text: an ORDER BY key
// and the argument of MIN and MAX that is such a column take a key whose text sorts as the
// lengths do, and MIN and MAX give back the interval the key holds. Comparisons need none of
// this: the columns' collation orders them. Used by stmt_translate.
#include "statement_types.h"

namespace ocilite {

namespace {

class IntervalOrders : StatementTypes {
public:
    using StatementTypes::StatementTypes;

    std::vector<Wrap> find()
    {
        std::vector<Wrap> wraps;
        // A compound query's ORDER BY names its result's columns, which no call may wrap.
        for (size_t k = 0; k < at_.size(); ++k)
            if (keyword(k, "UNION") || keyword(k, "INTERSECT") || keyword(k, "MINUS"))
                return wraps;
        for (size_t k = 0; k + 1 < at_.size(); ++k) {
            if (keyword(k, "ORDER") && keyword(k + 1, "BY") && !in_window(k))
                order_keys(k + 2, wraps);
            else if ((keyword(k, "MIN") || keyword(k, "MAX")) && op(k + 1, "("))
                extreme(k, wraps);
        }
        return wraps;
    }

private:
    // The column reference [first, last] is an INTERVAL column. The sources are read at the
    // first reference: a deep nest of inline views costs each reading its depth squared.
    bool interval_column(size_t first, size_t last)
    {
        if (reference_ending_at(last) != first)
            return false;
        if (sources_.empty())
            collect_sources();
        return type_of(first).rfind("INTERVAL", 0) == 0;
    }

    // The last token of a column reference starting at k ("c" or "a.c").
    size_t reference_last(size_t k) const { return name(k) && op(k + 1, ".") ? k + 2 : k; }

    // ORDER BY inside OVER (...): its keys may bound a RANGE frame, which reads them as numbers.
    bool in_window(size_t k) const
    {
        for (size_t j = k; j-- > 0;)
            if (depth_[j] < depth_[k])
                return op(j, "(") && j > 0 && keyword(j - 1, "OVER");
        return false;
    }

    void order_keys(size_t first, std::vector<Wrap>& wraps)
    {
        const int d = first < at_.size() ? depth_[first] : 0;
        size_t item = first;
        for (size_t j = first; j <= at_.size(); ++j) {
            const bool end = j == at_.size() || depth_[j] < d ||
                             (depth_[j] == d && (keyword(j, "FETCH") || keyword(j, "OFFSET") ||
                                                 keyword(j, "FOR")));
            if (!end && !(depth_[j] == d && op(j, ",")))
                continue;
            const size_t last = reference_last(item);
            const bool alone = last + 1 == j || keyword(last + 1, "ASC") ||
                               keyword(last + 1, "DESC") || keyword(last + 1, "NULLS");
            if (item < j && alone && interval_column(item, last))
                wraps.push_back({at_[item], at_[last], "OCILITE_INTERVAL_KEY", {}, true});
            if (end)
                return;
            item = j + 1;
        }
    }

    // MIN(c) or MAX(c) at k, not over a window nor kept by KEEP.
    void extreme(size_t k, std::vector<Wrap>& wraps)
    {
        const size_t first = k + 2, last = reference_last(first);
        if (!op(last + 1, ")") || keyword(last + 2, "OVER") || keyword(last + 2, "KEEP") ||
            !interval_column(first, last))
            return;
        wraps.push_back({at_[first], at_[last], "OCILITE_INTERVAL_KEY", {}, true});
        wraps.push_back({at_[k], at_[last + 1], "OCILITE_INTERVAL_OF_KEY", {}, false});
    }
};

} // namespace

std::vector<Wrap> interval_orders(OCIStmt& s)
{
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return {};
    return IntervalOrders(s).find();
}

} // namespace ocilite
