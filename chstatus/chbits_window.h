// The "Channel Status Bits" window: a modeless window beside the main window that shows both
// subframes' blocks byte by byte and bit by bit, live from the channel status display or as the
// modifier sends them, with the checks' verdicts and a log of every bit that changed. While the
// modifier runs its bits and bytes can be edited.
#pragma once

#include "chstatus/chbits_model.h"
#include "chstatus/chstatus.h"
#include "platform/types.h"

#include <cstdint>
#include <string>

enum class ChBitsSource : uint8_t { None, Display, Modifier };

// A cell of the window as it was last drawn: what is drawn again only when it changed.
struct ChBitsCell {
    std::string text;
    COLORREF fg = 0, bg = 0;
    bool drawn = false;
};

constexpr int CB_CELLS = 9;      // per byte: the hex cell, then bits 7 ... 0
constexpr int CB_INFO_LINES = 16; // the verdict lines beside the grid
constexpr int CB_LOG_LINES = 8;   // the newest log entries below the grid

// Placement, from the font's metrics.
struct ChBitsLayout {
    int cw = 8, lh = 16;     // character width and line pitch
    int x_byte = 0;          // byte number column
    int x_sf[2] = {};        // each subframe's hex cell; its bits follow
    int x_info = 0;          // verdict lines
    int y_grid = 0;          // top of row of byte 0
    int y_info = 0;
    int y_buttons = 0;
    int y_log = 0;           // the log's heading
    int width = 0, height = 0;
};

struct ChBitsWindowState {
    HWND hwnd = 0;
    HWND buttons[3] = {};
    ChBitsModel model;
    ChBitsSource source = ChBitsSource::None;
    ChBitsSource ended = ChBitsSource::None; // the feed of the blocks shown, once it stopped
    ChBitsLayout g;
    // The cell under the mouse: subframe, byte, cell (0 hex, 1 ... 8 bits 7 ... 0); -1 none.
    int cur_sf = -1, cur_byte = -1, cur_cell = -1;
    // The byte selected for typing (modifier): subframe and byte, and the first digit typed.
    int edit_sf = -1, edit_byte = -1, pending = -1;
    ChBitsCell cells[2][CH_BLOCK][CB_CELLS];
    ChBitsCell info[CB_INFO_LINES];
    ChBitsCell log[CB_LOG_LINES + 1]; // the heading and the lines
    size_t cells_drawn = 0;           // cells drawn since the window opened (the cost of updates)
};
extern ChBitsWindowState chbits;
void reset_chbits_window();

// Tools menu command: opens the window, or brings it to the top when it is open.
void ChBits_Open(HWND owner);
// An accepted record of the channel status display: both blocks and the sample-period count.
void ChBits_FromDisplay(const uint8_t* a, const uint8_t* b, uint32_t count);
// The blocks the modifier has just sent.
void ChBits_FromModifier(const uint8_t (*sent)[CH_BLOCK]);
// The running function stopped: the window keeps its last blocks and says whose they were.
void ChBits_FeedEnded();

// Drawing (chbits_draw.cpp): the placement for a font, and every cell whose text or colours
// changed (all of them with everything set).
ChBitsLayout ChBits_Layout(int cw, int lh);
// The window's fixed-pitch font.
LOGFONT ChBits_Font();
void ChBits_Draw(ChBitsWindowState& w, bool everything);
// The cell under a client point: false when there is none.
bool ChBits_HitTest(const ChBitsLayout& g, int x, int y, int& sf, int& byte, int& cell);
// The log as tab-separated lines with a heading, for the clipboard.
std::string ChBits_LogText(const ChBitsModel& m);
