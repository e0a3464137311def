// The SQL editor control.
#include "editor/sql_edit_ctrl.h"

CSqlEditCtrl::CSqlEditCtrl() : m_listMaker(this)
{
    m_noColorQuote = u'"';
}

CString CSqlEditCtrl::ResolveRecordSource(const CString&) { return CString(); }
