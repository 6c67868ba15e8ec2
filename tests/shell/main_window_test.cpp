// The main window: start-up, the menu at load, the option toggles, the command table, help,
// serial notifications, the screen saver and closing.
#include "chstatus/chbits_window.h"
#include "platform/help.h"
#include "platform/resource.h"
#include "shell/main_window.h"
#include "shell_fixture.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Reads the mark from the menu and not the flag behind it, so that a test can hold the two against
// each other.
bool checked(HWND hWnd, uint16_t command) { return user::menu_item_state(hWnd, command).checked; }
bool grayed(HWND hWnd, uint16_t command) { return user::menu_item_state(hWnd, command).grayed; }

// Counts CR LF pairs, stepping past both characters of each. Text after the last pair is not
// counted: "a\r\nb" has one line.
int count_lines(const std::string& text) {
    int lines = 0;
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    return lines;
}

// A pty in place of a port: the test keeps the master and a slave of its own open, so that the
// program closing the port is no hang-up and what it sent stays readable.
class Pty {
public:
    // Each step needs the one before, so the first failure returns and leaves the descriptors as
    // they are. The constructor reports nothing itself; a test must ask ok() before it uses the
    // path.
    Pty() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        char name[PATH_MAX] = {};
        if (ptsname_r(master_, name, sizeof name) != 0) return;
        slave_path_ = name;
        slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        // With the master non-blocking, a read after a poll that promised data cannot hang the
        // test.
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~Pty() {
        if (slave_ >= 0) close(slave_);
        if (master_ >= 0) close(master_);
    }
    bool ok() const { return master_ >= 0 && slave_ >= 0; }
    const std::string& slave_path() const { return slave_path_; }
    // Everything written to the port so far.
    size_t drain() {
        size_t total = 0;
        char buffer[4096];
        while (poll_readable()) {
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            total += size_t(n);
        }
        return total;
    }

private:
    bool poll_readable() {
        pollfd p{master_, POLLIN, 0};
        // A timeout, an error and a hang-up without data all count as nothing to read.
        return poll(&p, 1, 50) > 0 && (p.revents & POLLIN);
    }
    // The value -1 means not open, which is what ok() and the destructor test for.
    int master_ = -1, slave_ = -1;
    std::string slave_path_;
};

// --- Start-up -----------------------------------------------------------------------------------

TEST_F(ShellTest, IdleProgramIsSentBeforeTheAboutBox) {
    Pty pty;
    ASSERT_TRUE(pty.ok());
    // The port must lead to the pty before start(), since the program sends during start-up.
    windir.map_port(2, pty.slave_path());
    headless::use_fake_clock(1000); // the reset pulse and the waits of the download pass at once
    size_t sent_before_about = 0;
    bool port_closed_at_about = false;
    // The script runs while the About box is open, so what it drains was sent before the box, and
    // the state of the port is read at that moment.
    headless::script_dialog("AboutBox", [&](HWND hDlg) {
        sent_before_about = pty.drain();
        port_closed_at_about = serial_link.idComDev == -1;
        headless::press(hDlg, IDOK);
    });
    start();
    EXPECT_GT(sent_before_about, 0u);
    EXPECT_TRUE(port_closed_at_about);
    // The first drain() emptied the line, so this counts only what came after the box was closed.
    EXPECT_EQ(pty.drain(), 0u); // nothing more until the program ends
}

TEST_F(ShellTest, StartUpShowsNoOperationThenTheAboutBox) {
    std::string title_at_about;
    int cursor_at_about = 0;
    // Title and cursor are taken inside the dialog, because that is when the user first sees them;
    // after start() they could have changed.
    headless::script_dialog("AboutBox", [&](HWND hDlg) {
        title_at_about = headless::window_text(program.hKIVWnd);
        cursor_at_about = headless::cursor_shown();
        headless::press(hDlg, IDOK);
    });
    HWND hWnd = start();
    ASSERT_NE(hWnd, 0);
    EXPECT_EQ(shell.FirstPaint, 0);
    EXPECT_EQ(program.functsel, FUNC_NONE);
    EXPECT_EQ(title_at_about, "OXA KIV 1 - No Operation");
    EXPECT_EQ(cursor_at_about, IDC_ARROW);
    ASSERT_EQ(headless::dialogs().size(), 1u);
    EXPECT_EQ(headless::dialogs()[0].name, "AboutBox");
    // The result 1 is IDOK, the button the script pressed.
    EXPECT_EQ(headless::dialogs()[0].result, 1);
    // Two distinct identifiers; the watchdog runs on the window at 500 ms, the demo timer not yet.
    EXPECT_NE(program.ID_Demo, program.ID_Watchdog);
    EXPECT_EQ(headless::timer_period(hWnd, program.ID_Watchdog), 500);
    // A period of 0 means that no such timer is running.
    EXPECT_EQ(headless::timer_period(hWnd, program.ID_Demo), 0);
    // A second paint does not run the start-up again.
    user::invalidate_rect(hWnd, nullptr, true);
    headless::pump();
    EXPECT_EQ(headless::dialogs().size(), 1u);
}

TEST_F(ShellTest, SettingsAreReadBeforeTheCheckMarks) {
    // Written before start(), because the check marks are set from the settings during start-up.
    // SafeMode=0 turns off the one option that is on by default, so the file is seen to win in
    // both directions.
    windir.write_ini("[Settings]\r\nAlwaysTop=1\r\nIgnErr=1\r\nSafeMode=0\r\nScrSave_deactive=1\r\nLMmax=-20\r\n");
    HWND hWnd = start();
    EXPECT_TRUE(checked(hWnd, IDM_ALWAYSTOP));
    EXPECT_TRUE(checked(hWnd, IDM_IGNERR));
    EXPECT_FALSE(checked(hWnd, IDM_SAFEMODE));
    EXPECT_TRUE(checked(hWnd, IDM_SCRSAVE));
    EXPECT_EQ(settings.LMyscmax, -20);
}

// No settings file is written here, so the values are the program's own defaults.
TEST_F(ShellTest, DefaultsCheckOnlySafeFileMode) {
    HWND hWnd = start();
    EXPECT_FALSE(checked(hWnd, IDM_ALWAYSTOP));
    EXPECT_FALSE(checked(hWnd, IDM_IGNERR));
    EXPECT_TRUE(checked(hWnd, IDM_SAFEMODE));
    EXPECT_FALSE(checked(hWnd, IDM_SCRSAVE));
}

TEST_F(ShellTest, DisplayFontIsTheSystemFont) {
    start();
    LOGFONT system_font;
    ASSERT_TRUE(gdi::get_object_logfont(gdi::get_stock_object(gdi::SYSTEM_FONT), &system_font));
    EXPECT_STREQ(settings.lf.lfFaceName, system_font.lfFaceName);
    EXPECT_EQ(settings.lf.lfHeight, system_font.lfHeight);
    // An empty face name means that no printer font has been chosen; the display font, in
    // contrast, is filled in from the system.
    EXPECT_EQ(settings.Printfont.lfFaceName[0], '\0');
}

TEST_F(ShellTest, DisplayFontFromTheFile) {
    // The line works without a section heading before it. The first number is the height, the
    // fifth the weight, 700 for bold, and the face name comes last.
    windir.write_ini("Font=-20,0,0,0,700,0,0,0,0,0,0,0,0,Courier New\r\n");
    start();
    EXPECT_STREQ(settings.lf.lfFaceName, "Courier New");
    EXPECT_EQ(settings.lf.lfWeight, 700);
}

// --- The menu -------------------------------------------------------------------------------------

struct MenuLine {
    // One expected menu entry. Popups, separators and ends have command 0, and separators and ends
    // have no text, so the loop compares the command and the states for items alone.
    res::MenuKind kind;
    uint16_t command;
    const char* text;
    bool grayed;
};
using K = res::MenuKind;
// The order counts: entry i is compared with entry i of the resource, so a new menu item must be
// added here at the same place.
const MenuLine kMainMenu[] = {
    {K::Popup, 0, "&File", false},
    {K::Item, 40012, "&Open...", true},
    {K::Item, 40013, "&Save", true},
    {K::Item, 40016, "Save &As...", true},
    {K::Item, 40015, "&Comment...", true},
    {K::Item, 40021, "S&tatistics...", true},
    {K::Separator, 0, nullptr, false},
    {K::Item, 40024, "&Print", true},
    {K::Item, 40023, "Pa&ge Setup", false},
    {K::Separator, 0, nullptr, false},
    {K::Item, 40001, "E&xit", false},
    {K::EndPopup, 0, nullptr, false},
    {K::Popup, 0, "F&unction", false},
    {K::Item, 40002, "&RMS Level Meter (16 Bit)", false},
    {K::Item, 40019, "&Peak Level Meter (24 Bit)", false},
    {K::Item, 40011, "&Error And Level Analyser", false},
    {K::Item, 40003, "&Channel Status Display", false},
    {K::Item, 40004, "Channel Status &Modifier", false},
    {K::Separator, 0, nullptr, false},
    {K::Item, 40026, "Error And Level &File-Viewer", false},
    {K::Separator, 0, nullptr, false},
    {K::Item, 40009, "&No Operation", false},
    {K::EndPopup, 0, nullptr, false},
    {K::Popup, 0, "&Options", false},
    {K::Item, 40008, "Always On &Top", false},
    {K::Item, 40018, "&Deactivate Screensaver", false},
    {K::Item, 40017, "&Safe File Mode", false},
    {K::Item, 40010, "Ignore Receive &Errors", false},
    {K::Separator, 0, nullptr, false},
    {K::Item, 40005, "&Level Meter Setup ...", false},
    {K::Item, 40006, "&Hardware Setup ...", false},
    {K::Item, 40020, "Window &Position Setup ...", false},
    {K::Item, 40014, "&Fonts...", false},
    {K::EndPopup, 0, nullptr, false},
    {K::Popup, 0, "&Tools", false},
    {K::Item, 40200, "Channel Status &Bits...", false},
    {K::Item, 40201, "&Serial Ports...", false},
    {K::EndPopup, 0, nullptr, false},
    {K::Popup, 0, "&Help", false},
    {K::Item, 40022, "&Contents...", false},
    {K::Item, 40025, "Current &Function...", false},
    {K::Separator, 0, nullptr, false},
    {K::Item, 40007, "&About...", false},
    {K::EndPopup, 0, nullptr, false},
};

TEST_F(ShellTest, MenuAtLoad) {
    const res::MenuResource* menu = res::find_menu("MainMenu");
    ASSERT_NE(menu, nullptr);
    // An assertion and not an expectation: the loop runs to the resource's count and would read
    // past this table if that were longer.
    ASSERT_EQ(menu->count, std::size(kMainMenu));
    HWND hWnd = start();
    for (size_t i = 0; i < menu->count; ++i) {
        const res::MenuEntry& got = menu->entries[i];
        const MenuLine& want = kMainMenu[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(got.kind, want.kind);
        if (want.text)
            EXPECT_STREQ(got.text, want.text);
        else
            EXPECT_EQ(got.text, nullptr);
        if (want.kind != K::Item) continue;
        EXPECT_EQ(got.command, want.command);
        // The gray state is checked twice, in the resource and in the menu of the running window,
        // so start-up must not have changed it.
        EXPECT_EQ((got.state & MF_GRAYED) != 0, want.grayed);
        user::MenuItemState state = user::menu_item_state(hWnd, want.command);
        EXPECT_TRUE(state.found);
        EXPECT_EQ(state.grayed, want.grayed);
        // Only the options carry check marks, set from the settings at start-up.
        EXPECT_EQ(state.checked, want.command == IDM_SAFEMODE);
    }
}

// --- Option toggles -------------------------------------------------------------------------------

TEST_F(ShellTest, OptionTogglesFlipFlagAndCheckMark) {
    struct Case {
        uint16_t command;
        // Points at the live setting, so each case reads the value the program changes and not a
        // copy.
        uint16_t* flag;
    } cases[] = {
        {IDM_ALWAYSTOP, &settings.AlwaysTop},
        {IDM_SCRSAVE, &settings.ScrSave_deactive},
        {IDM_SAFEMODE, &settings.SafeMode},
        {IDM_IGNERR, &settings.IgnErr},
    };
    HWND hWnd = start();
    demo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        uint16_t before = *c.flag;
        EXPECT_EQ(headless::command(hWnd, c.command), 0);
        // Works from either start: safe file mode goes 1, 0, 1 and the others 0, 1, 0, so both
        // directions of the toggle are covered.
        EXPECT_EQ(*c.flag, before ? 0 : 1);
        EXPECT_EQ(checked(hWnd, c.command), *c.flag == 1);
        // The second command must bring back both the flag and the mark, which leaves the next
        // case an unchanged state.
        headless::command(hWnd, c.command);
        EXPECT_EQ(*c.flag, before);
        EXPECT_EQ(checked(hWnd, c.command), before == 1);
    }
}

TEST_F(ShellTest, ScreenSaverIsRefusedOnlyWhileTheOptionIsSet) {
    HWND hWnd = start();
    settings.ScrSave_deactive = 1;
    // A result of 1 refuses the screen saver. With the option off the message must go to the
    // default procedure, so the answer is compared with that procedure's and not with a fixed
    // number.
    EXPECT_EQ(MainWndProc(hWnd, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 1);
    settings.ScrSave_deactive = 0;
    EXPECT_EQ(MainWndProc(hWnd, WM_SYSCOMMAND, SC_SCREENSAVE, 0),
              user::def_window_proc(hWnd, WM_SYSCOMMAND, SC_SCREENSAVE, 0));
}

// --- Command table ----------------------------------------------------------------------------------

TEST_F(ShellTest, ToolsMenuOpensTheChannelStatusBitsWindowBesideTheMainWindow) {
    HWND hWnd = start();
    EXPECT_EQ(headless::command(hWnd, IDM_CSBITS), 0);
    ASSERT_NE(chbits.hwnd, 0);
    EXPECT_NE(chbits.hwnd, hWnd);
    EXPECT_EQ(headless::window_text(chbits.hwnd), "Channel Status Bits");
    EXPECT_TRUE(headless::is_shown(chbits.hwnd));
    // Modeless: the main window goes on taking commands while it is open.
    EXPECT_EQ(headless::command(hWnd, IDM_ALWAYSTOP), 0);
    EXPECT_EQ(settings.AlwaysTop, 1);
}

TEST_F(ShellTest, DialogCommandsOpenTheirDialogs) {
    struct Case {
        uint16_t command;
        const char* dialog;
    } cases[] = {
        {IDM_ABOUT, "AboutBox"},         {IDM_LMSETUP, "LMSetup"},        {IDM_HWSETUP, "HWSetup"},
        {IDM_WINSETUP, "WINSETUP"},      {IDM_COMMENT, "COMMENTBOX"},     {IDM_STATISTICS, "STATISTICSBOX"},
        {IDM_PAGESETUP, "PAGEBOX"},
    };
    HWND hWnd = start();
    // The file viewer needs no unit and enables Comment and Statistics.
    headless::command(hWnd, IDM_FILEVIEWER);
    int checked_dialogs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // A dialog whose template does not exist yet opens nothing a test can see.
        if (!res::find_dialog(c.dialog)) continue;
        // The About box from start-up is already in the list, so the check is for one more and not
        // for a total.
        size_t shown = headless::dialogs().size();
        EXPECT_EQ(headless::command(hWnd, c.command), 0);
        ASSERT_EQ(headless::dialogs().size(), shown + 1);
        EXPECT_EQ(headless::dialogs().back().name, c.dialog);
        ++checked_dialogs;
    }
    // Cases without a template are skipped, so this keeps the test from passing when every one of
    // them was.
    EXPECT_GE(checked_dialogs, 1);
}

TEST_F(ShellTest, FileCommandsSetTheTitleAfterwards) {
    HWND hWnd = start();
    demo();
    headless::command(hWnd, IDM_ANALYSER);
    // Name and path are set by hand as if a file had been opened, so the title has something other
    // than the default name to show.
    std::strcpy(files.CurFileName, "TAKE2.ERL");
    std::strcpy(files.CurPathName, (windir.path() + "/TAKE2.ERL").c_str());
    // Open resets the recording first, which names it NEW.ERL again; its dialog is cancelled.
    struct Case {
        uint16_t command;
        const char* name;
    };
    // IDM_OPEN must come last: it resets the name to NEW.ERL, and the cases after it would no
    // longer find TAKE2.ERL.
    const Case cases[] = {{IDM_SAVE, "TAKE2.ERL"},       {IDM_SAVEAS, "TAKE2.ERL"}, {IDM_COMMENT, "TAKE2.ERL"},
                          {IDM_STATISTICS, "TAKE2.ERL"}, {IDM_OPEN, "NEW.ERL"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // A false title before each command, so the expected one can only be there if the command
        // wrote it again.
        user::set_window_text(hWnd, "stale");
        EXPECT_EQ(headless::command(hWnd, c.command), 0);
        EXPECT_EQ(headless::window_text(hWnd),
                  std::string("OXA KIV 1 - Error And Level Analyser: ") + c.name + " (Demo Mode)");
    }
}

TEST_F(ShellTest, LevelMeterSetupRepaintsTheFunction) {
    HWND hWnd = start();
    // Forgets what start-up drew, so that a clearing found below comes from the command.
    headless::clear_draw_ops(hWnd);
    EXPECT_EQ(headless::command(hWnd, IDM_LMSETUP), 0);
    // No Operation paints by clearing the whole client area to the class background.
    RECT client = user::get_client_rect(hWnd);
    // One matching fill is enough; other drawing before or after it does not matter.
    bool cleared = false;
    for (const headless::DrawOp& op : headless::draw_ops(hWnd))
        cleared |= op.kind == headless::DrawOp::FillRect && op.rect == client &&
                   op.color == gdi::get_sys_color(COLOR_BTNFACE);
    EXPECT_TRUE(cleared);
}

TEST_F(ShellTest, FunctionCommandsSelectTheirFunctions) {
    struct Case {
        uint16_t command;
        uint16_t functsel;
        // Hardware setup is locked while a function other than the file viewer runs, and No
        // Operation must unlock it again.
        bool hwsetup_grayed;
    } cases[] = {
        {IDM_RMS, FUNC_RMS, true},           {IDM_CHSTATUS, FUNC_CHSTATUS, true}, {IDM_MODIFIER, FUNC_MODIFIER, true},
        {IDM_ANALYSER, FUNC_ANALYSER, true}, {IDM_PEAK, FUNC_PEAK, true},         {IDM_FILEVIEWER, FUNC_FILEVIEWER, false},
    };
    HWND hWnd = start();
    demo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(headless::command(hWnd, c.command), 0);
        EXPECT_EQ(program.functsel, c.functsel);
        EXPECT_TRUE(checked(hWnd, c.command));
        EXPECT_EQ(grayed(hWnd, IDM_HWSETUP), c.hwsetup_grayed);
        // Going back to No Operation after each case makes every function start from the same
        // state and also tests that it can be left.
        headless::command(hWnd, IDM_NOOP);
        EXPECT_EQ(program.functsel, FUNC_NONE);
        EXPECT_FALSE(checked(hWnd, c.command));
        EXPECT_FALSE(grayed(hWnd, IDM_HWSETUP));
        EXPECT_EQ(headless::window_text(hWnd), "OXA KIV 1 - No Operation (Demo Mode)");
    }
}

TEST_F(ShellTest, HelpCommands) {
    HWND hWnd = start();
    headless::command(hWnd, IDM_HELPCONTENTS);
    headless::command(hWnd, IDM_HELPFUNCTION);
    ASSERT_EQ(headless::help_calls().size(), 2u);
    EXPECT_EQ(headless::help_calls()[0].file, "KIV1.HLP");
    EXPECT_EQ(headless::help_calls()[0].command, help::HELP_CONTENTS);
    EXPECT_EQ(headless::help_calls()[0].data, 0u);
    EXPECT_EQ(headless::help_calls()[1].file, "KIV1.HLP");
    EXPECT_EQ(headless::help_calls()[1].command, help::HELP_CONTEXT);
    // With no function selected the menu command asks for topic 216, while F1 asks for 201, as the
    // next test shows.
    EXPECT_EQ(headless::help_calls()[1].data, 216u);
}

TEST_F(ShellTest, HelpContextsOfEveryFunction) {
    struct Case {
        uint16_t functsel;
        uint32_t f1, menu;
    } cases[] = {{0, 201, 216}, {1, 210, 210}, {2, 214, 214}, {3, 211, 211}, {4, 212, 212}, {5, 215, 215}, {6, 213, 213}};
    HWND hWnd = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.functsel);
        // Set directly, as only the choice of topic is tested and the function itself need not
        // run.
        program.functsel = c.functsel;
        // The list of calls grows over all cases, so each one indexes from the length it found.
        size_t before = headless::help_calls().size();
        EXPECT_EQ(headless::key_down(hWnd, VK_F1), 0);
        headless::command(hWnd, IDM_HELPFUNCTION);
        ASSERT_EQ(headless::help_calls().size(), before + 2);
        EXPECT_EQ(headless::help_calls()[before].command, help::HELP_CONTEXT);
        EXPECT_EQ(headless::help_calls()[before].data, c.f1);
        EXPECT_EQ(headless::help_calls()[before + 1].data, c.menu);
    }
}

TEST_F(ShellTest, HeldF1OpensHelpOnce) {
    HWND hWnd = start();
    // The third argument tells whether the key was already down. Only the first press may open
    // help, or holding F1 would open it again with each repeat.
    EXPECT_EQ(headless::key_down(hWnd, VK_F1, false), 0);
    EXPECT_EQ(headless::key_down(hWnd, VK_F1, true), 0);
    EXPECT_EQ(headless::key_down(hWnd, VK_F1, true), 0);
    ASSERT_EQ(headless::help_calls().size(), 1u);
    EXPECT_EQ(headless::help_calls()[0].data, 201u);
}

TEST_F(ShellTest, UnknownCommandPassesOn) {
    HWND hWnd = start();
    // The number 40100 is not among the menu's commands. It must reach the default procedure, so
    // both results are compared.
    EXPECT_EQ(MainWndProc(hWnd, WM_COMMAND, 40100, 0), user::def_window_proc(hWnd, WM_COMMAND, 40100, 0));
    // The one dialog is the About box of start-up, so the unknown command opened nothing.
    EXPECT_TRUE(headless::dialogs().size() == 1 && headless::help_calls().empty());
}

// --- Serial notifications ---------------------------------------------------------------------------

TEST_F(ShellTest, SerialNotificationFilter) {
    // The window is not started: the decision rests on the open port in serial_link and the two
    // message arguments. With no port open idComDev is -1, and 0xFFFF is the same value in 16
    // bits, so comparing the two is not enough and that case must be refused separately. Port 0 is
    // valid and must be accepted.
    struct Case {
        int16_t open_port;
        WPARAM wParam;
        LPARAM lParam;
        bool accepted;
    } cases[] = {
        {3, 3, CN_RECEIVE, true},
        {3, 3, MAKELPARAM(CN_RECEIVE, 7), true}, // only the low word counts
        {3, 3, 0, false},
        {3, 3, 3, false},                        // receive plus another event: not exactly CN_RECEIVE
        {3, 3, 0x0004, false},
        {3, 2, CN_RECEIVE, false},               // another device
        {-1, 0xFFFF, CN_RECEIVE, false},         // no port open
        {0, 0, CN_RECEIVE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.open_port << " " << c.wParam << " " << c.lParam);
        serial_link.idComDev = c.open_port;
        EXPECT_EQ(accept_comm_notify(c.wParam, c.lParam), c.accepted);
    }
}

// --- Closing --------------------------------------------------------------------------------------

TEST_F(ShellTest, ClosingWritesTheSettings) {
    HWND hWnd = start();
    headless::command(hWnd, IDM_ALWAYSTOP);
    // The toggle alone writes nothing; the file appears only when the window closes.
    EXPECT_FALSE(std::filesystem::exists(windir.ini()));
    user::send_message(hWnd, WM_CLOSE, 0, 0);
    headless::pump();
    EXPECT_FALSE(user::is_window(hWnd));
    // Starts at -1 so that the 0 below must have come from the quit message.
    int code = -1;
    EXPECT_TRUE(headless::quit_posted(&code));
    EXPECT_EQ(code, 0);
    std::string ini = windir.read_ini();
    EXPECT_EQ(count_lines(ini), 16);
    // Searching backwards from position 0 can only match at the very start, so this tests a
    // prefix: the heading, then the option that was just switched on.
    EXPECT_EQ(ini.rfind("[Settings]\r\nAlwaysTop=1\r\n", 0), 0u);
    EXPECT_EQ(ini.back(), '\n');
}

TEST_F(ShellTest, ExitCommandWritesTheSettings) {
    HWND hWnd = start();
    EXPECT_EQ(headless::command(hWnd, IDM_EXIT), 0);
    headless::pump();
    EXPECT_FALSE(user::is_window(hWnd));
    EXPECT_TRUE(headless::quit_posted());
    // The same 16 lines as after WM_CLOSE, so leaving by the menu does not skip the saving.
    EXPECT_EQ(count_lines(windir.read_ini()), 16);
}

TEST_F(ShellTest, WinMainRunsUntilTheWindowIsClosed) {
    windir.write_ini("[Settings]\r\nOverMax=7\r\n");
    bool closed = false;
    // WinMain does not return until the window is closed, so the closing has to come from inside
    // its loop. The hook can run many times: it waits until the window exists and then posts the
    // message once.
    headless::set_idle_hook([&] {
        if (closed || !program.hKIVWnd) return;
        closed = true;
        user::post_message(program.hKIVWnd, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(WinMain(1, 0, "", SW_SHOWNORMAL), 0);
    EXPECT_TRUE(closed);
    ASSERT_EQ(headless::dialogs().size(), 1u);
    EXPECT_EQ(headless::dialogs()[0].name, "AboutBox");
    std::string ini = windir.read_ini();
    EXPECT_EQ(count_lines(ini), 16);
    // The setting was read at the start and written at the end. The line breaks on both sides make
    // it match a whole line and not a part of another value.
    EXPECT_NE(ini.find("\r\nOverMax=7\r\n"), std::string::npos);
}

} // namespace
