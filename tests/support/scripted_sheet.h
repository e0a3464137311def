// A property sheet whose test steps run inside its modal loop: script runs once the sheet is
// shown, from a message it posts to itself.
#pragma once

#include "platform/ui/property_sheet.h"

#include <functional>

class ScriptedSheet : public CPropertySheet {
public:
    using CPropertySheet::CPropertySheet;
    std::function<void()> script;

protected:
    static constexpr UINT WM_RUN_SCRIPT = WM_APP + 7;

    BOOL OnInitDialog() override
    {
        BOOL result = CPropertySheet::OnInitDialog();
        PostMessage(WM_RUN_SCRIPT);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_RUN_SCRIPT) {
            script();
            return 0;
        }
        return CPropertySheet::WindowProc(message, wParam, lParam);
    }
};
