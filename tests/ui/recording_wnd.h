// A window for tests that records every message its procedure sees, in order.
#pragma once

#include "platform/ui/wnd.h"

#include <functional>
#include <vector>

struct RecordedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class RecordingWnd : public CWnd {
public:
    std::vector<RecordedMessage> log;
    // Answers a message instead of the normal processing when it returns true.
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT*)> answer;

    std::vector<UINT> Messages(std::initializer_list<UINT> keep) const
    {
        std::vector<UINT> out;
        for (const auto& m : log)
            for (UINT k : keep)
                if (m.message == k)
                    out.push_back(m.message);
        return out;
    }
    const RecordedMessage* Last(UINT message) const
    {
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->message == message)
                return &*it;
        return nullptr;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        log.push_back({message, wParam, lParam});
        LRESULT result = 0;
        if (answer && answer(message, wParam, lParam, &result))
            return result;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
