// Handles, message parameters and small value types shared by every platform service.
#pragma once

#include <cstdint>

// Window and control handles are small numbers so that they fit the 16-bit halves of a message
// parameter (the analyser's buttons and step bar are recognised by the handle in lParam).
using HWND = uint16_t; // 0: no window
using UINT = uint16_t; // message numbers
using WPARAM = uint16_t;
using LPARAM = int32_t;
using LRESULT = int32_t;

using WNDPROC = LRESULT (*)(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// A dialog procedure answers 1 for a message it handled, 0 otherwise.
using DLGPROC = int (*)(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

struct RECT {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const RECT&, const RECT&) = default;
};
struct POINT {
    int16_t x = 0, y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};
struct SIZE {
    int16_t cx = 0, cy = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};

// 0x00BBGGRR
using COLORREF = uint32_t;
constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}
constexpr uint8_t GetRValue(COLORREF c) { return uint8_t(c); }
constexpr uint8_t GetGValue(COLORREF c) { return uint8_t(c >> 8); }
constexpr uint8_t GetBValue(COLORREF c) { return uint8_t(c >> 16); }

constexpr uint16_t LOWORD(uint32_t v) { return uint16_t(v); }
constexpr uint16_t HIWORD(uint32_t v) { return uint16_t(v >> 16); }
constexpr LPARAM MAKELPARAM(uint16_t low, uint16_t high) {
    return LPARAM(uint32_t(low) | (uint32_t(high) << 16));
}

// The logical font: the field order and widths are those of the settings file's font lines.
struct LOGFONT {
    int16_t lfHeight = 0; // < 0: character height in pixels; > 0: cell height; 0: default size
    int16_t lfWidth = 0;
    int16_t lfEscapement = 0;
    int16_t lfOrientation = 0;
    int16_t lfWeight = 0; // 400 normal, 700 bold
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {}; // always terminated
};
