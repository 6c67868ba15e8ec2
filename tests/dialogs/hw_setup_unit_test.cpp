// Hardware Setup's test against kivunit on a pty: the unit answers, the settings stay as they were.
#include "dialog_fixture.h"
#include "shell/setup_dialogs.h"
#include "tests/link/test_support.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class HwSetupUnit : public DialogTest {
protected:
    // kivunit serving COM1; the other ports still point nowhere.
    void start_unit(const std::vector<std::string>& options = {}) {
        unit = std::make_unique<linktest::UnitProcess>(windir.path(), options);
        ASSERT_TRUE(unit->running());
        windir.map_port(1, unit->link());
    }
    void TearDown() override {
        EndComm();
        unit.reset();
        DialogTest::TearDown();
    }
    // Selects COM1 at 9600 baud and presses the test.
    void test_com1() {
        headless::script_dialog("HWSetup", [&](HWND hDlg) {
            user::list_set_cur_sel(hDlg, IDC_PORT, 0);
            user::list_set_cur_sel(hDlg, IDC_BAUD, 0);
            headless::press(hDlg, IDC_TEST);
            EXPECT_TRUE(headless::dialog_open(hDlg));
            EXPECT_STREQ(settings.COMPort, "COM2");
            EXPECT_STREQ(settings.COMBaud, "19200");
            EXPECT_EQ(headless::cursor_shown(), IDC_ARROW);
            headless::press(hDlg, IDCANCEL);
        });
        EXPECT_EQ(user::dialog_box(program.hKIVWnd, "HWSetup", HWSETUP), 1);
    }
    std::vector<linktest::Event> boots() {
        std::vector<linktest::Event> out;
        for (auto& e : unit->timeline())
            if (e["ev"] == "boot") out.push_back(e);
        return out;
    }

    std::unique_ptr<linktest::UnitProcess> unit;
};

TEST_F(HwSetupUnit, AnsweringUnitIsReportedAndTheSettingsStay) {
    start_unit();
    test_com1();
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    const auto& box = headless::message_boxes()[0];
    EXPECT_EQ(box.text, "DSP responds correctly!");
    EXPECT_EQ(box.caption, "OXA KIV 1");
    EXPECT_EQ(box.flags & MB_BUTTONS_MASK, MB_OK);
    EXPECT_STREQ(settings.COMPort, "COM2");
    EXPECT_STREQ(settings.COMBaud, "19200");
    EXPECT_EQ(serial_link.idComDev, -1);
    EXPECT_EQ(serial_link.RS232activ, 0);
    // the test program at the selected rate, then the idle program on the same port
    ASSERT_TRUE(unit->wait_event([](const linktest::Event& e) { return e.at("ev") == "boot" && e.at("program") == "idle"; }, 5000));
    std::vector<linktest::Event> b = boots();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0]["program"], "test");
    EXPECT_EQ(linktest::num(b[0], "baud"), 9600);
    EXPECT_EQ(b[1]["program"], "idle");
    EXPECT_EQ(linktest::num(b[1], "baud"), 9600);
}

TEST_F(HwSetupUnit, DemoModeDoesNotAnswerForTheUnit) {
    // The user accepted the demo mode earlier, then connected the unit: the test asks it.
    program.DemoMode = 1;
    start_unit();
    test_com1();
    ASSERT_EQ(headless::message_boxes().size(), 1u);
    EXPECT_EQ(headless::message_boxes()[0].text, "DSP responds correctly!");
    ASSERT_FALSE(boots().empty());
    EXPECT_EQ(boots()[0]["program"], "test");
    EXPECT_EQ(program.DemoMode, 1); // the run stays in demo mode
}

TEST_F(HwSetupUnit, SilentUnitIsNoSuccess) {
    start_unit({"--silent"});
    headless::answer_message_boxes({IDOK, IDNO});
    test_com1();
    std::vector<std::string> texts;
    for (const auto& box : headless::message_boxes()) texts.push_back(box.text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "DSP-Hardware does not respond.\nCheck power supply and RS232-cable!");
    EXPECT_STREQ(settings.COMPort, "COM2");
    EXPECT_STREQ(settings.COMBaud, "19200");
    EXPECT_EQ(program.DemoMode, 0);
}

} // namespace
