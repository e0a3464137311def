// Characters of the keys of a US layout.
#include "platform/base/key_layout.h"

#include "platform/base/virtual_keys.h"

namespace {

// Two lookups over one key table, with letters and numeric pad digits worked out by arithmetic
// instead of listed. MapVirtualKey goes from a key to its unshifted character, VkKeyScan from a
// character to a key and its shift state. Both stop at the first matching row, so row order
// decides which key VkKeyScan gives for a character that two keys type.
struct KeyChars {
    UINT vk;
    WCHAR plain;
    WCHAR shifted;
};

const KeyChars kKeys[] = {
    {VK_SPACE, u' ', u' '},      {'0', u'0', u')'},          {'1', u'1', u'!'},
    {'2', u'2', u'@'},           {'3', u'3', u'#'},          {'4', u'4', u'$'},
    {'5', u'5', u'%'},           {'6', u'6', u'^'},          {'7', u'7', u'&'},
    {'8', u'8', u'*'},           {'9', u'9', u'('},          {VK_OEM_1, u';', u':'},
    {VK_OEM_PLUS, u'=', u'+'},   {VK_OEM_COMMA, u',', u'<'}, {VK_OEM_MINUS, u'-', u'_'},
    {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'},     {VK_OEM_3, u'`', u'~'},
    {VK_OEM_4, u'[', u'{'},      {VK_OEM_5, u'\\', u'|'},    {VK_OEM_6, u']', u'}'},
    {VK_OEM_7, u'\'', u'"'},     {VK_MULTIPLY, u'*', u'*'},  {VK_ADD, u'+', u'+'},
    {VK_SUBTRACT, u'-', u'-'},   {VK_DECIMAL, u'.', u'.'},   {VK_DIVIDE, u'/', u'/'},
    {VK_RETURN, u'\r', u'\r'},   {VK_TAB, u'\t', u'\t'},     {VK_BACK, u'\b', u'\b'},
    {VK_ESCAPE, 0x1B, 0x1B},
};

// Bit 8, which is 1 in the high byte of VkKeyScan's result.
constexpr SHORT kShiftState = 0x100;

} // namespace

UINT MapVirtualKey(UINT code, UINT mapType)
{
    if (mapType != MAPVK_VK_TO_CHAR)
        return 0;
    if (code >= 'A' && code <= 'Z')
        return code;
    if (code >= VK_NUMPAD0 && code < VK_NUMPAD0 + 10)
        return u'0' + (code - VK_NUMPAD0);
    for (const KeyChars& key : kKeys)
        if (key.vk == code)
            return key.plain;
    return 0;
}

SHORT VkKeyScan(WCHAR ch)
{
    // Letter key codes equal the capitals: u'a' gives 0x41, u'A' gives 0x141.
    if (ch >= u'a' && ch <= u'z')
        return static_cast<SHORT>(ch - u'a' + 'A');
    if (ch >= u'A' && ch <= u'Z')
        return static_cast<SHORT>(kShiftState | (ch - u'A' + 'A'));
    // The main keys come before the numeric pad's.
    for (const KeyChars& key : kKeys) {
        // Plain is tested before shifted, so a space needs no Shift. u'*' meets the '8' row before
        // VK_MULTIPLY and gives 0x138.
        if (key.plain == ch)
            return static_cast<SHORT>(key.vk);
        if (key.shifted == ch)
            return static_cast<SHORT>(kShiftState | key.vk);
    }
    return -1;
}
