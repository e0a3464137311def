// A private settings store for one test: the per-user store and the ini file's folder point into
// a fresh temporary folder, and the per-user store is the current one, until the sandbox ends.
#pragma once

#include <string>

class ProfileSandbox {
public:
    ProfileSandbox();
    ~ProfileSandbox();
    ProfileSandbox(const ProfileSandbox&) = delete;
    ProfileSandbox& operator=(const ProfileSandbox&) = delete;

    // The temporary folder, with a final '/'.
    const std::string& folder() const { return m_folder; }
    std::u16string folder_u16() const;
    // The per-user store's file and the ini file.
    std::string user_store_file() const;
    std::string ini_file() const { return m_folder + "tarnwick.ini"; }

private:
    std::string m_folder;
};

// The whole file as bytes; empty when it cannot be read.
std::string read_file_bytes(const std::string& path);
// Replaces the file (a new file under the name).
void write_file_bytes(const std::string& path, const std::string& bytes);
