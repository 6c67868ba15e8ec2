// The bits window's drawing: the grid of both blocks, the verdict lines and the newest log
// entries. Each cell remembers what it shows, and only cells whose text or colours changed are
// drawn again, so a record costs the cells it changed.
#include "base/file_state.h"
#include "chstatus/chbits_window.h"
#include "chstatus/chmodify_raw.h"
#include "chstatus/cs_check.h"
#include "link/cs_crcc.h"
#include "platform/gdi.h"
#include "platform/user.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(192, 0, 0);
constexpr COLORREF kDiffer = RGB(255, 190, 190);  // a bit that differs between A and B
constexpr COLORREF kCursor = RGB(190, 215, 255);  // the cell under the mouse
constexpr COLORREF kEditing = RGB(255, 245, 150); // the byte being typed
constexpr COLORREF kGreen = RGB(0, 110, 0);

// Layout sums are done in int and cut to 16 bits here; a coordinate above 32767 would wrap, so a
// layout must stay below that.
int16_t s16(int v) { return int16_t(v); }

// Cell 0 is the hex column, three characters wide; cells 1 to 8 are bits 7 down to 0, two
// characters each, starting four characters in. Right and bottom are inclusive, which
// ChBits_HitTest relies on. With cw 7 and x_sf 49, the hex spans 49 to 69, bit 7 spans 77 to 90
// and bit 0 spans 175 to 188; 70 to 76 belongs to no cell.
RECT grid_rect(const ChBitsLayout& g, int sf, int byte, int cell) {
    const int y = g.y_grid + byte * g.lh;
    const int x = cell == 0 ? g.x_sf[sf] : g.x_sf[sf] + 4 * g.cw + (cell - 1) * 2 * g.cw;
    const int w = cell == 0 ? 3 * g.cw : 2 * g.cw;
    return RECT{s16(x), s16(y), s16(x + w - 1), s16(y + g.lh - 1)};
}

void draw_if_changed(ChBitsWindowState& w, gdi::HDC hdc, ChBitsCell& cell, const RECT& r, std::string text,
                     COLORREF fg, COLORREF bg, bool centre, bool everything) {
    // The drawn flag makes a fresh cell paint even when its text is empty. The everything flag
    // bypasses the memory, because after a repaint request the screen may no longer hold what the
    // cell remembers.
    if (!everything && cell.drawn && cell.text == text && cell.fg == fg && cell.bg == bg) return;
    // The text is moved into the cell, so from here on only cell.text may be read.
    cell = {std::move(text), fg, bg, true};
    gdi::set_text_color(hdc, fg);
    gdi::set_bk_color(hdc, bg);
    int x = r.left + 2;
    // Centres by measured width: in a cell from 77 to 90, a digit 7 pixels wide starts at (77 + 90
    // - 7) / 2 = 80.
    if (centre) x = (r.left + r.right - gdi::get_text_extent(hdc, cell.text.c_str(), int(cell.text.size())).cx) / 2;
    // The opaque flag fills the whole rectangle with the background, which wipes a longer old
    // text, and clipping keeps a long new one out of its neighbours.
    gdi::ext_text_out(hdc, s16(x), s16(r.top + 1), gdi::ETO_OPAQUE | gdi::ETO_CLIPPED, &r, cell.text.c_str(),
                      int(cell.text.size()));
    ++w.cells_drawn;
}

// A running feed decides the line. Only when there is none does the ended field tell whose last
// blocks are still on show.
const char* source_line(const ChBitsWindowState& w) {
    switch (w.source) {
    case ChBitsSource::Display: return "Live from the channel status display";
    case ChBitsSource::Modifier:
        return "Sent by the modifier: click a bit to toggle it, or a byte's hex and type two digits";
    default: break;
    }
    switch (w.ended) {
    case ChBitsSource::Display: return "The last blocks of the channel status display, which has stopped";
    case ChBitsSource::Modifier: return "The last blocks the modifier sent before it stopped";
    default: return "Waiting for the channel status display or the modifier";
    }
}

std::string crcc_line(const uint8_t* block, int sf, bool typed) {
    std::string s = std::string("CRCC ") + (sf ? "B: " : "A: ");
    // Bit 0 of byte 0 clear means consumer format, which carries no CRCC, so byte 23 is not
    // judged.
    if (!(block[0] & 0x01)) return s + "none (consumer)";
    const CsVerdict v = Cs_CheckCrcc(block);
    s += v.fault ? "fault, " : "ok, ";
    s += v.text;
    if (typed) s += " (typed)";
    return s;
}

// The lines beside the grid: what feeds the window, the field under the mouse, each CRCC, each
// rate, the differences between A and B, and a typed CRCC in red.
void info_lines(const ChBitsWindowState& w, std::string (&text)[CB_INFO_LINES], COLORREF (&fg)[CB_INFO_LINES]) {
    // The caller passes empty strings, and a line not set below stays empty and so wipes what it
    // showed before. Each topic has fixed slots, the highest being 15 (14 + sf), so CB_INFO_LINES
    // must be at least 16.
    for (COLORREF& c : fg) c = kBlack;
    text[0] = source_line(w);
    if (!w.model.have) return;
    const ChBitsModel& m = w.model;
    text[2] = "Under the mouse:";
    if (w.cur_sf >= 0) {
        if (w.cur_cell > 0) {
            // Cells count from the left and bits from the right: cell 1 is bit 7 and cell 8 is bit
            // 0.
            text[3] = ChBits_Describe(m.blocks[w.cur_sf], w.cur_sf, w.cur_byte, 8 - w.cur_cell);
        } else {
            char t[48];
            std::snprintf(t, sizeof t, "%s byte %d = 0x%02X", w.cur_sf ? "B" : "A", w.cur_byte,
                          m.blocks[w.cur_sf][w.cur_byte]);
            text[3] = t;
        }
    }
    const bool modifier = w.source == ChBitsSource::Modifier;
    for (int sf = 0; sf < 2; ++sf) {
        // The typed flags belong to the modifier's state, so they say nothing about blocks that
        // came from the display; hence the test of the source.
        const bool typed = modifier && chmodraw.active && chmodraw.typed[sf];
        text[5 + sf] = crcc_line(m.blocks[sf], sf, typed);
        // The professional bit is tested here as well, so that a consumer block, for which
        // crcc_line says "none", is not painted red.
        if (Cs_CheckCrcc(m.blocks[sf]).fault && (m.blocks[sf][0] & 1)) fg[5 + sf] = kRed;
        if (m.measured > 0) {
            const CsVerdict r = Cs_CheckRate(m.blocks[sf], m.measured)[0];
            text[8 + sf] = std::string("Rate ") + (sf ? "B: " : "A: ") + (r.fault ? "fault, " : "ok, ") + r.text;
            fg[8 + sf] = r.fault ? kRed : kGreen;
        } else {
            text[8 + sf] = std::string("Rate ") + (sf ? "B: " : "A: ") + "none measured (the modifier's output)";
        }
        // The CRCC in byte 23 covers the 23 bytes before it, 0 to 22. The warning appears only for
        // a typed value that differs from the computed one; a typed value that happens to be right
        // gives none.
        if (typed && (m.blocks[sf][0] & 1) && m.blocks[sf][23] != cs_crcc(m.blocks[sf], 23)) {
            char t[96];
            std::snprintf(t, sizeof t, "Sending a wrong CRCC in %s: 0x%02X typed, 0x%02X would be right",
                          sf ? "B" : "A", m.blocks[sf][23], cs_crcc(m.blocks[sf], 23));
            text[14 + sf] = t;
            fg[14 + sf] = kRed;
        }
    }
    const CsVerdicts pair = Cs_CheckPair(m.blocks[0], m.blocks[1]);
    int bits = 0, faults = 0;
    // d & (d - 1) clears the lowest set bit, so the inner loop runs once per differing bit: 0xC0
    // becomes 0x80, then 0, and counts 2.
    for (int k = 0; k < CH_BLOCK; ++k)
        for (uint8_t d = uint8_t(m.blocks[0][k] ^ m.blocks[1][k]); d; d = uint8_t(d & (d - 1))) ++bits;
    for (const CsVerdict& v : pair) faults += v.fault;
    char t[80];
    std::snprintf(t, sizeof t, "A/B: %d bit%s differ%s, %d fault%s", bits, bits == 1 ? "" : "s", bits == 1 ? "s" : "",
                  faults, faults == 1 ? "" : "s");
    text[11] = t;
    for (const CsVerdict& v : pair)
        if (v.fault) {
            text[12] = v.check + ", " + v.where + ":"; // two lines: the reason is long
            text[13] = "  " + v.text;
            fg[11] = fg[12] = fg[13] = kRed;
            break;
        }
}

} // namespace

// The grid's columns are multiples of one character width, so the font must be fixed pitch. The
// window measures its layout with this same font; a change here therefore reaches both measuring
// and drawing. A negative height asks for the character height rather than the cell height.
LOGFONT ChBits_Font() {
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfPitchAndFamily = 0x31; // fixed pitch, modern
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "DejaVu Sans Mono");
    return lf;
}

// Derives all positions from one character's width and one line's height. With cw 7 and lh 16 the
// subframes start at x 49 and 203, the info column at 371, and the grid, buttons and log at y 40,
// 360 and 440.
ChBitsLayout ChBits_Layout(int cw, int lh) {
    ChBitsLayout g;
    g.cw = cw;
    g.lh = lh;
    g.x_byte = cw;
    // Each subframe takes 20 characters, 4 for the hex column with its gap and 16 for the bits;
    // the 22 between the two starts leave 2 free.
    g.x_sf[0] = g.x_byte + 6 * cw;
    g.x_sf[1] = g.x_sf[0] + 22 * cw;
    g.x_info = g.x_sf[1] + 24 * cw;
    g.y_grid = lh / 2 + 2 * lh;
    g.y_info = g.y_grid;
    g.y_buttons = g.y_grid + 20 * lh;
    g.y_log = g.y_grid + 25 * lh;
    g.width = g.x_info + 100 * cw;
    g.height = g.y_log + (CB_LOG_LINES + 2) * lh;
    return g;
}

bool ChBits_HitTest(const ChBitsLayout& g, int x, int y, int& sf, int& byte, int& cell) {
    // The row is tested before the division, which rounds towards zero: with the grid at y 40, y
    // 39 would otherwise count as byte 0.
    if (y < g.y_grid || y >= g.y_grid + CH_BLOCK * g.lh) return false;
    byte = (y - g.y_grid) / g.lh;
    for (sf = 0; sf < 2; ++sf)
        for (cell = 0; cell < CB_CELLS; ++cell) {
            const RECT r = grid_rect(g, sf, byte, cell);
            if (x >= r.left && x <= r.right) return true;
        }
    // On a miss between columns, byte is already set and sf and cell have run past their ends, so
    // the outputs mean something only when the result is true.
    return false;
}

// Works for a paint request (everything true) and for any state change (false). It takes its own
// device context, so it can be called outside WM_PAINT.
void ChBits_Draw(ChBitsWindowState& w, bool everything) {
    if (!w.hwnd) return;
    gdi::HDC hdc = gdi::get_dc(w.hwnd);
    if (!hdc) return;
    const LOGFONT lf = ChBits_Font();
    gdi::HFONT font = gdi::create_font_indirect(&lf);
    // If the font cannot be made, a stock font stands in. The previous object is kept, to be put
    // back before the font is deleted.
    gdi::HGDIOBJ old = gdi::select_object(hdc, font ? font : gdi::get_stock_object(gdi::SYSTEM_FONT));
    const ChBitsLayout& g = w.g;
    const ChBitsModel& m = w.model;
    const COLORREF face = gdi::get_sys_color(COLOR_BTNFACE);

    if (everything) {
        // The fixed texts: headings of the grid.
        ChBitsCell fixed;
        const int y0 = g.lh / 2;
        for (int sf = 0; sf < 2; ++sf) {
            // One scratch cell serves all the headings: the last argument forces the drawing, so
            // what the cell remembers does not matter.
            draw_if_changed(w, hdc, fixed, RECT{s16(g.x_sf[sf]), s16(y0), s16(g.x_sf[sf] + 21 * g.cw), s16(y0 + g.lh)},
                            sf ? "Subframe 2 (B)" : "Subframe 1 (A)", kBlack, face, false, true);
            // The spacing of this text matches grid_rect: "hex" and a space fill four characters,
            // then each bit number takes two.
            draw_if_changed(w, hdc, fixed,
                            RECT{s16(g.x_sf[sf]), s16(y0 + g.lh), s16(g.x_sf[sf] + 21 * g.cw), s16(y0 + 2 * g.lh)},
                            "hex 7 6 5 4 3 2 1 0", kBlack, face, false, true);
        }
        draw_if_changed(w, hdc, fixed, RECT{s16(g.x_byte), s16(y0 + g.lh), s16(g.x_byte + 5 * g.cw), s16(y0 + 2 * g.lh)},
                        "byte", kBlack, face, false, true);
        for (int byte = 0; byte < CH_BLOCK; ++byte) {
            const int y = g.y_grid + byte * g.lh;
            char t[8];
            std::snprintf(t, sizeof t, "%2d", byte);
            draw_if_changed(w, hdc, fixed, RECT{s16(g.x_byte), s16(y), s16(g.x_byte + 4 * g.cw), s16(y + g.lh - 1)}, t,
                            kBlack, face, false, true);
        }
    }

    // The grid: hex and bits of both blocks.
    const bool modifier = w.source == ChBitsSource::Modifier;
    for (int sf = 0; sf < 2; ++sf)
        for (int byte = 0; byte < CH_BLOCK; ++byte) {
            const uint8_t v = m.blocks[sf][byte];
            // Until a pair has come the blocks hold no data, so no difference is marked.
            const uint8_t differ = m.have ? uint8_t(m.blocks[0][byte] ^ m.blocks[1][byte]) : 0;
            for (int cell = 0; cell < CB_CELLS; ++cell) {
                std::string text;
                COLORREF fg = kBlack, bg = kWhite;
                if (cell == 0) {
                    char t[8];
                    const bool editing = modifier && w.edit_sf == sf && w.edit_byte == byte;
                    // After the first typed digit the cell shows it with a placeholder, such as
                    // "A_"; the block itself is unchanged until the second digit.
                    if (editing && w.pending >= 0)
                        std::snprintf(t, sizeof t, "%X_", unsigned(w.pending) & 0xFu);
                    else
                        std::snprintf(t, sizeof t, "%02X", v);
                    text = m.have ? t : "";
                    if (differ) fg = kRed;
                    // A typed CRCC is red even when A and B agree on it, to set it apart from a
                    // computed one.
                    if (byte == 23 && modifier && chmodraw.active && chmodraw.typed[sf])
                        fg = kRed;
                    if (editing) bg = kEditing;
                } else {
                    const int bit = 8 - cell;
                    text = m.have ? std::string(1, char('0' + ((v >> bit) & 1))) : "";
                    if ((differ >> bit) & 1) bg = kDiffer;
                }
                // The mouse colour replaces only white, so a differing bit or the byte being typed
                // keeps its own colour under the mouse.
                if (w.cur_sf == sf && w.cur_byte == byte && w.cur_cell == cell && bg == kWhite) bg = kCursor;
                draw_if_changed(w, hdc, w.cells[sf][byte][cell], grid_rect(g, sf, byte, cell), text, fg, bg, cell > 0,
                                everything);
            }
        }

    // The verdict lines.
    std::string text[CB_INFO_LINES];
    COLORREF fg[CB_INFO_LINES];
    info_lines(w, text, fg);
    // Empty lines go through here too, which is how a verdict that no longer holds disappears.
    for (int i = 0; i < CB_INFO_LINES; ++i) {
        const int y = g.y_info + i * g.lh;
        draw_if_changed(w, hdc, w.info[i], RECT{s16(g.x_info), s16(y), s16(g.width - g.cw), s16(y + g.lh - 1)}, text[i],
                        fg[i], face, false, everything);
    }

    // The newest entries of the change log.
    char heading[96];
    // Entries kept plus entries dropped give the true total: 100000 kept and 250 dropped read
    // 100250.
    std::snprintf(heading, sizeof heading, "Changes since the window opened: %zu%s", m.log.size() + m.dropped,
                  m.dropped ? " (the oldest let go)" : "");
    draw_if_changed(w, hdc, w.log[0], RECT{s16(g.x_byte), s16(g.y_log), s16(g.width - g.cw), s16(g.y_log + g.lh - 1)},
                    heading, kBlack, face, false, everything);
    const size_t n = m.log.size();
    for (int i = 0; i < CB_LOG_LINES; ++i) {
        const size_t k = n > size_t(CB_LOG_LINES) ? n - CB_LOG_LINES + size_t(i) : size_t(i);
        const std::string line = k < n ? ChBits_LogLine(m.log[k]) : "";
        const int y = g.y_log + (i + 1) * g.lh;
        // Slot 0 remembers the heading, so the entries use slots 1 to CB_LOG_LINES.
        draw_if_changed(w, hdc, w.log[i + 1], RECT{s16(g.x_byte), s16(y), s16(g.width - g.cw), s16(y + g.lh - 1)}, line,
                        kBlack, kWhite, false, everything);
    }
    // A font must not be deleted while it is selected, so the old object goes back first. A stock
    // font leaves font null and is not deleted.
    gdi::select_object(hdc, old);
    if (font) gdi::delete_object(font);
    gdi::release_dc(w.hwnd, hdc);
}

// Builds the text for the clipboard: the whole kept log, oldest first, with tabs between the
// columns so that it pastes into a spreadsheet.
std::string ChBits_LogText(const ChBitsModel& m) {
    std::string s = "time\tsubframe\tbyte\tbit\told\tnew\tmeaning\n";
    for (const ChBitsChange& c : m.log)
        s += c.time + "\t" + (c.subframe ? "B" : "A") + "\t" + std::to_string(c.byte) + "\t" + std::to_string(c.bit) +
             "\t" + std::to_string(c.was) + "\t" + std::to_string(c.now) + "\t" + c.meaning + "\n";
    return s;
}
