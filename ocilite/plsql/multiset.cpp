// Multiset conditions and operators over nested tables, element by element in slot order.
#include "plsql/multiset.h"

#include <vector>

#include "plsql/collection.h"

namespace ocilite::plsql {
namespace {

// The nested table a multiset operand must be; NULL answers are the caller's.
const Collection* nested_table(const Value& v, const std::string& what)
{
    if (v.kind != Value::Coll)
        wrong_collection_method(what);
    if (!v.coll)
        return nullptr;
    const Type* elem = v.coll->type->elem.get();
    if (v.coll->kind() != CollectionKind::Nested ||
        (elem && (elem->base == Type::Record || elem->base == Type::Table)))
        wrong_collection_method(what);
    return v.coll.get();
}

std::vector<const Value*> elements(const Collection& c)
{
    std::vector<const Value*> out;
    for (const auto& [k, e] : c.ni)
        out.push_back(&e);
    return out;
}

// Equal as a multiset's elements are: two NULLs are the same element.
bool same_element(const Value& a, const Value& b)
{
    if (a.is_null() || b.is_null())
        return a.is_null() && b.is_null();
    return compare(a, b) == 0;
}

std::vector<const Value*> without_repeats(const std::vector<const Value*>& items)
{
    std::vector<const Value*> out;
    for (const Value* v : items) {
        bool seen = false;
        for (const Value* kept : out)
            seen = seen || same_element(*v, *kept);
        if (!seen)
            out.push_back(v);
    }
    return out;
}

Value table_of(const Collection& like, const std::vector<const Value*>& items)
{
    Value out = empty_collection(like.type);
    for (const Value* v : items)
        out.coll->append(copy_value(*v));
    return out;
}

} // namespace

Value multiset_test(const std::string& test, const Value& table)
{
    const Collection* c = nested_table(table, test);
    if (!c)
        return {};
    if (test == "IS EMPTY")
        return Value::boolean(c->count() == 0);
    std::vector<const Value*> items = elements(*c);
    return Value::boolean(without_repeats(items).size() == items.size());
}

Value multiset_condition(const std::string& condition, const Value& a, const Value& b)
{
    if (condition == "MEMBER") {
        const Collection* c = nested_table(b, "MEMBER OF");
        if (!c || a.is_null() || c->count() == 0)
            return {};
        bool unknown = false;
        for (const Value* e : elements(*c)) {
            int r = compare(a, *e);
            if (r == 0)
                return Value::boolean(true);
            unknown = unknown || r == -2;
        }
        return unknown ? Value() : Value::boolean(false);
    }
    const Collection* part = nested_table(a, "SUBMULTISET OF");
    const Collection* whole = nested_table(b, "SUBMULTISET OF");
    if (!part || !whole)
        return {};
    if (part->count() > whole->count())
        return Value::boolean(false);
    // Each element of the part takes one equal element of the whole; a NULL matches nothing
    // for certain, so that the answer is then unknown rather than FALSE.
    std::vector<const Value*> left = elements(*whole);
    bool unknown = false;
    for (const Value* e : elements(*part)) {
        auto match = left.end();
        for (auto it = left.begin(); it != left.end() && match == left.end(); ++it)
            if (compare(*e, **it) == 0)
                match = it;
        if (match != left.end()) {
            left.erase(match);
            continue;
        }
        bool comparable = !e->is_null();
        for (const Value* rest : left)
            comparable = comparable && !rest->is_null();
        if (comparable)
            return Value::boolean(false);
        unknown = true;
    }
    return unknown ? Value() : Value::boolean(true);
}

Value multiset_operation(const std::string& operation, bool distinct, const Value& a,
                         const Value& b)
{
    std::string what = "MULTISET " + operation;
    const Collection* x = nested_table(a, what);
    const Collection* y = nested_table(b, what);
    if (!x || !y)
        return null_collection();
    std::vector<const Value*> left = elements(*x), right = elements(*y), out;
    if (operation == "UNION") {
        out = left;
        out.insert(out.end(), right.begin(), right.end());
    } else if (distinct && operation == "EXCEPT") {
        // Any equal element on the right removes a value, however often either side holds it.
        for (const Value* e : without_repeats(left)) {
            bool found = false;
            for (const Value* r : right)
                found = found || same_element(*e, *r);
            if (!found)
                out.push_back(e);
        }
    } else {
        // INTERSECT keeps what has a partner on the right, EXCEPT what has none; each partner
        // is used once, so that counts are kept as ALL keeps them.
        bool intersect = operation == "INTERSECT";
        for (const Value* e : left) {
            auto match = right.end();
            for (auto it = right.begin(); it != right.end() && match == right.end(); ++it)
                if (same_element(*e, **it))
                    match = it;
            bool found = match != right.end();
            if (found)
                right.erase(match);
            if (found == intersect)
                out.push_back(e);
        }
    }
    return table_of(*x, distinct ? without_repeats(out) : out);
}

Value cardinality(const Value& table)
{
    const Collection* c = nested_table(table, "CARDINALITY");
    return c ? Value::number(static_cast<long long>(c->count())) : Value();
}

Value distinct_set(const Value& table)
{
    const Collection* c = nested_table(table, "SET");
    return c ? table_of(*c, without_repeats(elements(*c))) : null_collection();
}

} // namespace ocilite::plsql
