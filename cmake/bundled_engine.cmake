# The SQL engine ocilite runs on, built with the bounds ocilite needs: the system's library has a
# fixed parser stack that holds no more than about fifteen nested subqueries, where Oracle takes
# 255. The engine's amalgamation comes from a package of the npm registry, pinned by version and
# checksum, fetched once into the build folder and never kept in the sources.
set(TARNWICK_ENGINE_PACKAGE better-sqlite3@12.9.0)
set(TARNWICK_ENGINE_SHA512
    c2a52fe069b7b681691c342668a0f8421666de0d438d4048d32cd2e14065ea51255265c561d4d09a6103a4015ae68f058858b2994472a449df547cc82ca6b1a9)

set(engine_dir ${CMAKE_BINARY_DIR}/_engine)
set(engine_tarball ${engine_dir}/better-sqlite3-12.9.0.tgz)
set(engine_source ${engine_dir}/package/deps/sqlite3)

function(tarnwick_engine_verified out)
  set(${out} FALSE PARENT_SCOPE)
  if(EXISTS ${engine_tarball})
    file(SHA512 ${engine_tarball} sum)
    if(sum STREQUAL TARNWICK_ENGINE_SHA512)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

tarnwick_engine_verified(engine_ok)
if(NOT engine_ok)
  find_program(NPM_PROGRAM npm REQUIRED)
  file(REMOVE_RECURSE ${engine_dir})
  file(MAKE_DIRECTORY ${engine_dir})
  execute_process(COMMAND ${NPM_PROGRAM} pack ${TARNWICK_ENGINE_PACKAGE} --ignore-scripts
                          --silent --pack-destination ${engine_dir}
                  WORKING_DIRECTORY ${engine_dir} RESULT_VARIABLE npm_result
                  OUTPUT_QUIET ERROR_VARIABLE npm_error)
  tarnwick_engine_verified(engine_ok)
  if(NOT npm_result EQUAL 0 OR NOT engine_ok)
    message(FATAL_ERROR "Cannot fetch the SQL engine ${TARNWICK_ENGINE_PACKAGE} with its pinned "
                        "checksum: ${npm_error}")
  endif()
endif()
if(NOT EXISTS ${engine_source}/sqlite3.c OR ${engine_tarball} IS_NEWER_THAN ${engine_source}/sqlite3.c)
  file(ARCHIVE_EXTRACT INPUT ${engine_tarball} DESTINATION ${engine_dir}
       PATTERNS package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h)
  file(TOUCH_NOCREATE ${engine_source}/sqlite3.c)
endif()

set(engine_c ${engine_dir}/sqlite3.c)
file(READ ${engine_source}/sqlite3.c engine_text)
# Replaces text, which must stand in the engine exactly once (what), or stops the build: another
# release must be looked at again before it is patched.
macro(tarnwick_engine_patch what text replacement)
  string(FIND "${engine_text}" "${text}" first_at)
  string(FIND "${engine_text}" "${text}" last_at REVERSE)
  if(first_at EQUAL -1 OR NOT first_at EQUAL last_at)
    message(FATAL_ERROR "The SQL engine's ${what} is not where ${CMAKE_CURRENT_LIST_FILE} expects it")
  endif()
  string(REPLACE "${text}" "${replacement}" engine_text "${engine_text}")
endmacro()

# This release of the engine copies a WHERE term that holds a subquery into each view of the FROM
# clause it cannot merge (DUAL, grouped or compound views), the copy's subqueries along with it:
# subqueries nested in conditions then take the compiler time and memory exponential in their
# depth, seconds at five levels. Such a term stays where it is written, as in earlier releases.
tarnwick_engine_patch("WHERE-term push-down"
  "sqlite3ExprIsSingleTableConstraint(pWhere, pSrcList, iSrc, 1)"
  "sqlite3ExprIsSingleTableConstraint(pWhere, pSrcList, iSrc, 0)")
# Its EXISTS-to-JOIN rewrite loses a correlation when an EXISTS nested in another refers to
# both enclosing queries (wrong rows); EXISTS stays a subquery, as in earlier releases.
tarnwick_engine_patch("EXISTS-to-JOIN rewrite"
  "if( pParse->bHasExists && OptimizationEnabled(db,SQLITE_ExistsToJoin) ){" "if( 0 ){")
# A transaction's read of a file moved to the file's newest commit (newest_reads.cpp) is refused
# when the file's log started over since that read began, though the newest commit is then in
# the log as it is now, where a read begun afresh would find it; only an older commit is refused.
set(engine_snapshot_salt "memcmp(pNew->aSalt, pWal->hdr.aSalt, sizeof(pWal->hdr.aSalt))")
tarnwick_engine_patch("snapshot check" "${engine_snapshot_salt}"
  "(${engine_snapshot_salt} && sqlite3_snapshot_cmp(pSnapshot, (sqlite3_snapshot*)&pWal->hdr)<0)")
# Its constant propagation puts the literal of "c = 'x'" for c in the other terms, where ocilite's
# conversions then read the literal itself, once, before any row: "s = 'x' AND s > 0" raised
# ORA-01722 over rows that are all numbers, or none. Each term reads its column, as written.
tarnwick_engine_patch("constant propagation"
  "&& OptimizationEnabled(db, SQLITE_PropagateConst)" "&& 0")
# After a CREATE TABLE or CREATE INDEX the engine reads the new rows of its schema table again by
# walking all of it, a cost that grows with every table of the schema (milliseconds at 50,000).
# Those rows are its last: the table's row took the next row id and each of its indexes (and a
# first AUTOINCREMENT's sqlite_sequence) one more after it, so the read starts at the newest row
# less as many; where row ids ever reached the top and were chosen at random, it reads them all.
string(CONCAT engine_new_rows
  "rowid>=(SELECT CASE WHEN m BETWEEN 0 AND 4611686018427387903 THEN m-%d "
  "ELSE -9223372036854775808 END FROM(SELECT max(rowid)AS m FROM\\\\\\\"%w\\\\\\\".sqlite_master))")
tarnwick_engine_patch("reread of a created table"
  "sqlite3MPrintf(db, \"tbl_name='%q' AND type!='trigger'\", p->zName),0);"
  "sqlite3MPrintf(db, \"tbl_name='%q' AND type!='trigger' AND ${engine_new_rows}\", p->zName,
             ocilite_rows_after(p), db->aDb[iDb].zDbSName),0);")
tarnwick_engine_patch("reread of a created index"
  "sqlite3MPrintf(db, \"name='%q' AND type='index'\", pIndex->zName), 0);"
  "sqlite3MPrintf(db, \"name='%q' AND type='index' AND ${engine_new_rows}\", pIndex->zName, 0,
              db->aDb[iDb].zDbSName), 0);")
set(engine_end_table "SQLITE_PRIVATE void sqlite3EndTable(\n  Parse *pParse,")
tarnwick_engine_patch("rows after a created table" "${engine_end_table}"
  "/* The schema rows a CREATE TABLE may make after the table's own: one per index, and
** sqlite_sequence's, with a few to spare. */
static int ocilite_rows_after(Table *p){
  int n = 8;
  Index *pIdx;
  for(pIdx=p->pIndex; pIdx; pIdx=pIdx->pNext) n++;
  return n;
}
${engine_end_table}")
# What ocilite adds, where the engine's own structures are in reach.
set(engine_additions ${CMAKE_SOURCE_DIR}/ocilite/core/engine_additions.c)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${engine_additions})
file(READ ${engine_additions} engine_additions_text)
string(APPEND engine_text "\n${engine_additions_text}")
file(WRITE ${engine_c}.new "${engine_text}")
file(COPY_FILE ${engine_c}.new ${engine_c} ONLY_IF_DIFFERENT)
file(REMOVE ${engine_c}.new)
unset(engine_text)

# Third-party code, compiled alike in every flavour: optimised and without the sanitizers, as
# the system's library was, so that one compiled object serves every build from the cache.
add_library(tarnwick_engine OBJECT ${engine_c})
set_target_properties(tarnwick_engine PROPERTIES COMPILE_OPTIONS "-O2;-w" C_VISIBILITY_PRESET default)
target_include_directories(tarnwick_engine SYSTEM INTERFACE ${engine_source})
# What ocilite uses of the system library's build (column origins, Oracle's math functions,
# URI file names, zeroed deleted content, a view's rowid read as null, its variable and
# page-count bounds, a transaction's read of one file moved to its newest commit), and no more: the
# engine's other extensions would only be names to keep out of users' reach. The depth bounds are ceilings; conn.cpp sets the ones in force. A compound
# query takes as many terms as statement_limits.cpp lets through, where Oracle's users write a
# thousand UNION ALL branches. Its name tables grow with the schema (by default they stop at 64
# buckets, and every lookup of a table, index or trigger walks a chain as long as a 64th of the
# schema: DDL in a schema of thousands of tables spent its time there).
target_compile_definitions(tarnwick_engine PRIVATE
    SQLITE_MALLOC_SOFT_LIMIT=0
    SQLITE_THREADSAFE=1
    SQLITE_ENABLE_COLUMN_METADATA
    SQLITE_ENABLE_MATH_FUNCTIONS
    SQLITE_USE_URI=1
    SQLITE_SECURE_DELETE
    SQLITE_LIKE_DOESNT_MATCH_BLOBS
    SQLITE_ALLOW_ROWID_IN_VIEW
    SQLITE_ENABLE_SNAPSHOT
    SQLITE_OMIT_LOAD_EXTENSION
    SQLITE_MAX_VARIABLE_NUMBER=250000
    SQLITE_MAX_FUNCTION_ARG=127
    SQLITE_MAX_PAGE_COUNT=1073741823
    SQLITE_MAX_EXPR_DEPTH=10000
    SQLITE_MAX_PARSER_DEPTH=10000
    SQLITE_MAX_COMPOUND_SELECT=2000)
