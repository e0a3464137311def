// The places of the side bar and the run from the current folder.
#include "controls/common/places_bar_file_dlg.h"

#include "platform/base/file_utils.h"
#include "platform/base/utf8.h"
#include "platform/base/message_box.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace {

// Empty when getcwd fails, for example because the path does not fit the buffer; DoModal then
// skips this place.
std::u16string CurrentFolder()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? utf8_to_u16(buffer) : std::u16string();
}

} // namespace

INT_PTR CPlacesBarFileDlg::DoModal()
{
    // Rebuilt on every run, so a second run repeats nothing and sees the current folder of that
    // moment.
    m_places.clear();
    const char* home = std::getenv("HOME");
    // Without a usable HOME this stays empty, and the two folders below it stay empty too instead
    // of turning into "/Desktop" and "/Documents".
    std::u16string homeFolder = home && *home ? utf8_to_u16(home) : std::u16string();
    // The order here is the order of the list. A place found twice is kept once: started from the
    // home folder, the current folder adds no entry.
    for (const std::u16string& place :
         {homeFolder, homeFolder.empty() ? std::u16string() : homeFolder + u"/Desktop",
          homeFolder.empty() ? std::u16string() : homeFolder + u"/Documents", CurrentFolder(),
          std::u16string(u"/")})
        if (!place.empty() && DirectoryExists(place.c_str()) &&
            std::find(m_places.begin(), m_places.end(), place) == m_places.end())
            m_places.push_back(place);
    return CFileDialog::DoModal();
}

bool ShowPlacesBarFileDlg(BOOL open, LPCWSTR title, LPCWSTR defExt, LPCWSTR fileName, DWORD flags,
                          LPCWSTR filter, CWnd* parent, WCHAR* path, int size)
{
    CPlacesBarFileDlg dialog(open, defExt, fileName, flags, filter, parent);
    dialog.m_ofn.lpstrTitle = title ? title : u"";
    dialog.m_ofn.lpstrInitialDir = CurrentFolder();
    if (dialog.DoModal() != IDOK)
        return false;
    const std::u16string chosen = dialog.GetPathName().str();
    // The terminator needs a unit of its own: a size of 260 takes a path of at most 259 units.
    if (path == nullptr || size <= 0 || chosen.size() >= static_cast<size_t>(size))
        return false;
    std::copy(chosen.begin(), chosen.end(), path);
    path[chosen.size()] = 0;
    return true;
}
