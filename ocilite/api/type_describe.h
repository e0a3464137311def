// Describing object and collection types: OCIDescribeAny of a type by name or by descriptor,
// the parameters of a type, its attribute list and its element, and the type of an object
// column. The describe handle owns the parameters it hands out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "object_cache.h"

namespace ocilite {

struct TypeParam {
    enum Kind { Type, Attr, Element, List, Column };
    Kind kind = Type;
    OCIType* tdo = nullptr; // a Type's own; an attribute's, element's or column's user type
    TypeRef ref;            // an attribute's or element's declared type
    std::string name, type_name, schema_name; // in the client character set
    std::vector<std::unique_ptr<OCIParam>> children; // a Type's list or element; a List's items
};

// The parameter describing tdo (and, below it, its attributes or element).
std::unique_ptr<OCIParam> type_param(OCIEnv* env, OCIType* tdo);
// The type facts of an object column's parameter.
void set_column_type(OCIParam& p, OCIType* tdo);
sword get_type_param(const OCIParam& p, void* attributep, ub4* sizep, ub4 attr, OCIError* errhp);
// OCIParamGet on a list parameter: its item at pos (1-based).
sword type_list_item(const OCIParam& list, OCIError* errhp, void** parmdpp, ub4 pos);

} // namespace ocilite

struct OCIDescribe : ocilite::Handle {
    explicit OCIDescribe(OCIEnv* e) : Handle(OCI_HTYPE_DESCRIBE, e) {}
    std::unique_ptr<OCIParam> param;
};
