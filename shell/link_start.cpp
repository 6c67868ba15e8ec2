// The link start with the demo mode and the demo question.
#include "shell/link_start.h"

#include "base/program.h"
#include "link/link.h"
#include "platform/user.h"

namespace {

// Brings up a function's link, or replaces it with the demo timer when the unit does not start and
// the user agrees.
const char* const kDemoQuestion = "Run the program in demo mode\nwithout the DSP unit?";

void start_demo_timer(HWND hWnd) { user::set_timer(hWnd, program.ID_Demo, 50); }

} // namespace

int16_t StartLink(HWND hWnd, const FunctionLink& link) {
    if (program.DemoMode) {
        SleepMs(2000);
        start_demo_timer(hWnd);
        return 0;
    }
    int16_t result = StartCom(hWnd, link);
    if (result == 0) return 0;
    if (user::message_box(hWnd, kDemoQuestion, kProgramCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return result;
    // Timer_Funct passes on demo ticks only while this flag is set.
    program.DemoMode = 1;
    start_demo_timer(hWnd);
    return 0;
}
