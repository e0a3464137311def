// The walk over a fetched object or collection value through the client's object calls: the
// type described, each attribute or element read and handed to a visitor in order, nested
// values walked in turn. The grid's text (oci_object_text.h) and the INSERT export's SQL are
// visitors. Only OCI object calls, so it reads a real client's values as it reads ocilite's.
// Same threads as the session.
#pragma once

#include "oracle/oci_cursor.h"
#include "oracle/oci_session.h"

// What a walk meets, in order. Each call returns ORARC_OK to go on, else the code the walk
// ends with (the visitor wrote its message).
class OciObjectVisitor {
public:
    virtual ~OciObjectVisitor() = default;
    // An object or collection instance of schema.name begins; its parts follow, then Close.
    // Names are client text as the dictionary holds them.
    virtual int Open(const char* schema, const char* name) = 0;
    virtual int Close() = 0;
    // Before each part but the first.
    virtual int Separator() = 0;
    // A NULL part (an attribute, an element, or an atomically NULL embedded object).
    virtual int Null() = 0;
    // A scalar part of type code, at the address the object calls hand out; name is the
    // attribute's (client text), or null for an element.
    virtual int Scalar(OCITypeCode code, void* value, const char* name) = 0;
    virtual int Ref(const OCIRef* ref, const char* name) = 0;
    // Nesting deeper than OCI_OBJECT_WALK_DEPTH, or a collection past OCI_OBJECT_WALK_ELEMS
    // elements: what follows there is left out.
    virtual int TooLarge() = 0;
    // True once the visitor wants no more (its text is full): the walk stops quietly.
    virtual bool Full() const { return false; }
};

inline constexpr int OCI_OBJECT_WALK_DEPTH = 32;
inline constexpr int OCI_OBJECT_WALK_ELEMS = 100000;

// Walks the instance object of type tdo (ind: its null structure, whose first indicator is the
// instance's atomic one). A failing object call ends it with ORARC_OCI_ERROR and the client's
// error in msg.
int oci_walk_object(oci_session* session, OCIType* tdo, void* object, void* ind,
                    OciObjectVisitor& visitor, WCHAR* msg);

// An object, collection or REF column's value in row `row` of the cursor's fetched batch.
struct OciObjectCell {
    OCIType* tdo = nullptr; // the column's type; null for a REF column
    void* object = nullptr; // the instance, or the OCIRef of a REF column
    void* ind = nullptr;    // the instance's null structure
    bool null = true;
};
OciObjectCell oci_object_cell(const oci_cursor* cursor, int col, int row);
