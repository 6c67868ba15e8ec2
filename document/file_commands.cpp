// File Open, Save and Save As: the file dialogs, the names, and the messages when a file cannot
// be read or written. What a file holds is its kind's (document/document_kind.h).
#include "document/file_commands.h"

#include "base/file_state.h"
#include "base/program.h"
#include "base/settings.h"
#include "document/function_facts.h"
#include "platform/commdlg.h"
#include "platform/kernel.h"
#include "platform/posix/regular_file.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <strings.h>
#include <unistd.h>

namespace {

constexpr commdlg::FileFilter kAllFilter = {"All Files (*.*)", "*.*"};

std::string g_start_file;

const DocumentKind* current_document() { return Current_Facts().document; }

// The names a start or reset gives, of any kind: a name is asked for before they are written.
bool is_default_name(const char* name) {
    for (uint16_t n = 0; n < kFunctionCount; ++n)
        if (const DocumentKind* kind = Function_Facts(n).document; kind && !strcasecmp(name, kind->default_name))
            return true;
    return false;
}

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

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens path for reading, telling the user why when it cannot be opened. A path too long to keep would send the next Save elsewhere.
File open_for_reading(HWND hWnd, const std::string& path) {
    if (path.size() >= sizeof files.CurPathName) {
        warn(hWnd, "read", path, ENAMETOOLONG);
        return nullptr;
    }
    // A FIFO would block the program until someone writes to it, a device could be read for ever,
    // a directory cannot be read: only a regular file is opened, and the open never waits.
    std::string why;
    const int fd = regular_file::open_for_reading(path, why);
    File f(fd < 0 ? nullptr : fdopen(fd, "rb"));
    if (fd >= 0 && !f) {
        why = std::strerror(errno);
        close(fd);
    }
    if (!f) warn_because(hWnd, "read", path, why.c_str());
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

bool Open_Path(HWND hWnd, const DocumentKind& kind, const std::string& path, const std::string& title) {
    File f = open_for_reading(hWnd, path);
    if (!f) return false;
    int read_error = 0;
    if (!kind.read(f.get(), &read_error)) {
        // Taken for one, the file would be written over by the next Save.
        warn_because(hWnd, "read", path, kind.not_this_kind);
        return false;
    }
    take_names(path, title);
    *kind.unsaved = 0;
    // A read error ends the file early: what was read stays loaded, and the user is told.
    if (read_error) warn(hWnd, "read", path, read_error);
    return true;
}

uint16_t Save_Question(HWND hWnd, const DocumentKind& kind) {
    if (!*kind.unsaved || !settings.SafeMode) return 1;
    user::message_beep(MB_ICONEXCLAMATION);
    const int answer =
        user::message_box(hWnd, kind.save_question, kProgramCaption, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return 0;
    if (answer == IDYES) return FileSave(hWnd, 1);
    return 1;
}

void FileOpen(HWND hWnd) {
    const DocumentKind* kind = current_document();
    if (!kind || !kind->before_open(hWnd)) return;
    // From here on the function's reset has happened, whatever the dialog and the file bring.
    const commdlg::FileFilter filters[2] = {kind->filter, kAllFilter};
    std::string path, title;
    if (!commdlg::get_open_file_name(hWnd, filters, std::size(filters), commdlg::OFN_OVERWRITEPROMPT, &path,
                                     &title))
        return;
    Open_Path(hWnd, *kind, path, title);
    WindowText(hWnd);
}

uint16_t FileSave(HWND hWnd, uint16_t askName) {
    const DocumentKind* kind = current_document();
    if (!kind) return 0;
    std::string path = files.CurPathName, title = files.CurFileName;
    if (askName || is_default_name(files.CurFileName)) {
        const char* ext = kind->extension;
        path = files.CurFileName; // the dialog offers the current file name
        if (!commdlg::get_save_file_name(hWnd, &kind->filter, 1, commdlg::OFN_OVERWRITEPROMPT, ext + 1, &path,
                                         &title))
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
    // The file is replaced by a rename, which asks nothing of its mode: a write-protected file
    // is refused here, as the settings writer does.
    if (kernel::file_is_read_only(path)) {
        warn(hWnd, "write", path, EACCES);
        return 0;
    }

    std::string bytes;
    std::string why;
    if (!kind->write(bytes, &why)) {
        warn_because(hWnd, "write", path, why.c_str());
        return 0;
    }
    // Written beside the file and renamed over it: a failed save leaves the old file as it was.
    int error = 0;
    if (!kernel::replace_file(path, bytes.data(), bytes.size(), &error)) {
        warn(hWnd, "write", path, error);
        return 0;
    }
    take_names(path, title);
    if (!kind->goes_on_changing || !kind->goes_on_changing()) *kind->unsaved = 0;
    WindowText(hWnd);
    return 1;
}

void Set_StartFile(const char* path) {
    g_start_file = path ? path : "";
    // The statistics show the full path, as after File Open.
    std::error_code ignored;
    if (!g_start_file.empty())
        g_start_file = std::filesystem::absolute(g_start_file, ignored).lexically_normal().string();
}

void Post_StartFile(HWND hWnd) {
    if (!g_start_file.empty()) user::post_message(hWnd, WM_COMMAND, IDM_OPENSTARTFILE, 0);
}

bool Has_StartFile() { return !g_start_file.empty(); }

const std::string& StartFile_Path() { return g_start_file; }

void Open_StartFile(HWND hWnd, const DocumentKind* kind) {
    std::string path;
    path.swap(g_start_file);
    if (path.empty() || !kind) return;
    // The window has started the file's function; the user may have declined the demo mode, and
    // then there is nothing to open into.
    const FunctionFacts f = Current_Facts();
    if (!f.start_file || f.document != kind) return;
    Open_Path(hWnd, *kind, path, title_of(path));
    WindowText(hWnd);
}
