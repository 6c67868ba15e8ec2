// The function table: one row per function value 0 ... 6 with everything that differs between the
// functions. Selection, routing, the watchdog, the title and the help calls read the row; nothing
// else in the program knows which function does what.
#pragma once

#include "document/printing.h"
#include "base/program.h"
#include "document/function_facts.h"
#include "link/images.h"
#include "platform/types.h"

#include <cstdint>
#include <span>
#include <string>

struct FunctionRow {
    const char* name;      // in the title and in Window Position Setup
    uint16_t menu_item;    // checked while the function runs
    bool needs_unit;       // false: no link is started and Hardware Setup stays available
    FunctionLink link;     // DSP program, notification threshold, zero bytes before the answer check
    std::span<const uint16_t> file_items; // File menu items that the start enables, in order
    uint32_t help_key, help_menu;         // help contexts for F1 and for "Current Function..."
    bool watchdog;                        // 255 silent watchdog ticks restart the link
    // Its document (the kind of file Open and Save handle; the title shows its name and "*"
    // while unsaved, and Print prints it), its comment, whether a start file opens in it.
    FunctionFacts facts;

    // Entry points; nullptr where the function has none.
    void (*prepare)();           // before the link starts
    void (*start)(HWND);         // after the link is up (or without one)
    uint16_t (*stop)(HWND);      // stop check: 0 when the user cancelled the stop
    void (*paint)(HWND);         // WM_PAINT
    void (*receive)(HWND);       // serial notification of the open port
    void (*demo)(HWND);          // demo timer tick in demo mode
    void (*mouse_move)(HWND, int16_t x, int16_t y);
    void (*mouse_click)(HWND, int16_t x, int16_t y); // left button down
    // WM_COMMAND from a child control and WM_HSCROLL from a child scroll bar: true when the
    // function took the message.
    bool (*control)(HWND hWnd, HWND hCtl, UINT message, WPARAM wParam, LPARAM lParam);
    // A key that the page scroll left alone (or F3), and the wheel as Left/Right: true when the
    // function took it.
    bool (*key)(HWND hWnd, WPARAM vk, bool shift);
    // The watchdog's restart: the link came back (link_back) or did not (link_lost, before the
    // function is stopped).
    void (*link_back)(HWND);
    void (*link_lost)(HWND);
    // Print without a document: a hardcopy of the page its table draws; none where Print is not
    // offered.
    HardcopyTable hardcopy;
};

// The row of function value n; nullptr outside 0 ... 6.
const FunctionRow* function_row(uint16_t n);
// The row of the running function (functsel); nullptr for a value outside 0 ... 6.
const FunctionRow* current_function();
// The function value that opens the start file at path: the one whose document has the file's
// extension, else the one whose document takes other start files; -1 for none.
int function_of_start_file(const std::string& path);
// The function value whose menu item is command; -1 for none.
int function_of_command(WPARAM command);
// The DSP program and notification threshold of function value n; outside 0 ... 6 the test
// program, as No Operation.
FunctionLink function_link(uint16_t n);
