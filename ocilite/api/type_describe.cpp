// OCIDescribeAny for object and collection types, and the attributes of the parameters that
// describe a type, its attributes, its element and an object column.
#include "type_describe.h"

#include <mutex>

#include "api.h"
#include "attribute_values.h"
#include "conn.h"

using namespace ocilite;

namespace {

// The external type a typed attribute or element reads as.
ub2 data_type_of(OCITypeCode code)
{
    // Only codes that differ from their external type are listed; the rest pass through because
    // the two numberings agree there, as OCI_TYPECODE_DATE and SQLT_DAT do.
    switch (code) {
    case OCI_TYPECODE_VARCHAR2:
    case OCI_TYPECODE_NVARCHAR2:
        return SQLT_CHR;
    case OCI_TYPECODE_NCHAR:
        return SQLT_AFC;
    case OCI_TYPECODE_FLOAT:
        return SQLT_NUM;
    case OCI_TYPECODE_NAMEDCOLLECTION:
        return SQLT_NTY;
    case OCI_TYPECODE_NCLOB:
        return SQLT_CLOB;
    default:
        return code;
    }
}

// For a REF, tdo is the type it points to, so its code must not be reported as the attribute's
// own; the declared type decides instead. An embedded object or collection answers with its
// descriptor's code.
OCITypeCode code_of(const TypeParam& t)
{
    if (t.tdo && !t.ref.is_ref)
        return t.tdo->code;
    return scalar_type_code(t.ref);
}

// Builds one attribute or element. A null tdo means a built-in type: the type name then comes from
// the declaration and the schema name is empty.
std::unique_ptr<OCIParam> part_param(OCIEnv* env, TypeParam::Kind kind, const std::string& name,
                                     const TypeRef& ref, OCIType* tdo)
{
    auto p = std::make_unique<OCIParam>(env);
    auto info = std::make_shared<TypeParam>();
    info->kind = kind;
    info->ref = ref;
    info->tdo = tdo;
    info->name = env->cs.to_client(name);
    info->type_name = env->cs.to_client(tdo ? tdo->def.name : ref.name);
    info->schema_name = env->cs.to_client(tdo ? tdo->def.owner : std::string());
    p->type_info = std::move(info);
    return p;
}

sword describe_fail(OCIError* errhp, int code, const std::string& detail = {})
{
    return fail(errhp, ora_error(code, detail));
}

} // namespace

namespace ocilite {

// Builds the whole tree at once, and tdo must not be null. A collection gets one Element child; an
// object type with two attributes gets one List child holding two Attr items. get_type_param
// relies on that single child being at index 0.
std::unique_ptr<OCIParam> type_param(OCIEnv* env, OCIType* tdo)
{
    auto p = std::make_unique<OCIParam>(env);
    auto info = std::make_shared<TypeParam>();
    info->kind = TypeParam::Type;
    info->tdo = tdo;
    info->name = info->type_name = env->cs.to_client(tdo->def.name);
    info->schema_name = env->cs.to_client(tdo->def.owner);
    if (tdo->def.collection) {
        info->children.push_back(
            part_param(env, TypeParam::Element, {}, tdo->def.element, tdo->elem_type));
    } else {
        auto list = std::make_unique<OCIParam>(env);
        auto items = std::make_shared<TypeParam>();
        items->kind = TypeParam::List;
        // attrs and attr_types run in parallel, so index i must mean the same attribute in both.
        for (size_t i = 0; i < tdo->def.attrs.size(); ++i)
            items->children.push_back(part_param(env, TypeParam::Attr, tdo->def.attrs[i].name,
                                                 tdo->def.attrs[i].type, tdo->attr_types[i]));
        list->type_info = std::move(items);
        info->children.push_back(std::move(list));
    }
    p->type_info = std::move(info);
    return p;
}

// Leaves ref at its default, so code_of answers from the descriptor for such a column.
void set_column_type(OCIParam& p, OCIType* tdo)
{
    auto info = std::make_shared<TypeParam>();
    info->kind = TypeParam::Column;
    info->tdo = tdo;
    info->type_name = p.env->cs.to_client(tdo->def.name);
    info->schema_name = p.env->cs.to_client(tdo->def.owner);
    p.type_info = std::move(info);
}

// The caller must make sure type_info is set, as it is dereferenced unchecked. A case that does
// not suit the parameter's kind breaks out to the shared 24315 at the end.
sword get_type_param(const OCIParam& p, void* attributep, ub4* sizep, ub4 attr, OCIError* errhp)
{
    const TypeParam& t = *p.type_info;
    const bool type = t.kind == TypeParam::Type;
    switch (attr) {
    case OCI_ATTR_PTYPE:
        return put_attr<ub1>(attributep, sizep,
                             type                           ? OCI_PTYPE_TYPE
                             : t.kind == TypeParam::List    ? OCI_PTYPE_LIST
                             : t.kind == TypeParam::Element ? OCI_PTYPE_TYPE_COLL
                                                            : OCI_PTYPE_TYPE_ATTR);
    case OCI_ATTR_TYPECODE:
        return put_attr<OCITypeCode>(attributep, sizep, type ? t.tdo->code : code_of(t));
    case OCI_ATTR_DATA_TYPE:
        // A type as a whole and a list have no external data type; attributes, elements and
        // columns do.
        if (type || t.kind == TypeParam::List)
            break;
        return put_attr<ub2>(attributep, sizep, data_type_of(code_of(t)));
    case OCI_ATTR_NAME:
        return put_attr_text(attributep, sizep, t.name);
    case OCI_ATTR_TYPE_NAME:
        return put_attr_text(attributep, sizep, t.type_name);
    case OCI_ATTR_SCHEMA_NAME:
        return put_attr_text(attributep, sizep, t.schema_name);
    case OCI_ATTR_DATA_SIZE:
        return put_attr<ub2>(attributep, sizep, static_cast<ub2>(t.ref.length));
    // A negative precision is reported as 0, because ub1 would turn -1 into 255.
    case OCI_ATTR_PRECISION:
        return put_attr<ub1>(attributep, sizep,
                             static_cast<ub1>(t.ref.precision < 0 ? 0 : t.ref.precision));
    case OCI_ATTR_SCALE:
        return put_attr<sb1>(attributep, sizep, static_cast<sb1>(t.ref.scale < 0 ? 0 : t.ref.scale));
    // Hands out the address of the descriptor's own reference, so it is valid only as long as the
    // descriptor. Parameters of built-in types have none.
    case OCI_ATTR_REF_TDO:
        if (!t.tdo)
            break;
        return put_attr<OCIRef*>(attributep, sizep, &t.tdo->self);
    case OCI_ATTR_NUM_TYPE_ATTRS:
        if (!type)
            break;
        return put_attr<ub2>(attributep, sizep, static_cast<ub2>(t.tdo->def.attrs.size()));
    // children[0] is the attribute list only for a non-collection; for a collection the same slot
    // holds the element, hence the opposite guards in the two cases.
    case OCI_ATTR_LIST_TYPE_ATTRS:
        if (!type || t.tdo->def.collection)
            break;
        return put_attr<void*>(attributep, sizep, t.children[0].get());
    case OCI_ATTR_COLLECTION_TYPECODE:
        if (!type || !t.tdo->def.collection)
            break;
        return put_attr<OCITypeCode>(attributep, sizep, t.tdo->coll_code);
    case OCI_ATTR_COLLECTION_ELEMENT:
        if (!type || !t.tdo->def.collection)
            break;
        return put_attr<void*>(attributep, sizep, t.children[0].get());
    case OCI_ATTR_NUM_ELEMS:
        if (t.kind != TypeParam::Element)
            break;
        return put_attr<ub4>(attributep, sizep, 0);
    default:
        break;
    }
    return fail(errhp, ora_error(24315));
}

sword type_list_item(const OCIParam& list, OCIError* errhp, void** parmdpp, ub4 pos)
{
    if (!list.type_info || list.type_info->kind != TypeParam::List)
        return fail(errhp, ora_error(24315));
    const auto& items = list.type_info->children;
    // pos is unsigned, so 0 must be caught before pos - 1 wraps around. The item returned stays
    // owned by the list.
    if (pos < 1 || pos > items.size())
        return fail(errhp, ora_error(24334));
    *parmdpp = items[pos - 1].get();
    return OCI_SUCCESS;
}

} // namespace ocilite

extern "C" {

// Finds the descriptor by pointer, by reference or by name, then hangs a fresh parameter tree on
// the describe handle.
sword OCIDescribeAny(OCISvcCtx* svchp, OCIError* errhp, void* objptr, ub4 objnm_len,
                     ub1 objptr_typ, ub1, ub1 objtyp, OCIDescribe* dschp)
try {
    auto* svc = as<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX);
    auto* d = as<OCIDescribe>(dschp, OCI_HTYPE_DESCRIBE);
    if (!svc || !d || !objptr)
        return OCI_INVALID_HANDLE;
    std::shared_ptr<Conn> conn = svc->session ? svc->session->conn : nullptr;
    if (!conn)
        return describe_fail(errhp, 3114);
    OCIType* tdo = nullptr;
    if (objptr_typ == OCI_OTYPE_PTR) {
        tdo = checked<OCIType>(objptr, kTypeMagic);
    } else if (objptr_typ == OCI_OTYPE_REF) {
        const OCIRef* r = checked<OCIRef>(objptr, kRefMagic);
        // A rejected reference, or one without a descriptor, leaves tdo null and is reported after
        // the branches.
        tdo = r ? r->tdo : nullptr;
    } else if (objptr_typ == OCI_OTYPE_NAME) {
        // An objtyp of 0 is taken as a type, too.
        if (objtyp != OCI_PTYPE_TYPE && objtyp != 0)
            return describe_fail(errhp, 3001, "OCIDescribeAny by name of other than a type");
        std::string name = conn->cs.to_internal(
            std::string(static_cast<const char*>(objptr), objnm_len));
        // An unqualified name is looked up in the connection's schema; SCOTT.ADDR_T splits at the
        // first dot into owner SCOTT and name ADDR_T.
        std::string owner = conn->schema;
        if (auto dot = name.find('.'); dot != std::string::npos) {
            owner = name.substr(0, dot);
            name = name.substr(dot + 1);
        }
        // Applied to owner and name separately, so scott."Addr" is looked up as SCOTT and Addr.
        auto upper = [](std::string s) {
            if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
                return s.substr(1, s.size() - 2);
            for (char& ch : s)
                if (ch >= 'a' && ch <= 'z')
                    ch = static_cast<char>(ch - 'a' + 'A');
            return s;
        };
        // The look-up uses the connection, so it holds the call lock, which is released at the end
        // of this branch, before the parameters are built.
        std::lock_guard<std::recursive_mutex> lock(conn->call_mutex);
        tdo = load_type_descriptor(d->env, *conn, upper(owner), upper(name));
        if (!tdo)
            return describe_fail(errhp, 4043, upper(name));
    } else {
        return OCI_INVALID_HANDLE;
    }
    // Reached with null only by the pointer and reference forms, as a failed name look-up has
    // already returned 4043.
    if (!tdo)
        return describe_fail(errhp, 21560, "3");
    // Describing again with the same handle frees the previous tree, and with it every parameter
    // handed out from it.
    d->param = type_param(d->env, tdo);
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

} // extern "C"
