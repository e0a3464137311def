// Several objects of one owner and type as one script (get_source with all, several objects of
// the object list): tables after the tables their foreign keys name, types after their
// supertypes and the types of their attributes and elements, views after the views they read,
// and a foreign key whose table is not written yet (a cycle) in an ALTER TABLE at the end; one
// whose table could not be written stays there as a comment that says so. One table's DDL
// written alone stays whole. The thread of its maker, for one command.
#pragma once

#include "document/object_source_generator.h"
#include "objects/ddl_batch_reads.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

class DdlBatch : public ObjectSourceBatch {
public:
    DdlBatch(oci_session* session, const WCHAR* owner, const WCHAR* type);
    ~DdlBatch() override;
    DdlBatch(const DdlBatch&) = delete;
    DdlBatch& operator=(const DdlBatch&) = delete;

    std::vector<std::u16string> Order(const std::vector<std::u16string>& names) override;
    int Write(const WCHAR* name, CEditData* out) override;
    void Finish(CEditData* out) override;

    // While a batch writes a table: whether its foreign key to owner.table must wait for the end
    // (that table is not written yet, or could not be), and the statement that adds it there.
    static DdlBatch* Current();
    bool DefersReference(const WCHAR* owner, const WCHAR* table) const;
    void Defer(const WCHAR* table, std::u16string statement);
    const std::u16string& Owner() const { return m_owner; }
    // The dictionary views read once for all the batch's tables.
    DdlBatchReads& Reads() { return m_reads; }

private:
    oci_session* m_session;
    std::u16string m_owner;
    std::u16string m_type;
    std::u16string m_writing;
    // The objects of the batch not written yet.
    std::vector<std::u16string> m_pending;
    // The objects of the batch that could not be written.
    std::set<std::u16string> m_failed;
    // Statements for the end, each with the table it needs.
    using Deferred = std::pair<std::u16string, std::u16string>;
    std::vector<Deferred> m_deferred;
    std::vector<Deferred> m_deferredNow;
    DdlBatchReads m_reads;
};

// The batch maker the get_source command is given.
std::unique_ptr<ObjectSourceBatch> make_ddl_batch(oci_session* session, const WCHAR* owner,
                                                  const WCHAR* type);
