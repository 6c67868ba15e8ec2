// Geometry of the analyser's page: every measure from the display font's text height, the page's
// place in the window with the scroll steps, the rows, strips and bands, the step columns of the
// graph and the parts of a level column. Pure functions; the drawing reads the last paint's layout.
#pragma once

#include "base/page_scroll.h"
#include "base/meter_geometry.h"
#include "platform/types.h"

#include <cstdint>

// Widths of the sample texts in the display font.
struct AnalyserTextWidths {
    int time = 0;     // " 0:00:00 "
    int scale = 0;    // " -120 "
    int level = 0;    // "  -120.0 "
    int longname = 0; // " Validity Bit High "
};

struct AnalyserLayout {
    int16_t h = 0, u = 0;      // height of "X", h / 4
    int16_t W = 0, H = 0;      // page width and height
    int16_t X0 = 0, X1 = 0, Y0 = 0, Y1 = 0; // page edges, logical (y up to 0 at the window's bottom)
    int16_t LL = 0, LR = 0;    // lamp box left and right
    int16_t namex = 0;         // row names
    int16_t BL = 0, BR = 0;    // level bars
    int16_t T = 0;             // half the level text column
    int16_t G0 = 0, G1 = 0;    // graph left and right
    int16_t btnw = 0;          // button width
    int16_t orgX = 0, orgY = 0; // viewport origin of the scrolled page
    bool hbar = false, vbar = false; // the window's scroll bars are shown
};
// The last paint's page, for the drawing of records, demo ticks and navigation.
extern AnalyserLayout andisp;
void reset_analyser_display();

constexpr int kLampRows = 7;
extern const char* const kRowNames[kLampRows];

// Places the page in a client area of cx x cy for a font whose "X" is h high; sets the page scroll
// steps (a direction that fits gets position and page step 0) and takes its positions.
AnalyserLayout Analyser_Layout(int cx, int cy, int h, const AnalyserTextWidths& w, PageScroll& scroll);

// Vertical measures, logical (Y0 included).
int16_t row_top(const AnalyserLayout& g, int row);    // lamp box and graph strip of row 0 ... 6
int16_t row_bottom(const AnalyserLayout& g, int row);
int16_t name_top(const AnalyserLayout& g, int row);
int16_t level_top(const AnalyserLayout& g, int channel); // level bar and strip, 0 left, 1 right
int16_t level_bottom(const AnalyserLayout& g, int channel);
int16_t marker_top(const AnalyserLayout& g, int channel); // marker band under the level strip
int16_t marker_bottom(const AnalyserLayout& g, int channel);
int16_t time_text_top(const AnalyserLayout& g);
int16_t controls_top(const AnalyserLayout& g);    // buttons and step bar
int16_t controls_height(const AnalyserLayout& g);
int16_t text_x(const AnalyserLayout& g);          // centre of the level and time texts: BR + T
RECT lamp_box(const AnalyserLayout& g, int row);  // LL ... LR, row top + 1 ... row bottom
RECT level_bar(const AnalyserLayout& g, int channel);
// Band k of the page (0 ... 8): five bands of rows 0 ... 4, rows 5 and 6, left and right level,
// time; as {top, bottom}.
constexpr int kBands = 9;
POINT band(const AnalyserLayout& g, int k);

// The graph's columns: step s occupies x(s) ... x(s + 1) - 1 for the window ViewStart ... ViewEnd.
struct GraphScale {
    int16_t G0 = 0, G1 = 0;
    uint16_t ViewStart = 0, ViewEnd = 300;
    double k = 0; // pixels per step
};
GraphScale graph_scale(const AnalyserLayout& g, uint16_t ViewStart, uint16_t ViewEnd);
int16_t step_x(const GraphScale& gs, long s);
// The six axis positions: G0, the four minute lines, G1.
int16_t axis_x(const GraphScale& gs, int r);
// The position marker at step s: not rounded.
int16_t marker_x(const GraphScale& gs, long s);

// A level column of the strip t ... b (both inside) for a level value: up to three parts from the
// top, each [top, bottom) in one colour. black_from: where the black part starts (t, or above t
// for a bar that erases a hold marker).
enum class ColumnColour : uint8_t { Black, Red, Green, Gray };
struct ColumnPart {
    ColumnColour colour = ColumnColour::Black;
    int16_t top = 0, bottom = 0;
    friend bool operator==(const ColumnPart&, const ColumnPart&) = default;
};
struct LevelColumn {
    int n = 0;
    ColumnPart parts[3];
    friend bool operator==(const LevelColumn&, const LevelColumn&) = default;
};
// F: pixels per dB of the left strip (negative).
double column_scale(const AnalyserLayout& g, const MeterScale& s);
LevelColumn level_column(uint16_t v, int16_t t, int16_t b, int16_t black_from, double F, const MeterScale& s);
