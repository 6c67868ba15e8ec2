// A Windows directory that cannot be written (its owner took the write permission away): the
// program starts with the settings found there, a function runs against the unit, and at exit
// the directory is left as it was, byte for byte, without a word (a settings file that cannot be
// written costs only this run's settings).
#include "base/program.h"
#include "base/settings.h"
#include "link/link.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"
#include "tests/faults/fault_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace faults;

namespace {

// Every entry below dir with its bytes (a symbolic link: its target).
std::map<std::string, std::string> contents(const std::string& dir) {
    std::map<std::string, std::string> all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string path = e.path().string();
        if (e.is_symlink()) all[path] = "-> " + std::filesystem::read_symlink(e.path()).string();
        else if (e.is_regular_file()) all[path] = linktest::TempWindir::read_file(path);
        else all[path] = "(directory)";
    }
    return all;
}

class ReadOnlyWindir : public FaultRun {
protected:
    void TearDown() override {
        chmod(win.path().c_str(), 0700); // so that it can be removed
        FaultRun::TearDown();
    }
};

TEST_F(ReadOnlyWindir, TheProgramWorksAndLeavesTheDirectoryAsItWas) {
    for (const bool with_ini : {true, false}) {
        SCOPED_TRACE(with_ini ? "with KIV1.INI" : "without KIV1.INI");
        const std::string mine = "[Settings]\r\nOverMax=7\r\nCOMPort=COM2\r\n";
        if (with_ini) win.write_ini(mine);
        else unlink(win.ini().c_str());
        start_unit();
        // The unit's link and timeline are in place; now the directory is made read-only.
        ASSERT_EQ(chmod(win.path().c_str(), 0555), 0);
        const auto before = contents(win.path());
        start_program();
        EXPECT_EQ(settings.OverMax, with_ini ? 7 : 2);
        select(kRms);
        headless::command(hwnd, IDM_ALWAYSTOP); // a changed setting, to be written at exit
        ASSERT_EQ(settings.AlwaysTop, 1);

        user::destroy_window(hwnd); // the settings are written here
        program.hKIVWnd = 0;
        EXPECT_TRUE(headless::message_boxes().empty());
        auto after = contents(win.path());
        after.erase(win.path() + "/unit.jsonl"); // the unit's timeline grows on
        auto expected = before;
        expected.erase(win.path() + "/unit.jsonl");
        EXPECT_EQ(after, expected);
        if (with_ini) {
            EXPECT_EQ(win.read_ini(), mine);
        }
        chmod(win.path().c_str(), 0700);
        next_case();
    }
}

} // namespace
