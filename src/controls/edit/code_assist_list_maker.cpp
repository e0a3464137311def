// The default candidate list: three sample rows, for editors without a maker of their own.
#include "controls/edit/code_assist_list_maker.h"

#include "controls/edit/code_assist_data.h"

int CCodeAssistListMaker::MakeList(CCodeAssistData* list, CEditData*)
{
    list->Reset(FALSE);
    list->AddCandidate(u"AAA", u"VARCHAR2(10)", nullptr);
    list->AddCandidate(u"BBB", u"VARCHAR2(2)", nullptr);
    list->AddCandidate(u"CCC", u"VARCHAR2(9)", nullptr);
    return 1;
}
