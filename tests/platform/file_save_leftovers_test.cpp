#include "platform/base/file.h"
#include "platform/base/utf8.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A save killed part-way leaves its temporary file; the next save of the same file removes it,
// and leaves a save still running in another process and other files' temporaries alone.
TEST(FileSave, TheNextSaveRemovesTheTemporaryFilesOfKilledSaves)
{
    fs::path dir = fs::temp_directory_path() / ("file-save-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone), alive = std::to_string(getppid());
    const std::string names[] = {".doc.sql.tmp" + dead + "_0", ".doc.sql.tmp" + dead + "_7",
                                 ".doc.sql.tmp" + alive + "_0", ".other.sql.tmp" + dead + "_0",
                                 ".doc.sql.tmp" + dead + "_0x"};
    for (const auto& n : names)
        std::ofstream(dir / n) << "partial";

    CFile file;
    ASSERT_TRUE(file.Open(utf8_to_u16((dir / "doc.sql").string()).c_str(),
                          CFile::modeCreate | CFile::modeWrite | CFile::modeReplace));
    ASSERT_TRUE(file.Write("saved", 5));
    ASSERT_TRUE(file.Close());

    EXPECT_FALSE(fs::exists(dir / names[0]));
    EXPECT_FALSE(fs::exists(dir / names[1]));
    EXPECT_TRUE(fs::exists(dir / names[2]));
    EXPECT_TRUE(fs::exists(dir / names[3]));
    EXPECT_TRUE(fs::exists(dir / names[4]));
    EXPECT_EQ(fs::file_size(dir / "doc.sql"), 5u);
    fs::remove_all(dir);
}

} // namespace
