// The SQL editor control.
#include "editor/sql_edit_ctrl.h"

CSqlEditCtrl::CSqlEditCtrl()
{
    m_noColorQuote = u'"';
}
