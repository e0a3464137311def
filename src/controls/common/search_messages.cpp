// Search messages shared by the editor, the grid and grep.
#include "controls/common/search_messages.h"

#include "platform/base/message_box.h"
#include "text/regex/regex.h"

namespace {

// Reports failed searches in information boxes that share one title; the text for a stopped search
// comes from SearchStopText, so it can also be had without a box.
constexpr const WCHAR* kMessageTitle = u"メッセージ";

} // namespace

void ShowBadPattern(HWND owner)
{
    MessageBox(owner, u"不正な正規表現です", kMessageTitle, MB_OK | MB_ICONINFORMATION);
}

const WCHAR* SearchStopText(int code)
{
    // Every code other than RX_CANCELLED gets the too-complex text.
    return code == RX_CANCELLED ? u"検索を中止しました"
                                : u"検索パターンが複雑すぎるため検索できません";
}

void ReportSearchStop(HWND owner, int code)
{
    MessageBox(owner, SearchStopText(code), kMessageTitle, MB_OK | MB_ICONINFORMATION);
}
