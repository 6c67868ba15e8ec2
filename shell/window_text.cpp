// The main window's title, the name texts of the functions and the cleared client area.
#include "base/file_state.h"
#include "platform/gdi.h"
#include "shell/functions.h"
#include "shell/shell.h"

#include <cstring>

namespace {

// Appends text to a terminated string in a buffer of size bytes, cutting it to what fits.
template <size_t N> void append(char (&buffer)[N], const char* text) {
    size_t used = strnlen(buffer, N - 1);
    size_t n = strnlen(text, N - 1 - used);
    std::memcpy(buffer + used, text, n);
    buffer[used + n] = '\0';
}

void copy_function_name(char* buffer) {
    if (const FunctionRow* row = current_function()) std::strcpy(buffer, row->name);
}

void set_window_title(HWND hWnd) {
    char title[256] = {};
    char name[28] = {};
    copy_function_name(name);
    append(title, kProgramCaption);
    append(title, " - ");
    append(title, name);
    const FunctionRow* row = current_function();
    if (const DocumentKind* document = row ? row->facts.document : nullptr) {
        append(title, ": ");
        char file[sizeof files.CurFileName + 1] = {};
        std::memcpy(file, files.CurFileName, sizeof files.CurFileName);
        append(title, file);
        if (*document->unsaved) append(title, "*");
    }
    if (program.DemoMode) append(title, " (Demo Mode)");
    user::set_window_text(hWnd, title);
}

FunctionFacts facts_of_function(uint16_t n) {
    const FunctionRow* row = function_row(n);
    return row ? row->facts : FunctionFacts{};
}

} // namespace

void Install_Title() {
    Set_ShellAnswers({set_window_title, copy_function_name});
    Set_FactsAnswer(facts_of_function);
}

namespace {
// A program that links the shell has its title from the first statement of main on.
const bool title_installed = (Install_Title(), true);
} // namespace
