// The bits window's life: opening it from the Tools menu, the blocks that the display and the
// modifier hand it, the mouse and keys (editing the modifier's output), and its buttons.
#include "chstatus/chbits_window.h"

#include "base/file_state.h"
#include "base/program.h"
#include "chstatus/chmodify_display.h"
#include "chstatus/chmodify_raw.h"
#include "chstatus/cs_check.h"
#include "platform/clipboard.h"
#include "platform/commdlg.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

// The one state shared by the window procedure and the feeds. A null hwnd means that no window is
// open, and the feeds then do nothing.
ChBitsWindowState chbits;

// Assigning a fresh state also forgets the log, the button handles and what each cell last showed,
// so a new window starts from nothing.
void reset_chbits_window() { chbits = ChBitsWindowState{}; }

namespace {

constexpr const char* kClass = "KIV1ChBits";
constexpr const char* kTitle = "Channel Status Bits";

// The wall clock to the millisecond, for the change log.
std::string clock_text() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // Taken from the same instant as the seconds, so the two parts cannot belong to different
    // moments.
    const long ms = long(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char s[32];
    std::snprintf(s, sizeof s, "%02d:%02d:%02d.%03ld", tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return s;
}

// The layout for the window's font as the owner's screen draws it.
ChBitsLayout measured_layout(HWND owner) {
    // Used when there is no owner or no device context to measure with.
    int cw = 7, lh = 16;
    if (gdi::HDC hdc = owner ? gdi::get_dc(owner) : nullptr) {
        const LOGFONT lf = ChBits_Font();
        gdi::HFONT font = gdi::create_font_indirect(&lf);
        gdi::HGDIOBJ old = gdi::select_object(hdc, font ? font : gdi::get_stock_object(gdi::SYSTEM_FONT));
        const SIZE x = gdi::get_text_extent(hdc, "0000000000", 10);
        // Averages over ten digits: a width of 70 pixels gives 7. The minimum of 1 keeps the
        // columns from collapsing.
        cw = std::max(1, int(x.cx) / 10);
        lh = int(x.cy) + 3;
        gdi::select_object(hdc, old);
        if (font) gdi::delete_object(font);
        gdi::release_dc(owner, hdc);
    }
    return ChBits_Layout(cw, lh);
}

// Both feeds and the window's own edits pass through here. A change of source clears have, which
// makes ChBits_Take report a change, so the new feed is drawn even if its blocks equal the old
// ones.
void take(ChBitsSource source, const uint8_t* a, const uint8_t* b, double measured) {
    ChBitsWindowState& w = chbits;
    if (w.source != source) {
        // Another feed: its first pair starts afresh, with no flood of changes in the log.
        w.source = source;
        w.ended = ChBitsSource::None;
        w.model.have = false;
        // A byte selected for typing belonged to the old feed, so the edit is dropped with it.
        w.edit_sf = w.edit_byte = w.pending = -1;
        if (w.buttons[2]) user::enable_window(w.buttons[2], source == ChBitsSource::Modifier);
    }
    if (ChBits_Take(w.model, a, b, measured, clock_text())) ChBits_Draw(w, false);
}

// The modifier's output after an edit: into the window at once, and into the modifier's tables.
void show_modifier_output() {
    uint8_t sent[2][CH_BLOCK];
    ChModify_SentBlocks(OutState, chmodraw, sent);
    take(ChBitsSource::Modifier, sent[0], sent[1], 0);
    // An edit alters what the modifier's file would hold, so it is marked as not saved.
    files.CstNotSaved = 1;
    if (program.hKIVWnd) ChModify_Redraw(program.hKIVWnd);
    // take() draws only when the blocks or rate changed. Typing the value a byte already has
    // changes neither, yet its cell must still go from "A_" back to the full hex.
    ChBits_Draw(chbits, false);
}

void set_byte(int sf, int byte, uint8_t value) {
    ChModify_SetRawByte(OutState, chmodraw, sf, byte, value);
    show_modifier_output();
}

// Reads chbits.g, so the layout must be set before the window is created.
void create_buttons(HWND hWnd) {
    const ChBitsLayout& g = chbits.g;
    const char* const texts[3] = {"Copy log", "Save log...", "Automatic CRCC"};
    const uint16_t ids[3] = {IDC_CB_COPY, IDC_CB_SAVE, IDC_CB_AUTOCRCC};
    for (int i = 0; i < 3; ++i) {
        const int x = g.x_info + i * 18 * g.cw;
        chbits.buttons[i] = user::create_control(
            hWnd, ControlKind::PushButton, texts[i], ids[i],
            RECT{int16_t(x), int16_t(g.y_buttons), int16_t(x + 16 * g.cw), int16_t(g.y_buttons + g.lh * 3 / 2)});
    }
    user::enable_window(chbits.buttons[2], chbits.source == ChBitsSource::Modifier);
}

void save_log(HWND hWnd) {
    static const commdlg::FileFilter filters[] = {{"Comma separated values (*.csv)", "*.csv"},
                                                  {"All Files (*.*)", "*.*"}};
    std::string file = "CSBITS.CSV", title;
    // Cancelling the dialog leaves without writing anything.
    if (!commdlg::get_save_file_name(hWnd, filters, 2, commdlg::OFN_OVERWRITEPROMPT, "csv", &file, &title)) return;
    const std::string csv = ChBits_Csv(chbits.model);
    int error = 0;
    if (!kernel::replace_file(file, csv.data(), csv.size(), &error)) {
        const std::string text = "Cannot write " + file + ":\n" + std::strerror(error);
        user::message_beep(MB_ICONEXCLAMATION);
        user::message_box(hWnd, text.c_str(), kTitle, MB_OK | MB_ICONEXCLAMATION);
    }
}

// A hex digit key, as its value; -1 for any other key.
int hex_digit(WPARAM vk) {
    // Key codes for letters are the capitals whether or not Shift is held, so lower case needs no
    // test.
    if (vk >= '0' && vk <= '9') return int(vk - '0');
    if (vk >= 'A' && vk <= 'F') return int(vk - 'A' + 10);
    return -1;
}

// Typing works as a small state machine: edit_sf and edit_byte name the chosen byte, and pending
// holds its first digit, or -1 before one is typed.
void key(HWND hWnd, WPARAM vk) {
    ChBitsWindowState& w = chbits;
    if (w.source != ChBitsSource::Modifier || w.edit_sf < 0) {
        // Escape closes the window when it ends no typing.
        if (vk == VK_ESCAPE) user::post_message(hWnd, WM_CLOSE, 0, 0);
        return;
    }
    if (vk == VK_ESCAPE) {
        w.pending = -1;
        w.edit_sf = w.edit_byte = -1;
    } else if (vk == VK_UP || vk == VK_DOWN) {
        w.pending = -1;
        // Wraps at both ends. Up adds CH_BLOCK - 1 instead of subtracting 1, which keeps the value
        // from going negative: with 24 bytes, 0 goes to 23.
        w.edit_byte = (w.edit_byte + (vk == VK_UP ? CH_BLOCK - 1 : 1)) % CH_BLOCK;
    } else if (const int d = hex_digit(vk); d >= 0) {
        if (w.pending < 0) {
            w.pending = d;
        } else {
            const int byte = w.edit_byte;
            // The first digit is the high half: A then 5 gives 10 * 16 + 5 = 0xA5.
            const uint8_t value = uint8_t(w.pending * 16 + d);
            // Cleared before set_byte, which redraws; otherwise the cell would still show the
            // half-typed digit. The byte stays selected, so it can be typed again.
            w.pending = -1;
            set_byte(w.edit_sf, byte, value);
            return;
        }
    } else {
        return;
    }
    ChBits_Draw(w, false);
}

void click(int x, int y) {
    ChBitsWindowState& w = chbits;
    int sf, byte, cell;
    if (w.source != ChBitsSource::Modifier || !w.model.have || !ChBits_HitTest(w.g, x, y, sf, byte, cell)) return;
    // Typed digits go to the window with the focus, which may be one of the buttons after a click
    // there.
    user::set_focus(w.hwnd);
    if (cell == 0) {
        w.edit_sf = sf;
        w.edit_byte = byte;
        w.pending = -1;
        ChBits_Draw(w, false);
        return;
    }
    // Flips one bit of the block on show: cell 6 is bit 2, so 0x04 becomes 0x00.
    set_byte(sf, byte, uint8_t(w.model.blocks[sf][byte] ^ (1u << (8 - cell))));
}

void mouse(int x, int y) {
    ChBitsWindowState& w = chbits;
    int sf = -1, byte = -1, cell = -1;
    // A miss can leave partial values in the outputs, so all three are reset to mean no cell.
    if (!ChBits_HitTest(w.g, x, y, sf, byte, cell)) sf = byte = cell = -1;
    // Moves within one cell end here, so only crossing into another cell costs a redraw.
    if (sf == w.cur_sf && byte == w.cur_byte && cell == w.cur_cell) return;
    w.cur_sf = sf;
    w.cur_byte = byte;
    w.cur_cell = cell;
    ChBits_Draw(w, false);
}

LRESULT ChBitsWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // Set during creation, before create_window returns, so the state already knows its window
        // when the first messages come.
        chbits.hwnd = hWnd;
        create_buttons(hWnd);
        return 0;
    case WM_PAINT: {
        // Begin and end only mark the area as painted, without which WM_PAINT would keep coming;
        // the drawing that follows uses its own device context.
        gdi::PAINTSTRUCT ps;
        if (gdi::begin_paint(hWnd, &ps)) gdi::end_paint(hWnd, &ps);
        ChBits_Draw(chbits, true);
        return 0;
    }
    // The signed casts keep positions left of or above the window negative: 65535 becomes -1 and
    // hits no cell.
    case WM_MOUSEMOVE: mouse(int16_t(LOWORD(uint32_t(lParam))), int16_t(HIWORD(uint32_t(lParam)))); return 0;
    case WM_LBUTTONDOWN: click(int16_t(LOWORD(uint32_t(lParam))), int16_t(HIWORD(uint32_t(lParam)))); return 0;
    case WM_KEYDOWN: key(hWnd, wParam); return 0;
    case WM_COMMAND:
        switch (wParam) {
        case IDC_CB_COPY: clipboard::set_text(ChBits_LogText(chbits.model)); return 0;
        case IDC_CB_SAVE: save_log(hWnd); return 0;
        case IDC_CB_AUTOCRCC:
            if (chbits.source == ChBitsSource::Modifier) {
                ChModify_AutoCrcc(chmodraw);
                show_modifier_output();
            }
            return 0;
        default: break;
        }
        break;
    case WM_CLOSE: user::destroy_window(hWnd); return 0;
    // Clears hwnd as well, so a feed that is still running stops drawing into the window that is
    // gone.
    case WM_DESTROY: reset_chbits_window(); return 0;
    default: break;
    }
    return user::def_window_proc(hWnd, message, wParam, lParam);
}

} // namespace

void ChBits_Open(HWND owner) {
    if (chbits.hwnd && user::is_window(chbits.hwnd)) {
        user::show_window(chbits.hwnd, SW_SHOWNORMAL);
        user::bring_to_top(chbits.hwnd);
        return;
    }
    // Registered once per run; a second registration of the class is refused and changes nothing.
    user::register_class({kClass, CS_HREDRAW | CS_VREDRAW, ChBitsWndProc, "DSP",
                                           gdi::get_sys_color(COLOR_BTNFACE), nullptr});
    // Must come before create_window, whose WM_CREATE places the buttons by this layout.
    chbits.g = measured_layout(owner);
    HWND h = user::create_window(kClass, kTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                 int16_t(chbits.g.width + 16), int16_t(chbits.g.height + 40), owner);
    if (!h) return;
    user::show_window(h, SW_SHOWNORMAL);
}

void ChBits_FromDisplay(const uint8_t* a, const uint8_t* b, uint32_t count) {
    // The display hands over a raw count, which is turned into a rate here; the modifier passes 0,
    // as its output is not measured.
    if (chbits.hwnd) take(ChBitsSource::Display, a, b, Cs_CountRate(count));
}

void ChBits_FromModifier(const uint8_t (*sent)[CH_BLOCK]) {
    if (chbits.hwnd) take(ChBitsSource::Modifier, sent[0], sent[1], 0);
}

void ChBits_FeedEnded() {
    ChBitsWindowState& w = chbits;
    // A second call must not get past this point, or it would overwrite ended with None and lose
    // whose blocks are on show.
    if (w.source == ChBitsSource::None) return;
    // The last blocks stay to be read, said to be the last, and no longer take edits.
    w.ended = w.source;
    // With no source, click() and key() refuse edits, while the model keeps its blocks and log for
    // reading and saving.
    w.source = ChBitsSource::None;
    w.edit_sf = w.edit_byte = w.pending = -1;
    if (!w.hwnd) return;
    if (w.buttons[2]) user::enable_window(w.buttons[2], false);
    ChBits_Draw(w, false);
}
