/* Added to the end of the engine's amalgamation (cmake/bundled_engine.cmake), where its schema's
** own structures are in reach: answers it keeps in memory that SQL reaches only by reading every
** row of the schema table. */

/* Calls xEach with the name of each other table of database zDb whose foreign keys reference
** table zTable (names as the engine compares them). The engine keeps these by the referenced
** table's name, so the answer costs nothing more in a schema of many tables. */
SQLITE_API int ocilite_referencing_tables(sqlite3 *db, const char *zDb, const char *zTable,
                                          void *pArg, void (*xEach)(void*, const char*)){
  char *zErr = 0;
  int rc;
  sqlite3_mutex_enter(db->mutex);
  sqlite3BtreeEnterAll(db);
  rc = sqlite3Init(db, &zErr);
  if( rc==SQLITE_OK ){
    Table *pTab = sqlite3FindTable(db, zTable, zDb);
    if( pTab && IsOrdinaryTable(pTab) ){
      FKey *p;
      for(p=sqlite3FkReferences(pTab); p; p=p->pNextTo){
        if( p->pFrom!=pTab ) xEach(pArg, p->pFrom->zName);
      }
    }
  }
  sqlite3BtreeLeaveAll(db);
  sqlite3DbFree(db, zErr);
  sqlite3_mutex_leave(db->mutex);
  return rc;
}

/* Calls xEach with the name of table or view zTable of database zDb as stored, then with the
** names of its indexes and triggers in that database: every row of the schema table whose table
** is zTable, found by name rather than by reading the rows (names as the engine compares them). */
SQLITE_API int ocilite_table_objects(sqlite3 *db, const char *zDb, const char *zTable,
                                     void *pArg, void (*xEach)(void*, const char*)){
  char *zErr = 0;
  int rc;
  sqlite3_mutex_enter(db->mutex);
  sqlite3BtreeEnterAll(db);
  rc = sqlite3Init(db, &zErr);
  if( rc==SQLITE_OK ){
    Table *pTab = sqlite3FindTable(db, zTable, zDb);
    if( pTab && (IsOrdinaryTable(pTab) || IsView(pTab)) ){
      Index *pIdx;
      Trigger *pTrig;
      xEach(pArg, pTab->zName);
      for(pIdx=pTab->pIndex; pIdx; pIdx=pIdx->pNext) xEach(pArg, pIdx->zName);
      for(pTrig=pTab->pTrigger; pTrig; pTrig=pTrig->pNext){
        if( pTrig->pSchema==pTab->pSchema ) xEach(pArg, pTrig->zName);
      }
    }
  }
  sqlite3BtreeLeaveAll(db);
  sqlite3DbFree(db, zErr);
  sqlite3_mutex_leave(db->mutex);
  return rc;
}
