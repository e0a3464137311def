// Identifier normalising, quoting and splitting, the sibling version test and the enabled
// completion types.
#include "oracle/identifier_utils.h"

#include "platform/base/file_utils.h"
#include "settings/option_data.h"
#include "text/wstr.h"

// The position is the index into g_option.COT, so the order must match the numbering of those
// options.
const WCHAR* const g_cot_types[kCotTypeCount] = {
    u"TABLE",     u"VIEW",  u"SYNONYM", u"SEQUENCE",  u"PACKAGE",    u"PACKAGE BODY",  u"FUNCTION",
    u"PROCEDURE", u"INDEX", u"TYPE",    u"TYPE BODY", u"JAVA CLASS", u"JAVA RESOURCE", u"TRIGGER",
};

namespace {

constexpr WCHAR kQuote = u'"';
constexpr const WCHAR* kBlanks = u" \t\r\n";
constexpr const WCHAR* kSiblingProgram = u"brelmoor.exe";

} // namespace

CString normalize_identifier(const CString& text)
{
    CString trimmed = text;
    trimmed.Trim(kBlanks);
    const int length = trimmed.GetLength();
    // A lone quote is both first and last character, so the length test makes it an empty name
    // instead of asking Mid for a negative length.
    if (length > 0 && trimmed[0] == kQuote && trimmed[length - 1] == kQuote)
        return length >= 2 ? trimmed.Mid(1, length - 2) : CString();
    return trimmed.MakeUpper();
}

void quote_identifier(CString& out, const CString& name, int lower)
{
    if (wstr_needs_quote(name)) {
        // Works on a copy because the name itself is not to change; a"b is written as "a""b".
        CString inner = name;
        // A quote inside the name would end the quoted identifier early.
        inner.Replace(u"\"", u"\"\"");
        out.Format(u"\"%s\"", inner);
        return;
    }
    out = name;
    // Only an unquoted name may change case, since Oracle folds it anyway; inside quotes the case
    // is part of the name.
    if (lower != 0 && wstr_is_ascii(name))
        out.MakeLower();
}

void split_owner_name(const CString& text, CString& owner, CString& name)
{
    bool quoted = false;
    int point = -1;
    // Stops at the first point outside quotes: "A.B".c is split at index 5 and gives the owner A.B
    // and the name C.
    for (int i = 0; i < text.GetLength() && point < 0; ++i) {
        if (text[i] == kQuote)
            quoted = !quoted;
        else if (text[i] == u'.' && !quoted)
            point = i;
    }
    if (point >= 0) {
        // The owner is assigned before the rest of text is read, so text and owner must not be the
        // same object.
        owner = text.Left(point);
        name = text.Mid(point + 1);
    } else {
        name = text;
    }
    // This also applies to an owner the caller passed in and text did not replace: scott comes
    // back as SCOTT.
    owner = normalize_identifier(owner);
    name = normalize_identifier(name);
}

bool check_sibling_version(int build, int revision)
{
    WORD major = 0, minor = 0, fileBuild = 0, fileRevision = 0;
    const CString path = GetAppFolder() + kSiblingProgram;
    // A program whose version cannot be read counts as too old.
    return GetFileVersion(path, &major, &minor, &fileBuild, &fileRevision) &&
           sibling_version_reaches(major, minor, fileBuild, fileRevision, build, revision);
}

bool sibling_version_reaches(int major, int minor, int fileBuild, int fileRevision, int build,
                             int revision)
{
    constexpr int kMajor = 5;
    if (major != kMajor)
        return major > kMajor;
    if (minor != 0)
        return minor > 0;
    return fileBuild > build || (fileBuild == build && fileRevision >= revision);
}

int get_enabled_object_types(const WCHAR** types)
{
    int count = 0;
    // Enabled names are packed to the front; slots past the returned count stay untouched. The
    // pointers refer to the static table and are not to be freed.
    for (int i = 0; i < kCotTypeCount; ++i)
        if (g_option.COT[i] != 0)
            types[count++] = g_cot_types[i];
    return count;
}
