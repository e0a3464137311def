// OCIAttrSet and OCIAttrGet for the attributes the access layer uses, with the widths the
// interface documents for each.
#include <cstring>

#include "api.h"
#include "attribute_values.h"
#include "type_describe.h"
#include "statement.h"

using namespace ocilite;

namespace {

// Reads and writes the attributes of handles by switching on the handle's type and then on the
// attribute. OCIAttrSet and OCIAttrGet first compare the handle's magic and stored type with what
// the caller claims, because the casts that follow rely on both. Column descriptors are answered
// by get_param, which leaves the questions about types to get_type_param. The template argument
// given to put_attr decides how many bytes land at the caller's address, so it must match the
// width the caller has reserved. A combination without a branch ends in error 24315.
sword get_param(const OCIParam& p, void* attributep, ub4* sizep, ub4 attr, OCIError* errhp)
{
    // Descriptors of a kind other than Column are answered entirely by get_type_param. A plain
    // select-list column, without type_info, and a type_info of kind Column both go on to the
    // fields of col.
    if (p.type_info && p.type_info->kind != TypeParam::Column)
        return get_type_param(p, attributep, sizep, attr, errhp);
    const Column& c = p.col;
    // Static because put_attr_text hands out a pointer to the characters; a local string would be
    // gone when the caller reads it.
    static const std::string kEmpty;
    switch (attr) {
    case OCI_ATTR_DATA_SIZE:
        return put_attr<ub2>(attributep, sizep, c.size);
    case OCI_ATTR_DATA_TYPE:
        return put_attr<ub2>(attributep, sizep, c.type);
    case OCI_ATTR_DISP_SIZE:
        return put_attr<ub2>(attributep, sizep, c.size);
    case OCI_ATTR_NAME:
        return put_attr_text(attributep, sizep, p.client_name);
    case OCI_ATTR_PRECISION:
        // Precision is a signed two-byte value but scale a signed single byte; a wider write for
        // scale would run over the caller's variable.
        return put_attr<sb2>(attributep, sizep, c.precision);
    case OCI_ATTR_SCALE:
        return put_attr<sb1>(attributep, sizep, c.scale);
    case OCI_ATTR_IS_NULL:
        return put_attr<ub1>(attributep, sizep, c.nullable);
    case OCI_ATTR_CHARSET_FORM:
        return put_attr<ub1>(attributep, sizep, c.csform);
    case OCI_ATTR_CHARSET_ID:
        // A column whose csform is 0 reports character set 0; others report the character set of
        // the environment, since that is what the client receives.
        return put_attr<ub2>(attributep, sizep, static_cast<ub2>(c.csform ? p.env->cs.id() : 0));
    case OCI_ATTR_CHAR_SIZE:
        return put_attr<ub2>(attributep, sizep, c.size);
    case OCI_ATTR_CHAR_USED:
        return put_attr<ub1>(attributep, sizep, 0);
    case OCI_ATTR_POSITION:
        return put_attr<ub4>(attributep, sizep, p.position);
    case OCI_ATTR_TYPE_NAME:
    case OCI_ATTR_SCHEMA_NAME:
        // A column without type_info has no type or schema name, which is answered with an empty
        // text and not with an error.
        if (p.type_info)
            return get_type_param(p, attributep, sizep, attr, errhp);
        return put_attr_text(attributep, sizep, kEmpty);
    default:
        if (p.type_info)
            return get_type_param(p, attributep, sizep, attr, errhp);
        return fail(errhp, ora_error(24315));
    }
}

} // namespace

extern "C" {

sword OCIAttrSet(void* trgthndlp, ub4 trghndltyp, void* attributep, ub4 size, ub4 attrtype,
                 OCIError* errhp)
try {
    auto* h = static_cast<Handle*>(trgthndlp);
    // A null pointer, a wrong magic or a type other than the claimed one is refused before any
    // cast to a concrete handle.
    if (!h || h->magic != kHandleMagic || h->type != trghndltyp)
        return OCI_INVALID_HANDLE;
    switch (trghndltyp) {
    case OCI_HTYPE_SVCCTX: {
        auto* svc = static_cast<OCISvcCtx*>(h);
        if (attrtype == OCI_ATTR_SERVER) {
            svc->server = as<OCIServer>(attributep, OCI_HTYPE_SERVER);
            // Passing null detaches the server and succeeds; a pointer that as<> turns into null
            // although one was given is reported as an invalid handle. The session below follows
            // the same rule.
            return svc->server || !attributep ? OCI_SUCCESS : OCI_INVALID_HANDLE;
        }
        if (attrtype == OCI_ATTR_SESSION) {
            svc->session = as<OCISession>(attributep, OCI_HTYPE_SESSION);
            return svc->session || !attributep ? OCI_SUCCESS : OCI_INVALID_HANDLE;
        }
        break;
    }
    case OCI_HTYPE_SESSION: {
        auto* ses = static_cast<OCISession*>(h);
        // The text comes with a length and needs no terminating zero; null gives an empty string
        // whatever size says. The handle keeps its own copy, so the caller may reuse its buffer.
        std::string value(static_cast<const char*>(attributep ? attributep : ""),
                          attributep ? size : 0);
        if (attrtype == OCI_ATTR_USERNAME) {
            ses->username = value;
            return OCI_SUCCESS;
        }
        if (attrtype == OCI_ATTR_PASSWORD) {
            ses->password = value;
            return OCI_SUCCESS;
        }
        break;
    }
    case OCI_HTYPE_SERVER:
        // The passed value is not read: setting the attribute twice brings back the mode it
        // started with.
        if (attrtype == OCI_ATTR_NONBLOCKING_MODE) {
            // Setting the attribute toggles the mode, as the interface documents.
            auto* srv = static_cast<OCIServer*>(h);
            *srv->nonblocking = !*srv->nonblocking;
            return OCI_SUCCESS;
        }
        break;
    case OCI_HTYPE_STMT:
        if (attrtype == OCI_ATTR_PREFETCH_ROWS) {
            // A null pointer leaves the row count as it was and still counts as success.
            if (attributep)
                static_cast<OCIStmt*>(h)->prefetch_rows = *static_cast<ub4*>(attributep);
            return OCI_SUCCESS;
        }
        // Accepted so that callers which set it carry on, but nothing is stored; only the row
        // count is kept.
        if (attrtype == OCI_ATTR_PREFETCH_MEMORY)
            return OCI_SUCCESS;
        break;
    case OCI_HTYPE_BIND:
        // A null value does not match this branch and falls through to error 24315.
        if (attrtype == OCI_ATTR_CHARSET_FORM && attributep) {
            static_cast<OCIBind*>(h)->csform = *static_cast<ub1*>(attributep);
            return OCI_SUCCESS;
        }
        // Both attributes are accepted without effect on the handle; of the character set settings
        // only csform is kept.
        if (attrtype == OCI_ATTR_CHARSET_ID || attrtype == OCI_ATTR_MAXDATA_SIZE)
            return OCI_SUCCESS;
        break;
    case OCI_HTYPE_DEFINE:
        if (attrtype == OCI_ATTR_CHARSET_FORM && attributep) {
            static_cast<OCIDefine*>(h)->csform = *static_cast<ub1*>(attributep);
            return OCI_SUCCESS;
        }
        // Accepted and not stored, as for binds, but OCI_ATTR_MAXDATA_SIZE is an error on a
        // define.
        if (attrtype == OCI_ATTR_CHARSET_ID)
            return OCI_SUCCESS;
        break;
    default:
        break;
    }
    return fail(errhp, ora_error(24315));
} catch (...) {
    return entry_fault(errhp);
}

sword OCIAttrGet(const void* trgthndlp, ub4 trghndltyp, void* attributep, ub4* sizep, ub4 attrtype,
                 OCIError* errhp)
try {
    auto* h = static_cast<Handle*>(const_cast<void*>(trgthndlp));
    if (!h || h->magic != kHandleMagic || h->type != trghndltyp)
        return OCI_INVALID_HANDLE;
    switch (trghndltyp) {
    case OCI_HTYPE_STMT: {
        auto* s = static_cast<OCIStmt*>(h);
        switch (attrtype) {
        case OCI_ATTR_STMT_TYPE:
            return put_attr<ub2>(attributep, sizep, static_cast<ub2>(s->info.stmt_type));
        case OCI_ATTR_SQLFNCODE:
            return put_attr<ub2>(attributep, sizep, static_cast<ub2>(s->info.fn_code));
        case OCI_ATTR_ROW_COUNT:
            return put_attr<ub4>(attributep, sizep, s->row_count);
        case OCI_ATTR_ROWS_FETCHED:
            return put_attr<ub4>(attributep, sizep, s->rows_fetched);
        // The position is the same counter that OCI_ATTR_ROW_COUNT reports.
        case OCI_ATTR_CURRENT_POSITION:
            return put_attr<ub4>(attributep, sizep, s->row_count);
        case OCI_ATTR_PARAM_COUNT:
            return put_attr<ub4>(attributep, sizep, static_cast<ub4>(s->cols.size()));
        case OCI_ATTR_PARSE_ERROR_OFFSET:
            return put_attr<ub2>(attributep, sizep, s->parse_error_offset);
        case OCI_ATTR_PREFETCH_ROWS:
            return put_attr<ub4>(attributep, sizep, s->prefetch_rows);
        // Gives a pointer into client_text, so the caller must not free it and must copy the text
        // if it is needed after the statement is freed or its text replaced.
        case OCI_ATTR_STATEMENT:
            return put_attr_text(attributep, sizep, s->client_text);
        default:
            break;
        }
        break;
    }
    case OCI_DTYPE_PARAM:
        return get_param(*static_cast<OCIParam*>(h), attributep, sizep, attrtype, errhp);
    case OCI_HTYPE_SERVER:
        if (attrtype == OCI_ATTR_NONBLOCKING_MODE)
            return put_attr<ub1>(attributep, sizep, *static_cast<OCIServer*>(h)->nonblocking ? 1 : 0);
        break;
    case OCI_HTYPE_SVCCTX: {
        auto* svc = static_cast<OCISvcCtx*>(h);
        // Hands back the attached handle itself, or null when none is set; ownership does not
        // change.
        if (attrtype == OCI_ATTR_SERVER)
            return put_attr<void*>(attributep, sizep, svc->server);
        if (attrtype == OCI_ATTR_SESSION)
            return put_attr<void*>(attributep, sizep, svc->session);
        break;
    }
    case OCI_HTYPE_SESSION:
        // Only the user name can be read back; asking for the password ends in error 24315.
        if (attrtype == OCI_ATTR_USERNAME)
            return put_attr_text(attributep, sizep, static_cast<OCISession*>(h)->username);
        break;
    case OCI_HTYPE_BIND:
        if (attrtype == OCI_ATTR_CHARSET_FORM)
            return put_attr<ub1>(attributep, sizep, static_cast<OCIBind*>(h)->csform);
        break;
    case OCI_HTYPE_DEFINE:
        if (attrtype == OCI_ATTR_CHARSET_FORM)
            return put_attr<ub1>(attributep, sizep, static_cast<OCIDefine*>(h)->csform);
        break;
    case OCI_HTYPE_DESCRIBE:
        // The caller borrows the descriptor, which stays owned by the describe handle and must not
        // outlive it.
        if (attrtype == OCI_ATTR_PARAM)
            return put_attr<void*>(attributep, sizep, static_cast<OCIDescribe*>(h)->param.get());
        break;
    default:
        break;
    }
    return fail(errhp, ora_error(24315));
} catch (...) {
    return entry_fault(errhp);
}

} // extern "C"
