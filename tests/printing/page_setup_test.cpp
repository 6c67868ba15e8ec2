// Page Setup: the margins shown in centimetres and read back within limits, Cancel, Help and the
// printer font taken at once.
#include "document/print_layout.h"
#include "document/printing.h"
#include "platform/commdlg.h"
#include "platform/help.h"
#include "platform/resource.h"
#include "resources/kiv1_ids.h"
#include "tests/dialogs/dialog_fixture.h"

#include <cstring>

namespace {

// Checks the PAGEBOX template against a literal table, then drives the PageSetup dialog procedure
// through scripted headless sessions. Each script is a lambda that receives the open dialog's
// handle, types into fields or presses buttons, and returns. The tests then read the outcome from
// settings.Printpage and settings.Printfont, or from the headless records of dialogs, help calls
// and font choosers. Values that exist only while the dialog is open are copied out inside the
// script.
TEST(PageBoxTemplate, EveryControlInItsPlace) {
    using K = res::ControlKind;
    const res::DialogResource* d = res::find_dialog("PAGEBOX");
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->caption, "Page Setup");
    EXPECT_EQ(d->cx, 178);
    EXPECT_EQ(d->cy, 104);
    EXPECT_STREQ(d->font_face, "MS Sans Serif");
    EXPECT_EQ(d->font_points, 8);
    // Compared index by index, so the order of the controls counts as well as their contents. The
    // group box and the four "cm" labels share the id 0xFFFF and can only be told apart by
    // position.
    const res::DialogControl want[] = {
        {K::DefPushButton, 1, "OK", 120, 5, 50, 14, 0},      {K::PushButton, 2, "Cancel", 120, 24, 50, 14, 0},
        {K::PushButton, 1063, "Help", 120, 44, 50, 14, 0},   {K::PushButton, 1083, "Font...", 120, 80, 50, 14, 0},
        {K::GroupBox, 0xFFFF, "Margins", 10, 5, 95, 90, 0},  {K::LText, 1084, "Left:", 20, 20, 20, 8, 0},
        {K::Edit, 1081, "", 50, 15, 30, 13, 0},              {K::LText, 1085, "Right:", 20, 40, 25, 8, 0},
        {K::Edit, 1078, "", 50, 35, 30, 13, 0},              {K::LText, 1086, "Top:", 20, 60, 25, 8, 0},
        {K::Edit, 1079, "", 50, 55, 30, 13, 0},              {K::LText, 1087, "Bottom:", 20, 80, 25, 8, 0},
        {K::Edit, 1080, "", 50, 75, 30, 13, 0},              {K::LText, 0xFFFF, "cm", 85, 20, 12, 8, 0},
        {K::LText, 0xFFFF, "cm", 85, 40, 12, 8, 0},          {K::LText, 0xFFFF, "cm", 85, 60, 12, 8, 0},
        {K::LText, 0xFFFF, "cm", 85, 80, 12, 8, 0},
    };
    // Must stop the test on a mismatch: the loop runs to d->count and would read past the end of
    // want if the template had more controls.
    ASSERT_EQ(d->count, std::size(want));
    for (size_t i = 0; i < d->count; ++i) {
        const res::DialogControl& c = d->controls[i];
        SCOPED_TRACE(want[i].text);
        EXPECT_EQ(c.kind, want[i].kind);
        EXPECT_EQ(c.id, want[i].id);
        EXPECT_STREQ(c.text, want[i].text);
        // RECT serves here only as a holder of four numbers to compare at once; its last two
        // members carry width and height, not edges.
        EXPECT_EQ((RECT{c.x, c.y, c.cx, c.cy}), (RECT{want[i].x, want[i].y, want[i].cx, want[i].cy}));
    }
}

class PageSetupTest : public DialogTest {
protected:
    // The script has to be registered before dialog_box runs, because that call returns only when
    // the dialog is over. Every call needs its own script.
    int run(headless::DialogScript script) {
        headless::script_dialog("PAGEBOX", std::move(script));
        return user::dialog_box(program.hKIVWnd, "PAGEBOX", PageSetup);
    }
};

TEST_F(PageSetupTest, ShowsEachMarginInItsField) {
    // Four different values, so a margin shown in another margin's field fails the comparison.
    settings.Printpage[MARGIN_LEFT] = 10;
    settings.Printpage[MARGIN_TOP] = 25;
    settings.Printpage[MARGIN_RIGHT] = 5;
    settings.Printpage[MARGIN_BOTTOM] = 200;
    std::vector<std::string> shown;
    run([&](HWND hDlg) {
        for (uint16_t id : {IDC_PAGE_LEFT, IDC_PAGE_TOP, IDC_PAGE_RIGHT, IDC_PAGE_BOTTOM}) shown.push_back(text_of(hDlg, id));
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"1.0", "2.5", "0.5", "20.0"}));
    ASSERT_EQ(headless::dialogs().size(), 1u);
    // The script presses no button, and the dialog still ends with 1, the id of OK in the
    // template.
    EXPECT_EQ(headless::dialogs()[0].result, 1);
}

TEST_F(PageSetupTest, OkStoresTheMarginsLimitedAndCancelKeepsThem) {
    // Typed centimetres become millimetres held between 5 and 200: "0.3" is 3 mm and is raised to
    // 5, "25" is 250 mm and is lowered to 200, and "none" has no number and gives 5. The wanted
    // values stand in Printpage order: left, top, right, bottom.
    struct Case {
        uint16_t button;
        const char *left, *top, *right, *bottom;
        int16_t want[4];
    } cases[] = {
        {IDOK, "1", "0.3", "25", "none", {10, 5, 200, 5}},
        {IDOK, "1.5", "2", "0.5", "20", {15, 20, 5, 200}},
        {IDCANCEL, "3", "3", "3", "3", {10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        // Gives each case the same start, so the Cancel row can expect 10 everywhere and no result
        // is left over from the row before.
        for (int16_t& m : settings.Printpage) m = 10;
        run([&](HWND hDlg) {
            headless::type(hDlg, IDC_PAGE_LEFT, c.left);
            headless::type(hDlg, IDC_PAGE_TOP, c.top);
            headless::type(hDlg, IDC_PAGE_RIGHT, c.right);
            headless::type(hDlg, IDC_PAGE_BOTTOM, c.bottom);
            headless::press(hDlg, c.button);
        });
        for (int i = 0; i < 4; ++i) EXPECT_EQ(settings.Printpage[i], c.want[i]) << c.left << " margin " << i;
    }
    // A stored 10 mm shows as 1.0 the next time.
    std::string left;
    // Relies on the Cancel row being last: had its "3" been stored, this would show 3.0.
    run([&](HWND hDlg) { left = text_of(hDlg, IDC_PAGE_LEFT); });
    EXPECT_EQ(left, "1.0");
}

TEST_F(PageSetupTest, HelpOpensItsPageAndTheDialogStays) {
    bool open_after = false;
    run([&](HWND hDlg) {
        headless::press(hDlg, IDC_HELP);
        // Has to be asked inside the script, since the dialog no longer exists once run returns.
        open_after = headless::dialog_open(hDlg);
    });
    EXPECT_TRUE(open_after);
    ASSERT_EQ(headless::help_calls().size(), 1u);
    EXPECT_EQ(headless::help_calls()[0].file, "KIV1.HLP");
    EXPECT_EQ(headless::help_calls()[0].command, help::HELP_CONTEXT);
    EXPECT_EQ(headless::help_calls()[0].data, HC_PAGESETUP);
}

TEST_F(PageSetupTest, FontIsTakenAtOnceAndCancelDoesNotUndoIt) {
    settings.Printfont.lfHeight = -13;
    LOGFONT offered{};
    // The chooser's script sees the font the dialog offers, changes it in place and returns true
    // to accept it.
    headless::script_choose_font([&](LOGFONT& lf) {
        offered = lf;
        lf.lfHeight = -20;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "DejaVu Serif");
        return true;
    });
    HWND dialog = 0;
    run([&](HWND hDlg) {
        dialog = hDlg;
        headless::press(hDlg, IDC_PAGE_FONT);
        headless::press(hDlg, IDCANCEL);
    });
    EXPECT_EQ(offered.lfHeight, -13);
    EXPECT_EQ(settings.Printfont.lfHeight, -20);
    EXPECT_STREQ(settings.Printfont.lfFaceName, "DejaVu Serif");
    ASSERT_EQ(headless::font_chooser_calls().size(), 1u);
    EXPECT_EQ(headless::font_chooser_calls()[0].owner, dialog);
    const uint32_t flags = headless::font_chooser_calls()[0].flags;
    // CF_BOTH combines two bits, so the masked value is compared with the whole constant; a plain
    // truth test would pass with just one of them set.
    EXPECT_EQ(flags & commdlg::CF_BOTH, commdlg::CF_BOTH);
    EXPECT_TRUE(flags & commdlg::CF_ANSIONLY);
    EXPECT_TRUE(flags & commdlg::CF_FORCEFONTEXIST);

    // A cancelled chooser changes nothing.
    run([&](HWND hDlg) { headless::press(hDlg, IDC_PAGE_FONT); });
    EXPECT_EQ(settings.Printfont.lfHeight, -20);
}

} // namespace
