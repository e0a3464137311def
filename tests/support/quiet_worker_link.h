// The worker side of a run that asks nothing: every call but UpdateViews is a no-op, the run is
// never cancelled, and no statement may connect, disconnect or ask for bind values.
#pragma once

#include "document/exec_worker_link.h"

class QuietWorkerLink : public ExecWorkerLink {
public:
    void StatementBegin() override {}
    void StatementEnd() override {}
    void EnableCancel(BOOL) override {}
    void SetText(int, const WCHAR*) override {}
    void FetchCount(long long) override {}
    int GetState() override { return CANCEL_FLAG_RUN; }
    void Done(int) override {}
    int Logout(WCHAR*) override { return 1; }
    int Login(const WCHAR*, const WCHAR*, const WCHAR*, int, WCHAR*) override { return 1; }
    int EditBindParams() override { return 1; }
};
