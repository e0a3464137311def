// Key names and texts: the virtual-key name table, the 79 default assignments, and the
// formatting and parsing of key texts such as "Ctrl+Shift+F5".
#include "platform/ui/accel_table.h"

#include "platform/base/key_layout.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/resources.h"

// Read in both directions: FormatKeyName searches it by code and ParseKeyName by name. Codes and
// names each occur once, so a name written by the one is read back as the same key by the other.
// Changing a spelling makes texts written with the old one miss the table. Letters and digits are
// absent because both functions handle them before they search.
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

// Each combination includes kAccelBaseVirt, which is also what ParseKeyName starts from. A parsed
// "Ctrl+S" therefore carries the same fVirt as the default entry built with kCtrl.
constexpr BYTE kPlain = kAccelBaseVirt;
constexpr BYTE kCtrl = kAccelBaseVirt | FCONTROL;
constexpr BYTE kShift = kAccelBaseVirt | FSHIFT;
constexpr BYTE kAlt = kAccelBaseVirt | FALT;
constexpr BYTE kCtrlShift = kAccelBaseVirt | FCONTROL | FSHIFT;

// The values fill ACCEL in the order of its fields. Key and command are both WORD, so swapping
// them would still compile.
constexpr ACCEL Key(BYTE fVirt, WORD key, WORD cmd)
{
    return ACCEL{fVirt, key, cmd};
}

} // namespace

// A command may have several keys: Ctrl+C and Ctrl+Insert (0x2D) both copy. A combination of
// modifiers and key, however, stands here only once, and a new entry should keep to that, or one
// key would name two commands. The hexadecimal keys are the codes of g_key_name_table, so 0x71 is
// F2. For caret movement, adding Shift selects the matching EXTEND command: Ctrl+Left moves by a
// word and Ctrl+Shift+Left extends by one.
const ACCEL g_default_accel_table[kDefaultAccelCount] = {
    Key(kCtrl, 'A', ID_EDIT_SELECT_ALL),
    Key(kCtrl, 'B', ID_BOX_SELECT),
    Key(kCtrlShift, 'C', ID_COPY_CSV),
    Key(kCtrl, 'D', ID_DOWNLOAD),
    Key(kCtrl, 'E', ID_SQL_EXPLAIN_PLAN),
    Key(kCtrl, 'F', ID_EDIT_FIND),
    Key(kCtrl, 'H', ID_EDIT_REPLACE),
    Key(kCtrl, 'L', ID_SQL_HISTORY),
    Key(kCtrl, 'N', ID_FILE_NEW),
    Key(kCtrl, 'O', ID_FILE_OPEN),
    Key(kCtrl, 0x73, ID_FILE_CLOSE),
    Key(kCtrl, 'P', ID_FILE_PRINT),
    Key(kCtrl, 'Q', ID_NEXT_PANE),
    Key(kCtrl, 'R', ID_SQL_EXECUTE),
    Key(kCtrl, 'S', ID_FILE_SAVE),
    Key(kCtrl, 'U', ID_TO_LOWER_CASE),
    Key(kCtrlShift, 'U', ID_TO_UPPER_CASE),
    Key(kCtrl, 'C', ID_EDIT_COPY),
    Key(kCtrl, 0x2D, ID_EDIT_COPY),
    Key(kCtrl, 'X', ID_EDIT_CUT),
    Key(kShift, 0x2E, ID_EDIT_CUT),
    Key(kCtrl, 'V', ID_EDIT_PASTE),
    Key(kShift, 0x2D, ID_EDIT_PASTE),
    Key(kCtrl, 'Z', ID_EDIT_UNDO),
    Key(kAlt, 0x08, ID_EDIT_UNDO),
    Key(kCtrl, 'Y', ID_EDIT_REDO),
    Key(kPlain, 0x71, ID_BOOKMARK_NEXT),
    Key(kCtrl, 0x71, ID_BOOKMARK_TOGGLE),
    Key(kShift, 0x71, ID_BOOKMARK_PREV),
    Key(kCtrlShift, 0x71, ID_BOOKMARK_CLEAR_ALL),
    Key(kPlain, 0x72, ID_EDIT_FIND_NEXT),
    Key(kAlt, 0x72, ID_CLEAR_SEARCH_MARKS),
    Key(kShift, 0x72, ID_EDIT_FIND_PREV),
    Key(kCtrl, 0x72, ID_FIND_SELECTION),
    Key(kPlain, 0x75, ID_NEXT_PANE),
    Key(kShift, 0x75, ID_PREV_PANE),
    Key(kPlain, 0x78, ID_TOGGLE_BREAKPOINT),
    Key(kCtrl, 'W', ID_TOGGLE_RESULT_PANE),
    Key(kCtrl, 'G', ID_EDIT_LINE_JUMP),
    Key(kCtrl, 0x75, ID_NEXT_WINDOW),
    Key(kCtrlShift, 0x75, ID_PREV_WINDOW),
    Key(kPlain, 0x2D, ID_TOGGLE_OVERWRITE),
    Key(kCtrl, '1', ID_ACTIVATE_EDITOR),
    Key(kCtrl, '2', ID_ACTIVATE_RESULT_TEXT),
    Key(kCtrl, '3', ID_ACTIVATE_RESULT_GRID),
    Key(kPlain, 0x09, ID_INDENT),
    Key(kShift, 0x09, ID_UNINDENT),
    Key(kPlain, 0x25, ID_CHAR_LEFT),
    Key(kPlain, 0x27, ID_CHAR_RIGHT),
    Key(kPlain, 0x26, ID_LINE_UP),
    Key(kPlain, 0x28, ID_LINE_DOWN),
    Key(kCtrl, 0x25, ID_WORD_LEFT),
    Key(kCtrl, 0x27, ID_WORD_RIGHT),
    Key(kPlain, 0x24, ID_LINE_START),
    Key(kPlain, 0x23, ID_LINE_END),
    Key(kCtrl, 0x24, ID_TEXT_START),
    Key(kCtrl, 0x23, ID_TEXT_END),
    Key(kPlain, 0x21, ID_PAGE_UP),
    Key(kPlain, 0x22, ID_PAGE_DOWN),
    Key(kShift, 0x25, ID_CHAR_LEFT_EXTEND),
    Key(kShift, 0x27, ID_CHAR_RIGHT_EXTEND),
    Key(kShift, 0x26, ID_LINE_UP_EXTEND),
    Key(kShift, 0x28, ID_LINE_DOWN_EXTEND),
    Key(kCtrlShift, 0x25, ID_WORD_LEFT_EXTEND),
    Key(kCtrlShift, 0x27, ID_WORD_RIGHT_EXTEND),
    Key(kShift, 0x24, ID_LINE_START_EXTEND),
    Key(kShift, 0x23, ID_LINE_END_EXTEND),
    Key(kCtrlShift, 0x24, ID_TEXT_START_EXTEND),
    Key(kCtrlShift, 0x23, ID_TEXT_END_EXTEND),
    Key(kShift, 0x21, ID_PAGE_UP_EXTEND),
    Key(kShift, 0x22, ID_PAGE_DOWN_EXTEND),
    Key(kCtrl, 0x26, ID_SCROLL_LINE_UP),
    Key(kCtrl, 0x28, ID_SCROLL_LINE_DOWN),
    Key(kCtrl, 0x21, ID_SCROLL_PAGE_UP),
    Key(kCtrl, 0x22, ID_SCROLL_PAGE_DOWN),
    Key(kPlain, 0x2E, ID_EDIT_DELETE),
    Key(kPlain, 0x08, ID_EDIT_BACKSPACE),
    Key(kCtrl, 0x20, ID_CODE_ASSIST),
    Key(kCtrlShift, 0x20, ID_SHOW_FUNCTION_PARAMS),
};

namespace {

// For these keys the code equals the character. Small letters must stay out, since their values
// are the codes of other keys: 'a' is 0x61, which is NUMPAD1.
bool is_letter_or_digit_key(UINT key)
{
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

} // namespace

// The modifiers come out in the fixed order Alt, Ctrl, Shift, whatever order the user typed them
// in, so equal combinations give equal texts. Key 0x74 with ctrl and shift gives "Ctrl+Shift+F5".
// The key itself is tried as a letter or digit, then in the name table, then as the character the
// layout assigns to it.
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
    // Reached by keys without a name, such as punctuation. Values below 0x20 are no character at
    // all or a control character and are left out; the text then consists of the modifiers alone.
    if (UINT ch = MapVirtualKey(key, MAPVK_VK_TO_CHAR); ch >= 0x20)
        text += static_cast<WCHAR>(ch);
    return text;
}

// The reverse of FormatKeyName, trying letter or digit, table and layout in the same order. Both
// output pointers are written without a test, so they must not be null. Each path returns 1, so
// the result does not tell a known name from an unknown one.
int ParseKeyName(const WCHAR* text, WORD* key, BYTE* fVirt)
{
    // A null text is treated as an empty one, because the searches below need a string.
    const CString keyText = text ? text : u"";
    BYTE flags = kAccelBaseVirt;
    // Modifiers are looked for anywhere in the text, so their order does not matter:
    // "Shift+Ctrl+X" and "Ctrl+Shift+X" give the same flags. The plus sign is part of the search,
    // which keeps a bare word from counting as a modifier.
    if (keyText.Find(u"Alt+") >= 0)
        flags |= FALT;
    if (keyText.Find(u"Ctrl+") >= 0)
        flags |= FCONTROL;
    if (keyText.Find(u"Shift+") >= 0)
        flags |= FSHIFT;
    *fVirt = flags;
    // The key is what follows the last plus sign: in "Ctrl+F5" that sign is at 4 and Mid(5) gives
    // "F5". Without one ReverseFind gives -1, so Mid(0) takes the whole text.
    const CString part = keyText.Mid(keyText.ReverseFind(u'+') + 1);
    // The length test keeps names that merely begin with a capital letter, such as "F5" or "TAB",
    // for the table. A single small letter is not accepted here and goes on to the layout lookup.
    if (part.GetLength() == 1 && is_letter_or_digit_key(part[0])) {
        *key = part[0];
        return 1;
    }
    // The whole part has to equal a name, so "F1" cannot be taken for "F12".
    for (const KeyName& name : g_key_name_table)
        if (part == name.name) {
            *key = name.key;
            return 1;
        }
    *key = static_cast<WORD>(VkKeyScan(part.IsEmpty() ? WCHAR(0) : part[0]));
    return 1;
}

CString FormatAccelKey(const ACCEL& entry)
{
    // FormatKeyName takes each modifier as a truth value, so the bits of fVirt are separated here;
    // kAccelBaseVirt plays no part in the text.
    return FormatKeyName(entry.key, (entry.fVirt & FALT) != 0, (entry.fVirt & FCONTROL) != 0,
                         (entry.fVirt & FSHIFT) != 0);
}

// A command's string holds the prompt and the tip, separated by a line feed. For "Save the
// file\nSave" the line feed is at 13 and Mid(14) gives "Save".
CString GetCommandTipText(UINT cmd)
{
    CString text;
    AfxLoadString(cmd, text);
    const int lineFeed = text.Find(u'\n');
    // Without a line feed the string is all prompt, so there is no tip; an empty string ends here
    // too.
    return lineFeed < 0 ? CString() : text.Mid(lineFeed + 1);
}

// The other half of the string that GetCommandTipText reads: for "Save the file\nSave" it gives
// "Save the file". The two must agree on the separator.
CString GetCommandPromptText(UINT cmd)
{
    CString text;
    AfxLoadString(cmd, text);
    const int lineFeed = text.Find(u'\n');
    // Without a line feed the whole text is the prompt, whereas the tip is then empty.
    // Left(lineFeed) stops just before the separator, so it never reaches the caller.
    return lineFeed < 0 ? text : text.Left(lineFeed);
}
