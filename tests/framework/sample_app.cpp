// The sample application's resources, message maps and frames.
#include "sample_app.h"

#include "platform/base/virtual_keys.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/resources.h"

// Sets up a small MDI application whose handlers report which class received a command.
// InitInstance registers the resources first, because the document template and main frame refer
// to them by id, then loads the frame, whose OnCreate builds the bars. Several classes map the
// same command ids and append to the shared Trail(), so its entries show where routing stopped.
// The mark commands instead change m_mark, which the update handlers read back into the menu and
// status bar.
std::vector<std::string>& Trail()
{
    // Built on the first call and shared by all callers, so entries pile up until a caller clears
    // them.
    static std::vector<std::string> trail;
    return trail;
}

void RegisterSampleResources()
{
    RegisterStringResource(IDR_MAINFRAME, u"Sample");
    // Newlines separate the template's seven fields; the leading one leaves the first, the window
    // title, empty.
    RegisterStringResource(IDR_SAMPLETYPE, u"\nSample\nSample\nSQL(*.sql)\n.sql\nSample.Document\n"
                                           u"Sample Document");
    // In command strings the part before the newline is the status bar prompt, the part after it
    // the tooltip.
    RegisterStringResource(ID_FILE_NEW, u"新しいドキュメントを作成\n新規作成");
    RegisterStringResource(ID_ROUTE_ALL, u"すべてに届くコマンド\nすべて");
    RegisterStringResource(ID_LOCKED, u"ロック中は使えないコマンド\nロック");
    RegisterStringResource(ID_INDICATOR_MARK, u"マーク");
    RegisterStringResource(AFX_IDS_IDLEMESSAGE, u"");
    // Kept in a variable because both menus below include it, as they do view.
    std::vector<MenuTemplateItem> file = {MenuItem(ID_FILE_NEW, u"新規作成(&N)\tCtrl+N"),
                                          MenuItem(ID_FILE_CLOSE, u"閉じる(&C)"), MenuSeparator(),
                                          MenuItem(ID_APP_EXIT, u"アプリケーションの終了(&X)")};
    std::vector<MenuTemplateItem> view = {MenuItem(ID_VIEW_TOOLBAR, u"ツール バー(&T)"),
                                          MenuItem(ID_VIEW_STATUS_BAR, u"ステータス バー(&S)"),
                                          MenuItem(ID_VIEW_SAMPLEBAR, u"サンプル バー")};
    RegisterMenuResource(IDR_MAINFRAME,
                         {MenuPopup(u"ファイル(&F)", file), MenuPopup(u"表示(&V)", view)});
    // None of the message maps below lists 33099, so its item stands for a command without a
    // handler.
    RegisterMenuResource(
        IDR_SAMPLETYPE,
        {MenuPopup(u"ファイル(&F)", file),
         MenuPopup(u"サンプル(&S)",
                   {MenuItem(ID_ROUTE_ALL, u"すべて"), MenuItem(ID_ROUTE_DOC, u"ドキュメント"),
                    MenuItem(ID_ROUTE_CHILD, u"子フレーム"), MenuItem(ID_ROUTE_MAIN, u"メイン"),
                    MenuItem(ID_ROUTE_APP, u"アプリケーション"), MenuSeparator(),
                    MenuItem(ID_LOCKED, u"ロック中は不可"),
                    MenuPopup(u"マーク",
                              {MenuItem(ID_MARK_FIRST, u"丸"), MenuItem(ID_MARK_FIRST + 1, u"三角"),
                               MenuItem(ID_MARK_LAST, u"四角")}),
                    MenuItem(33099, u"誰も処理しない")}),
         MenuPopup(u"表示(&V)", view),
         MenuPopup(u"ウィンドウ(&W)", {MenuItem(ID_WINDOW_CASCADE, u"重ねて表示(&C)"),
                                       MenuItem(ID_WINDOW_TILE_HORZ, u"並べて表示(&T)")})});
    RegisterToolBarResource(IDR_MAINFRAME, {ID_FILE_NEW, ID_SEPARATOR, ID_ROUTE_ALL, ID_LOCKED});
    // FVIRTKEY makes 'N' a virtual-key code rather than a character, so the match doesn't depend
    // on letter case.
    RegisterAcceleratorResource(IDR_MAINFRAME,
                                {ACCEL{FVIRTKEY | FCONTROL, 'N', static_cast<WORD>(ID_FILE_NEW)}});
}

// ---- CSampleDoc ----

BEGIN_MESSAGE_MAP(CSampleDoc, CDocument)
ON_COMMAND(ID_ROUTE_ALL, OnRouteAll)
ON_COMMAND(ID_ROUTE_DOC, OnRouteDoc)
ON_COMMAND(ID_LOCKED, OnLocked)
ON_UPDATE_COMMAND_UI(ID_LOCKED, OnUpdateLocked)
END_MESSAGE_MAP()

// ---- CSampleView ----

BEGIN_MESSAGE_MAP(CSampleView, CView)
ON_COMMAND(ID_ROUTE_ALL, OnRouteAll)
END_MESSAGE_MAP()

void CSampleView::OnUpdate(CView*, LPARAM hint, void* hintObject)
{
    // Callers must pass null or a zero-terminated char16_t string, since the cast can't check the
    // type. The text is copied into the Hint, with null recorded as empty.
    auto* text = static_cast<const char16_t*>(hintObject);
    m_hints.push_back(Hint{hint, text ? text : u""});
}

void CSampleView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    // Counts activations only; deactivations still go on to the base class.
    if (activate)
        ++m_activations;
    CView::OnActivateView(activate, activateView, deactiveView);
}

void CSampleView::OnVScroll(UINT code, UINT, CScrollBar*)
{
    if (code == SB_LINEDOWN)
        ++m_lineDowns;
    else if (code == SB_LINEUP)
        ++m_lineUps;
}

// ---- CSampleChildFrame ----

BEGIN_MESSAGE_MAP(CSampleChildFrame, CMDIChildWnd)
ON_COMMAND(ID_ROUTE_ALL, OnRouteAll)
ON_COMMAND(ID_ROUTE_DOC, OnRouteDoc)
ON_COMMAND(ID_ROUTE_CHILD, OnRouteChild)
END_MESSAGE_MAP()

BOOL CSampleChildFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* context)
{
    // Set before Create so that the value is in place while the panes are being made.
    m_splitter.m_joinHint = kHintSplit;
    // Allows at most two rows and one column, so the view splits only into an upper and a lower
    // pane.
    return m_splitter.Create(this, 2, 1, CSize(5, 5), context);
}

// ---- CSampleMainFrame ----

BEGIN_MESSAGE_MAP(CSampleMainFrame, CMDIFrameWnd)
ON_COMMAND(ID_ROUTE_ALL, OnRouteAll)
ON_COMMAND(ID_ROUTE_DOC, OnRouteDoc)
ON_COMMAND(ID_ROUTE_CHILD, OnRouteChild)
ON_COMMAND(ID_ROUTE_MAIN, OnRouteMain)
ON_COMMAND_RANGE(ID_MARK_FIRST, ID_MARK_LAST, OnMark)
ON_UPDATE_COMMAND_UI_RANGE(ID_MARK_FIRST, ID_MARK_LAST, OnUpdateMark)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_MARK, OnUpdateMarkPane)
ON_COMMAND(ID_VIEW_SAMPLEBAR, OnViewSampleBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_SAMPLEBAR, OnUpdateViewSampleBar)
END_MESSAGE_MAP()

int CSampleMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    // The base class runs first; returning -1 from here or any later step makes creation of the
    // window fail.
    if (CMDIFrameWnd::OnCreate(cs) == -1)
        return -1;
    if (!m_toolBar.CreateEx(this, 0, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS) ||
        !m_toolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    // Order fixes the pane indexes: 0 is the message area, 1 the mark, 2 the Caps Lock state.
    static const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_MARK, ID_INDICATOR_CAPS};
    if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(kIndicators, 3))
        return -1;
    // Index 1 must stay the position of ID_INDICATOR_MARK in kIndicators.
    m_statusBar.SetPaneInfo(1, ID_INDICATOR_MARK, SBPS_NORMAL, 60);
    if (!m_sampleBar.Create(u"SampleBar", this, CSize(120, 80), TRUE, IDW_SAMPLEBAR))
        return -1;
    // Both the frame and the bar have to allow docking before DockControlBar can place the bar.
    EnableDocking(CBRS_ALIGN_ANY);
    m_sampleBar.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_sampleBar, AFX_IDW_DOCKBAR_RIGHT);
    return 0;
}

void CSampleMainFrame::OnDestroy()
{
    DestroyAcceleratorTable(m_hAccelTable);
    m_hAccelTable = nullptr;
    CMDIFrameWnd::OnDestroy();
}

void CSampleMainFrame::BuildAccelerators(const std::vector<ACCEL>& entries)
{
    // Frees the old table before its handle is overwritten, which would otherwise leak it.
    DestroyAcceleratorTable(m_hAccelTable);
    m_hAccelTable = CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
}

void CSampleMainFrame::OnUpdateMarkPane(CCmdUI* ui)
{
    static const char16_t* const kNames[] = {u"丸", u"三角", u"四角"};
    // m_mark must stay within 0 to 2. OnMark keeps to this because its command range ends at
    // ID_MARK_LAST: 33021 - 33020 gives 1, which shows u"三角".
    ui->SetText(kNames[m_mark]);
}

// ---- CSampleApp ----

BEGIN_MESSAGE_MAP(CSampleApp, CWinApp)
ON_COMMAND(ID_ROUTE_ALL, OnRouteAll)
ON_COMMAND(ID_ROUTE_DOC, OnRouteDoc)
ON_COMMAND(ID_ROUTE_CHILD, OnRouteChild)
ON_COMMAND(ID_ROUTE_MAIN, OnRouteMain)
ON_COMMAND(ID_ROUTE_APP, OnRouteApp)
END_MESSAGE_MAP()

BOOL CSampleApp::InitInstance()
{
    RegisterSampleResources();
    // The runtime classes let the template create the document, child frame and view itself.
    AddDocTemplate(new CMultiDocTemplate(IDR_SAMPLETYPE, RUNTIME_CLASS(CSampleDoc),
                                         RUNTIME_CLASS(CSampleChildFrame),
                                         RUNTIME_CLASS(CSampleView)));
    auto* frame = new CSampleMainFrame;
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW)) {
        if (frame->m_hWnd == nullptr)
            delete frame;
        return FALSE;
    }
    // MainFrame() casts this pointer without a check, so it must be a CSampleMainFrame.
    m_pMainWnd = frame;
    frame->MoveWindow(0, 0, 800, 600);
    frame->ShowWindow(SW_SHOW);
    return TRUE;
}
