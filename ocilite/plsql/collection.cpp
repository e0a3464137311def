// Collection elements and methods with the checks and errors Oracle gives for each kind.
#include "plsql/collection.h"

#include <iterator>
#include <vector>

namespace ocilite::plsql {
namespace {

[[noreturn]] void outside_limit()
{
    raise(6532, "Subscript outside of limit");
}

[[noreturn]] void beyond_count()
{
    raise(6533, "Subscript beyond count");
}

[[noreturn]] void no_data()
{
    raise(1403, "no data found");
}

// The two overloads let neighbour build its result from either map's key type.
Value key_value(long long k)
{
    return Value::number(k);
}

Value key_value(const std::string& k)
{
    return Value::text(k);
}

// The key itself need not be present. With keys 1, 3 and 7, the neighbour after 3 is 7 and the one
// before 5 is 3; past either end the result is a null Value.
template <class Map, class Key> Value neighbour(const Map& m, const Key& k, bool after)
{
    auto it = after ? m.upper_bound(k) : m.lower_bound(k);
    if (after)
        return it == m.end() ? Value() : key_value(it->first);
    return it == m.begin() ? Value() : key_value(std::prev(it)->first);
}

} // namespace

TypeP collection_type(TypeP elem, CollectionKind kind, long long limit, bool index_by_string)
{
    auto t = std::make_shared<Type>();
    t->base = Type::Table;
    t->elem = std::move(elem);
    t->collection = kind;
    t->limit = limit;
    t->index_by_string = index_by_string;
    return t;
}

// Reads key.s or key.whole as it stands, so the key must already be in the form key_of produces.
const Value& Collection::at(const Value& key) const
{
    if (by_string()) {
        auto it = si.find(key.s);
        if (it == si.end())
            no_data();
        return it->second;
    }
    if (kind() != CollectionKind::Associative) {
        // The declared limit is tested before the current size, so in a varray of limit 10 holding
        // 4 elements, subscript 11 is outside the limit while 5 is beyond the count.
        if (key.whole < 1 || (kind() == CollectionKind::Varray && key.whole > type->limit))
            outside_limit();
        if (key.whole > size)
            beyond_count();
    }
    // A nested table position that was deleted is still within size but has no map entry, so it
    // ends in no data found.
    auto it = ni.find(key.whole);
    if (it == ni.end())
        no_data();
    return it->second;
}

// The assignment counterpart of at: a missing associative key or a deleted nested table position
// is created from fresh instead of raising. An element already there is kept, as try_emplace does
// not overwrite.
Value& Collection::slot(const Value& key, const Value& fresh)
{
    if (by_string())
        return si.try_emplace(key.s, fresh).first->second;
    if (kind() != CollectionKind::Associative) {
        if (key.whole < 1 || (kind() == CollectionKind::Varray && key.whole > type->limit))
            outside_limit();
        if (key.whole > size)
            beyond_count();
    }
    return ni.try_emplace(key.whole, fresh).first->second;
}

// Never raises for a subscript out of range; that is simply false, as is a deleted position.
bool Collection::exists(const Value& key) const
{
    return by_string() ? si.count(key.s) > 0 : ni.count(key.whole) > 0;
}

// Taken from the stored keys, not from 1, so after deleting element 1 of 3 the result is 2.
Value Collection::first() const
{
    if (by_string())
        return si.empty() ? Value() : Value::text(si.begin()->first);
    return ni.empty() ? Value() : Value::number(ni.begin()->first);
}

Value Collection::last() const
{
    if (by_string())
        return si.empty() ? Value() : Value::text(si.rbegin()->first);
    return ni.empty() ? Value() : Value::number(ni.rbegin()->first);
}

Value Collection::next(const Value& key) const
{
    return by_string() ? neighbour(si, key.s, true) : neighbour(ni, key.whole, true);
}

Value Collection::prior(const Value& key) const
{
    return by_string() ? neighbour(si, key.s, false) : neighbour(ni, key.whole, false);
}

Value Collection::limit() const
{
    return kind() == CollectionKind::Varray ? Value::number(type->limit) : Value();
}

void Collection::append(Value v)
{
    long long k = kind() == CollectionKind::Associative
                      ? (ni.empty() ? 1 : ni.rbegin()->first + 1)
                      : size + 1;
    if (kind() == CollectionKind::Varray && k > type->limit)
        outside_limit();
    ni[k] = std::move(v);
    size = k;
}

// The checks come before the first write, so a refused call leaves the collection unchanged.
void Collection::extend(long long n, const Value& fill)
{
    if (kind() == CollectionKind::Associative)
        wrong_collection_method("EXTEND");
    if (n < 0)
        beyond_count();
    if (kind() == CollectionKind::Varray && size + n > type->limit)
        outside_limit();
    // Positions count from the old size, which is why size moves only after the loop: size 3 with
    // n 2 fills 4 and 5.
    for (long long i = 0; i < n; ++i)
        ni[size + 1 + i] = copy_value(fill);
    size += n;
}

void Collection::trim(long long n)
{
    if (kind() == CollectionKind::Associative)
        wrong_collection_method("TRIM");
    // TRIM counts deleted placeholders: it works on the size, not on COUNT.
    if (n < 0 || n > size)
        beyond_count();
    // With size 5 and n 2, keys above 3 go, whether or not 4 and 5 still had elements.
    ni.erase(ni.upper_bound(size - n), ni.end());
    size -= n;
}

// Resets size as well, so former positions are then beyond the count, unlike after a ranged erase.
void Collection::erase_all()
{
    ni.clear();
    si.clear();
    size = 0;
}

// Removes the inclusive range but leaves size alone, so slot can refill a deleted nested table
// position.
void Collection::erase(const Value& from, const Value& to)
{
    if (kind() == CollectionKind::Varray)
        wrong_collection_method("DELETE");
    if (by_string()) {
        // A reversed range deletes nothing; without this test the two bounds could form an invalid
        // iterator range.
        if (from.s <= to.s)
            si.erase(si.lower_bound(from.s), si.upper_bound(to.s));
    } else if (from.whole <= to.whole) {
        ni.erase(ni.lower_bound(from.whole), ni.upper_bound(to.whole));
    }
}

Value empty_collection(const TypeP& t)
{
    Value v;
    v.kind = Value::Coll;
    v.coll = std::make_shared<Collection>();
    v.coll->type = t;
    return v;
}

// Null is a Coll value without a Collection behind it, distinct from an empty one, which has an
// object of size 0.
Value null_collection()
{
    Value v;
    v.kind = Value::Coll;
    return v;
}

void wrong_collection_method(const std::string& method)
{
    raise_unplaced("PLS-00306: wrong number or types of arguments in call to '" + method + "'");
}

// Returns 1 for equal, 0 for different and -1 for unknown, which includes either side being a null
// collection. Order is ignored but duplicates count.
int nested_tables_equal(const Value& a, const Value& b)
{
    for (const Value* v : {&a, &b})
        if (v->kind != Value::Coll ||
            (v->coll && (v->coll->kind() != CollectionKind::Nested ||
                         (v->coll->type->elem && (v->coll->type->elem->base == Type::Record ||
                                                  v->coll->type->elem->base == Type::Table)))))
            wrong_collection_method("=");
    if (!a.coll || !b.coll)
        return -1;
    if (a.coll->count() != b.coll->count())
        return 0;
    // Elements of b not yet paired. Each match removes one, so 1, 1, 2 against 1, 2, 2 fails at
    // the second 1. Counts are already equal, so pairing all of a leaves none over.
    std::vector<const Value*> left;
    for (const auto& [k, e] : b.coll->ni)
        left.push_back(&e);
    for (const auto& [k, e] : a.coll->ni) {
        auto same = left.end();
        for (auto it = left.begin(); it != left.end() && same == left.end(); ++it) {
            int c = compare(e, **it);
            if (c == -2)
                return -1;
            if (c == 0)
                same = it;
        }
        if (same == left.end())
            return 0;
        left.erase(same);
    }
    return 1;
}

// Turns a subscript into the text or whole number that the maps are keyed by, rejecting null
// first.
Value key_of(const Collection& c, const Value& key, const NlsForms& nls)
{
    if (key.is_null())
        value_error("NULL index table key value");
    if (c.by_string())
        return Value::text(to_text(key, nls));
    return Value::number(to_whole(key));
}

} // namespace ocilite::plsql
