// kivtool's verbs for looking back at a recording: its errors, overs and gaps as kivmon's events,
// and its picture.
#include "analyser/analyser_state.h"
#include "kivmon/events.h"
#include "kivmon/step_watch.h"
#include "platform/core/ansi_text.h"
#include "tools/recording_plot.h"
#include "tools/recording_time.h"
#include "tools/verbs.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Replays a stored recording, either as one line of text per event or as a picture. Load_Recording
// comes first in both verbs, because it fills the global analyser state from which they then read
// title, start, length and steps. Its non-zero status becomes the exit code, so nothing is printed
// or drawn from a file that failed to load.
int events(int argc, char** argv) {
    if (int status = Load_Recording(argc, argv, "events")) return status;
    std::time_t start = 0;
    const bool timed = recording_start(argv[0], analyser.DateTime, &start);
    const std::string name = ansi_to_utf8(analyser.Title);
    WatchParams params;
    params.gaps = true;
    // Declared outside the loop because the watcher carries its state from step to step; the steps
    // must be fed in ascending order.
    WatchState state;
    std::vector<WatchEvent> seen;
    for (int step = 0; step < analyser.Term; ++step) {
        seen.clear();
        watch_step(state, params, step, step_entry(step), seen);
        for (const WatchEvent& e : seen) {
            // The event's own step sets the time, not the loop's. Without a known start the time
            // is an empty string.
            const std::string time = timed ? iso_time(start + e.step) : "";
            std::string line;
            // The two durations count differently. With since 10 and step 14, link_back gives 4
            // lost seconds, as step 14 is no longer lost, while silence_start gives 5, as steps 10
            // to 14 all count.
            if (!e.key)
                line = !std::strcmp(e.event, "link_back")
                           ? event_line(time, e.event, name, {number_field("step", e.step), number_field("lost_seconds", e.step - e.since)})
                           : event_line(time, e.event, name, {number_field("step", e.step)});
            else if (!std::strcmp(e.event, "silence_start"))
                line = event_line(time, e.event, name,
                                  {text_field(e.key, e.what), number_field("step", e.step), number_field("seconds", e.step - e.since + 1)});
            else
                line = event_line(time, e.event, name, {text_field(e.key, e.what), number_field("step", e.step)});
            std::printf("%s\n", line.c_str());
        }
    }
    return 0;
}

int plot(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "-o") != 0) {
        std::fprintf(stderr, "usage: kivtool plot FILE.erl -o OUT.png|OUT.svg\n");
        return 2;
    }
    // The arguments were checked above, so the loader is told of the file alone; it accepts
    // exactly one argument.
    if (int status = Load_Recording(1, argv, "plot")) return status;
    PlotInput in;
    in.title = ansi_to_utf8(analyser.Title);
    in.has_start = recording_start(argv[0], analyser.DateTime, &in.start);
    in.steps = analyser.Term;
    // Points into the global step buffer, so no other recording may be loaded until the drawing is
    // done.
    in.entries = analyser.StepBuffer;
    std::string why;
    if (!plot_recording(in, argv[2], &why)) {
        std::fprintf(stderr, "kivtool: %s\n", why.c_str());
        return 1;
    }
    return 0;
}

} // namespace

const KivtoolVerb kMonitorVerbs[] = {
    {"events", "FILE.erl", "the recording's errors, overs, silence and gaps as JSON lines, as kivmon logs them", events},
    {"plot", "FILE.erl -o OUT.png|OUT.svg", "draws the levels, the error lamps and the gaps over the clock time", plot},
    {nullptr, nullptr, nullptr, nullptr},
};
