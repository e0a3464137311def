/* Added to the end of the engine's amalgamation (cmake/bundled_engine.cmake), where its schema's
** own structures are in reach: answers it keeps in memory that SQL reaches only by reading every
** row of the schema table. */

/* Calls xVisit with table zTable of database zDb (0 when there is none), the schema read and held
** while it runs; the engine's result code of reading it. */
static int ocilite_with_table(sqlite3 *db, const char *zDb, const char *zTable,
                              void (*xVisit)(Table*, void*, void (*)(void*, const char*)),
                              void *pArg, void (*xEach)(void*, const char*)){
  char *zErr = 0;
  int rc;
  sqlite3_mutex_enter(db->mutex);
  sqlite3BtreeEnterAll(db);
  rc = sqlite3Init(db, &zErr);
  if( rc==SQLITE_OK ) xVisit(sqlite3FindTable(db, zTable, zDb), pArg, xEach);
  sqlite3BtreeLeaveAll(db);
  sqlite3DbFree(db, zErr);
  sqlite3_mutex_leave(db->mutex);
  return rc;
}

static void ocilite_each_referencing_table(Table *pTab, void *pArg,
                                           void (*xEach)(void*, const char*)){
  FKey *p;
  if( pTab==0 || !IsOrdinaryTable(pTab) ) return;
  for(p=sqlite3FkReferences(pTab); p; p=p->pNextTo){
    if( p->pFrom!=pTab ) xEach(pArg, p->pFrom->zName);
  }
}

/* Calls xEach with the name of each other table of database zDb whose foreign keys reference
** table zTable (names as the engine compares them). The engine keeps these by the referenced
** table's name, so the answer costs nothing more in a schema of many tables. */
SQLITE_API int ocilite_referencing_tables(sqlite3 *db, const char *zDb, const char *zTable,
                                          void *pArg, void (*xEach)(void*, const char*)){
  return ocilite_with_table(db, zDb, zTable, ocilite_each_referencing_table, pArg, xEach);
}

static void ocilite_each_table_object(Table *pTab, void *pArg,
                                      void (*xEach)(void*, const char*)){
  Index *pIdx;
  Trigger *pTrig;
  if( pTab==0 || !(IsOrdinaryTable(pTab) || IsView(pTab)) ) return;
  xEach(pArg, pTab->zName);
  for(pIdx=pTab->pIndex; pIdx; pIdx=pIdx->pNext) xEach(pArg, pIdx->zName);
  for(pTrig=pTab->pTrigger; pTrig; pTrig=pTrig->pNext){
    if( pTrig->pSchema==pTab->pSchema ) xEach(pArg, pTrig->zName);
  }
}

/* Calls xEach with the name of table or view zTable of database zDb as stored, then with the
** names of its indexes and triggers in that database: every row of the schema table whose table
** is zTable, found by name rather than by reading the rows (names as the engine compares them). */
SQLITE_API int ocilite_table_objects(sqlite3 *db, const char *zDb, const char *zTable,
                                     void *pArg, void (*xEach)(void*, const char*)){
  return ocilite_with_table(db, zDb, zTable, ocilite_each_table_object, pArg, xEach);
}

/* Calls xEach with the stored name and the schema table's type ("table", "view" or "index") of
** object zName of database zDb: a table or view, then each of its indexes; an index alone. The
** engine finds them by name, so the schema table's rows are not read (names as the engine
** compares them). */
SQLITE_API int ocilite_named_objects(sqlite3 *db, const char *zDb, const char *zName,
                                     void *pArg, void (*xEach)(void*, const char*, const char*)){
  char *zErr = 0;
  int rc;
  sqlite3_mutex_enter(db->mutex);
  sqlite3BtreeEnterAll(db);
  rc = sqlite3Init(db, &zErr);
  if( rc==SQLITE_OK ){
    Table *pTab = sqlite3FindTable(db, zName, zDb);
    Index *pIdx;
    if( pTab ){
      xEach(pArg, pTab->zName, IsView(pTab) ? "view" : "table");
      for(pIdx=pTab->pIndex; pIdx; pIdx=pIdx->pNext) xEach(pArg, pIdx->zName, "index");
    }else if( (pIdx = sqlite3FindIndex(db, zName, zDb))!=0 ){
      xEach(pArg, pIdx->zName, "index");
    }
  }
  sqlite3BtreeLeaveAll(db);
  sqlite3DbFree(db, zErr);
  sqlite3_mutex_leave(db->mutex);
  return rc;
}

/* Whether page iPg of btree p, in a transaction already, is a leaf: a tree held on that one
** page. */
static int ocilite_root_is_leaf(Btree *p, Pgno iPg){
  DbPage *pPage = 0;
  int leaf = 0;
  if( p==0 || iPg<2 ) return 0;
  sqlite3BtreeEnter(p);
  if( sqlite3BtreeTxnState(p)!=SQLITE_TXN_NONE && iPg<=sqlite3BtreeLastPage(p)
   && sqlite3PagerGet(sqlite3BtreePager(p), iPg, &pPage, PAGER_GET_READONLY)==SQLITE_OK ){
    u8 flags = ((const u8*)sqlite3PagerGetData(pPage))[0];
    leaf = flags==(PTF_LEAFDATA|PTF_INTKEY|PTF_LEAF) || flags==(PTF_ZERODATA|PTF_LEAF);
    sqlite3PagerUnref(pPage);
  }
  sqlite3BtreeLeave(p);
  return leaf;
}

/* 1 when the program of pStmt, as it would run now, walks the rows of one table or index at
** most, besides its own ephemeral ones, and that tree is held on its root page alone. An expired
** program is compiled again before it runs, so it answers 0. */
SQLITE_API int ocilite_walks_one_page(sqlite3_stmt *pStmt){
  Vdbe *v = (Vdbe*)pStmt;
  sqlite3 *db;
  int i, iWalked = -1, nTrees = 0, ok = 1;
  if( v==0 || v->expired ) return 0;
  db = v->db;
  sqlite3_mutex_enter(db->mutex);
  for(i=0; ok && i<v->nOp; i++){
    const Op *pOp = &v->aOp[i];
    int j, bEphemeral = 0;
    if( pOp->opcode!=OP_Rewind && pOp->opcode!=OP_Last && pOp->opcode!=OP_Next
     && pOp->opcode!=OP_Prev && pOp->opcode!=OP_Count ) continue;
    for(j=0; j<v->nOp; j++){
      const Op *pOpen = &v->aOp[j];
      if( (pOpen->opcode==OP_OpenEphemeral || pOpen->opcode==OP_OpenAutoindex)
       && pOpen->p1==pOp->p1 ) bEphemeral = 1;
    }
    if( bEphemeral || pOp->p1==iWalked ) continue;
    if( iWalked>=0 ){ ok = 0; break; }
    iWalked = pOp->p1;
    for(j=0; ok && j<v->nOp; j++){
      const Op *pOpen = &v->aOp[j];
      if( pOpen->p1!=iWalked ) continue;
      if( pOpen->opcode==OP_OpenRead || pOpen->opcode==OP_OpenWrite
       || pOpen->opcode==OP_ReopenIdx ){
        ok = (pOpen->p5 & OPFLAG_P2ISREG)==0 && pOpen->p3>=0 && pOpen->p3<db->nDb
          && ocilite_root_is_leaf(db->aDb[pOpen->p3].pBt, (Pgno)pOpen->p2);
        nTrees++;
      }else if( pOpen->opcode==OP_OpenPseudo || pOpen->opcode==OP_SorterOpen
             || pOpen->opcode==OP_OpenDup || pOpen->opcode==OP_VOpen ){
        ok = 0;
      }
    }
  }
  sqlite3_mutex_leave(db->mutex);
  return ok && nTrees>0;
}
