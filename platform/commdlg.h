// Common dialogs: font chooser, the file open and save dialogs and the print dialog.
#pragma once

#include "platform/gdi.h"
#include "platform/types.h"

#include <cstddef>
#include <string>

namespace commdlg {

constexpr uint32_t CF_SCREENFONTS = 0x00000001, CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr uint32_t CF_ANSIONLY = 0x00000400, CF_FORCEFONTEXIST = 0x00010000;
constexpr uint32_t CF_PRINTERFONTS = 0x00000002, CF_BOTH = CF_SCREENFONTS | CF_PRINTERFONTS;
constexpr uint16_t SCREEN_FONTTYPE = 0x2000;

// Shows the font chooser starting from *lf (with CF_INITTOLOGFONTSTRUCT); on OK writes the
// choice into *lf and returns true.
bool choose_font(HWND owner, LOGFONT* lf, uint32_t flags, uint16_t font_type);

// The print dialog. PD_RETURNDC: on OK hDC is a printer context (gdi::delete_dc frees it with its
// printer); nCopies is the number of copies the user asked for, which the caller prints itself.
// The machine's printers are offered, and printing to a PDF file on every machine.
constexpr uint32_t PD_NOSELECTION = 0x00000004, PD_NOPAGENUMS = 0x00000008, PD_RETURNDC = 0x00000100;
constexpr uint32_t PD_HIDEPRINTTOFILE = 0x00100000;
struct PRINTDLG {
    HWND hwndOwner = 0;
    uint32_t Flags = 0;
    gdi::HDC hDC = nullptr;
    uint16_t nCopies = 1;
};
// True when the user chose to print; false for Cancel (nothing is returned then).
bool print_dlg(PRINTDLG* pd);
// A document that a printer's queue took can still fail there afterwards (its device aborts it,
// or the printer stops with it waiting). The handler is called on the message thread when that
// becomes known, with the document's name; nullptr for none.
using PrintFailedHandler = void (*)(const char* document);
void set_print_failed_handler(PrintFailedHandler handler);
// One entry of a file dialog's type list: the text shown ("Error/Level-Analyser-Data (*.erl)")
// and the pattern it selects ("*.erl"; "*.*" is every file).
struct FileFilter {
    const char* description;
    const char* pattern;
};
constexpr uint32_t OFN_OVERWRITEPROMPT = 0x00000002; // ask before replacing an existing file

// The file dialogs, started in the folder last used for the first filter's kind of file (else in
// the current directory) with the first filter selected. file:
// in, the name offered (empty for none); out, the chosen full path. title: out, the chosen file's
// name without its directory. default_ext (save only, without the dot, or nullptr): the extension
// a name typed without one gets, also for the overwrite question. false when cancelled.
bool get_open_file_name(HWND owner, const FileFilter* filters, size_t count, uint32_t flags, std::string* file,
                        std::string* title);
bool get_save_file_name(HWND owner, const FileFilter* filters, size_t count, uint32_t flags, const char* default_ext,
                        std::string* file, std::string* title);

} // namespace commdlg
