// "KIV1.INI" that is not a plain file, too large, read-only, or on a full disk: the start never
// blocks, and a file the user protected or a disk that fills keeps the old file byte for byte.
#include "base/settings.h"
#include "base/settings_file.h"
#include "platform/kernel.h"
#include "tests/temp_windir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct NotAFile {
    const char* name;
    void (*make)(const std::string& ini);
};

const NotAFile kNotAFile[] = {
    {"a FIFO without a writer", [](const std::string& ini) { ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0); }},
    {"a symbolic link to /dev/zero", [](const std::string& ini) { ASSERT_EQ(symlink("/dev/zero", ini.c_str()), 0); }},
    {"a directory", [](const std::string& ini) { ASSERT_EQ(mkdir(ini.c_str(), 0700), 0); }},
    {"a file larger than any settings file",
     [](const std::string& ini) {
         std::string big = "OverMax=7\r\n" + std::string(kSettingsFileMax, '\n');
         TempWindir::write(ini, big);
     }},
};

TEST(SettingsFile, AnythingButARegularFileCountsAsNoFile) {
    for (const NotAFile& c : kNotAFile) {
        SCOPED_TRACE(c.name);
        TempWindir windir;
        c.make(windir.ini());
        reset_settings();
        ReadSettings(); // returns at once: no wait for a writer, no endless read
        EXPECT_EQ(settings.OverMax, Settings{}.OverMax);
        EXPECT_STREQ(settings.COMPort, Settings{}.COMPort);
    }
}

TEST(SettingsFile, ASymbolicLinkToARegularFileIsRead) {
    TempWindir windir;
    std::string real = windir.path() + "/real.ini";
    TempWindir::write(real, "OverMax=7\r\n");
    ASSERT_EQ(symlink(real.c_str(), windir.ini().c_str()), 0);
    reset_settings();
    ReadSettings();
    EXPECT_EQ(settings.OverMax, 7);
}

TEST(SettingsFile, AReadOnlyFileIsLeftAsItIs) {
    TempWindir windir;
    const std::string mine = "[Settings]\r\nOverMax=7\r\n";
    windir.write_ini(mine);
    ASSERT_EQ(chmod(windir.ini().c_str(), 0444), 0);
    reset_settings();
    settings.OverMax = 3;
    WriteSettings();
    EXPECT_EQ(windir.read_ini(), mine);
}

TEST(SettingsFile, AFullDiskKeepsTheOldFile) {
    TempWindir windir;
    const std::string mine = "[Settings]\r\nOverMax=7\r\n";
    windir.write_ini(mine);
    reset_settings();
    for (size_t room : {size_t(0), size_t(100)}) {
        SCOPED_TRACE(room);
        kernel::set_replace_fault(ENOSPC, room);
        WriteSettings();
        kernel::set_replace_fault(0, 0);
        EXPECT_EQ(windir.read_ini(), mine);
    }
    // No temporary file is left behind.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(windir.path())) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1);
}

} // namespace
