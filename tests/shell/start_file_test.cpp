// A file named on the command line: the program starts its function and opens it there.
#include "document/file_commands.h"
#include "chstatus/chmodify.h"
#include "tests/shell/shell_fixture.h"

#include <cstring>

namespace {

// Runs the start-up with a file name handed over by Set_StartFile, then checks which function is
// running and what reached the global state. The name has to be set before start(), because
// start() already pumps the messages that carry the start-up out.
TEST_F(ShellTest, ChannelStatusFileStartsTheModifierWithIt) {
    const std::string file = windir.path() + "/desk.cst";
    const char bytes[] = "Desk 2\0\nChannel use\tProfessional\tProfessional\nOrigin\tDSK2\tDSK2\n";
    // The text contains a NUL after "Desk 2", so the length is given explicitly; a plain C string
    // would end there. The 1 taken off is the terminator the literal adds.
    std::ofstream(file, std::ios::binary) << std::string(bytes, sizeof bytes - 1);
    Set_StartFile(file.c_str());
    demo();
    HWND hWnd = start();
    ASSERT_TRUE(headless::pump_until([] { return std::strcmp(files.CurFileName, "desk.cst") == 0; }, 5000));
    EXPECT_EQ(program.functsel, FUNC_MODIFIER);
    EXPECT_EQ(OutState.professional, 1);
    EXPECT_STREQ(OutState.sf[0].origin, "DSK2");
    EXPECT_EQ(headless::window_text(hWnd), "OXA KIV 1 - Channel Status Modifier: desk.cst (Demo Mode)");
}

TEST_F(ShellTest, DemoDeclinedLeavesTheFileUnread) {
    const std::string file = windir.path() + "/desk.cst";
    const char bytes[] = "\0\nChannel use\tProfessional\tProfessional\n";
    std::ofstream(file, std::ios::binary) << std::string(bytes, sizeof bytes - 1);
    Set_StartFile(file.c_str());
    // The port leads nowhere: its warning, then the demo question, answered No.
    headless::answer_message_boxes({IDOK, IDNO});
    start();
    headless::pump();
    EXPECT_EQ(program.functsel, FUNC_NONE);
    // Reading the file would have set this to 1, as in the test above.
    EXPECT_EQ(OutState.professional, 0);
}

TEST_F(ShellTest, WithoutAFileTheStartStaysAtNoOperation) {
    Set_StartFile("");
    start();
    headless::pump();
    EXPECT_EQ(program.functsel, FUNC_NONE);
}

} // namespace
