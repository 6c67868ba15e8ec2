// One kind of file that a function keeps its document in: its names, its dialogs' filter, how it
// is read, written and printed, and the texts of its messages. Each kind is described once,
// beside its function, and named in that function's row of the function table; the file
// commands, the comment box and the title read only the description.
#pragma once

#include "platform/commdlg.h"
#include "platform/types.h"

#include <cstdint>
#include <cstdio>
#include <string>

struct DocumentKind {
    const char* extension; // ".ERL": added to a name typed without one; tells a start file's kind (any case)
    commdlg::FileFilter filter; // the kind's entry in the file dialogs
    const char* default_name;   // the name a start or reset gives: Save asks for a name instead of writing it
    bool takes_other_start_files; // a start file with no kind's extension opens as this kind
    uint16_t* unsaved;            // set while the document has changes that are not saved (the title's "*")
    const char* save_question;    // asked (in SafeMode) before unsaved changes would be lost
    const char* not_this_kind;    // why a file that does not read as this kind is refused

    // Before Open: the function's reset or stop check with its save question; 0 when the user
    // cancelled.
    uint16_t (*before_open)(HWND hWnd);
    // Reads an opened file into the document. false when the bytes are no file of this kind:
    // nothing has changed then. A read error that ends the file early leaves its errno in
    // *read_error; what was read before it stays loaded.
    bool (*read)(std::FILE* file, int* read_error);
    // Appends the document's bytes as the file holds them. false, with the reason in *why, when
    // the document holds what the file cannot (read back, it would not be the document saved).
    bool (*write)(std::string& bytes, std::string* why);
    // Why the comment cannot be kept in the file (a message naming the character), or empty.
    // nullptr: the file holds any comment.
    std::string (*comment_refusal)(const char* comment);
    // After a save: true while the document goes on changing (a running recording), so that it
    // stays unsaved. nullptr: a saved document is saved.
    bool (*goes_on_changing)();
    // Print: the document's printout.
    void (*print)(HWND hWnd);
};

// True when path ends with the kind's extension, in any letter case.
bool Has_KindExtension(const DocumentKind& kind, const std::string& path);
