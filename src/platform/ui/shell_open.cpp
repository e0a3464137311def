// ShellExecute on QDesktopServices, limited to web and mail addresses.
#include "platform/ui/shell_open.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include <algorithm>

namespace {

// Opens addresses and documents through the desktop, or through a replacement opener when one is
// set. ShellExecute passes its text through shell_open_address, which returns the address to open
// or an empty string for a refusal. ShellOpenDocument skips that check and turns a local path into
// a file URL. Both return kShellOpenOk or an SE_ERR code.
ShellOpener& Opener()
{
    static ShellOpener opener;
    return opener;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char16_t a, char16_t b) {
        // Folds only A to Z, which is enough for the ASCII prefixes compared here, and does not
        // depend on the locale.
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; };
        return lower(a) == lower(b);
    });
}

bool IsEmpty(const WCHAR* text)
{
    return text == nullptr || *text == 0;
}

} // namespace

std::u16string shell_open_address(std::u16string_view text)
{
    // Control characters and blanks never belong in an address; refuse rather than cut.
    if (text.empty() || std::any_of(text.begin(), text.end(), [](char16_t c) { return c <= 0x20; }))
        return {};
    for (std::u16string_view scheme : {u"http://", u"https://", u"ftp://", u"mailto:"})
        if (StartsWithNoCase(text, scheme) && text.size() > scheme.size())
            return std::u16string(text);
    if (StartsWithNoCase(text, u"www.") && text.size() > 4)
        return u"http://" + std::u16string(text);
    // What matches no prefix, such as a file path or another scheme, is refused.
    return {};
}

INT_PTR ShellExecute(HWND, const WCHAR* verb, const WCHAR* file, const WCHAR* parameters,
                     const WCHAR* folder, int)
{
    // A null or empty verb counts as "open"; the comparison is exact, so "Open" is refused.
    if (!IsEmpty(verb) && std::u16string_view(verb) != u"open")
        return SE_ERR_NOASSOC;
    // Parameters and a folder make sense only for starting a program, so a call that gives either
    // is refused.
    if (file == nullptr || !IsEmpty(parameters) || !IsEmpty(folder))
        return SE_ERR_ACCESSDENIED;
    std::u16string address = shell_open_address(file);
    if (address.empty())
        return SE_ERR_ACCESSDENIED;
    if (Opener())
        return Opener()(address) ? kShellOpenOk : SE_ERR_NOASSOC;
    QUrl url(QString::fromStdU16String(address), QUrl::StrictMode);
    if (!url.isValid())
        return SE_ERR_ACCESSDENIED;
    return QDesktopServices::openUrl(url) ? kShellOpenOk : SE_ERR_NOASSOC;
}

ShellOpener shell_open_set_opener(ShellOpener opener)
{
    // The old opener is handed back so that the caller can restore it later; an empty one brings
    // the desktop back.
    ShellOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

INT_PTR ShellOpenDocument(const std::u16string& path)
{
    // A replacement opener gets the encoded form, in which a blank in the path becomes "%20".
    QUrl url = QUrl::fromLocalFile(QString::fromStdU16String(path));
    if (Opener())
        return Opener()(url.toString(QUrl::FullyEncoded).toStdU16String()) ? kShellOpenOk
                                                                           : SE_ERR_NOASSOC;
    // The desktop opens files through xdg-open; without it there is no one to ask, and the
    // toolkit would only complain on the console before answering the same.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return SE_ERR_NOASSOC;
    return QDesktopServices::openUrl(url) ? kShellOpenOk : SE_ERR_NOASSOC;
}
