// File Open, Save and Save As of the analyser and the file viewer (".erl") and of the channel
// status modifier (".cst"), and the file a program start names.
#pragma once

#include "base/program.h"
#include "platform/types.h"

#include <cstdint>
#include <string>

// Open (functions 4, 5, 6): the reset or stop check first, then the open dialog and the file.
void FileOpen(HWND hWnd);
// Save (askName 0) and Save As (askName 1); a name is also asked for the default names
// "new.erl" and "new.cst". 1 when the file was written, 0 when cancelled or not written.
uint16_t FileSave(HWND hWnd, uint16_t askName);
// The modifier's stop check: with unsaved output (CstNotSaved) and SafeMode, the save question;
// 0 when the user cancelled it or the save did not happen.
uint16_t Stop_ChModify(HWND hWnd);
// Reads the analyser file at path into the recording (after the caller's reset): the header
// texts, the steps and their statistics, the stopped page, the names (title: the file's name). A
// file that cannot be read is told to the user; false then.
bool Open_ErlPath(HWND hWnd, const std::string& path, const std::string& title);

// Reads the channel status file at path into the modifier's output state (after its stop check):
// the comment, the rows, the names. A file that cannot be read is told to the user; false then.
bool Open_CstPath(HWND hWnd, const std::string& path, const std::string& title);

// The file named on the command line: the program starts with the file viewer showing an analyser
// file, or with the modifier holding a channel status file (".cst").
bool is_cst_path(const std::string& path);
void Set_StartFile(const char* path);
// After the start-up: asks the window (by IDM_OPENSTARTFILE) to open the start file, if there is
// one; the window then selects the file's function (the file viewer, or the modifier for a
// ".cst" file) and Open_StartFile opens the file in it.
void Post_StartFile(HWND hWnd);
bool Has_StartFile();
// The kind of the start file: FILE_CST for a ".cst" file, FILE_ERL for any other, FILE_NONE
// without one. The window starts the function that opens start files of that kind.
FileKind StartFile_Kind();
// Takes the start file (it opens once) and opens it when its function runs.
void Open_StartFile(HWND hWnd);
