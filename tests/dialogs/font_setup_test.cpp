// The font chooser: the choice replaces the display font and the function repaints.
#include "dialog_fixture.h"
#include "shell/setup_dialogs.h"

#include <cstring>

namespace {

// Plays the font chooser with a scripted callback and checks what FontSetup offers it and what
// becomes of the answer. The callback edits the LOGFONT and returns true for OK or false for
// Cancel. The draw record is cleared just before FontSetup runs, so the operations found
// afterwards tell whether it repainted.
class FontSetupTest : public DialogTest {};

TEST_F(FontSetupTest, OkTakesTheChoiceAndRepaints) {
    std::strcpy(settings.lf.lfFaceName, "DejaVu Sans");
    settings.lf.lfHeight = -12;
    LOGFONT offered{};
    headless::script_choose_font([&](LOGFONT& lf) {
        offered = lf;
        lf.lfHeight = -20;
        lf.lfWeight = 700;
        std::strcpy(lf.lfFaceName, "DejaVu Serif");
        return true;
    });
    headless::clear_draw_ops(program.hKIVWnd);
    FontSetup(program.hKIVWnd);
    EXPECT_STREQ(offered.lfFaceName, "DejaVu Sans");
    EXPECT_EQ(offered.lfHeight, -12);
    EXPECT_STREQ(settings.lf.lfFaceName, "DejaVu Serif");
    EXPECT_EQ(settings.lf.lfHeight, -20);
    EXPECT_EQ(settings.lf.lfWeight, 700);
    // No Operation's paint clears the client area
    ASSERT_FALSE(headless::draw_ops(program.hKIVWnd).empty());
    EXPECT_EQ(headless::draw_ops(program.hKIVWnd)[0].kind, headless::DrawOp::FillRect);
}

TEST_F(FontSetupTest, CancelKeepsTheFont) {
    std::strcpy(settings.lf.lfFaceName, "DejaVu Sans");
    // The name is changed before the refusal, so a FontSetup that edited settings.lf in place
    // would fail here.
    headless::script_choose_font([](LOGFONT& lf) {
        std::strcpy(lf.lfFaceName, "Other");
        return false;
    });
    headless::clear_draw_ops(program.hKIVWnd);
    FontSetup(program.hKIVWnd);
    EXPECT_STREQ(settings.lf.lfFaceName, "DejaVu Sans");
    EXPECT_TRUE(headless::draw_ops(program.hKIVWnd).empty());
}

} // namespace
