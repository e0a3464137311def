// The application builtins that drive the object list bar: choose its owner or type (reloading
// the list) and select an object of the list by name.
#include "objects/object_bar.h"
#include "script/app_builtins.h"

namespace {

// Chooses text in combo unless it is already current: #t when chosen or current, #f when the
// list has no such entry. The list's search ignores case; the current value must match exactly.
scm_cell* SelectComboEntry(scm_ctx* ctx, CComboBox& combo, const CString& current,
                           const WCHAR* wanted, void (*apply)())
{
    const CString text(wanted);
    if (current == text)
        return ctx->T;
    const int index = combo.FindStringExact(-1, text);
    if (index < 0)
        return ctx->F;
    combo.SetCurSel(index);
    apply();
    return ctx->T;
}

} // namespace

scm_cell* scm_app_select_object_list_owner(scm_ctx* ctx, scm_cell** argv, int)
{
    return SelectComboEntry(ctx, g_object_bar.m_ownerCombo, g_object_bar.GetOwner(),
                            scm_str(argv[0]), [] { g_object_bar.RefreshObjectList(nullptr); });
}

scm_cell* scm_app_select_object_list_type(scm_ctx* ctx, scm_cell** argv, int)
{
    return SelectComboEntry(ctx, g_object_bar.m_typeCombo, g_object_bar.GetObjectType(),
                            scm_str(argv[0]), [] { g_object_bar.OnSelChangeObjectType(); });
}

scm_cell* scm_app_select_object_list_object(scm_ctx* ctx, scm_cell** argv, int)
{
    return g_object_bar.SelectObjectByName(scm_str(argv[0])) != 0 ? ctx->T : ctx->F;
}
