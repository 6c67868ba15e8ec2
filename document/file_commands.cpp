// File Open, Save and Save As: the file dialogs, the names, the framing of both file kinds and
// the messages when a file cannot be read or written.
#include "document/file_commands.h"

#include "analyser/analyser.h"
#include "analyser/analyser_state.h"
#include "analyser/erl_data.h"
#include "base/char_name.h"
#include "base/file_state.h"
#include "base/program.h"
#include "base/settings.h"
#include "chstatus/chmodify_display.h" // the modifier's stop check
#include "chstatus/cst_file.h"
#include "platform/commdlg.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <strings.h>

namespace {

constexpr size_t kCommentPlace = 255;
constexpr commdlg::FileFilter kErlFilter = {"Error/Level-Analyser-Data (*.erl)", "*.erl"};
constexpr commdlg::FileFilter kCstFilter = {"Channel-Status-Data (*.cst)", "*.cst"};
constexpr commdlg::FileFilter kAllFilter = {"All Files (*.*)", "*.*"};

std::string g_start_file;

bool is_erl_function() { return Current_Facts().file == FILE_ERL; }
bool is_cst_function() { return Current_Facts().file == FILE_CST; }

// The names a start or reset gives: a name is asked for before they are written.
bool is_default_name(const char* name) { return !strcasecmp(name, "new.erl") || !strcasecmp(name, "new.cst"); }

bool has_extension(const std::string& title) { return title.find('.') != std::string::npos; }

template <size_t N> void set_text(char (&place)[N], const std::string& text) {
    size_t n = std::min(text.size(), N - 1);
    std::memcpy(place, text.data(), n);
    place[n] = '\0';
}

void warn_because(HWND hWnd, const char* verb, const std::string& path, const char* reason) {
    std::string text = std::string("Could not ") + verb + " " + path + ": " + reason;
    user::message_beep(MB_ICONEXCLAMATION);
    user::message_box(hWnd, text.c_str(), kProgramCaption, MB_OK | MB_ICONEXCLAMATION);
}

void warn(HWND hWnd, const char* verb, const std::string& path, int error) {
    warn_because(hWnd, verb, path, std::strerror(error));
}

constexpr size_t kCstBodyMax = 64 * 1024;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads the channel status file after the modifier's stop check: the comment up to its 0 byte,
// the 0, then the rows.
void read_cst(std::FILE* f) {
    char* comment = program.Comments[FUNC_MODIFIER];
    size_t n = 0;
    int b;
    while ((b = std::fgetc(f)) > 0)
        if (n < kCommentPlace) comment[n++] = char(b);
    comment[n] = '\0';
    std::string body;
    char chunk[4096];
    // A channel status file has a few hundred bytes; what lies beyond kCstBodyMax is no part of one.
    for (size_t got; body.size() < kCstBodyMax && (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        body.append(chunk, got);
    Read_Cst(body);
    files.CstNotSaved = 0;
}

// Opens path for reading, telling the user why when it cannot be opened (a directory opens but
// cannot be read). A path too long to keep would send the next Save elsewhere.
File open_for_reading(HWND hWnd, const std::string& path) {
    if (path.size() >= sizeof files.CurPathName) {
        warn(hWnd, "read", path, ENAMETOOLONG);
        return nullptr;
    }
    // A FIFO would block the program until someone writes to it, a device could be read for ever:
    // only regular files (and directories, told below by their read error) are opened.
    std::error_code status_error;
    const auto type = std::filesystem::status(path, status_error).type();
    if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::directory &&
        type != std::filesystem::file_type::not_found && !status_error) {
        warn_because(hWnd, "read", path, "Not a regular file");
        return nullptr;
    }
    File f(std::fopen(path.c_str(), "rb"));
    int error = errno;
    if (f && std::fgetc(f.get()) == EOF && std::ferror(f.get())) {
        error = errno;
        f.reset();
    } else if (f) {
        std::rewind(f.get());
    }
    if (!f) warn(hWnd, "read", path, error);
    return f;
}

void take_names(const std::string& path, const std::string& title) {
    set_text(files.CurPathName, path);
    set_text(files.CurFileName, title);
}

std::string title_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

bool Open_CstPath(HWND hWnd, const std::string& path, const std::string& title) {
    File f = open_for_reading(hWnd, path);
    if (!f) return false;
    take_names(path, title);
    read_cst(f.get());
    return true;
}

bool Open_ErlPath(HWND hWnd, const std::string& path, const std::string& title) {
    File f = open_for_reading(hWnd, path);
    if (!f) return false;
    take_names(path, title);
    std::FILE* file = f.get();
    int read_error = 0;
    ByteSource next = [file, &read_error]() {
        int b = std::fgetc(file);
        if (b == EOF && std::ferror(file) && !read_error) read_error = errno ? errno : EIO;
        return b;
    };
    Read_ErlHeaderFields(next);
    Read_ErlData(next);
    files.ErlNotSaved = 0;
    // A read error ends the file early: what was read stays loaded, and the user is told.
    if (read_error) warn(hWnd, "read", path, read_error);
    return true;
}

// The modifier's stop check is a save question: it belongs with the file commands it calls.
uint16_t Stop_ChModify(HWND hWnd) {
    if (!files.CstNotSaved || !settings.SafeMode) return 1;
    user::message_beep(MB_ICONEXCLAMATION);
    const int answer = user::message_box(hWnd, "Current output state is still not saved.\nSave now?", kProgramCaption,
                                         MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return 0;
    if (answer == IDYES) return FileSave(hWnd, 1);
    return 1;
}

void FileOpen(HWND hWnd) {
    commdlg::FileFilter filters[2] = {kErlFilter, kAllFilter};
    if (is_erl_function()) {
        if (!Reset_Analyser(hWnd, 0)) return;
    } else if (is_cst_function()) {
        if (!Stop_ChModify(hWnd)) return;
        filters[0] = kCstFilter;
    } else {
        return;
    }
    // From here on the analyser's data are reset, whatever the dialog and the file bring.
    std::string path, title;
    if (!commdlg::get_open_file_name(hWnd, filters, std::size(filters), commdlg::OFN_OVERWRITEPROMPT, &path, &title))
        return;
    if (is_erl_function()) {
        Open_ErlPath(hWnd, path, title);
    } else {
        Open_CstPath(hWnd, path, title);
    }
    WindowText(hWnd);
}

uint16_t FileSave(HWND hWnd, uint16_t askName) {
    const bool erl = is_erl_function();
    if (!erl && !is_cst_function()) return 0;
    std::string path = files.CurPathName, title = files.CurFileName;
    if (askName || is_default_name(files.CurFileName)) {
        const commdlg::FileFilter filter = erl ? kErlFilter : kCstFilter;
        const char* ext = erl ? ".ERL" : ".CST";
        path = files.CurFileName; // the dialog offers the current file name
        if (!commdlg::get_save_file_name(hWnd, &filter, 1, commdlg::OFN_OVERWRITEPROMPT, ext + 1, &path, &title))
            return 0;
        if (!has_extension(title)) {
            path += ext;
            title += ext;
        }
    }
    if (path.size() >= sizeof files.CurPathName) {
        // Kept cut, the name would send the next Save elsewhere.
        warn(hWnd, "write", path, ENAMETOOLONG);
        return 0;
    }

    std::string bytes;
    if (erl) {
        const ErlHeader header = Current_ErlHeader();
        int field = 0;
        if (!Encode_ErlHeader(header, bytes, &field)) {
            // Read back, the texts after it would be shifted: nothing is written.
            const std::string reason = std::string("the ") + kErlFieldNames[field] + " holds " +
                                       Char_Name(uint8_t(Erl_TextFault(header.texts[field]))) +
                                       ", which the file cannot hold";
            warn_because(hWnd, "write", path, reason.c_str());
            return 0;
        }
        Write_ErlData(bytes);
    } else {
        const char* comment = program.Comments[FUNC_MODIFIER];
        bytes.assign(comment, strnlen(comment, kCommentPlace));
        bytes += '\0';
        Write_Cst(bytes);
    }
    // Written beside the file and renamed over it: a failed save leaves the old file as it was.
    int error = 0;
    if (!kernel::replace_file(path, bytes.data(), bytes.size(), &error)) {
        warn(hWnd, "write", path, error);
        return 0;
    }
    take_names(path, title);
    if (erl) {
        // A save while recording keeps the data unsaved: the recording goes on.
        if (analyser.AcqState != kAcqRunning) files.ErlNotSaved = 0;
    } else {
        files.CstNotSaved = 0;
    }
    WindowText(hWnd);
    return 1;
}

void Set_StartFile(const char* path) {
    g_start_file = path ? path : "";
    // The statistics show the full path, as after File Open.
    std::error_code ignored;
    if (!g_start_file.empty()) g_start_file = std::filesystem::absolute(g_start_file, ignored).lexically_normal().string();
}

// A channel status file by its extension; every other file is taken for an analyser file.
bool is_cst_path(const std::string& path) {
    return path.size() >= 4 && !strcasecmp(path.c_str() + path.size() - 4, ".cst");
}

void Post_StartFile(HWND hWnd) {
    if (!g_start_file.empty()) user::post_message(hWnd, WM_COMMAND, IDM_OPENSTARTFILE, 0);
}

bool Has_StartFile() { return !g_start_file.empty(); }

FileKind StartFile_Kind() {
    if (g_start_file.empty()) return FILE_NONE;
    return is_cst_path(g_start_file) ? FILE_CST : FILE_ERL;
}

void Open_StartFile(HWND hWnd) {
    std::string path;
    path.swap(g_start_file);
    if (path.empty()) return;
    // The window has started the file's function; the user may have declined the demo mode, and
    // then there is nothing to open into.
    const FunctionFacts f = Current_Facts();
    if (!f.start_file) return;
    if (is_cst_path(path) && f.file == FILE_CST)
        Open_CstPath(hWnd, path, title_of(path));
    else if (!is_cst_path(path) && f.file == FILE_ERL)
        Open_ErlPath(hWnd, path, title_of(path));
    else
        return;
    WindowText(hWnd);
}
