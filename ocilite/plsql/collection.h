// PL/SQL collection values: associative arrays (keyed by whole numbers or text), nested tables
// and VARRAYs (slots from 1; a nested table keeps a deleted slot as a placeholder until TRIM).
// The interpreter's element access and methods, and collection columns later, go through this
// one interface so that every caller raises Oracle's errors the same way. Values are owned by
// their variable's Value; copying is copy_value's. Used under the session's call lock.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "plsql/value.h"

namespace ocilite::plsql {

// A collection type: element type, kind and (a VARRAY's) limit; Type::Table in the type tree.
TypeP collection_type(TypeP elem, CollectionKind kind, long long limit = -1,
                      bool index_by_string = false);

struct Collection {
    TypeP type; // a Type::Table
    std::map<long long, Value> ni;
    std::map<std::string, Value> si;
    // Nested table and VARRAY: the highest slot, deleted placeholders included.
    long long size = 0;

    CollectionKind kind() const { return type->collection; }
    bool by_string() const { return type->index_by_string; }
    size_t count() const { return by_string() ? si.size() : ni.size(); }

    // Keys are a whole number or a text (see key_of). Each read raises Oracle's error for a
    // key out of range (ORA-06532), past the size (ORA-06533) or without an element (ORA-01403).
    const Value& at(const Value& key) const;
    // The element a write to key goes to, made from fresh when missing (associative arrays,
    // deleted slots of a nested table); the same range checks as at().
    Value& slot(const Value& key, const Value& fresh);
    bool exists(const Value& key) const;
    Value first() const;
    Value last() const;
    Value next(const Value& key) const;
    Value prior(const Value& key) const;
    Value limit() const;

    // The next slot, for constructors and BULK COLLECT; ORA-06532 past a VARRAY's limit.
    void append(Value v);
    // EXTEND(n) with NULL elements or EXTEND(n, i) with copies of fill.
    void extend(long long n, const Value& fill);
    void trim(long long n);
    void erase_all();
    void erase(const Value& from, const Value& to);
};

// A new, empty (not null) collection of type t.
Value empty_collection(const TypeP& t);
// A collection that is NULL: an uninitialised nested table or VARRAY.
Value null_collection();
// The method call a collection of this kind does not have: PLS-00306 as Oracle compiles it.
[[noreturn]] void wrong_collection_method(const std::string& method);
// Whether two nested tables hold the same elements in any order: 1, 0, or -1 (NULL) when
// either is NULL or holds a NULL; PLS-00306 for other collections, which Oracle cannot compare.
int nested_tables_equal(const Value& a, const Value& b);
// The value a collection is indexed by for this key: its whole number or its text.
Value key_of(const Collection& c, const Value& key, const NlsForms& nls);

} // namespace ocilite::plsql
