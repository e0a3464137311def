// The folder picker over the common folder dialog.
#include "controls/common/browse_folder.h"

#include "platform/ui/common_dialogs.h"

#include <algorithm>

// Runs the folder dialog and copies the choice only if it fits with its terminator: a size of 260
// takes up to 259 units, and a longer path returns 0 with path untouched.
int BrowseForFolder(CWnd* owner, WCHAR* path, LPCWSTR initial, LPCWSTR title, int size)
{
    std::u16string chosen;
    if (!BrowseFolderDialog(owner, title ? title : u"", initial ? initial : u"", &chosen))
        return 0;
    if (path == nullptr || size <= 0 || chosen.size() >= static_cast<size_t>(size))
        return 0;
    std::copy(chosen.begin(), chosen.end(), path);
    path[chosen.size()] = 0;
    return 1;
}
