// File Open, Save and Save As of the running function's document, the save question before
// unsaved changes are lost, and the file a program start names.
#pragma once

#include "document/document_kind.h"
#include "platform/types.h"

#include <cstdint>
#include <string>

// Open (the functions with a document): the kind's reset or stop check first, then the open
// dialog and the file.
void FileOpen(HWND hWnd);
// Save (askName 0) and Save As (askName 1); a name is also asked for a default name (of any kind).
// 1 when the file was written, 0 when cancelled or not written (told to the user).
uint16_t FileSave(HWND hWnd, uint16_t askName);
// With unsaved changes of kind and SafeMode on, the kind's save question: Yes saves under a name
// asked for. 0 when the user cancelled or the save did not happen; 1 to go on.
uint16_t Save_Question(HWND hWnd, const DocumentKind& kind);
// Reads the file at path as a document of kind (after its stop or reset check); the names
// (title: the file's name) become the current ones. A file that cannot be read, or that is no
// file of the kind, is told to the user and changes nothing: false then.
bool Open_Path(HWND hWnd, const DocumentKind& kind, const std::string& path, const std::string& title);

// The file named on the command line (made absolute): the program starts with the function that
// opens its kind of file and opens it there.
void Set_StartFile(const char* path);
// After the start-up: asks the window (by IDM_OPENSTARTFILE) to open the start file, if there is
// one; the window then selects the function for it and calls Open_StartFile.
void Post_StartFile(HWND hWnd);
bool Has_StartFile();
const std::string& StartFile_Path();
// Takes the start file (it opens once) and opens it as kind, when the running function takes
// start files of that kind.
void Open_StartFile(HWND hWnd, const DocumentKind* kind);
