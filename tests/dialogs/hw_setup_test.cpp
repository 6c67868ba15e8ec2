// Hardware Setup: the lists, OK with and without a selection, and the test of the unit.
#include "dialog_fixture.h"
#include "platform/help.h"
#include "shell/setup_dialogs.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Plays a user at the Hardware Setup dialog and checks what is left in the settings, the message
// boxes, the cursor and the link state. A test hands run() a function that works the open dialog;
// once run() returns, the dialog call is over and the final state can be checked. Tests that do
// not call set() rely on COM2 and 19200 from the fresh state. The mapped ports lead nowhere, so
// pressing the test button with a valid selection takes the failure path.
constexpr uint16_t PORT = IDC_PORT, BAUD = IDC_BAUD, TEST = IDC_TEST;

class HwSetup : public DialogTest {
protected:
    // The script is registered first because dialog_box() comes back only when the dialog is over,
    // so play has to run inside that call. The result 1 is expected after OK and Cancel alike;
    // which of them ended the dialog shows only in the settings.
    void run(std::function<void(HWND)> play) {
        headless::script_dialog("HWSetup", [&](HWND hDlg) { play(hDlg); });
        EXPECT_EQ(user::dialog_box(program.hKIVWnd, "HWSetup", HWSETUP), 1);
    }
    // Call this before run(), since the dialog takes its preselection from these two texts.
    static void set(const char* port, const char* baud) {
        std::strcpy(settings.COMPort, port);
        std::strcpy(settings.COMBaud, baud);
    }
    static std::vector<std::string> box_texts() {
        std::vector<std::string> texts;
        for (const auto& box : headless::message_boxes()) texts.push_back(box.text);
        return texts;
    }
};

// Only the start of the message: the tests add a newline and look for the text at position 0,
// because a further line with the reason follows.
const char* const kNotAvailable =
    "Selected COM-Port is not available.\nCheck setup or stop other applications\n using this port!";

TEST_F(HwSetup, ListsAndPreselection) {
    struct Case {
        const char* port;
        const char* baud;
        int port_index, baud_index;
    };
    // Port and rate are looked up separately: COM9 finds no port (-1) while its rate 19200 is
    // still found. Case does not matter for the port, so com3 selects index 2, and the start of a
    // rate is enough, so 96 selects 9600.
    const Case cases[] = {
        {"COM2", "19200", 1, 1}, {"com3", "9600", 2, 0}, {"COM4", "96", 3, 0},
        {"COM9", "19200", -1, 1}, {"LPT1", "4800", -1, -1},
    };
    for (const Case& c : cases) {
        set(c.port, c.baud);
        run([&](HWND hDlg) {
            EXPECT_EQ(headless::list_entries(hDlg, PORT), (std::vector<std::string>{"COM1", "COM2", "COM3", "COM4"}));
            EXPECT_EQ(headless::list_entries(hDlg, BAUD), (std::vector<std::string>{"9600", "19200"}));
            EXPECT_EQ(user::list_get_cur_sel(hDlg, PORT), c.port_index) << c.port;
            EXPECT_EQ(user::list_get_cur_sel(hDlg, BAUD), c.baud_index) << c.baud;
            headless::press(hDlg, IDCANCEL);
        });
        // Text that is no list entry, such as LPT1 or 96, must come through Cancel unchanged and
        // not be replaced by the entry found for it.
        EXPECT_STREQ(settings.COMPort, c.port);
        EXPECT_STREQ(settings.COMBaud, c.baud);
    }
}

TEST_F(HwSetup, OkTakesTheSelection) {
    run([&](HWND hDlg) {
        user::list_set_cur_sel(hDlg, PORT, 0);
        user::list_set_cur_sel(hDlg, BAUD, 0);
        headless::press(hDlg, IDOK);
    });
    EXPECT_STREQ(settings.COMPort, "COM1");
    EXPECT_STREQ(settings.COMBaud, "9600");
    EXPECT_TRUE(headless::message_boxes().empty());
}

TEST_F(HwSetup, OkWithoutASelectionWarnsAndStaysOpen) {
    set("COM7", "19200");
    run([&](HWND hDlg) {
        headless::press(hDlg, IDOK);
        EXPECT_TRUE(headless::dialog_open(hDlg));
        ASSERT_EQ(headless::message_boxes().size(), 1u);
        const auto& box = headless::message_boxes()[0];
        EXPECT_EQ(box.text, "Wrong data selection!");
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.flags & MB_ICON_MASK, MB_ICONEXCLAMATION);
        EXPECT_EQ(headless::beeps(), std::vector<uint16_t>{MB_ICONEXCLAMATION});
        // COM7 is not in the list, so the port has no selection although the rate has one; a
        // refused OK leaves the old text in place.
        EXPECT_STREQ(settings.COMPort, "COM7");
        // the rate alone missing is as wrong
        user::list_set_cur_sel(hDlg, PORT, 2);
        user::list_set_cur_sel(hDlg, BAUD, -1);
        headless::press(hDlg, IDOK);
        EXPECT_TRUE(headless::dialog_open(hDlg));
        EXPECT_EQ(headless::message_boxes().size(), 2u);
        user::list_set_cur_sel(hDlg, BAUD, 0);
        headless::press(hDlg, IDOK);
        EXPECT_FALSE(headless::dialog_open(hDlg));
    });
    EXPECT_STREQ(settings.COMPort, "COM3");
    EXPECT_STREQ(settings.COMBaud, "9600");
}

TEST_F(HwSetup, CancelKeepsThePort) {
    run([&](HWND hDlg) {
        user::list_set_cur_sel(hDlg, PORT, 3);
        headless::press(hDlg, IDCANCEL);
    });
    EXPECT_STREQ(settings.COMPort, "COM2");
    EXPECT_STREQ(settings.COMBaud, "19200");
}

TEST_F(HwSetup, TestWithoutUnitRestoresThePort) {
    // port not available, then the demo question answered No
    headless::answer_message_boxes({IDOK, IDNO});
    run([&](HWND hDlg) {
        user::list_set_cur_sel(hDlg, PORT, 0);
        user::list_set_cur_sel(hDlg, BAUD, 0);
        headless::press(hDlg, TEST);
        EXPECT_TRUE(headless::dialog_open(hDlg));
        // The old values are back while the dialog is still open, so the selected COM1 and 9600
        // served only for the test and Cancel has nothing to undo.
        EXPECT_STREQ(settings.COMPort, "COM2");
        EXPECT_STREQ(settings.COMBaud, "19200");
        EXPECT_EQ(headless::cursor_shown(), IDC_ARROW);
        headless::press(hDlg, IDCANCEL);
    });
    std::vector<std::string> texts = box_texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind(std::string(kNotAvailable) + "\n", 0), 0u) << texts[0];
    // The path mapped to COM1 does not exist, so the system's own error text must show up in the
    // message.
    EXPECT_NE(texts[0].find(": open failed: No such file or directory"), std::string::npos) << texts[0];
    EXPECT_EQ(headless::message_boxes()[1].caption, "OXA KIV 1");
    EXPECT_EQ(headless::message_boxes()[1].flags & MB_ICON_MASK, MB_ICONQUESTION);
    EXPECT_STREQ(settings.COMPort, "COM2");
    EXPECT_STREQ(settings.COMBaud, "19200");
    EXPECT_EQ(program.DemoMode, 0);
    EXPECT_EQ(serial_link.idComDev, -1);
    EXPECT_EQ(serial_link.RS232activ, 0);
}

// Without the unit the test is no success, whatever the demo mode: accepting the demo question
// switches the demo mode on for the run, and a demo mode already on stays on.
TEST_F(HwSetup, TestWithoutUnitAndTheDemoMode) {
    struct Case {
        uint16_t demo_before;
        int answer; // to the demo question
        uint16_t demo_after;
    } cases[] = {{0, IDYES, 1}, {1, IDNO, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The list of boxes grows through the whole test: the first pass starts at 0 and the
        // second at 2, so each pass looks only at its own boxes.
        const size_t from = headless::message_boxes().size();
        program.DemoMode = c.demo_before;
        headless::answer_message_boxes({IDOK, c.answer});
        run([&](HWND hDlg) {
            headless::press(hDlg, TEST);
            headless::press(hDlg, IDCANCEL);
        });
        const auto& boxes = headless::message_boxes();
        ASSERT_EQ(boxes.size(), from + 2); // the port message and the demo question, no success
        EXPECT_EQ(boxes[from].text.rfind(std::string(kNotAvailable) + "\n", 0), 0u) << boxes[from].text;
        EXPECT_EQ(boxes[from + 1].caption, "OXA KIV 1");
        EXPECT_EQ(program.DemoMode, c.demo_after);
        EXPECT_STREQ(settings.COMPort, "COM2");
    }
}

TEST_F(HwSetup, TestWithoutASelectionWarns) {
    set("COM8", "19200");
    run([&](HWND hDlg) {
        headless::press(hDlg, TEST);
        EXPECT_TRUE(headless::dialog_open(hDlg));
        headless::press(hDlg, IDCANCEL);
    });
    // Comparing the whole list also shows that neither the port message nor the demo question
    // followed the warning.
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Wrong data selection!"});
    EXPECT_STREQ(settings.COMPort, "COM8");
    EXPECT_EQ(headless::cursor_shown(), IDC_ARROW);
}

TEST_F(HwSetup, HelpOpensItsPage) {
    run([&](HWND hDlg) { headless::press(hDlg, IDC_HELP); });
    ASSERT_EQ(headless::help_calls().size(), 1u);
    EXPECT_EQ(headless::help_calls()[0].file, "KIV1.HLP");
    EXPECT_EQ(headless::help_calls()[0].command, help::HELP_CONTEXT);
    EXPECT_EQ(headless::help_calls()[0].data, 222u);
}

} // namespace
