/*
 * Brings up windows for a bench with nobody at the screen: either one view in a bare frame, or the
 * whole program, whose modal questions are then answered from code.
 */
#include "bench_window.h"

#include "app/pevrane_app.h"
#include "editor/sql_edit_view.h"
#include "oracle/connection_state.h"
#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/ui/first_view.h"
#include "platform/ui/frame_wnd.h"

#include <cstdio>
#include <cstdlib>

bool ShowDocumentView(CPevraneDoc& doc, CWnd& frame, CView& view, const CRect& frameRect,
                      const CRect& viewRect)
{
    // The caller owns doc; with auto-delete on, detaching its last view would delete it.
    doc.m_bAutoDelete = FALSE;
    doc.AddView(&view);
    if (!frame.Create(nullptr, u"frame", WS_OVERLAPPED, frameRect, nullptr, 0) ||
        !view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, viewRect, &frame, 1))
        return false;
    frame.ShowWindow(SW_SHOW);
    return true;
}

CSQLEditView* ActiveEditorView(CFrameWnd* frame, CPevraneDoc** doc)
{
    auto* active = dynamic_cast<CPevraneDoc*>(frame->GetActiveDocument());
    if (doc != nullptr)
        *doc = active;
    return FirstViewOf<CSQLEditView>(active);
}

void AnswerFileOpenWith(const std::u16string& file)
{
    // The lambda keeps its own copy of file, because it is called after this function has
    // returned.
    SetModalAnswerer([file](ModalRequest& request) {
        if (request.kind == "FileOpen")
            request.fields["file"] = file;
        return IDOK;
    });
}

bool StartProgramOnBench(CPevraneApp& app, const std::string& home)
{
    // Both are set before InitInstance so that start-up already sees them; the 1 replaces values
    // inherited from the environment.
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    app.SetCommandLine({u"tarnwick", u"-USER=bench/bench@BENCH"});
    if (!app.InitInstance() || app.MainFrame() == nullptr || g_connected == 0) {
        std::fprintf(stderr, "the program did not start logged in\n");
        return false;
    }
    return true;
}
