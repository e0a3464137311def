// The SQL context list: the first cut answers that no context list applies.
#include "editor/sql_list_maker.h"

CSqlListMaker::CSqlListMaker(CSqlEditCtrl* owner) : m_owner(owner) {}

int CSqlListMaker::MakeList(CCodeAssistData*, CEditData*) { return 0; }

void CSqlListMaker::AddAliasCandidates(CCodeAssistData*, CEditData*, const CString&) {}
