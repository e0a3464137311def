// What describing a statement tells of its columns (name, Oracle type code, size, precision,
// scale, nullability, character set form), read through the OCI attributes a client reads.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sql_session.h"

// OCIAttrGet writes straight into these fields through untyped pointers, so their widths must be
// those OCI uses for each attribute: two bytes for type, size and precision, one for the rest.
struct ColumnCase {
    std::string name;
    ub2 type;
    ub2 size;
    sb2 precision;
    sb1 scale;
    ub1 nullable;
    ub1 csform;
};

// Prepares and executes the statement, then copies each column's attributes out. Failures are
// reported with EXPECT, so the handle is still freed and a list is returned.
inline std::vector<ColumnCase> describe(OciliteDb::Login& l, const std::string& sql,
                                        ub4 mode = OCI_DESCRIBE_ONLY)
{
    std::vector<ColumnCase> out;
    OCIStmt* stmt = nullptr;
    OCIHandleAlloc(l.env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr);
    OCIStmtPrepare(stmt, l.err, reinterpret_cast<const OraText*>(sql.c_str()),
                   static_cast<ub4>(sql.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
    // With 0 iterations a query is executed without fetching, so no output variables need to be
    // defined.
    EXPECT_EQ(OCIStmtExecute(l.svc, stmt, l.err, mode == OCI_DESCRIBE_ONLY ? 1 : 0, 0, nullptr,
                             nullptr, mode),
              OCI_SUCCESS)
        << sql;
    ub4 count = 0;
    OCIAttrGet(stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, l.err);
    // OCI numbers the columns from 1.
    for (ub4 i = 1; i <= count; ++i) {
        OCIParam* p = nullptr;
        EXPECT_EQ(OCIParamGet(stmt, OCI_HTYPE_STMT, l.err, reinterpret_cast<void**>(&p), i),
                  OCI_SUCCESS);
        // Zeroed first, so an attribute that OCI leaves unwritten reads as 0.
        ColumnCase c{};
        OraText* name = nullptr;
        ub4 name_len = 0;
        OCIAttrGet(p, OCI_DTYPE_PARAM, &name, &name_len, OCI_ATTR_NAME, l.err);
        // Copied by length before the descriptor that owns the text is freed.
        c.name.assign(reinterpret_cast<char*>(name), name_len);
        OCIAttrGet(p, OCI_DTYPE_PARAM, &c.type, nullptr, OCI_ATTR_DATA_TYPE, l.err);
        OCIAttrGet(p, OCI_DTYPE_PARAM, &c.size, nullptr, OCI_ATTR_DATA_SIZE, l.err);
        OCIAttrGet(p, OCI_DTYPE_PARAM, &c.precision, nullptr, OCI_ATTR_PRECISION, l.err);
        OCIAttrGet(p, OCI_DTYPE_PARAM, &c.scale, nullptr, OCI_ATTR_SCALE, l.err);
        OCIAttrGet(p, OCI_DTYPE_PARAM, &c.nullable, nullptr, OCI_ATTR_IS_NULL, l.err);
        OCIAttrGet(p, OCI_DTYPE_PARAM, &c.csform, nullptr, OCI_ATTR_CHARSET_FORM, l.err);
        OCIDescriptorFree(p, OCI_DTYPE_PARAM);
        out.push_back(c);
    }
    OCIHandleFree(stmt, OCI_HTYPE_STMT);
    return out;
}
