// Key names and texts: the virtual-key name table, the 79 default assignments, and the
// formatting and parsing of key texts such as "Ctrl+Shift+F5".
#include "app/accel_table.h"

#include "platform/base/key_layout.h"
#include "platform/ui/resources.h"

// Converts between accelerator entries and readable key texts, holds the default key assignments,
// and splits command resource strings into prompt and tip. FormatKeyName and ParseKeyName read the
// same name table in opposite directions, so a changed spelling alters both what is shown and what
// is accepted. Letters and digits are not in the table, because their virtual-key codes equal
// their characters and both functions treat them first. FormatAccelKey unpacks an entry's flags
// and passes them to FormatKeyName.
const KeyName g_key_name_table[kKeyNameCount] = {
    {0x01, u"LBUTTON"},    {0x02, u"RBUTTON"}, {0x03, u"CANCEL"},     {0x04, u"MBUTTON"},
    {0x08, u"BACK"},       {0x09, u"TAB"},     {0x0C, u"CLEAR"},      {0x0D, u"ENTER"},
    {0x13, u"PAUSE"},      {0x14, u"CAPITAL"}, {0x15, u"KANA"},       {0x17, u"JUNJA"},
    {0x18, u"FINAL"},      {0x19, u"KANJI"},   {0x1B, u"ESCAPE"},     {0x1C, u"CONVERT"},
    {0x1D, u"NONCONVERT"}, {0x1E, u"ACCEPT"},  {0x1F, u"MODECHANGE"}, {0x20, u"SPACE"},
    {0x21, u"PRIOR"},      {0x22, u"NEXT"},    {0x23, u"END"},        {0x24, u"HOME"},
    {0x25, u"LEFT"},       {0x26, u"UP"},      {0x27, u"RIGHT"},      {0x28, u"DOWN"},
    {0x29, u"SELECT"},     {0x2A, u"PRINT"},   {0x2B, u"EXECUTE"},    {0x2C, u"SNAPSHOT"},
    {0x2D, u"INSERT"},     {0x2E, u"DELETE"},  {0x2F, u"HELP"},       {0x5B, u"LWIN"},
    {0x5C, u"RWIN"},       {0x5D, u"APPS"},    {0x60, u"NUMPAD0"},    {0x61, u"NUMPAD1"},
    {0x62, u"NUMPAD2"},    {0x63, u"NUMPAD3"}, {0x64, u"NUMPAD4"},    {0x65, u"NUMPAD5"},
    {0x66, u"NUMPAD6"},    {0x67, u"NUMPAD7"}, {0x68, u"NUMPAD8"},    {0x69, u"NUMPAD9"},
    {0x6A, u"MULTIPLY"},   {0x6B, u"ADD"},     {0x6C, u"SEPARATOR"},  {0x6D, u"SUBTRACT"},
    {0x6E, u"DECIMAL"},    {0x6F, u"DIVIDE"},  {0x70, u"F1"},         {0x71, u"F2"},
    {0x72, u"F3"},         {0x73, u"F4"},      {0x74, u"F5"},         {0x75, u"F6"},
    {0x76, u"F7"},         {0x77, u"F8"},      {0x78, u"F9"},         {0x79, u"F10"},
    {0x7A, u"F11"},        {0x7B, u"F12"},     {0x7C, u"F13"},        {0x7D, u"F14"},
    {0x7E, u"F15"},        {0x7F, u"F16"},     {0x80, u"F17"},        {0x81, u"F18"},
    {0x82, u"F19"},        {0x83, u"F20"},     {0x84, u"F21"},        {0x85, u"F22"},
    {0x86, u"F23"},        {0x87, u"F24"},     {0x90, u"NUMLOCK"},    {0x91, u"SCROLL"},
};

namespace {

// The modifier sets of the default table. They build on kAccelBaseVirt, as ParseKeyName does, so a
// parsed key and a default entry with the same modifiers carry equal flags.
constexpr BYTE kPlain = kAccelBaseVirt;
constexpr BYTE kCtrl = kAccelBaseVirt | FCONTROL;
constexpr BYTE kShift = kAccelBaseVirt | FSHIFT;
constexpr BYTE kAlt = kAccelBaseVirt | FALT;
constexpr BYTE kCtrlShift = kAccelBaseVirt | FCONTROL | FSHIFT;

// Takes its arguments in the field order of ACCEL: flags, key, command.
constexpr ACCEL Key(BYTE fVirt, WORD key, WORD cmd)
{
    return ACCEL{fVirt, key, cmd};
}

} // namespace

// Letters and digits stand as characters, other keys as the codes of the name table: 0x71 is F2,
// which has four commands depending on its modifiers. Several keys may lead to one command, as
// Ctrl+C and Ctrl+INSERT (0x2D) both do to 57634. The array size is fixed by kDefaultAccelCount,
// so removing an entry without lowering the count would leave a zeroed entry at the end.
const ACCEL g_default_accel_table[kDefaultAccelCount] = {
    Key(kCtrl, 'A', 32771),       Key(kCtrl, 'B', 32988),       Key(kCtrlShift, 'C', 32842),
    Key(kCtrl, 'D', 32777),       Key(kCtrl, 'E', 32772),       Key(kCtrl, 'F', 32783),
    Key(kCtrl, 'H', 32790),       Key(kCtrl, 'L', 32775),       Key(kCtrl, 'N', 57600),
    Key(kCtrl, 'O', 57601),       Key(kCtrl, 0x73, 57602),      Key(kCtrl, 'P', 57607),
    Key(kCtrl, 'Q', 57680),       Key(kCtrl, 'R', 32773),       Key(kCtrl, 'S', 57603),
    Key(kCtrl, 'U', 32900),       Key(kCtrlShift, 'U', 32901),  Key(kCtrl, 'C', 57634),
    Key(kCtrl, 0x2D, 57634),      Key(kCtrl, 'X', 57635),       Key(kShift, 0x2E, 57635),
    Key(kCtrl, 'V', 57637),       Key(kShift, 0x2D, 57637),     Key(kCtrl, 'Z', 57643),
    Key(kAlt, 0x08, 57643),       Key(kCtrl, 'Y', 57644),       Key(kPlain, 0x71, 32911),
    Key(kCtrl, 0x71, 32910),      Key(kShift, 0x71, 32912),     Key(kCtrlShift, 0x71, 32913),
    Key(kPlain, 0x72, 32794),     Key(kAlt, 0x72, 32940),       Key(kShift, 0x72, 32795),
    Key(kCtrl, 0x72, 33494),      Key(kPlain, 0x75, 57680),     Key(kShift, 0x75, 57681),
    Key(kPlain, 0x78, 32791),     Key(kCtrl, 'W', 32774),       Key(kCtrl, 'G', 33065),
    Key(kCtrl, 0x75, 33059),      Key(kCtrlShift, 0x75, 33060), Key(kPlain, 0x2D, 33020),
    Key(kCtrl, '1', 32985),       Key(kCtrl, '2', 32986),       Key(kCtrl, '3', 32987),
    Key(kPlain, 0x09, 32850),     Key(kShift, 0x09, 32851),     Key(kPlain, 0x25, 32946),
    Key(kPlain, 0x27, 32947),     Key(kPlain, 0x26, 32949),     Key(kPlain, 0x28, 32950),
    Key(kCtrl, 0x25, 32951),      Key(kCtrl, 0x27, 32964),      Key(kPlain, 0x24, 32952),
    Key(kPlain, 0x23, 32953),     Key(kCtrl, 0x24, 32954),      Key(kCtrl, 0x23, 32956),
    Key(kPlain, 0x21, 32971),     Key(kPlain, 0x22, 32972),     Key(kShift, 0x25, 32959),
    Key(kShift, 0x27, 32960),     Key(kShift, 0x26, 32961),     Key(kShift, 0x28, 32962),
    Key(kCtrlShift, 0x25, 32963), Key(kCtrlShift, 0x27, 32966), Key(kShift, 0x24, 32967),
    Key(kShift, 0x23, 32968),     Key(kCtrlShift, 0x24, 32969), Key(kCtrlShift, 0x23, 32970),
    Key(kShift, 0x21, 32973),     Key(kShift, 0x22, 32974),     Key(kCtrl, 0x26, 32981),
    Key(kCtrl, 0x28, 32980),      Key(kCtrl, 0x21, 32982),      Key(kCtrl, 0x22, 32983),
    Key(kPlain, 0x2E, 32939),     Key(kPlain, 0x08, 32975),     Key(kCtrl, 0x20, 35230),
    Key(kCtrlShift, 0x20, 35253),
};

namespace {

// Accepts capital letters only. The small ones have the codes of other keys: 'a' is 0x61, which
// the table names NUMPAD1.
bool is_letter_or_digit_key(UINT key)
{
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

} // namespace

// Writes the modifiers in the fixed order Alt, Ctrl, Shift and then the key. Key 0x74 with ctrl
// and shift gives "Ctrl+Shift+F5".
CString FormatKeyName(WORD key, BOOL alt, BOOL ctrl, BOOL shift)
{
    CString text;
    if (alt)
        text += u"Alt+";
    if (ctrl)
        text += u"Ctrl+";
    if (shift)
        text += u"Shift+";
    if (is_letter_or_digit_key(key)) {
        text += static_cast<WCHAR>(key);
        return text;
    }
    for (const KeyName& name : g_key_name_table)
        if (name.key == key) {
            text += name.name;
            return text;
        }
    // Keys outside the table, such as punctuation, are shown by the character the keyboard layout
    // gives them. Zero (no character) and control characters are left out, so the text then ends
    // after the modifiers.
    if (UINT ch = MapVirtualKey(key, MAPVK_VK_TO_CHAR); ch >= 0x20)
        text += static_cast<WCHAR>(ch);
    return text;
}

int ParseKeyName(const WCHAR* text, WORD* key, BYTE* fVirt)
{
    // A null text is read as an empty one.
    const CString keyText = text ? text : u"";
    BYTE flags = kAccelBaseVirt;
    // Each modifier is looked for anywhere in the text, so their order does not matter, but the
    // spelling does: "ctrl+" sets no flag.
    if (keyText.Find(u"Alt+") >= 0)
        flags |= FALT;
    if (keyText.Find(u"Ctrl+") >= 0)
        flags |= FCONTROL;
    if (keyText.Find(u"Shift+") >= 0)
        flags |= FSHIFT;
    *fVirt = flags;
    // The key is what follows the last plus sign. In "Ctrl+Shift+F5" that sign is at index 10, so
    // the part from 11 on is "F5". Without a plus sign ReverseFind gives -1 and the whole text is
    // taken.
    const CString part = keyText.Mid(keyText.ReverseFind(u'+') + 1);
    // A single capital letter or digit is its own virtual-key code and needs no lookup.
    if (part.GetLength() == 1 && is_letter_or_digit_key(part[0])) {
        *key = part[0];
        return 1;
    }
    // Whole names must be tried before the keyboard layout is asked, since that last step looks at
    // the first character only and would take "F5" for the letter F. The comparison is exact, so
    // names have to be spelled as in the table.
    for (const KeyName& name : g_key_name_table)
        if (part == name.name) {
            *key = name.key;
            return 1;
        }
    *key = static_cast<WORD>(VkKeyScan(part.IsEmpty() ? WCHAR(0) : part[0]));
    return 1;
}

// Turns the flag bits into plain yes or no values; the default entry for Ctrl, Shift and 'U'
// becomes "Ctrl+Shift+U".
CString FormatAccelKey(const ACCEL& entry)
{
    return FormatKeyName(entry.key, (entry.fVirt & FALT) != 0, (entry.fVirt & FCONTROL) != 0,
                         (entry.fVirt & FSHIFT) != 0);
}

// A command's string holds its prompt, a line feed and then its tip. For "Open a file\nOpen" the
// line feed is at index 11 and the tip is "Open". A string without a line feed has no tip, so the
// result is empty.
CString GetCommandTipText(UINT cmd)
{
    CString text;
    AfxLoadString(cmd, text);
    const int lineFeed = text.Find(u'\n');
    return lineFeed < 0 ? CString() : text.Mid(lineFeed + 1);
}

// The counterpart of GetCommandTipText: it returns the part before the first line feed. A string
// without one is all prompt and comes back whole.
CString GetCommandPromptText(UINT cmd)
{
    CString text;
    AfxLoadString(cmd, text);
    const int lineFeed = text.Find(u'\n');
    return lineFeed < 0 ? text : text.Left(lineFeed);
}
