// The gaps of a recording as bands over the graph and their total as a note.
#include "analyser/analyser_gaps.h"

#include "analyser/analyser_state.h"

#include <algorithm>
#include <cstdio>

namespace {

// Finds the steps without data and turns them into rectangles and a text, without drawing
// anything. Gap_Marks tests steps with Step_IsGap, counts them over the whole recording and builds
// bands only for those in the view. The results are in client coordinates, so the page origin is
// added to the layout's values.
int16_t c16(long v) { return int16_t(std::clamp(v, -32768L, 32767L)); }

// High byte first: the bytes 1 and 2 give 258.
uint16_t level_at(const uint8_t* e, int i) { return uint16_t(e[i] << 8 | e[i + 1]); }

// The band of steps first ... last - 1, widened about its middle to the least width.
RECT band_of(const AnalyserLayout& g, const GraphScale& gs, long first, long last) {
    long l = g.orgX + step_x(gs, first), r = g.orgX + step_x(gs, last);
    if (r - l < kMinGapBandWidth) {
        // A step at 100 to 101 becomes 99 to 102: (100 + 101 - 3 + 1) / 2 is 99.
        l = (l + r - kMinGapBandWidth + 1) / 2;
        r = l + kMinGapBandWidth;
    }
    return {c16(l), c16(g.orgY + row_top(g, 0) + 1), c16(r), c16(g.orgY + level_bottom(g, 1) + 1)};
}

} // namespace

bool Step_IsGap(const uint8_t* step_buffer, uint16_t Term, long step) {
    // Also keeps the read below inside the buffer. Steps from Term on are not completed and so are
    // no gaps.
    if (step < 0 || step >= Term || step >= kStepEntries) return false;
    const uint8_t* e = step_buffer + kStepEntryBytes * step;
    return level_at(e, 0) == kNoStepData && level_at(e, 2) == kNoStepData;
}

GapMarks Gap_Marks(const AnalyserLayout& g, const uint8_t* step_buffer, uint16_t Term, uint16_t ViewStart,
                   uint16_t ViewEnd) {
    GapMarks m;
    const long end = std::min<long>(Term, kStepEntries);
    for (long s = 0; s < end; ++s) m.seconds += Step_IsGap(step_buffer, Term, s);
    if (m.seconds == 0) return m;

    const GraphScale gs = graph_scale(g, ViewStart, ViewEnd);
    const long view_end = std::min<long>(ViewEnd, end);
    // Has no increment of its own: s moves on by one step or past the whole run.
    for (long s = ViewStart; s < view_end;) {
        if (!Step_IsGap(step_buffer, Term, s)) {
            ++s;
            continue;
        }
        long last = s;
        while (last < view_end && Step_IsGap(step_buffer, Term, last)) ++last;
        const RECT b = band_of(g, gs, s, last);
        // Widening can make neighbours meet: 99 to 102 and 102 to 105 become 99 to 105.
        if (!m.bands.empty() && b.left <= m.bands.back().right) m.bands.back().right = std::max(m.bands.back().right, b.right);
        else m.bands.push_back(b);
        s = last;
    }
    return m;
}

std::string Gap_Note(long seconds) {
    char text[40];
    std::snprintf(text, sizeof text, "No data\n%01ld:%02ld:%02ld", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
    return text;
}

RECT Gap_NoteBox(const AnalyserLayout& g, uint16_t ViewStart, uint16_t ViewEnd, int time_width) {
    const GraphScale gs = graph_scale(g, ViewStart, ViewEnd);
    const POINT time_band = band(g, 8); // x: top, y: bottom, each with a line and a bevel
    // The minute text is centred on its tick, so half its width, rounded up, plus u clears it.
    const long left = axis_x(gs, 4) + (time_width + 1) / 2 + g.u, right = g.G1 - 1;
    const long top = time_band.x + 2, bottom = time_band.y - 1;
    if (right - left < 2 * g.u || bottom <= top) return {};
    return {c16(g.orgX + left), c16(g.orgY + top), c16(g.orgX + right), c16(g.orgY + bottom)};
}
