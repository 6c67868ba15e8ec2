// The drive map: DOS paths to Linux paths and back, missing drives, and the file services.
#include "platform/drives.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

// Tests the drive map on a temporary tree built anew for each test, with HOME as drive C:. SetUp
// points three more drives at a folder inside C:, a missing folder and a relative path, so the
// tests meet nested and unusable drives. Paths are converted in both directions first; the
// directory and file services are then driven with DOS paths and checked through std::filesystem.
class DrivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kiv-drives-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // Creates the home directory and its inner folder in one step; KIV1_DRIVE_M's target stays
        // absent on purpose.
        fs::create_directories(root + "/home/inner");
        setenv("HOME", (root + "/home").c_str(), 1);
        setenv("KIV1_DRIVE_D", (root + "/home/inner").c_str(), 1); // inside C:
        setenv("KIV1_DRIVE_M", (root + "/missing").c_str(), 1);
        setenv("KIV1_DRIVE_R", "relative", 1);
    }
    void TearDown() override {
        for (const char* v : {"KIV1_DRIVE_D", "KIV1_DRIVE_M", "KIV1_DRIVE_R"}) unsetenv(v);
        // The error code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string root;
};

TEST_F(DrivesTest, DosPathsToLinux) {
    const std::string home = root + "/home";
    struct Case {
        const char* dos;
        std::string want;
    } cases[] = {
        {"C:\\", home},
        {"c:\\OXA_KIV\\", home + "/OXA_KIV"},
        {"C:/a/b", home + "/a/b"},
        {"C:\\a\\\\b\\.\\c", home + "/a/b/c"},
        {"C:\\..\\..\\etc", home + "/etc"}, // a drive's root has no parent
        {"C:\\a\\..\\b", home + "/b"},
        {"Z:\\", "/"},
        {"Z:\\usr\\bin", "/usr/bin"},
        {"D:\\x", home + "/inner/x"},
        {"C:\\f\xFCr", home + "/f\xC3\xBCr"},
        {"C:\\?mega", ""}, // "?": what a character the 8-bit set lacks became; no DOS name holds it
        {"C:\\a\\b*\\c", ""},
        {"Q:\\x", ""}, // not in the map
        {"M:\\x", ""}, // its directory does not exist
        {"R:\\x", ""}, // not an absolute directory
        {"C:x", ""},
        {"\\x", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(kernel::to_unix_path(c.dos), c.want) << c.dos;
}

TEST_F(DrivesTest, LinuxPathsToDos) {
    const std::string home = root + "/home";
    // The match works on whole names: "/home/inner/x" belongs to D:, but "/home/innerx" only
    // shares letters with it and stays on C:. Z: maps the root, so it takes what no closer drive
    // holds. A trailing slash is dropped except at a drive's root.
    struct Case {
        std::string path;
        const char* want;
    } cases[] = {
        {home, "C:\\"},
        {home + "/OXA_KIV/", "C:\\OXA_KIV"},
        {home + "/inner/x", "D:\\x"}, // the drive that holds it most closely
        {home + "/innerx", "C:\\innerx"},
        {"/usr/bin", "Z:\\usr\\bin"},
        {"/", "Z:\\"},
        {home + "/f\xC3\xBCr", "C:\\f\xFCr"},
    };
    for (const Case& c : cases) EXPECT_EQ(kernel::to_dos_path(c.path), c.want) << c.path;
}

// Linux directories whose names the 8-bit set cannot carry get a drive of their own, so that the
// DOS path leads back to them byte for byte; only a file's own name is shown with "?".
TEST_F(DrivesTest, EveryLinuxDirectoryHasADosPathThatLeadsBack) {
    const std::string home = root + "/home";
    const std::string omega = home + "/\xCE\xA9mega"; // "Ωmega"
    struct Case {
        std::string path;
        const char* dos_rest; // after the drive's "X:\"; the drive is a fresh one unless on C:
        bool own_drive;
    } cases[] = {
        {omega, "", true},
        {omega + "/disk", "disk", true},
        {home + "/a\\b/disk", "disk", true}, // a backslash inside a name
        {home + "/raw\xE9/x", "x", true},     // a byte that is no UTF-8
        {home + "/what?/x", "x", true},        // a wildcard in a Linux name
        {home + "/f\xC3\xBCr/x", "f\xFCr\\x", false},
        {omega + "/disk/\xCE\xA9setup", "disk\\?setup", true}, // a file: its name as shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const bool is_file = c.path.find("setup") != std::string::npos;
        fs::create_directories(is_file ? fs::path(c.path).parent_path() : fs::path(c.path));
        if (is_file) std::ofstream(c.path) << "x";
        const std::string dos = kernel::to_dos_path(c.path);
        ASSERT_GE(dos.size(), 3u);
        EXPECT_EQ(dos.substr(3), c.dos_rest);
        EXPECT_EQ(dos[0] != 'C', c.own_drive) << dos;
        if (!is_file) {
            EXPECT_EQ(kernel::to_unix_path(dos), c.path);
            EXPECT_EQ(kernel::to_dos_path(c.path), dos) << "the same drive again";
        }
    }
    // The disk's directory found through its drive: a file beside the program opens.
    std::ofstream(omega + "/disk/KIV1.H__") << "help";
    const std::string disk = kernel::to_dos_path(omega + "/disk");
    kernel::HFILE f = kernel::lopen_read((disk + "\\KIV1.H__").c_str());
    ASSERT_NE(f, kernel::HFILE_ERROR);
    char text[8] = {};
    EXPECT_EQ(kernel::lread(f, text, sizeof text), 4);
    EXPECT_STREQ(text, "help");
    kernel::lclose(f);
}

TEST_F(DrivesTest, DrivesAndDirectories) {
    EXPECT_TRUE(kernel::set_current_drive('c'));
    // Selecting a drive also moves the process into that drive's directory.
    EXPECT_EQ(fs::current_path(), fs::path(root + "/home"));
    EXPECT_FALSE(kernel::set_current_drive('Q'));
    EXPECT_FALSE(kernel::set_current_drive('M'));
    EXPECT_TRUE(kernel::make_directory("C:\\new"));
    EXPECT_FALSE(kernel::make_directory("C:\\new")); // exists
    // Only the last part of a path is created, so a missing parent is a failure.
    EXPECT_FALSE(kernel::make_directory("C:\\a\\b")); // no parent
    EXPECT_TRUE(kernel::change_directory("C:\\new"));
    EXPECT_FALSE(kernel::change_directory("Q:\\"));
    // Leaves the temporary tree before TearDown deletes it, so the process does not stay in a
    // removed directory.
    [[maybe_unused]] int ignored = chdir("/");
}

TEST_F(DrivesTest, FilesByDosPath) {
    kernel::HFILE out = kernel::lcreat("C:\\PROG.EXE");
    ASSERT_NE(out, kernel::HFILE_ERROR);
    EXPECT_EQ(kernel::lwrite(out, "abc", 3), 3);
    kernel::lclose(out);
    EXPECT_TRUE(fs::status(root + "/home/PROG.EXE").permissions() != fs::perms::none);
    // The name decides the mode: the .EXE file gets the owner's execute bit and the .HLP file
    // below does not.
    EXPECT_NE(fs::status(root + "/home/PROG.EXE").permissions() & fs::perms::owner_exec, fs::perms::none);
    out = kernel::lcreat("C:\\DATA.HLP");
    kernel::lclose(out);
    EXPECT_EQ(fs::status(root + "/home/DATA.HLP").permissions() & fs::perms::owner_exec, fs::perms::none);

    kernel::HFILE in = kernel::lopen_read("c:\\PROG.EXE");
    ASSERT_NE(in, kernel::HFILE_ERROR);
    // Seeking returns the new position, so going to the end yields the length, 3. The seek back to
    // 0 is needed before reading.
    EXPECT_EQ(kernel::llseek(in, 0, kernel::SEEK_FROM_END), 3);
    EXPECT_EQ(kernel::llseek(in, 0, kernel::SEEK_FROM_START), 0);
    // Zeroed because lread returns only the three bytes of the file; the zeros after them end the
    // string compared below. Asking for 8 gives 3, then 0 at the end of the file.
    char buf[8] = {};
    EXPECT_EQ(kernel::lread(in, buf, 8), 3);
    EXPECT_EQ(kernel::lread(in, buf, 8), 0);
    EXPECT_STREQ(buf, "abc");
    kernel::lclose(in);
    EXPECT_EQ(kernel::lopen_read("C:\\"), kernel::HFILE_ERROR); // a directory
    EXPECT_EQ(kernel::lopen_read("Q:\\PROG.EXE"), kernel::HFILE_ERROR);
    EXPECT_EQ(kernel::lcreat("Q:\\PROG.EXE"), kernel::HFILE_ERROR);
}
