// CMDIClient: the main frame's hold on the area that shows the document windows. While a
// document window is being created and laid out the area does not paint; it paints again once
// the event loop runs, so a person sees the new window once instead of the steps in between
// (activation is a single step here already). The main frame owns it; UI thread only.
#pragma once

#include <QMdiArea>
#include <QPointer>

class CMDIClient {
public:
    CMDIClient() = default;
    ~CMDIClient();
    CMDIClient(const CMDIClient&) = delete;
    CMDIClient& operator=(const CMDIClient&) = delete;

    // Takes over area (null: lets go).
    void SubclassArea(QMdiArea* area);

private:
    // The area goes with the frame's window, before the frame object.
    QPointer<QMdiArea> m_area;
    QPointer<QObject> m_filter;
};
