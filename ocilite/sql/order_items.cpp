// Where the items of an ORDER BY list begin and end, for every pass that reads or rewrites them:
// a key is any expression, so only a comma or a word that ends the list at the list's own depth
// ends it, and only a trailing ASC / DESC / NULLS FIRST | LAST is not part of the key.
#include "translate_pass.h"

namespace ocilite {

namespace {

bool ends_order_list(Pass& p, size_t j, int d)
{
    return j == p.size() || p.depth(j) < d ||
           (p.depth(j) == d &&
            (p.word(j, "LIMIT") || p.word(j, "FETCH") || p.word(j, "OFFSET") || p.word(j, "FOR") ||
             p.word(j, "UNION") || p.word(j, "EXCEPT") || p.word(j, "ROWS") || p.word(j, "RANGE") ||
             p.word(j, "GROUPS") || p.word(j, "MINUS") || p.word(j, "INTERSECT") || p.is(j, ";")));
}

} // namespace

std::vector<OrderItem> order_items(Pass& p, size_t k)
{
    int d = p.depth(k);
    size_t first = p.word(k + 1, "SIBLINGS") ? k + 3 : k + 2;
    size_t list_end = first;
    bool marked = false; // the ordering has marked each item's end
    for (; !ends_order_list(p, list_end, d); ++list_end)
        marked = marked || p.at(list_end).ends_order_item;
    std::vector<OrderItem> items;
    size_t start = first;
    for (size_t j = first; j <= list_end; ++j) {
        bool end = j == list_end;
        bool comma = p.is(j, ",") && p.depth(j) == d &&
                     (!marked || (j > start && p.at(j - 1).ends_order_item));
        if (end || comma) {
            if (j > start) {
                OrderItem item{start, j - 1, j - 1};
                if (j - 1 > start && p.word(j - 2, "NULLS") &&
                    (p.word(j - 1, "FIRST") || p.word(j - 1, "LAST"))) {
                    item.nulls_written = true;
                    item.nulls_first = p.word(j - 1, "FIRST");
                    item.expr_last -= 2;
                }
                if (item.expr_last > start &&
                    (p.word(item.expr_last, "ASC") || p.word(item.expr_last, "DESC"))) {
                    item.desc = p.word(item.expr_last, "DESC");
                    --item.expr_last;
                }
                if (!item.nulls_written)
                    item.nulls_first = item.desc;
                items.push_back(item);
            }
            start = j + 1;
            if (end)
                break;
        }
    }
    return items;
}

} // namespace ocilite
