// The settings sandbox over a mkdtemp folder.
#include "support/profile_sandbox.h"

#include "app/settings_store.h"
#include "platform/base/profile_store.h"
#include "platform/base/utf8.h"
#include "platform/base/message_box.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

ProfileSandbox::ProfileSandbox()
{
    char tmpl[] = "/tmp/tarnwick_profile_XXXXXX";
    const char* made = mkdtemp(tmpl);
    m_folder = std::string(made ? made : "/tmp") + "/";
    profile_set_user_folder(folder_u16() + u"config/");
    SetProfileIniFolder(CString(folder_u16()));
    profile_set_target(kProfileRegistryKey, kAppTitle);
}

ProfileSandbox::~ProfileSandbox()
{
    profile_set_target(nullptr, nullptr);
    profile_set_user_folder({});
    SetProfileIniFolder(CString());
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
}

std::u16string ProfileSandbox::folder_u16() const
{
    return utf8_to_u16(m_folder);
}

std::string ProfileSandbox::user_store_file() const
{
    return m_folder + "config/MIRET.ORACLE.Tarnwick.conf";
}

std::string read_file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file_bytes(const std::string& path, const std::string& bytes)
{
    // A new file each time, as another program's save would make, so that a reader caching by
    // file identity sees the change however quickly it follows.
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::rename(temp, path);
}
