// Choosing and switching the settings store.
#include "app/settings_store.h"

#include "app/option_store.h"
#include "platform/base/file_utils.h"
#include "platform/base/message_box.h"
#include "platform/base/profile_store.h"
#include "platform/base/utf8.h"
#include "platform/ui/cursor.h"
#include "settings/option_data.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Points the profile operations at the ini file or the per-user store and carries settings from
// one to the other. All reads and writes go to whichever target profile_set_target chose last, so
// their place before or after a switch decides which store they touch. InitProfileStore makes the
// first choice, and ChangeProfileStore reads from the old store, switches, then writes to the new
// one.
CString g_ini_folder;

// Sections kept whole by other parts of the program, copied as they are stored; the last-login
// keys stay with the store they were written to.
struct copied_section {
    const WCHAR* name;
    // Keys listed here are neither carried over nor deleted in the new store.
    std::vector<std::u16string> kept_keys;
};

const copied_section kCopiedSections[] = {
    {u"OBJECT_BAR", {}},
    {u"OBJECT_DETAIL_BAR", {}},
    {u"ACCELERATOR", {}},
    {u"CONNECT_INFO", {u"USER-CUR", u"TNS-CUR", u"CONNECT_MODE-CUR", u"USE_OCI7_API-CUR"}},
    {u"SHORTCUT_SQL", {}},
};

// Compares without regard to case, so a stored "user-cur" matches USER-CUR.
bool is_kept(const copied_section& section, const std::u16string& key)
{
    return std::any_of(
        section.kept_keys.begin(), section.kept_keys.end(),
        [&](const std::u16string& k) { return CString(k).CompareNoCase(key.c_str()) == 0; });
}

void use_user_store()
{
    profile_set_target(kProfileRegistryKey, kAppTitle);
}

} // namespace

CString GetProfileIniPath()
{
    CString path;
    path.Format(u"%starnwick.ini", g_ini_folder.IsEmpty() ? GetAppFolder() : g_ini_folder);
    return path;
}

void SetProfileIniFolder(const CString& folder)
{
    g_ini_folder = folder;
}

void InitProfileStore()
{
    const CString ini = GetProfileIniPath();
    struct stat st;
    // A missing file, or a folder of that name, settles the choice without making the ini file the
    // target.
    if (::stat(u16_to_utf8(ini.str()).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
        use_user_store();
        g_option.USE_INI_FILE = 0;
        return;
    }
    // The flag lives inside the ini file, so that file must be the target before it can be read;
    // any value but 1 switches back.
    profile_set_target(nullptr, ini);
    if (GetProfileInt(u"APPLICATION", u"USE_INI_FILE", 0) == 1) {
        g_option.USE_INI_FILE = 1;
        return;
    }
    use_user_store();
    g_option.USE_INI_FILE = 0;
}

void ChangeProfileStore(int useIni)
{
    CWaitCursor wait;
    const CString ini = GetProfileIniPath();
    CProfileBatch batch;

    // Must be read before the switch, while the old store is still the target. carried[i] belongs
    // to kCopiedSections[i].
    std::vector<std::vector<profile_entry>> carried;
    for (const copied_section& section : kCopiedSections) {
        std::vector<profile_entry> entries = profile_read_section(section.name);
        std::erase_if(entries, [&](const profile_entry& e) { return is_kept(section, e.key); });
        carried.push_back(std::move(entries));
    }
    // Written to the old store here and to the new one after the switch. When leaving the ini
    // file, this 0 is what makes InitProfileStore pass over it at the next start.
    WriteProfileInt(u"APPLICATION", u"USE_INI_FILE", useIni);

    if (useIni != 0)
        profile_set_target(nullptr, ini);
    else
        use_user_store();

    WriteProfileInt(u"APPLICATION", u"USE_INI_FILE", useIni);
    g_option.USE_INI_FILE = useIni;
    SaveOptions();
    WriteProfileString(u"FONT_U", u"FACENAME", g_option.FACENAME);
    WriteProfileInt(u"FONT_U", u"POINT", g_option.POINT);
    WriteProfileString(u"FONT_U", u"DLG_BAR_FACENAME", g_option.DLG_BAR_FACENAME);
    WriteProfileInt(u"FONT_U", u"DLG_BAR_POINT", g_option.DLG_BAR_POINT);
    // The new store's section becomes the old one's: keys it alone had would outlive the copy.
    for (size_t i = 0; i < std::size(kCopiedSections); ++i) {
        const copied_section& section = kCopiedSections[i];
        // A null value deletes the key. If the new store holds A and B and the old one only B, A
        // is removed here and B is rewritten below.
        for (const profile_entry& e : profile_read_section(section.name))
            if (!is_kept(section, e.key))
                WriteProfileString(section.name, e.key.c_str(), nullptr);
        for (const profile_entry& e : carried[i])
            WriteProfileString(section.name, e.key.c_str(), e.value.c_str());
    }
}
