// Headless help viewer, font chooser, fake clock and the reset between tests.
#include "platform/clipboard.h"
#include "platform/commdlg.h"
#include "platform/headless/state.h"
#include "platform/posix/dialog_folders.h"
#include "platform/help.h"
#include "platform/kernel.h"

#include <atomic>

namespace headless {
namespace {

// Atomic, so threads can read and advance the time together without losing ticks. The count wraps
// at 32 bits: 0xFFFFFFFF plus 2 is 1, so callers should compare differences.
std::atomic<uint32_t> g_fake_now{0};
uint32_t fake_now() { return g_fake_now.load(); }
// Returns at once; the sleeper sees exactly the time it asked for go by.
void fake_sleep(uint32_t ms) { g_fake_now.fetch_add(ms); }

} // namespace

const std::vector<HelpCall>& help_calls() { return state().help_calls; }

// Each script answers one chooser, in order.
void script_choose_font(std::function<bool(LOGFONT&)> script) { state().font_scripts.push_back(std::move(script)); }
const std::vector<FontChooserCall>& font_chooser_calls() { return state().font_choosers; }

void script_file_dialog(std::function<bool(FileDialogCall&)> script) {
    state().file_scripts.push_back(std::move(script));
}
// The lambda holds its own copy of the path, since it runs only when a later dialog opens.
void choose_file(const std::string& path) {
    script_file_dialog([path](FileDialogCall& call) {
        call.file = path;
        return true;
    });
}
const std::vector<FileDialogCall>& file_dialogs() { return state().file_dialogs; }

void use_fake_clock(uint32_t start) {
    // The start time is stored before the source is installed, so that no reading through it can
    // see the time of an earlier test.
    g_fake_now.store(start);
    kernel::set_tick_source(fake_now, fake_sleep);
}

void advance_clock(uint32_t ms) { g_fake_now.fetch_add(ms); }

const std::string& clipboard_text() { return state().clipboard; }

void reset() {
    State& s = state();
    reset_printing();
    reset_drawing();
    s.windows.clear(); // no WM_DESTROY: the run is forgotten, not closed
    s.classes.clear();
    // Numbering starts again at 1, so the same test gets the same handles on each run. A handle
    // kept from before the reset may therefore name a new window.
    s.next_handle = 1;
    s.main_window = s.active = 0;
    s.desktop = {0, 0, 1024, 768};
    s.next_system_timer = 1;
    s.system_timers.clear();
    s.cursor = 0;
    s.idle_hook = nullptr;
    s.box_answers.clear();
    s.boxes.clear();
    s.beeps.clear();
    s.dialog_scripts.clear();
    s.dialogs.clear();
    s.help_calls.clear();
    s.font_scripts.clear();
    s.font_choosers.clear();
    s.file_scripts.clear();
    s.file_dialogs.clear();
    s.clipboard.clear();
    {
        // Posting threads share only these fields. Once live is empty, post_message refuses the
        // old handles.
        std::lock_guard lock(s.mutex);
        s.queue.clear();
        s.live.clear();
        s.quit = false;
        s.quit_code = 0;
    }
    // Undoes use_fake_clock. g_fake_now keeps its value until the next use_fake_clock stores a new
    // start.
    kernel::set_tick_source(nullptr, nullptr);
}

} // namespace headless

using namespace headless;

namespace clipboard {

bool set_text(const std::string& text) {
    state().clipboard = text;
    return true;
}

} // namespace clipboard

namespace help {

bool win_help(HWND, const char* file, uint16_t command, uint32_t data) {
    // A call without a file is recorded as well, with an empty name, although it returns false.
    state().help_calls.push_back({file ? file : "", command, data});
    return file != nullptr;
}

} // namespace help

namespace commdlg {

bool choose_font(HWND owner, LOGFONT* lf, uint32_t flags, uint16_t) {
    if (!lf) return false;
    State& s = state();
    s.font_choosers.push_back({owner, flags});
    if (s.font_scripts.empty()) return false; // Cancel
    auto script = std::move(s.font_scripts.front());
    s.font_scripts.pop_front();
    // The script edits a copy, so a cancelled chooser leaves the caller's font as it was.
    LOGFONT choice = (flags & CF_INITTOLOGFONTSTRUCT) ? *lf : gdi::core::system_logfont();
    if (!script || !script(choice)) return false;
    // A script may fill the whole face name; the last byte is forced to zero to keep it a
    // terminated string.
    choice.lfFaceName[sizeof choice.lfFaceName - 1] = '\0';
    *lf = choice;
    return true;
}

namespace {

// Serves both the open and the save dialog. *file is read as the offered name and, like *title, is
// written only when a file is chosen.
bool file_dialog(bool save, const FileFilter* filters, size_t count, uint32_t flags, const char* default_ext,
                 std::string* file, std::string* title) {
    if (!file || !title) return false;
    State& s = state();
    FileDialogCall call;
    call.save = save;
    // Each filter is recorded as description and pattern joined by a bar, such as "Text
    // files|*.txt".
    for (size_t i = 0; filters && i < count; ++i)
        call.filters.push_back(std::string(filters[i].description) + "|" + filters[i].pattern);
    call.flags = flags;
    call.default_ext = default_ext ? default_ext : "";
    call.offered = *file;
    // The first filter alone decides which remembered folder the dialog starts in.
    const std::string kind = dialog_folders::kind_of(count > 0 && filters ? filters[0].pattern : nullptr);
    call.start_folder = dialog_folders::start_folder(kind);
    bool ok = false;
    if (!s.file_scripts.empty()) {
        auto script = std::move(s.file_scripts.front());
        s.file_scripts.pop_front();
        // Accepting without naming a file counts as Cancel.
        ok = script && script(call) && !call.file.empty();
    }
    // Recorded after the script ran, so the entry holds the script's changes; a cancelled dialog
    // is recorded too.
    s.file_dialogs.push_back(call);
    if (!ok) return false;
    *file = call.file;
    // The title is the part after the last slash: "/tmp/a/plan.txt" gives "plan.txt", and a name
    // without a slash is taken whole.
    size_t slash = call.file.rfind('/');
    *title = slash == std::string::npos ? call.file : call.file.substr(slash + 1);
    // Only an accepted file changes the remembered folder, under the same kind that start_folder
    // was asked for.
    dialog_folders::remember(kind, call.file);
    return true;
}

} // namespace

bool get_open_file_name(HWND, const FileFilter* filters, size_t count, uint32_t flags, std::string* file,
                        std::string* title) {
    return file_dialog(false, filters, count, flags, nullptr, file, title);
}

bool get_save_file_name(HWND, const FileFilter* filters, size_t count, uint32_t flags, const char* default_ext,
                        std::string* file, std::string* title) {
    return file_dialog(true, filters, count, flags, default_ext, file, title);
}

} // namespace commdlg
