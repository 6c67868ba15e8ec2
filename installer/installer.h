// The installer: its state and operations, from the program entry to the program group.
#pragma once

#include "platform/progman.h"
#include "platform/types.h"
#include "platform/user.h"

#include <cstdint>
#include <string>

// One file of the installation disk: its name there and its name once installed.
struct DiskFile {
    const char* source;
    const char* target;
};
constexpr DiskFile kDiskFiles[] = {
    {"KIV1APP.E__", "KIV1APP.EXE"},
    {"KIV1.H__", "KIV1.HLP"},
};
constexpr const char* kProgramName = "Tonalyx";
constexpr const char* kGroupName = "OXA-EVAL";
constexpr const char* kSetupCaption = "KIV-1 Setup Programm";

struct InstallerState {
    user::HINSTANCE hInst = 0;
    std::string source;  // directory of the disk, ending in a backslash
    std::string target;  // the chosen directory, completed, ending in a backslash
    char windrive = 'C'; // drive letter of the Windows directory
    // Copy counters
    uint32_t total = 0, copied = 0;
    int nfiles = 0, curfile = 0;
    // Screen metrics read at start
    int16_t cxScreen = 0, cyScreen = 0, lineheight = 0, avgcharwidth = 0;
    uint32_t idInst = 0; // the exchange's instance, 0 until the first connection
};
extern InstallerState installer;
void reset_installer_state();

// --- Program entry, windows (installer_winmain.cpp) ---------------------------------------------
int WinMain(user::HINSTANCE hInstance, user::HINSTANCE hPrevInstance, const char* lpCmdLine, int nCmdShow);
LRESULT InstallWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT FileCopyWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// --- Dialog, target directory (install.cpp) ------------------------------------------------------
int InstallDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
void Install(HWND hwnd);
int MakePath(const std::string& path);

// --- Copy with progress window (copy_files.cpp) --------------------------------------------------
int CopyFiles(HWND hwnd);
int CopyOneFile(const char* source_name, const char* target_name, HWND hCopyWnd);

// --- Program group (progman_group.cpp) -----------------------------------------------------------
int CreateProgmanGroup(HWND hwnd);
progman::HCONV Connect(HWND hwnd, const char* service, const char* topic);
bool Execute(progman::HCONV conversation, const char* command);
void Close(progman::HCONV conversation);

// --- Pure work (install_paths.cpp) ---------------------------------------------------------------
// A directory as typed or derived: the drive letter and a colon in front unless it begins with a
// letter and a colon, and a backslash at the end unless it ends in a colon or a backslash.
std::string complete_directory(const std::string& text, char windrive);
// The directory of the installer's own file: cut at its last backslash (or after its last
// colon), then completed.
std::string source_directory(const std::string& module_name, char windrive);
// Width of the progress bar in pixels: 0 ... 400.
int bar_width(uint32_t copied, uint32_t total);
// Bytes copied between two pauses.
uint32_t copy_block_size(uint32_t total);
