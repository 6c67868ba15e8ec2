// The window title, stopping and selecting functions, the default window positions, the watchdog
// count and centring dialogs.
#include "base/dialog_geometry.h"
#include "base/page_scroll.h"
#include "shell/switching.h"
#include "shell_fixture.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// --- Title ------------------------------------------------------------------------------------------

TEST_F(ShellTest, TitleTexts) {
    // Each row sets all the state the title is built from. Functions 4 and 6 take their star from
    // the ERL flag and function 5 from the CST flag; the row for function 1 sets both flags and a
    // file name and still expects the bare function name. Function 6 keeps its colon even without
    // a file, and 7, which is no function, leaves nothing after the dash.
    struct Case {
        uint16_t functsel;
        const char* file;
        uint16_t erl_unsaved, cst_unsaved, demo;
        const char* want;
    } cases[] = {
        {0, "", 0, 0, 0, "OXA KIV 1 - No Operation"},
        {1, "X.ERL", 1, 1, 0, "OXA KIV 1 - RMS Level Meter"},
        {2, "", 0, 0, 0, "OXA KIV 1 - Channel Status Display"},
        {3, "", 0, 0, 1, "OXA KIV 1 - Peak Level Meter (Demo Mode)"},
        {4, "NEW.ERL", 0, 1, 0, "OXA KIV 1 - Error And Level Analyser: NEW.ERL"},
        {4, "NEW.ERL", 1, 0, 1, "OXA KIV 1 - Error And Level Analyser: NEW.ERL* (Demo Mode)"},
        {5, "NEW.CST", 1, 0, 0, "OXA KIV 1 - Channel Status Modifier: NEW.CST"},
        {5, "NEW.CST", 0, 1, 0, "OXA KIV 1 - Channel Status Modifier: NEW.CST*"},
        {6, "", 0, 0, 0, "OXA KIV 1 - Error And Level File-Viewer: "},
        {6, "REC1.ERL", 1, 0, 0, "OXA KIV 1 - Error And Level File-Viewer: REC1.ERL*"},
        {7, "", 0, 0, 0, "OXA KIV 1 - "},
    };
    HWND hWnd = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        // The globals are written directly and no function is started, so the result depends on
        // WindowText alone.
        program.functsel = c.functsel;
        program.DemoMode = c.demo;
        std::strcpy(files.CurFileName, c.file);
        files.ErlNotSaved = c.erl_unsaved;
        files.CstNotSaved = c.cst_unsaved;
        WindowText(hWnd);
        EXPECT_EQ(headless::window_text(hWnd), c.want);
    }
}

TEST_F(ShellTest, TitleOfALongFileNameIsCutToItsBuffer) {
    HWND hWnd = start();
    program.functsel = FUNC_ANALYSER;
    program.DemoMode = 1;
    files.ErlNotSaved = 1;
    // Filling the whole array leaves no terminator in it, so WindowText has to limit its read by
    // the size of the array and not by searching for the end.
    std::memset(files.CurFileName, 'a', sizeof files.CurFileName); // not even terminated
    WindowText(hWnd);
    std::string title = headless::window_text(hWnd);
    // 255 characters and the terminator make 256 bytes.
    EXPECT_EQ(title.size(), 255u);
    // rfind with position 0 can match only at the start, so this is a prefix test. What remains of
    // the star and the demo suffix after the cut is not checked.
    EXPECT_EQ(title.rfind("OXA KIV 1 - Error And Level Analyser: aaa", 0), 0u);
}

TEST(FunctName, NamesAndOutOfRange) {
    const char* names[] = {"No Operation",           "RMS Level Meter",         "Channel Status Display",
                           "Peak Level Meter",       "Error And Level Analyser", "Channel Status Modifier",
                           "Error And Level File-Viewer"};
    for (uint16_t n = 0; n < 7; ++n) {
        program.functsel = n;
        // The longest name, "Error And Level File-Viewer", has 27 characters and fills this buffer
        // exactly with its terminator. A longer name needs larger buffers here and at the callers.
        char buffer[28];
        // The fill makes a missing terminator visible: the comparison would run on into the #
        // characters.
        std::memset(buffer, '#', sizeof buffer);
        FunctName(buffer);
        EXPECT_STREQ(buffer, names[n]);
    }
    // For a number past the last function the buffer is not written at all, so a caller has to
    // initialise it beforehand.
    program.functsel = 7;
    char buffer[28] = "untouched";
    FunctName(buffer);
    EXPECT_STREQ(buffer, "untouched");
    // This is a plain TEST without the ShellTest fixture, so it does its own reset at the end.
    reset_shell_state();
}

// --- Stopping and selecting -------------------------------------------------------------------------

TEST_F(ShellTest, StoppingTheAnalyserRestoresTheMenuAndSlowsTheDemoTimer) {
    HWND hWnd = start();
    demo();
    headless::command(hWnd, IDM_ANALYSER);
    for (uint16_t item : {IDM_OPEN, IDM_SAVE, IDM_SAVEAS, IDM_COMMENT, IDM_PRINT, IDM_STATISTICS})
        EXPECT_FALSE(user::menu_item_state(hWnd, item).grayed) << item;
    // Hardware setup goes the opposite way to the file items: grayed while the analyser runs and
    // available again once it has stopped.
    EXPECT_TRUE(user::menu_item_state(hWnd, IDM_HWSETUP).grayed);
    // Both bars are shown by hand so that the checks below prove End_Funct hides them, whether or
    // not the page needed them.
    user::show_scroll_bar(hWnd, SB_BOTH, true);

    EXPECT_EQ(End_Funct(hWnd), 1);
    EXPECT_EQ(program.functsel, FUNC_NONE);
    for (uint16_t item : {IDM_OPEN, IDM_SAVE, IDM_SAVEAS, IDM_COMMENT, IDM_PRINT, IDM_STATISTICS})
        EXPECT_TRUE(user::menu_item_state(hWnd, item).grayed) << item;
    EXPECT_FALSE(user::menu_item_state(hWnd, IDM_ANALYSER).checked);
    EXPECT_FALSE(user::menu_item_state(hWnd, IDM_HWSETUP).grayed);
    EXPECT_FALSE(headless::scroll_bar_shown(hWnd, SB_HORZ));
    EXPECT_FALSE(headless::scroll_bar_shown(hWnd, SB_VERT));
    // Stopping does not remove the demo timer; it goes on with a period of 5000 ms.
    EXPECT_EQ(headless::timer_period(hWnd, program.ID_Demo), 5000);
    EXPECT_EQ(headless::cursor_shown(), IDC_ARROW);
    EXPECT_EQ(headless::window_text(hWnd), "OXA KIV 1 - No Operation (Demo Mode)");
}

TEST_F(ShellTest, MenuItemsEnabledByEachFunction) {
    // Items not listed in a row must be grayed. The arrays behind the initializer lists live as
    // long as cases only because the rows are aggregates; a constructor in Case would leave the
    // lists dangling.
    struct Case {
        uint16_t command;
        std::initializer_list<uint16_t> enabled;
    } cases[] = {
        {IDM_RMS, {}},
        {IDM_PEAK, {}},
        {IDM_CHSTATUS, {IDM_COMMENT, IDM_PRINT}},
        {IDM_ANALYSER, {IDM_OPEN, IDM_SAVE, IDM_SAVEAS, IDM_COMMENT, IDM_PRINT, IDM_STATISTICS}},
        {IDM_MODIFIER, {IDM_OPEN, IDM_SAVE, IDM_SAVEAS, IDM_COMMENT, IDM_PRINT}},
        {IDM_FILEVIEWER, {IDM_OPEN, IDM_SAVE, IDM_SAVEAS, IDM_COMMENT, IDM_PRINT, IDM_STATISTICS}},
    };
    HWND hWnd = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The functions follow each other without a stop in between, so an item left enabled by
        // the one before is noticed: going from the analyser to the modifier has to gray
        // IDM_STATISTICS again.
        headless::command(hWnd, c.command);
        for (uint16_t item : {IDM_OPEN, IDM_SAVE, IDM_SAVEAS, IDM_COMMENT, IDM_PRINT, IDM_STATISTICS}) {
            bool want_enabled = std::find(c.enabled.begin(), c.enabled.end(), item) != c.enabled.end();
            EXPECT_EQ(user::menu_item_state(hWnd, item).grayed, !want_enabled) << item;
        }
    }
}

TEST_F(ShellTest, SelectingTheCurrentFunctionAgainChangesNothing) {
    HWND hWnd = start();
    headless::command(hWnd, IDM_CHSTATUS);
    // The 50 serves as a marker. Stopping a function sets this timer to 5000, so a period still at
    // 50 after the second command proves that End_Funct did not run.
    user::set_timer(hWnd, program.ID_Demo, 50); // as a demo start would
    headless::command(hWnd, IDM_CHSTATUS);
    EXPECT_EQ(program.functsel, FUNC_CHSTATUS);
    EXPECT_EQ(headless::timer_period(hWnd, program.ID_Demo), 50); // not stopped in between
    // The first IDM_NOOP stops the function and brings the period to 5000; the second finds
    // nothing running and must leave it there.
    headless::command(hWnd, IDM_NOOP);
    headless::command(hWnd, IDM_NOOP);
    EXPECT_EQ(headless::timer_period(hWnd, program.ID_Demo), 5000);
}

TEST_F(ShellTest, PaintRoutingCoversTheSevenFunctions) {
    HWND hWnd = start();
    // Only the number changes, no function is started, so each paint routine has to cope with
    // state that its own start has not prepared.
    for (uint16_t n = 0; n <= 6; ++n) {
        program.functsel = n;
        EXPECT_EQ(KIV_Paint(hWnd), 1) << n;
        // Every paint leaves the window valid, so it is not asked to paint again and again.
        EXPECT_FALSE(headless::invalid(hWnd)) << n;
    }
    // An unknown number is reported with 0, where the seven functions give 1.
    program.functsel = 7;
    EXPECT_EQ(KIV_Paint(hWnd), 0);
}

TEST_F(ShellTest, ScrollBarsAndKeysMoveAPageThatDoesNotFit) {
    HWND hWnd = start();
    reset_page_scroll();
    // The window is made small before the function starts, so that its page does not fit and a
    // scroll range exists; the assertion below stops the test if there is none.
    user::move_window(hWnd, 0, 0, 160, 120, true);
    headless::command(hWnd, IDM_CHSTATUS); // its table is far larger than this window
    ASSERT_GT(page_scroll.vpage, 0);
    EXPECT_EQ(headless::key_down(hWnd, VK_DOWN), 0);
    // One key press moves by exactly one line unit, and the bar has to show the same position as
    // page_scroll.
    EXPECT_EQ(page_scroll.vpos, page_scroll.vline);
    EXPECT_EQ(user::get_scroll_pos(hWnd, SB_VERT), page_scroll.vpos);
    EXPECT_EQ(MainWndProc(hWnd, WM_VSCROLL, SB_BOTTOM, 0), 0); // ignored code: passes on
    EXPECT_EQ(page_scroll.vpos, page_scroll.vline);
    // The scroll code is passed in wParam and the thumb position in the low word of lParam, here
    // 40.
    MainWndProc(hWnd, WM_HSCROLL, SB_THUMBPOSITION, MAKELPARAM(40, 0));
    EXPECT_EQ(page_scroll.hpos, 40);
    EXPECT_EQ(user::get_scroll_pos(hWnd, SB_HORZ), 40);
    headless::key_down(hWnd, VK_HOME);
    EXPECT_EQ(page_scroll.hpos, 0);
    EXPECT_EQ(page_scroll.vpos, 0);
}

// --- Default window positions ---------------------------------------------------------------------

TEST_F(ShellTest, DefaultWindowPositions) {
    // Rectangles are left, top, right, bottom, on a desktop of 1024 by 768. A moved window keeps
    // its size: {-30, -10, 370, 290} is 400 by 300 and lands at {0, 0, 400, 300}. Reaching the
    // desktop in one direction is enough to maximise, as 778 - 10 = 768 does. The row above the
    // screen shows that visibility is judged on the stored rectangle: raising only its top to 0
    // would have kept left at 100.
    struct Case {
        const char* name;
        RECT stored;
        bool moved;
        RECT want; // window rectangle afterwards, when moved
        bool maximized;
    } cases[] = {
        {"inside the desktop", {100, 50, 500, 350}, true, {100, 50, 500, 350}, false},
        {"negative left and top become 0", {-30, -10, 370, 290}, true, {0, 0, 400, 300}, false},
        {"zero width is Automatic", {100, 50, 100, 350}, false, {}, false},
        {"negative height is Automatic", {100, 350, 500, 50}, false, {}, false},
        {"as wide as the desktop", {0, 0, 1024, 300}, false, {}, true},
        {"as high as the desktop", {10, 10, 400, 778}, false, {}, true},
        {"one pixel smaller than the desktop", {0, 0, 1023, 767}, true, {0, 0, 1023, 767}, false},
        {"on no screen goes to the primary screen", {30000, 30000, 30400, 30300}, true, {0, 0, 400, 300}, false},
        {"just right of the screen goes to the primary screen", {1024, 50, 1424, 350}, true, {0, 0, 400, 300}, false},
        {"one pixel on the screen stays", {1023, 50, 1423, 350}, true, {1023, 50, 1423, 350}, false},
        {"above the screen goes to the primary screen", {100, -400, 500, -100}, true, {0, 0, 400, 300}, false},
    };
    HWND hWnd = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the maximised state a previous row may have left, so that each row starts from a
        // normal window.
        user::show_window(hWnd, SW_SHOWNORMAL);
        // No row expects this rectangle, so a window that was not moved cannot pass for one that
        // was.
        user::move_window(hWnd, 7, 8, 300, 200, true);
        RECT before = user::get_window_rect(hWnd);
        program.functsel = FUNC_PEAK;
        settings.Positions[FUNC_PEAK] = c.stored;
        SetPosition(hWnd);
        EXPECT_EQ(headless::is_maximized(hWnd), c.maximized);
        if (c.moved) {
            EXPECT_EQ(user::get_window_rect(hWnd), c.want);
        } else if (!c.maximized) {
            // A width or height of zero or less means that SetPosition leaves the window where it
            // is.
            EXPECT_EQ(user::get_window_rect(hWnd), before);
        }
    }
}

TEST_F(ShellTest, StartingAFunctionPlacesTheWindow) {
    // The position is stored under the number of the function and before the window exists. The
    // test calls no SetPosition itself; the menu command has to lead to it.
    settings.Positions[FUNC_FILEVIEWER] = RECT{20, 30, 620, 430};
    HWND hWnd = start();
    headless::command(hWnd, IDM_FILEVIEWER);
    EXPECT_EQ(user::get_window_rect(hWnd), (RECT{20, 30, 620, 430}));
}

// --- Watchdog ---------------------------------------------------------------------------------------

TEST_F(ShellTest, WatchdogCountsTo254AndNeverRestartsADemo) {
    HWND hWnd = start();
    demo();
    headless::command(hWnd, IDM_RMS);
    // With no active link the count may reach its limit without a restart being tried.
    serial_link.RS232activ = 0; // demo mode: no link to restart
    for (int tick = 1; tick <= 254; ++tick) {
        EXPECT_EQ(headless::fire_timer(hWnd, program.ID_Watchdog), 0);
        // Each tick adds exactly 1, and ASSERT ends the loop at the first deviation instead of
        // reporting up to 254 of them.
        ASSERT_EQ(program.WatchdogCT, tick);
    }
    // Five more ticks must not move the count: it stays at 254 and neither wraps nor stops the
    // function.
    for (int tick = 0; tick < 5; ++tick) headless::fire_timer(hWnd, program.ID_Watchdog);
    EXPECT_EQ(program.WatchdogCT, 254);
    EXPECT_EQ(program.functsel, FUNC_RMS);
    EXPECT_TRUE(headless::message_boxes().empty());
}

TEST_F(ShellTest, The255thSilentTickRestartsTheLink) {
    HWND hWnd = start();
    demo();
    headless::command(hWnd, IDM_CHSTATUS);
    // The function was started in demo mode, which needs no port. Clearing the flag afterwards and
    // marking the link as active gives the watchdog something to restart.
    program.DemoMode = 0;
    serial_link.RS232activ = 1; // as if the link had been up: the port leads nowhere now
    // 254 ticks only fill the count; the restart belongs to the tick that finds it already there.
    for (int tick = 0; tick < 254; ++tick) headless::fire_timer(hWnd, program.ID_Watchdog);
    EXPECT_TRUE(headless::message_boxes().empty());
    EXPECT_EQ(program.functsel, FUNC_CHSTATUS);
    headless::answer_message_boxes({IDOK, IDNO}); // the port message, then no demo mode
    EXPECT_EQ(headless::fire_timer(hWnd, program.ID_Watchdog), 0);
    ASSERT_EQ(headless::message_boxes().size(), 2u);
    // Only the start of the message is compared, so the text after this sentence can change
    // freely.
    EXPECT_EQ(headless::message_boxes()[0].text.rfind("Selected COM-Port is not available.", 0), 0u);
    // The failed restart stops the function.
    EXPECT_EQ(program.functsel, FUNC_NONE);
    EXPECT_FALSE(user::menu_item_state(hWnd, IDM_CHSTATUS).checked);
    EXPECT_EQ(headless::window_text(hWnd), "OXA KIV 1 - No Operation");
    EXPECT_EQ(headless::cursor_shown(), IDC_ARROW);
}

TEST_F(ShellTest, FailedRestartOffersToSaveTheRecording) {
    HWND hWnd = start();
    demo();
    headless::command(hWnd, IDM_ANALYSER);
    program.DemoMode = 0;
    serial_link.RS232activ = 1;
    // Puts the count at its limit directly, so the single tick below already triggers the restart.
    program.WatchdogCT = 254;
    files.ErlNotSaved = 1;
    // The answers are used in the order the boxes appear: the port message, the demo question,
    // then the question about saving, which is therefore box 2 below.
    headless::answer_message_boxes({IDOK, IDNO, IDNO});
    headless::fire_timer(hWnd, program.ID_Watchdog);
    ASSERT_EQ(headless::message_boxes().size(), 3u);
    const headless::ShownMessageBox& question = headless::message_boxes()[2];
    EXPECT_EQ(question.text, "Data are not saved.\nSave now?");
    EXPECT_EQ(question.caption, "OXA KIV 1");
    EXPECT_EQ(question.flags, MB_YESNO | MB_ICONQUESTION);
    // Declining to save clears the flag too, so the same recording is not asked about a second
    // time.
    EXPECT_EQ(files.ErlNotSaved, 0);
    EXPECT_EQ(program.functsel, FUNC_NONE);
}

TEST_F(ShellTest, DemoTicksReachOnlyARunningDemo) {
    HWND hWnd = start();
    // Without demo mode a demo tick is neither a demo nor a watchdog tick.
    EXPECT_FALSE(Timer_Funct(hWnd, program.ID_Demo));
    program.DemoMode = 1;
    // Demo mode alone is not enough: a function that has demo data must be selected as well. RMS
    // takes the tick below, while the file viewer passes it on.
    EXPECT_FALSE(Timer_Funct(hWnd, program.ID_Demo)); // function 0 passes on
    program.functsel = FUNC_RMS;
    EXPECT_TRUE(Timer_Funct(hWnd, program.ID_Demo));
    program.functsel = FUNC_FILEVIEWER;
    EXPECT_FALSE(Timer_Funct(hWnd, program.ID_Demo));
    // None of the demo ticks above may count as silence on the link.
    EXPECT_EQ(program.WatchdogCT, 0);
    EXPECT_FALSE(Timer_Funct(hWnd, uint16_t(program.ID_Demo + program.ID_Watchdog + 1)));
}

// --- Centring dialogs ------------------------------------------------------------------------------

TEST(CentredOrigin, HalvesTowardZeroAndStaysOnScreen) {
    // The origin is main.left + (main width - dialog width) / 2, and the same vertically, raised
    // to 0 if negative. In the second row (400 - 201) / 2 is 99, giving 199. The third row fixes
    // the rounding: a shift instead of the division would turn -1 into -1 and -3 into -2, giving
    // {9, 8}.
    struct Case {
        RECT main, dialog;
        POINT want;
    } cases[] = {
        {{100, 100, 500, 400}, {0, 0, 200, 100}, {200, 200}},
        {{100, 100, 500, 400}, {0, 0, 201, 101}, {199, 199}},
        {{10, 10, 110, 110}, {0, 0, 101, 103}, {10, 9}}, // -1/2 is 0, -3/2 is -1
        {{0, 0, 100, 100}, {0, 0, 300, 300}, {0, 0}},    // larger than the window: not off screen
        {{-200, -50, 200, 350}, {0, 0, 100, 100}, {0, 100}},
        {{300, 200, 700, 600}, {40, 40, 140, 140}, {450, 350}}, // only the dialog's size counts
    };
    for (const Case& c : cases) EXPECT_EQ(centred_origin(c.main, c.dialog), c.want);
}

TEST_F(ShellTest, AboutBoxIsCentredOnTheMainWindow) {
    HWND hWnd = start();
    user::move_window(hWnd, 100, 80, 600, 400, true);
    headless::command(hWnd, IDM_ABOUT);
    // The start can show an About box of its own, so the last dialog is the one this command
    // opened.
    const headless::ShownDialog& about = headless::dialogs().back();
    EXPECT_EQ(about.name, "AboutBox");
    EXPECT_EQ(about.result, 1);
    RECT main = user::get_window_rect(hWnd);
    // The dialog has already closed when the command returns, so its rectangle is the one recorded
    // at its initialisation.
    const RECT& r = about.rect_at_init;
    int width = r.right - r.left, height = r.bottom - r.top;
    EXPECT_GT(width, 0);
    // This is the centring formula without the limit at 0. It agrees only while the dialog is
    // small enough for the result not to become negative.
    EXPECT_EQ(r.left, main.left + (main.right - main.left - width) / 2);
    EXPECT_EQ(r.top, main.top + (main.bottom - main.top - height) / 2);
}

} // namespace
