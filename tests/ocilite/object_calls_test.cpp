// The object calls a client reads object, collection and REF columns with: describe of the
// column and of the type (by name and by descriptor), object defines, attributes, collection
// elements, indicators and REFs as hex.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "one_session_fixture.h"

namespace {

// Sets up an object type, a VARRAY of it, a table with a column of each, and an object table, then
// offers short readers for attributes. The second row of shapes holds NULL in both columns,
// against a first row that is filled in.
class ObjectCalls : public OneSessionFixture {
protected:
    void SetUp() override
    {
        OneSessionFixture::SetUp();
        // A fatal failure in the base class's SetUp ends that function alone, so it has to be
        // asked for here before the session is used.
        if (HasFatalFailure())
            return;
        // The order matters: path_t is built from point_t, and the tables use both. A failure here
        // ends SetUp, and GoogleTest then skips the test body.
        for (const char* s : {
                 "create type point_t as object (x number, label varchar2(10))",
                 "create type path_t as varray(5) of point_t",
                 "create table shapes (id number, origin point_t, path path_t)",
                 "insert into shapes values (1, point_t(1.5, 'A'), path_t(point_t(2, 'B'), "
                 "point_t(null, 'C')))",
                 "insert into shapes values (2, null, null)",
                 "create table spots of point_t",
                 "insert into spots values (7, 'S')",
             })
            ASSERT_EQ(sql->exec(s), OCI_SUCCESS) << s << "\n" << sql->error_text();
    }
    // The text attribute of a type parameter.
    std::string text_attr(void* param, ub4 attr)
    {
        // OCI hands back a pointer and a length, so the string is built from the length and does
        // not count on a closing zero.
        OraText* p = nullptr;
        ub4 n = 0;
        if (OCIAttrGet(param, OCI_DTYPE_PARAM, &p, &n, attr, l->err) != OCI_SUCCESS)
            return "<error>";
        return std::string(reinterpret_cast<char*>(p), n);
    }
    ub2 ub2_attr(void* param, ub4 attr)
    {
        // The variable has to be a ub2, as the call writes that width through an untyped pointer.
        // If nothing is written it stays 0, which matches none of the values the tests expect.
        ub2 v = 0;
        OCIAttrGet(param, OCI_DTYPE_PARAM, &v, nullptr, attr, l->err);
        return v;
    }
    double number(const OCINumber* n)
    {
        double d = 0;
        // The size passed tells OCI which floating type to write: 8 bytes for a double.
        EXPECT_EQ(OCINumberToReal(l->err, n, sizeof d, &d), OCI_SUCCESS);
        return d;
    }
    std::string label(OCIColl* point)
    {
        // The attribute is asked for by a list of names and a list of lengths, here one of each.
        // The name must be in the dictionary's upper case, and the length leaves out the closing
        // zero.
        const OraText* name = reinterpret_cast<const OraText*>("LABEL");
        ub4 len = 5;
        OCIInd ind = 0;
        void* value = nullptr;
        void* null_struct = nullptr;
        EXPECT_EQ(OCIObjectGetAttr(l->env, l->err, point, nullptr, nullptr, &name, &len, 1,
                                   nullptr, 0, &ind, &null_struct, &value, nullptr),
                  OCI_SUCCESS);
        // The indicator is looked at first, because value is only worth reading for an attribute
        // that is not NULL. For a text attribute, value is the address of an OCIString pointer,
        // hence the extra dereference.
        return ind == OCI_IND_NULL
                   ? "NULL"
                   : reinterpret_cast<char*>(OCIStringPtr(l->env, *static_cast<OCIString**>(value)));
    }
};

// Goes from the collection's name to its element, from the element's REF to a type descriptor, and
// from that to the attributes; then reaches the same type names from a query's column.
TEST_F(ObjectCalls, TypesAreDescribedByNameAndByColumn)
{
    OCIDescribe* d = nullptr;
    ASSERT_EQ(OCIHandleAlloc(l->env, reinterpret_cast<void**>(&d), OCI_HTYPE_DESCRIBE, 0, nullptr),
              OCI_SUCCESS);
    const char* name = "path_t";
    // The 6 is the length of "path_t". The name is given in lower case and reported back as
    // PATH_T.
    ASSERT_EQ(OCIDescribeAny(l->svc, l->err, const_cast<char*>(name), 6, OCI_OTYPE_NAME, 0,
                             OCI_PTYPE_TYPE, d),
              OCI_SUCCESS);
    void* type = nullptr;
    ASSERT_EQ(OCIAttrGet(d, OCI_HTYPE_DESCRIBE, &type, nullptr, OCI_ATTR_PARAM, l->err),
              OCI_SUCCESS);
    // The type code says no more than that this is a collection; which kind it is, VARRAY here,
    // stands in an attribute of its own.
    EXPECT_EQ(ub2_attr(type, OCI_ATTR_TYPECODE), OCI_TYPECODE_NAMEDCOLLECTION);
    EXPECT_EQ(ub2_attr(type, OCI_ATTR_COLLECTION_TYPECODE), OCI_TYPECODE_VARRAY);
    EXPECT_EQ(text_attr(type, OCI_ATTR_NAME), "PATH_T");
    void* elem = nullptr;
    ASSERT_EQ(OCIAttrGet(type, OCI_DTYPE_PARAM, &elem, nullptr, OCI_ATTR_COLLECTION_ELEMENT,
                         l->err),
              OCI_SUCCESS);
    EXPECT_EQ(ub2_attr(elem, OCI_ATTR_TYPECODE), OCI_TYPECODE_OBJECT);
    EXPECT_EQ(text_attr(elem, OCI_ATTR_TYPE_NAME), "POINT_T");
    OCIRef* elem_ref = nullptr;
    OCIType* point = nullptr;
    // The REF has to be turned into a descriptor before the describe handle is used again below,
    // since elem comes from this describe.
    ASSERT_EQ(OCIAttrGet(elem, OCI_DTYPE_PARAM, &elem_ref, nullptr, OCI_ATTR_REF_TDO, l->err),
              OCI_SUCCESS);
    ASSERT_EQ(OCITypeByRef(l->env, l->err, elem_ref, OCI_DURATION_SESSION, OCI_TYPEGET_HEADER,
                           &point),
              OCI_SUCCESS);
    // With OCI_OTYPE_PTR the object is the descriptor itself and not a name, so its length is 0.
    ASSERT_EQ(OCIDescribeAny(l->svc, l->err, point, 0, OCI_OTYPE_PTR, 0, OCI_PTYPE_TYPE, d),
              OCI_SUCCESS);
    // The handle now holds another description, so type is read from it again.
    OCIAttrGet(d, OCI_HTYPE_DESCRIBE, &type, nullptr, OCI_ATTR_PARAM, l->err);
    EXPECT_EQ(ub2_attr(type, OCI_ATTR_TYPECODE), OCI_TYPECODE_OBJECT);
    EXPECT_EQ(ub2_attr(type, OCI_ATTR_NUM_TYPE_ATTRS), 2);
    void* list = nullptr;
    void* attr = nullptr;
    OCIAttrGet(type, OCI_DTYPE_PARAM, &list, nullptr, OCI_ATTR_LIST_TYPE_ATTRS, l->err);
    // Attributes count from 1 in the order they were declared, so 2 is LABEL.
    ASSERT_EQ(OCIParamGet(list, OCI_DTYPE_PARAM, l->err, &attr, 2), OCI_SUCCESS);
    EXPECT_EQ(text_attr(attr, OCI_ATTR_NAME), "LABEL");
    EXPECT_EQ(ub2_attr(attr, OCI_ATTR_TYPECODE), OCI_TYPECODE_VARCHAR2);
    EXPECT_NE(OCIDescribeAny(l->svc, l->err, const_cast<char*>("nope_t"), 6, OCI_OTYPE_NAME, 0,
                             OCI_PTYPE_TYPE, d),
              OCI_SUCCESS);
    // A type that does not exist raises ORA-04043.
    EXPECT_EQ(error_of(l->err), 4043);
    OCIHandleFree(d, OCI_HTYPE_DESCRIBE);

    OCIStmt* s = prepare("select origin, path, id from shapes");
    // Describing alone fills in the select list without running the query, so no defines are
    // needed.
    ASSERT_EQ(OCIStmtExecute(l->svc, s, l->err, 0, 0, nullptr, nullptr, OCI_DESCRIBE_ONLY),
              OCI_SUCCESS);
    void* col = nullptr;
    // Select-list positions count from 1 and follow the query: 2 is path.
    OCIParamGet(s, OCI_HTYPE_STMT, l->err, &col, 2);
    EXPECT_EQ(ub2_attr(col, OCI_ATTR_DATA_TYPE), SQLT_NTY);
    EXPECT_EQ(text_attr(col, OCI_ATTR_TYPE_NAME), "PATH_T");
    // The type was created without a schema name, so it belongs to the session's user.
    EXPECT_EQ(text_attr(col, OCI_ATTR_SCHEMA_NAME), sql->one("select user from dual"));
    OCIHandleFree(s, OCI_HTYPE_STMT);
}

TEST_F(ObjectCalls, FetchedObjectsAreReadThroughTheirAttributesAndElements)
{
    // The order by is what puts the filled row in the first slot and the NULL one in the second.
    OCIStmt* s = prepare("select origin, path from shapes order by id");
    // With 0 iterations a query is executed without fetching, which leaves room to find the column
    // types and set up the defines afterwards.
    ASSERT_EQ(OCIStmtExecute(l->svc, s, l->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
    OCIType* types[2] = {};
    for (ub4 pos = 1; pos <= 2; ++pos) {
        void* col = nullptr;
        OCIRef* ref = nullptr;
        OCIParamGet(s, OCI_HTYPE_STMT, l->err, &col, pos);
        OCIAttrGet(col, OCI_DTYPE_PARAM, &ref, nullptr, OCI_ATTR_REF_TDO, l->err);
        // An object define needs the descriptor of the column's type, reached through the REF in
        // the column's description. Positions count from 1 and the array from 0, hence pos - 1.
        ASSERT_EQ(OCITypeByRef(l->env, l->err, ref, OCI_DURATION_SESSION, OCI_TYPEGET_HEADER,
                               &types[pos - 1]),
                  OCI_SUCCESS);
    }
    // Two rows a fetch: each slot holds the instance pointer, then its indicator pointer.
    void* slots[2][2][2] = {};
    // slots is indexed by column, then row, then 0 for the instance or 1 for the indicator.
    for (ub4 pos = 1; pos <= 2; ++pos) {
        OCIDefine* def = nullptr;
        // No buffer is given here: for SQLT_NTY the places to write to come from OCIDefineObject,
        // which must follow on the same define handle.
        ASSERT_EQ(OCIDefineByPos(s, &def, l->err, pos, nullptr, 0, SQLT_NTY, nullptr, nullptr,
                                 nullptr, OCI_DEFAULT),
                  OCI_SUCCESS);
        ASSERT_EQ(OCIDefineObject(def, l->err, types[pos - 1], &slots[pos - 1][0][0], nullptr,
                                  &slots[pos - 1][0][1], nullptr),
                  OCI_SUCCESS);
        // The step from one row to the next is a whole pair of pointers. Without it the second
        // row's instance pointer would land in the first row's indicator slot.
        OCIDefineArrayOfStruct(def, l->err, sizeof slots[0][0], sizeof slots[0][0], 0, 0);
    }
    ASSERT_EQ(OCIStmtFetch(s, l->err, 2, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS)
        << error_of(l->err);
    auto* origin = static_cast<OCIColl*>(slots[0][0][0]);
    // The first indicator of an object's null structure tells whether the object as a whole is
    // NULL.
    EXPECT_EQ(static_cast<OCIInd*>(slots[0][0][1])[0], OCI_IND_NOTNULL);
    const OraText* x = reinterpret_cast<const OraText*>("X");
    ub4 one = 1;
    // Neither OCI_IND_NOTNULL nor OCI_IND_NULL, so the check below shows that the call really
    // wrote it.
    OCIInd ind = -5;
    void* value = nullptr;
    // Here the null structure and the type are passed along, while label() passes nullptr for
    // both; the attribute has to be found either way.
    ASSERT_EQ(OCIObjectGetAttr(l->env, l->err, origin, slots[0][0][1], types[0], &x, &one, 1,
                               nullptr, 0, &ind, nullptr, &value, nullptr),
              OCI_SUCCESS);
    EXPECT_EQ(ind, OCI_IND_NOTNULL);
    EXPECT_DOUBLE_EQ(number(static_cast<OCINumber*>(value)), 1.5);
    EXPECT_EQ(label(origin), "A");

    auto* path = static_cast<OCIColl*>(slots[1][0][0]);
    sb4 size = 0;
    ASSERT_EQ(OCICollSize(l->env, l->err, path, &size), OCI_SUCCESS);
    EXPECT_EQ(size, 2);
    boolean exists = 0;
    void* elem = nullptr;
    void* elem_ind = nullptr;
    // Elements count from 0, so index 1 is the second point, the one with a NULL x and the label
    // C.
    ASSERT_EQ(OCICollGetElem(l->env, l->err, path, 1, &exists, &elem, &elem_ind), OCI_SUCCESS);
    ASSERT_TRUE(exists);
    // For an element of an object type, elem is the instance itself and goes straight to label().
    EXPECT_EQ(label(static_cast<OCIColl*>(elem)), "C");
    OCIIter* it = nullptr;
    boolean eoc = 0;
    int walked = 0;
    ASSERT_EQ(OCIIterCreate(l->env, l->err, path, &it), OCI_SUCCESS);
    // The end is reported by eoc and not by the status, so the call that runs past the last
    // element is not counted.
    while (OCIIterNext(l->env, l->err, it, &elem, &elem_ind, &eoc) == OCI_SUCCESS && !eoc)
        ++walked;
    EXPECT_EQ(walked, 2);
    OCIIterDelete(l->env, l->err, &it);

    // The second row's objects are atomically NULL.
    EXPECT_EQ(static_cast<OCIInd*>(slots[0][1][1])[0], OCI_IND_NULL);
    EXPECT_EQ(static_cast<OCIInd*>(slots[1][1][1])[0], OCI_IND_NULL);
    // The slot of an object that is NULL as a whole can be given back like any other.
    EXPECT_EQ(OCIObjectFree(l->env, l->err, slots[0][1][0], OCI_OBJECTFREE_FORCE), OCI_SUCCESS);
    OCIHandleFree(s, OCI_HTYPE_STMT);
}

// A collection made of a subquery's rows, correlated with each row of the query around it,
// fetches as any collection column does: its elements are the rows of that row's subquery.
TEST_F(ObjectCalls, MultisetOfACorrelatedSubqueryFetchesAsItsCollection)
{
    ASSERT_EQ(sql->exec("create type ids_t as table of number"), OCI_SUCCESS) << sql->error_text();
    // The order by inside MULTISET fixes the order of the elements, and the outer one the order of
    // the rows; the text compared at the end depends on both.
    OCIStmt* s = prepare("select d.deptno, cast(multiset(select e.empno from emp e where e.deptno "
                         "= d.deptno and e.empno < 7700 order by e.empno) as ids_t) from dept d "
                         "order by d.deptno");
    ASSERT_EQ(OCIStmtExecute(l->svc, s, l->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
        << error_of(l->err);
    void* col = nullptr;
    OCIRef* ref = nullptr;
    OCIType* type = nullptr;
    OCIParamGet(s, OCI_HTYPE_STMT, l->err, &col, 2);
    OCIAttrGet(col, OCI_DTYPE_PARAM, &ref, nullptr, OCI_ATTR_REF_TDO, l->err);
    ASSERT_EQ(OCITypeByRef(l->env, l->err, ref, OCI_DURATION_SESSION, OCI_TYPEGET_HEADER, &type),
              OCI_SUCCESS);
    EXPECT_EQ(text_attr(col, OCI_ATTR_TYPE_NAME), "IDS_T");
    int deptno = 0;
    OCIDefine* key = nullptr;
    OCIDefine* def = nullptr;
    void* coll = nullptr;
    void* coll_ind = nullptr;
    OCIDefineByPos(s, &key, l->err, 1, &deptno, sizeof deptno, SQLT_INT, nullptr, nullptr, nullptr,
                   OCI_DEFAULT);
    OCIDefineByPos(s, &def, l->err, 2, nullptr, 0, SQLT_NTY, nullptr, nullptr, nullptr, OCI_DEFAULT);
    // The same two pointers serve every row, so a collection has to be read before the next fetch
    // replaces it.
    ASSERT_EQ(OCIDefineObject(def, l->err, type, &coll, nullptr, &coll_ind, nullptr), OCI_SUCCESS);
    std::string seen;
    while (OCIStmtFetch(s, l->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT) == OCI_SUCCESS) {
        sb4 size = -1;
        ASSERT_EQ(OCICollSize(l->env, l->err, static_cast<OCIColl*>(coll), &size), OCI_SUCCESS);
        seen += std::to_string(deptno) + ":";
        for (sb4 i = 0; i < size; ++i) {
            boolean exists = 0;
            void* elem = nullptr;
            void* elem_ind = nullptr;
            OCICollGetElem(l->env, l->err, static_cast<OCIColl*>(coll), i, &exists, &elem,
                           &elem_ind);
            // An element of a collection of numbers is an OCINumber, reached by one pointer and
            // not two as with text.
            seen += std::to_string(static_cast<long>(number(static_cast<OCINumber*>(elem)))) + " ";
        }
        seen += ";";
    }
    // Departments 10 and 40 have no employee number below 7700. They still come back as rows, with
    // an empty collection of size 0, so nothing stands between their colon and semicolon.
    EXPECT_EQ(seen, "10:;20:7369 7566 ;30:7499 7521 7654 7698 ;40:;");
    OCIHandleFree(s, OCI_HTYPE_STMT);
}

TEST_F(ObjectCalls, RefsOfObjectTableRowsReadAsHex)
{
    OCIStmt* s = prepare("select ref(p), p.label from spots p");
    ASSERT_EQ(OCIStmtExecute(l->svc, s, l->err, 0, 0, nullptr, nullptr, OCI_DESCRIBE_ONLY),
              OCI_SUCCESS)
        << error_of(l->err);
    void* col = nullptr;
    OCIParamGet(s, OCI_HTYPE_STMT, l->err, &col, 1);
    EXPECT_EQ(ub2_attr(col, OCI_ATTR_DATA_TYPE), SQLT_REF);
    void* ref = nullptr;
    sb2 ind = -5;
    OCIDefine* def = nullptr;
    // Unlike the object columns above, the REF gets its NULL indicator through this call, as a
    // plain sb2.
    ASSERT_EQ(OCIDefineByPos(s, &def, l->err, 1, nullptr, 0, SQLT_REF, &ind, nullptr, nullptr,
                             OCI_DEFAULT),
              OCI_SUCCESS);
    // A REF is defined without a type descriptor, and the pointer to it is written into ref.
    ASSERT_EQ(OCIDefineObject(def, l->err, nullptr, &ref, nullptr, nullptr, nullptr), OCI_SUCCESS);
    // One iteration fetches the first row as part of the execution, so the defines must be in
    // place before this call.
    ASSERT_EQ(OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
        << error_of(l->err);
    EXPECT_EQ(ind, 0);
    const ub4 hex_size = OCIRefHexSize(l->env, static_cast<OCIRef*>(ref));
    ASSERT_GT(hex_size, 0u);
    std::string hex(hex_size, '?');
    // The length goes in as the room in the buffer and comes out as the number of digits written.
    ub4 len = hex_size;
    ASSERT_EQ(OCIRefToHex(l->env, l->err, static_cast<OCIRef*>(ref),
                          reinterpret_cast<OraText*>(hex.data()), &len),
              OCI_SUCCESS);
    EXPECT_EQ(len, hex_size);
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
    // Four characters cannot hold the digits, and the call has to fail rather than cut them short.
    ub4 short_len = 4;
    EXPECT_NE(OCIRefToHex(l->env, l->err, static_cast<OCIRef*>(ref),
                          reinterpret_cast<OraText*>(hex.data()), &short_len),
              OCI_SUCCESS);
    OCIHandleFree(s, OCI_HTYPE_STMT);
}

} // namespace

// A value's own type, exact numbers as text, binary floats and RAW bytes as the client types
// hold them: what a client needs to write the value back as SQL.
class ObjectValueCalls : public OneSessionFixture {
protected:
    void SetUp() override
    {
        OneSessionFixture::SetUp();
        if (HasFatalFailure())
            return;
        // base_t is declared not final so that scalars_t can extend it. The column is declared as
        // base_t but its one row holds a scalars_t, so the declared type and the value's own
        // differ.
        for (const char* s : {
                 "create type base_t as object (n number) not final",
                 "create type scalars_t under base_t (f binary_float, d binary_double, r raw(8))",
                 "create table scalar_rows (v base_t)",
                 "insert into scalar_rows values (scalars_t(12345678901234567890.123456789, "
                 "0.1f, 0.1d, hextoraw('00FF00')))",
             })
            ASSERT_EQ(sql->exec(s), OCI_SUCCESS) << s << "\n" << sql->error_text();
    }
    // What the returned pointer leads to depends on the attribute: an OCINumber, a float or a
    // double directly, but for RAW a pointer to an OCIRaw. The caller has to cast to match.
    void* Attribute(OCIColl* object, const char* name)
    {
        const auto* text = reinterpret_cast<const OraText*>(name);
        ub4 len = static_cast<ub4>(std::strlen(name));
        OCIInd ind = 0;
        void* value = nullptr;
        EXPECT_EQ(OCIObjectGetAttr(l->env, l->err, object, nullptr, nullptr, &text, &len, 1,
                                   nullptr, 0, &ind, nullptr, &value, nullptr),
                  OCI_SUCCESS)
            << name;
        return value;
    }
};

TEST_F(ObjectValueCalls, ASubtypeValueReadsWithItsOwnTypeAndExactParts)
{
    OCIStmt* s = prepare("select v from scalar_rows");
    ASSERT_EQ(OCIStmtExecute(l->svc, s, l->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
    void* col = nullptr;
    OCIRef* ref = nullptr;
    OCIType* declared = nullptr;
    OCIParamGet(s, OCI_HTYPE_STMT, l->err, &col, 1);
    OCIAttrGet(col, OCI_DTYPE_PARAM, &ref, nullptr, OCI_ATTR_REF_TDO, l->err);
    // The column's description leads to the type it was declared with, which is what the define
    // needs; the value's own type is known once a row is there.
    ASSERT_EQ(OCITypeByRef(l->env, l->err, ref, OCI_DURATION_SESSION, OCI_TYPEGET_HEADER,
                           &declared),
              OCI_SUCCESS);
    void* slot[2] = {};
    OCIDefine* def = nullptr;
    ASSERT_EQ(OCIDefineByPos(s, &def, l->err, 1, nullptr, 0, SQLT_NTY, nullptr, nullptr, nullptr,
                             OCI_DEFAULT),
              OCI_SUCCESS);
    ASSERT_EQ(OCIDefineObject(def, l->err, declared, &slot[0], nullptr, &slot[1], nullptr),
              OCI_SUCCESS);
    ASSERT_EQ(OCIStmtFetch(s, l->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS)
        << error_of(l->err);
    auto* value = static_cast<OCIColl*>(slot[0]);

    OCIRef* own_ref = nullptr;
    // Makes an empty REF for OCIObjectGetTypeRef to fill in. From there it goes to a descriptor in
    // the same way as a column's REF, and it is freed once the descriptor is at hand.
    ASSERT_EQ(OCIObjectNew(l->env, l->err, l->svc, OCI_TYPECODE_REF, nullptr, nullptr,
                           OCI_DURATION_SESSION, 1, reinterpret_cast<void**>(&own_ref)),
              OCI_SUCCESS);
    OCIType* own = nullptr;
    ASSERT_EQ(OCIObjectGetTypeRef(l->env, l->err, value, own_ref), OCI_SUCCESS);
    ASSERT_EQ(OCITypeByRef(l->env, l->err, own_ref, OCI_DURATION_SESSION, OCI_TYPEGET_HEADER,
                           &own),
              OCI_SUCCESS);
    // The value is a scalars_t in a base_t column, so the two descriptors must not be the same.
    EXPECT_NE(own, declared);
    EXPECT_EQ(OCIObjectFree(l->env, l->err, own_ref, 0), OCI_SUCCESS);

    char text[64] = {};
    ub4 size = sizeof text;
    const auto* model = reinterpret_cast<const OraText*>("TM9");
    const auto* nls = reinterpret_cast<const OraText*>("NLS_NUMERIC_CHARACTERS=',.'");
    // The value has 29 digits, more than a double can carry, so matching text shows that no digit
    // was lost on the way. The 3 and 27 are the lengths of the model and of the NLS text, which
    // asks for a decimal comma.
    ASSERT_EQ(OCINumberToText(l->err, static_cast<OCINumber*>(Attribute(value, "N")), model, 3,
                              nls, 27, &size, reinterpret_cast<OraText*>(text)),
              OCI_SUCCESS);
    EXPECT_EQ(std::string(text, size), "12345678901234567890,123456789");
    // The previous call left the length of its text here, so the room in the buffer is set again.
    size = sizeof text;
    // A model such as "999" is refused with 3001 instead of being answered with some other text.
    EXPECT_EQ(OCINumberToText(l->err, static_cast<OCINumber*>(Attribute(value, "N")),
                              reinterpret_cast<const OraText*>("999"), 3, nullptr, 0, &size,
                              reinterpret_cast<OraText*>(text)),
              OCI_ERROR);
    EXPECT_EQ(error_of(l->err), 3001);

    // Compared for equality without a tolerance: the float and the double must each be the value
    // nearest to 0.1 in their own width.
    EXPECT_EQ(*static_cast<float*>(Attribute(value, "F")), 0.1f);
    EXPECT_EQ(*static_cast<double*>(Attribute(value, "D")), 0.1);
    const OCIRaw* raw = *static_cast<OCIRaw**>(Attribute(value, "R"));
    ASSERT_EQ(OCIRawSize(l->env, raw), 3u);
    // The bytes hold zeros, the first one included, so they are compared by length; a string
    // comparison would stop at once.
    EXPECT_EQ(std::memcmp(OCIRawPtr(l->env, raw), "\x00\xFF\x00", 3), 0);
    OCIHandleFree(s, OCI_HTYPE_STMT);
}

// OCIObjectNew makes REFs, as the test above uses it. Another type code fails with 3001, and the
// caller's pointer stays null, so there is nothing to free.
TEST_F(ObjectValueCalls, ANewObjectOtherThanARefIsRefused)
{
    void* instance = nullptr;
    EXPECT_EQ(OCIObjectNew(l->env, l->err, l->svc, OCI_TYPECODE_OBJECT, nullptr, nullptr,
                           OCI_DURATION_SESSION, 1, &instance),
              OCI_ERROR);
    EXPECT_EQ(error_of(l->err), 3001);
    EXPECT_EQ(instance, nullptr);
}
