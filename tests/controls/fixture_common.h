// What the editor- and grid-control fixtures share: the record of a message a test window
// received, counting and finding such records, the fixed font metrics, and POINT comparison.
#pragma once

#include "platform/base/win_types.h"
#include "platform/ui/font.h"

#include <ostream>
#include <vector>

struct RecordedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline int CountMessages(const std::vector<RecordedMessage>& log, UINT message)
{
    int n = 0;
    for (const auto& m : log)
        n += m.message == message ? 1 : 0;
    return n;
}

// The latest record of message, or nullptr; valid until log changes.
inline const RecordedMessage* LastMessage(const std::vector<RecordedMessage>& log, UINT message)
{
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->message == message)
            return &*it;
    return nullptr;
}

inline void FixedFontMetrics(TEXTMETRIC* metrics, int height, int charWidth)
{
    *metrics = TEXTMETRIC{};
    metrics->tmHeight = height;
    metrics->tmAscent = 13;
    metrics->tmDescent = 3;
    metrics->tmAveCharWidth = charWidth;
    metrics->tmMaxCharWidth = 2 * charWidth;
}

inline bool operator==(const POINT& a, const POINT& b)
{
    return a.x == b.x && a.y == b.y;
}

inline std::ostream& operator<<(std::ostream& out, const POINT& p)
{
    return out << "(" << p.x << "," << p.y << ")";
}
