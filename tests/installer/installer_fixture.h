// A whole installation in a temporary directory: a home (drive C:, with the Windows directory and
// the menu folders), drives D: and E:, the installation disk, the program manager's command log
// and the fake clock that makes the pauses instant.
#pragma once

#include "installer/installer.h"
#include "platform/headless/headless.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// The message of a completed installation.
inline const char* const kDone = "Das Programm Tonalyx ist vollst\xE4ndig installiert.";

class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the installer; each script answers one install dialog, later dialogs are cancelled.
    void run(std::vector<headless::DialogScript> dialogs);
    // Before another run in the same test: the recorder, the fake clock and the installer's state
    // fresh, the files left as the run before left them.
    void start_over();
    // A script that types text into the directory field and presses OK.
    static headless::DialogScript type_and_ok(const std::string& text);

    std::string home() const { return root + "/home"; }
    std::string disk() const { return root + "/disk"; }
    std::vector<std::string> progman_log() const;
    std::vector<std::string> box_texts() const;
    static std::string read(const std::string& path);
    static void write(const std::string& path, const std::string& bytes);
    static bool exists(const std::string& path);

    std::string root;
    std::string program, help; // the disk's contents
};
