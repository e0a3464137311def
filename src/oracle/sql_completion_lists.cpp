// The dictionary completion lists of the SQL tokenizer: the owner's objects, the public synonyms
// and the owner's columns read from the data dictionary, merged with the keywords into one
// sorted completion table that is swapped in under the tokenizer's lock.
#include "oracle/sql_str_token.h"

#include "oracle/dictionary.h"
#include "oracle/oci_select.h"
#include "oracle/temp_dataset.h"
#include "platform/base/wformat.h"
#include "settings/option_data.h"
#include "text/wstr.h"

#include <algorithm>
#include <new>

// Shared by all builds: a new build raises it, the dictionary queries receive its address, and the
// merge loop in buildCompletionWords polls it for each row.
oci_cancel_flag g_completion_cancel{0};

namespace {

constexpr int kCompletionFetchRows = 100;

// Returns 1 so that a caller can pass the failure on in one statement; msg may be null.
int out_of_memory(WCHAR* msg)
{
    if (msg)
        wfmt_snprintf(msg, OCI_MSG_LEN, u"%s",
                      u"CSQLStrToken::initKeywordForCompletion(): memory allocate error");
    return 1;
}

// The column order is fixed by buildCompletionWords, which reads name, original name, type and
// comments as columns 0 to 3.
std::u16string objects_query(int typeCount)
{
    std::u16string sql = u"select distinct object_name, object_name as org_object_name, \n"
                         u"\tobject_type \n";
    // Both branches yield a fourth column, so the reader finds the same layout whether or not
    // comments are wanted.
    sql += g_option.DISP_COMMENT_ON_CODE_ASSIST
               ? u", (select comments from all_tab_comments b where a.owner = b.owner and "
                 u"a.object_name = b.table_name and a.object_type = b.table_type) as comments \n"
               : u", '' as comments \n";
    sql += u"from all_objects a \nwhere owner = :X0 \n";
    if (typeCount > 0) {
        // The type filter is appended in place, so the copy is first widened by the room it needs.
        // Assigning from c_str() then cuts the string at its terminator and drops the unused
        // zeros.
        std::u16string buf(sql);
        buf.resize(sql.size() + static_cast<size_t>(object_type_in_room(typeCount)), 0);
        append_object_type_in(buf.data(), typeCount);
        sql = buf.c_str();
    }
    return sql;
}

} // namespace

// The entries point into the datasets, so the words go first and the datasets after them.
CSQLStrToken::~CSQLStrToken()
{
    freeCompletionWords();
    for (oci_dataset*& ds : m_dictData)
        oci_delete_dataset(&ds);
}

// The three values change under one lock, so a reader holding it never pairs a table with another
// table's count or key length. Only the pointer is kept: the array must stay alive and unmoved
// until the next switch.
void CSQLStrToken::setCompletionTable(const CStrTokenKeyword* table, int count, int maxKeyLen)
{
    std::lock_guard<std::mutex> lock(m_completionLock);
    m_completion = table;
    m_completion_count = count;
    m_completion_max_key_len = maxKeyLen;
}

// The completion table must no longer point at these words when they are freed, which is why
// initKeywordForCompletion switches to the plain keywords first. clear alone would keep the
// memory.
void CSQLStrToken::freeCompletionWords()
{
    m_dictWords.clear();
    m_dictWords.shrink_to_fit();
    m_dictKeys.clear();
    m_dictKeys.shrink_to_fit();
}

int CSQLStrToken::initKeywordForCompletion(oci_session* session, const WCHAR* owner, WCHAR* msg,
                                           int objects, int columns, int synonyms,
                                           const WCHAR* const* types, int typeCount)
{
    // A build still running on another thread reads the datasets this one is about to free.
    g_completion_cancel = CANCEL_FLAG_CANCEL;
    // The flag is raised before waiting here, so that a running build stops early and gives up the
    // lock. It is lowered only once the lock is held, or the old build could miss the request.
    std::lock_guard<std::mutex> build(m_buildLock);
    g_completion_cancel = CANCEL_FLAG_RUN;
    // From here until the merge succeeds, completion works with the keywords alone, and it stays
    // that way if a later step fails or is cancelled.
    setCompletionTable(m_keywords.data(), getKeywordCount(), m_max_key_len);
    freeCompletionWords();
    // All datasets are emptied, including those of lists not requested this time, so no rows of an
    // earlier build reach the merge.
    for (oci_dataset*& ds : m_dictData) {
        if (ds)
            oci_empty_dataset(ds);
        else if (!oci_init_dataset(&ds))
            return out_of_memory(msg);
    }
    // The options dialog rebuilds with the main session, which is null while not connected.
    if (!session && (objects || columns || synonyms)) {
        if (msg)
            wfmt_snprintf(msg, OCI_MSG_LEN, u"%s", u"データベースに接続していません\n");
        return ORARC_BAD_ARGUMENT;
    }
    int rc =
        queryCompletionWords(session, owner, msg, objects, columns, synonyms, types, typeCount);
    if (rc == ORARC_OK)
        rc = buildCompletionWords(msg);
    if (rc != ORARC_OK)
        return rc;
    if (msg)
        wfmt_snprintf(msg, OCI_MSG_LEN, u"%d words", static_cast<int>(m_dictWords.size()));
    return 0;
}

// Fills one dataset per requested list and stops at the first failure, whose code goes back to the
// caller.
int CSQLStrToken::queryCompletionWords(oci_session* session, const WCHAR* owner, WCHAR* msg,
                                       int objects, int columns, int synonyms,
                                       const WCHAR* const* types, int typeCount)
{
    if (objects) {
        std::u16string sql = objects_query(typeCount);
        // The bind format must match the query text: "SA" binds the owner and the array of types,
        // "S" the owner alone, because objects_query adds the type filter only when typeCount is
        // above 0.
        int rc = typeCount > 0 ? oci_select_ex(session, m_dictData[kDictObjects], sql.c_str(),
                                               kCompletionFetchRows, msg, nullptr,
                                               &g_completion_cancel, u"SA", owner, types, typeCount)
                               : oci_select_ex(session, m_dictData[kDictObjects], sql.c_str(),
                                               kCompletionFetchRows, msg, nullptr,
                                               &g_completion_cancel, u"S", owner);
        if (rc != ORARC_OK)
            return rc;
    }
    if (synonyms) {
        int rc = oci_select_ex(session, m_dictData[kDictSynonyms],
                               u"select distinct object_name, object_name as org_object_name, \n"
                               u"\t'PUBLIC SYNONYM' as object_type \nfrom all_objects \nwhere "
                               u"owner = 'PUBLIC' \nand object_type = 'SYNONYM' \nand object_name "
                               u"not like '%/%' \n",
                               kCompletionFetchRows, msg, nullptr, &g_completion_cancel, u"");
        if (rc != ORARC_OK)
            return rc;
    }
    if (columns) {
        int rc =
            oci_select_ex(session, m_dictData[kDictColumns],
                          u"select distinct column_name, column_name as org_column_name, "
                          u"data_type \nfrom all_tab_columns \nwhere owner = :X0",
                          kCompletionFetchRows, msg, nullptr, &g_completion_cancel, u"S", owner);
        if (rc != ORARC_OK)
            return rc;
    }
    return ORARC_OK;
}

// Works in two passes: the first measures the rows so that all memory is reserved at once, the
// second copies the keywords and adds an entry per row. The new table is published only after
// sorting.
int CSQLStrToken::buildCompletionWords(WCHAR* msg)
{
    // Each key counts its terminator: EMP and DEPT need 4 + 5 = 9 units. The loop condition must
    // stay the same as in the fill loop below, or the reserved sizes would no longer fit.
    size_t rows = 0, key_units = 0;
    for (const oci_dataset* ds : m_dictData)
        for (int r = 0; r < ds->row_cnt && ds->col_cnt >= 3; ++r, ++rows)
            key_units += wstr_len(oci_get_data(ds, r, 0)) + 1;
    try {
        m_dictWords.reserve(static_cast<size_t>(getKeywordCount()) + rows);
        // Entries point into the pool, so it must not move once filled.
        m_dictKeys.reserve(key_units);
    } catch (const std::bad_alloc&) {
        freeCompletionWords();
        return out_of_memory(msg);
    }
    m_dictWords.assign(m_keywords.begin(), m_keywords.end());
    int max_key_len = m_max_key_len;
    for (int d = 0; d < kDictCount; ++d) {
        const oci_dataset* ds = m_dictData[d];
        for (int r = 0; r < ds->row_cnt && ds->col_cnt >= 3; ++r) {
            if (g_completion_cancel == CANCEL_FLAG_CANCEL) {
                freeCompletionWords();
                if (msg)
                    wfmt_snprintf(msg, OCI_MSG_LEN, u"%s", u"キャンセルしました\n");
                return 1;
            }
            // The offset where this key starts. With "emp" and its terminator already stored, at
            // is 4; adding "dept" makes the size 9, and key_len becomes 9 - 4 - 1 = 4.
            size_t at = m_dictKeys.size();
            m_dictKeys += oci_get_data(ds, r, 0);
            m_dictKeys.push_back(0);
            CStrTokenKeyword kw{};
            kw.lower = m_dictKeys.data() + at;
            wstr_tolower(kw.lower);
            kw.key = kw.lower;
            kw.key_len = static_cast<int>(m_dictKeys.size() - at - 1);
            // Points into the dataset, not the pool, so the name keeps its original case for
            // display. The datasets must therefore live as long as the published table.
            kw.text = oci_get_data(ds, r, 1);
            kw.type = KWTYPE_DICTIONARY;
            kw.type_text = oci_get_data(ds, r, 2);
            // Only the objects query selects comments; the other lists get an empty text rather
            // than a null pointer.
            kw.extra = d == kDictObjects && ds->col_cnt >= 4 ? oci_get_data(ds, r, 3) : u"";
            m_dictWords.push_back(kw);
            max_key_len = std::max(max_key_len, kw.key_len);
        }
    }
    // The last argument is the index of the last entry, not the count.
    sortKeywords(m_dictWords.data(), 0, static_cast<int>(m_dictWords.size()) - 1);
    setCompletionTable(m_dictWords.data(), static_cast<int>(m_dictWords.size()), max_key_len);
    return ORARC_OK;
}
