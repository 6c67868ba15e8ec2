// A main window for the file commands and dialogs, a temporary directory for files, fresh state
// and the fixture recording's bytes.
#pragma once

#include "analyser/analyser_state.h"
#include "base/file_state.h"
#include "platform/headless/headless.h"
#include "platform/user.h"
#include "shell/shell.h"
#include "tests/system_state.h"
#include "tests/temp_windir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

// Gives each test its own window and file area: the system state is reset first, then a window
// class with default handling is registered and its window stored in program.hKIVWnd, where the
// commands under test look for it. A failed ASSERT in SetUp keeps the test body from running.
// Files go into a temporary directory, while fixture reads the recordings kept with the tests. The
// static helpers fill the global analyser state, so they rely on the reset that SetUp has done
// before.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_system_state();
        user::WindowClass wc{"KIVFileTest", 0, &owner_proc, nullptr, 0, nullptr};
        ASSERT_TRUE(user::register_class(wc));
        program.hKIVWnd = user::create_window("KIVFileTest", "OXA KIV 1", WS_OVERLAPPEDWINDOW, 100, 60, 640, 480, 0);
        ASSERT_NE(program.hKIVWnd, 0);
        program.functsel = FUNC_ANALYSER;
        std::strcpy(files.CurFileName, "NEW.ERL");
    }
    void TearDown() override { headless::reset(); }
    static LRESULT owner_proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return user::def_window_proc(hWnd, message, wParam, lParam);
    }

    HWND window() const { return program.hKIVWnd; }
    std::string dir() const { return windir.path(); }
    std::string path(const char* name) const { return windir.path() + "/" + name; }
    static std::string read(const std::string& file) { return TempWindir::read_file(file); }
    static void write(const std::string& file, const std::string& bytes) {
        // The temporary stream is destroyed at the end of this statement, which closes the file,
        // so a test can read it back in the next one. Binary mode and std::string keep line ends
        // and NUL bytes as given.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string fixture(const char* name) { return read(std::string(KIV_TEST_DATA) + "/" + name); }

    static void set_entry(int step, uint16_t left, uint16_t right, uint8_t flags) {
        // An entry is five bytes, with both levels stored high byte first: 400 is 0x0190 and
        // becomes 0x01, 0x90.
        uint8_t* e = step_entry(step);
        e[0] = uint8_t(left >> 8), e[1] = uint8_t(left), e[2] = uint8_t(right >> 8), e[3] = uint8_t(right);
        e[4] = flags;
    }
    // The recording of data/recording.erl, as the analyser holds it before the save.
    static void make_fixture_recording() {
        std::strcpy(analyser.Title, "Line check\r\nStudio 2");
        std::strcpy(program.Comments[FUNC_ANALYSER], "Left feed noisy\r\nrecheck cable");
        std::strcpy(analyser.DateTime, "05.03.96, 9:07");
        std::strcpy(analyser.Source, "CD player");
        std::strcpy(analyser.OverText, " 2");
        // Levels count fortieths of a dB below full scale, so 400 and 420 are -10.0 and -10.5 dB.
        // Steps 1 and 3 are left unwritten.
        set_entry(0, 400, 420, 0x01);
        set_entry(2, 0, 3, 0x60);
        set_entry(4, 1200, 1180, 0x1E);
        analyser.AcqState = 2;
        files.ErlNotSaved = 1;
    }

    TempWindir windir;
};
