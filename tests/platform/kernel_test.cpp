// Kernel service: files replaced so that a failure keeps the old one, the configuration
// directory, the clock and its fake.
#include "platform/headless/headless.h"
#include "platform/kernel.h"
#include "tests/file_size_limit.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads in binary, so embedded zeros survive. A missing file also gives "", so only names_in can
// show that an empty file is really there.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Names come in readdir's order, unsorted, so the tests only compare directories holding a single
// entry. A directory that cannot be opened gives an empty list.
std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string n = e->d_name; n != "." && n != "..") names.push_back(n);
        closedir(d);
    }
    return names;
}

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        char tmpl[] = "/tmp/kiv_kernel_XXXXXX";
        // mkdtemp writes the chosen name over the X's, so tmpl must be a writable array and is
        // copied to dir only afterwards.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        file = dir + "/KIV1.INI";
    }
    void TearDown() override {
        headless::reset();
        // Write permission is given back first, since rm cannot remove entries from a directory
        // left at 0500.
        std::system(("chmod -R u+w '" + dir + "' && rm -rf '" + dir + "'").c_str());
    }
    bool replace(const std::string& path, const std::string& data) {
        return kernel::replace_file(path, data.data(), data.size());
    }
    std::string dir, file;
};

TEST_F(KernelTest, ReplaceFileWritesAndReplaces) {
    ASSERT_TRUE(replace(file, "first"));
    EXPECT_EQ(slurp(file), "first");
    // The explicit length 8 counts "second", the zero and "x"; without it the string would end at
    // the zero.
    ASSERT_TRUE(replace(file, std::string("second\0x", 8)));
    EXPECT_EQ(slurp(file), std::string("second\0x", 8));
    ASSERT_TRUE(replace(file, ""));
    EXPECT_EQ(slurp(file), "");
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"KIV1.INI"})); // no temporary left
}

TEST_F(KernelTest, ReplaceFileKeepsTheOldFileWhenTheWriteFails) {
    ASSERT_TRUE(replace(file, "old contents"));
    // A file size limit makes the write itself fail, as a full disk would.
    FileSizeLimit limit(4);
    // Without an active limit the write would succeed and the test would prove nothing.
    ASSERT_TRUE(limit.active());
    const bool ok = replace(file, "much longer new contents");
    // Lifted before the expectations, so that whatever they print is not subject to the limit; ok
    // holds the result until then.
    limit.lift();

    EXPECT_FALSE(ok);
    EXPECT_EQ(slurp(file), "old contents");
    // The failed attempt must also remove its temporary file.
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"KIV1.INI"}));
}

TEST_F(KernelTest, ReplaceFileFailsCleanlyWhereItCannotWrite) {
    // The target is a directory: the rename fails, the directory and its content stay.
    std::string sub = dir + "/sub";
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    ASSERT_TRUE(replace(sub + "/keep", "kept"));
    EXPECT_FALSE(replace(sub, "data"));
    EXPECT_EQ(slurp(sub + "/keep"), "kept");
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"sub"}));
    // No directory to put the temporary file in.
    EXPECT_FALSE(replace(dir + "/missing/KIV1.INI", "data"));
    // A null pointer with a length of 3 must be refused, not read.
    EXPECT_FALSE(kernel::replace_file(file, nullptr, 3));

    if (geteuid() != 0) { // root writes anywhere
        ASSERT_TRUE(replace(file, "old"));
        // 0500 forbids new entries in the directory while the old file itself stays writable.
        // Overwriting it in place would succeed, so the expected failure shows that the new
        // contents go through a temporary file here.
        chmod(dir.c_str(), 0500);
        EXPECT_FALSE(replace(file, "new"));
        chmod(dir.c_str(), 0700);
        EXPECT_EQ(slurp(file), "old");
    }
}

TEST_F(KernelTest, ReplaceFileKeepsThePermissions) {
    ASSERT_TRUE(replace(file, "a"));
    // 0640 differs from the 0644 a new file gets under the common umask 022 and from mkstemp's
    // 0600, so finding it again means the mode was carried over.
    chmod(file.c_str(), 0640);
    ASSERT_TRUE(replace(file, "b"));
    struct stat st{};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Asking for the Windows directory creates nothing; make_directories makes it with its parents.
TEST_F(KernelTest, WindowsDirectoryIsFoundAndMadeOnlyWhenAsked) {
    const char* saved_windir = std::getenv("KIV1_WINDIR");
    const char* saved_xdg = std::getenv("XDG_CONFIG_HOME");
    // Copied before the first setenv, which may invalidate what getenv returned. Afterwards the
    // two pointers only tell whether the variable was set.
    std::string keep_windir = saved_windir ? saved_windir : "", keep_xdg = saved_xdg ? saved_xdg : "";

    struct stat st{};
    setenv("KIV1_WINDIR", (dir + "/win/dir").c_str(), 1);
    EXPECT_EQ(kernel::windows_directory(), dir + "/win/dir");
    // Not even the parent may have been made by asking for the path.
    EXPECT_NE(stat((dir + "/win").c_str(), &st), 0);
    EXPECT_TRUE(kernel::make_directories(kernel::windows_directory()));
    EXPECT_EQ(stat((dir + "/win/dir").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_TRUE(kernel::make_directories(kernel::windows_directory())) << "an existing directory is fine";

    // KIV1_WINDIR comes before XDG_CONFIG_HOME, so it has to go before the second can be seen to
    // count.
    unsetenv("KIV1_WINDIR");
    setenv("XDG_CONFIG_HOME", (dir + "/xdg").c_str(), 1);
    EXPECT_EQ(kernel::windows_directory(), dir + "/xdg/kiv1");
    EXPECT_NE(stat((dir + "/xdg").c_str(), &st), 0);

    // KIV1_WINDIR is already unset here and needs no else branch; XDG_CONFIG_HOME was set above
    // and does.
    if (saved_windir) setenv("KIV1_WINDIR", keep_windir.c_str(), 1);
    if (saved_xdg) setenv("XDG_CONFIG_HOME", keep_xdg.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}

TEST_F(KernelTest, ModulePathIsThisProgram) {
    std::string exe = kernel::module_file_name();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.front(), '/');
    // The name of the test executable; renaming the build target means changing it here.
    EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "platform_tests");
    EXPECT_EQ(kernel::module_directory(), exe.substr(0, exe.rfind('/')));
}

// A data file is taken from beside the program first, else from the installed data directory
// relative to it (bin/../share/kiv1); without either, the path beside the program.
TEST_F(KernelTest, ProgramDataFilesBesideTheProgramOrInTheInstalledDataDirectory) {
    const std::string program_dir = kernel::module_directory();
    // The process id keeps test runs going on at the same time out of each other's files.
    const std::string name = "data-file-test-" + std::to_string(getpid());
    const std::string beside = program_dir + "/" + name;
    const std::string data_dir = program_dir + "/../share/kiv1";
    const std::string installed = data_dir + "/" + name;
    EXPECT_EQ(kernel::program_data_file(name), beside);
    ASSERT_EQ(system(("mkdir -p '" + data_dir + "'").c_str()), 0);
    std::ofstream(installed) << "x";
    EXPECT_EQ(kernel::program_data_file(name), installed);
    std::ofstream(beside) << "x";
    EXPECT_EQ(kernel::program_data_file(name), beside);
    unlink(beside.c_str());
    unlink(installed.c_str());
    // rmdir removes only empty directories, so a data directory that already held files stays.
    rmdir(data_dir.c_str());
    rmdir((program_dir + "/../share").c_str());
}

TEST_F(KernelTest, FakeClockAdvancesThroughWaitsAndWraps) {
    // 16 ticks before the 32-bit counter wraps: a wait of 59 ends at 43 (0x2B).
    headless::use_fake_clock(0xFFFFFFF0u);
    const uint32_t start = kernel::get_tick_count();
    EXPECT_EQ(start, 0xFFFFFFF0u);
    kernel::wait_ticks(start, 59);
    const uint32_t after = kernel::get_tick_count();
    EXPECT_EQ(after, 0xFFFFFFF0u + 59u); // wrapped past zero
    // Unsigned subtraction gives 59 across the wrap, where comparing the two counts directly would
    // say that time ran backwards.
    EXPECT_GE(uint32_t(after - start), 59u);
    headless::advance_clock(1000);
    EXPECT_EQ(kernel::get_tick_count(), after + 1000u);
    // 1059 ticks have passed since start, more than the 10 asked for, so the fake clock must not
    // move.
    kernel::wait_ticks(start, 10); // long past: returns at once
    EXPECT_EQ(kernel::get_tick_count(), after + 1000u);
}

// Only a lower bound is checked, since a busy machine may wake the test later.
TEST_F(KernelTest, RealClockWaitsAtLeastTheTime) {
    const uint32_t start = kernel::get_tick_count();
    kernel::wait_ticks(start, 20);
    EXPECT_GE(uint32_t(kernel::get_tick_count() - start), 20u);
}

} // namespace
