// The application builtins that talk to the user and manage what scripts set: the program's
// folder and command line, message box, status text, input box, key bindings, the cancel key,
// event procedures and colour values.
#include "script/app_builtins.h"

#include "controls/common/input_dlg.h"
#include "platform/base/message_box.h"
#include "platform/base/wformat.h"
#include "platform/ui/accel_table.h"
#include "platform/ui/message_queue.h"
#include "script/app_bridge.h"
#include "script/app_targets.h"

namespace {

// The one-line input dialog's template: its width is the dialog's.
const DialogTemplate kInputTemplate = [] {
    DialogTemplate t;
    t.cx = 200;
    t.cy = 40;
    return t;
}();

// The arguments one after another, separated by blanks, strings without quotes: the display
// form of their list without its outer parentheses.
CString ArgumentText(scm_ctx* ctx, scm_cell* list)
{
    // A list of Row and 5 displays as (Row 5) and becomes Row 5. Just one parenthesis goes from
    // each end, so a nested list keeps its own.
    std::u16string text = scm_display_to_string(ctx, list);
    if (!text.empty() && text.back() == u')')
        text.pop_back();
    // Tested for empty again, since the step above may have removed the last character; an empty
    // list, shown as (), ends as an empty text.
    if (!text.empty() && text.front() == u'(')
        text.erase(0, 1);
    return CString(text.c_str());
}

} // namespace

scm_cell* scm_app_get_tool_dir(scm_ctx* ctx, scm_cell**, int)
{
    return scm_app_string(ctx, scm_app_state(ctx)->toolDir);
}

scm_cell* scm_app_get_command_line_option(scm_ctx* ctx, scm_cell**, int)
{
    return scm_app_string(ctx, scm_app_state(ctx)->commandLine);
}

scm_cell* scm_app_msg_box(scm_ctx* ctx, scm_cell** argv, int)
{
    CWnd* main = GetScriptMainWnd();
    if (main == nullptr)
        return ctx->F;
    // Built before the switch of threads, so that the interpreter is used only on the thread that
    // runs the script and the UI thread just reads the finished text.
    const CString text = ArgumentText(ctx, argv[0]);
    // Windows belong to the UI thread; a start-up script asks from the worker.
    LRESULT ignored = 0;
    RunOnUiThread(
        [&] {
            // A minimised main window is restored first, as it is the owner of the box.
            if (main->IsIconic())
                main->ShowWindow(SW_RESTORE);
            return LRESULT{MessageBox(main->GetSafeHwnd(), text, u"scheme", MB_ICONINFORMATION)};
        },
        &ignored);
    return ctx->T;
}

scm_cell* scm_app_status_bar_msg(scm_ctx* ctx, scm_cell** argv, int)
{
    if (GetScriptMainWnd() == nullptr)
        return ctx->F;
    // Keeps MacroRun from blanking the status bar when the run ends, so the message outlives the
    // macro. MacroRun clears the flag before and after each run, so it holds for one run.
    scm_app_state(ctx)->keepStatus = 1;
    SetScriptStatusText(ArgumentText(ctx, argv[0]));
    return ctx->T;
}

scm_cell* scm_app_input_box(scm_ctx* ctx, scm_cell** argv, int argc)
{
    CInputDlg dialog(&kInputTemplate);
    if (argc > 0)
        dialog.m_caption = scm_str(argv[0]);
    if (argc > 1)
        dialog.m_text = scm_str(argv[1]);
    LRESULT answer = IDCANCEL;
    // Both a call that could not reach the UI thread and a dialog left without OK give #f. OK on
    // an empty field gives an empty string, so a script can tell the two apart.
    if (!RunOnUiThread([&] { return LRESULT{dialog.DoModal()}; }, &answer) || answer != IDOK)
        return ctx->F;
    return scm_app_string(ctx, dialog.m_text);
}

scm_cell* scm_app_set_key(scm_ctx* ctx, scm_cell** argv, int argc)
{
    WORD key = 0;
    BYTE fVirt = 0;
    ParseKeyName(scm_str(argv[0]), &key, &fVirt);
    // The key map lies outside the interpreter's own data, so the procedure has to be protected
    // from collection while it is bound. On failure nothing has been changed yet and an earlier
    // binding stays in force.
    if (scm_protect(ctx, argv[1]) != 0)
        return ctx->F;
    auto binding = std::make_unique<ScmKeyBinding>();
    binding->keyText = scm_str(argv[0]);
    binding->extraText = argc > 2 ? scm_str(argv[2]) : u"";
    binding->procedure = argv[1];
    auto& keys = scm_app_state(ctx)->keys;
    // RunKey looks its keyCode up in this map, so whoever calls it must combine key and modifier
    // flags in the same way.
    const DWORD code = ACCEL_KEY_CODE(key, fVirt);
    // A second binding of a key replaces the first. The old procedure is released here, because
    // the assignment below destroys the record that holds its pointer.
    if (auto old = keys.find(code); old != keys.end())
        scm_unprotect(ctx, old->second->procedure);
    keys[code] = std::move(binding);
    return ctx->T;
}

scm_cell* scm_app_get_all_keys(scm_ctx* ctx, scm_cell**, int)
{
    // The half-built list is held only by C++ locals, which is why collection is off until it is
    // finished. The earlier value is put back rather than 0, so a caller that had already turned
    // collection off keeps it off.
    const int noCollect = ctx->no_collect;
    ctx->no_collect = 1;
    scm_cell* result = ctx->NIL;
    for (const auto& [code, binding] : scm_app_state(ctx)->keys) {
        // Built from the tail forwards: the finished entry reads key text, procedure, extra text.
        scm_cell* entry = scm_cons(ctx, scm_app_string(ctx, binding->extraText), ctx->NIL);
        entry = scm_cons(ctx, binding->procedure, entry);
        entry = scm_cons(ctx, scm_app_string(ctx, binding->keyText), entry);
        // Adding at the front turns the map's ascending order round: with codes 65 and 66 bound,
        // the entry for 66 comes first.
        result = scm_cons(ctx, entry, result);
    }
    ctx->no_collect = noCollect;
    return result;
}

scm_cell* scm_app_set_cancel_key(scm_ctx* ctx, scm_cell** argv, int)
{
    WORD key = 0;
    BYTE fVirt = 0;
    ParseKeyName(scm_str(argv[0]), &key, &fVirt);
    ctx->cancel_key = key;
    ctx->cancel_modifiers = fVirt;
    return ctx->T;
}

scm_cell* scm_app_set_event_handler(scm_ctx* ctx, scm_cell** argv, int)
{
    const std::u16string_view name = scm_str(argv[0]);
    ScmAppState* state = scm_app_state(ctx);
    for (int i = 0; i < state->eventCount; ++i) {
        ScmAppEvent& row = state->events[i];
        if (name != row.name)
            continue;
        // Protect first, then replace: if this fails, the row still holds its former procedure.
        if (scm_protect(ctx, argv[1]) != 0)
            return ctx->F;
        if (row.procedure != nullptr)
            scm_unprotect(ctx, row.procedure);
        row.procedure = argv[1];
        return ctx->T;
    }
    scm_raise_error(ctx, wfmt_format(u"%s is invalid event name", scm_str(argv[0])).c_str());
    return ctx->F;
}

scm_cell* scm_app_rgb(scm_ctx* ctx, scm_cell** argv, int)
{
    // Only the low eight bits of each part count, so 256 becomes 0 and -1 becomes 255. Red is the
    // lowest byte, as in a COLORREF: 255, 128, 0 gives 255 + 32768 = 33023.
    const auto low = [&](int i) { return scm_ival(argv[i]) & 0xFF; };
    return mk_integer(ctx, low(0) + low(1) * 256 + low(2) * 65536);
}
