// The modifier on the headless window: the hit test, the dialogs a click opens and what their OK,
// Cancel and check boxes do, the mouse frame and the question before unsaved state is left.
#include "chstatus/cst_document.h"
#include "document/file_commands.h"
#include "base/file_state.h"
#include "base/settings.h"
#include "chstatus/chmodify.h"
#include "chstatus/chmodify_dialogs.h"
#include "chstatus/chmodify_display.h"
#include "platform/headless/headless.h"
#include "platform/help.h"
#include "platform/user.h"
#include "shell/shell.h"
#include "out_state_agreement.h"
#include "record_bytes.h"
#include "tests/system_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <cstring>
#include <string>
#include <vector>

namespace {

using headless::DrawOp;

// Passes every message to the default procedure. The tests call Click_ChModify, Move_ChModify and
// the others directly, so the window needs no dispatch of its own.
LRESULT plain_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return user::def_window_proc(h, m, w, l); }

// With the recorder's font ("X" 16 x 8) the column sample is 256 wide: tw 768, th 744. In a client
// area of 1000 x 800 the tables are centred: left 116, top 28; columns at 116, 372, 628, 884; the
// output table starts at 412 and its row r at 412 + 24 (r + 1).
constexpr int kSf1X = 500, kSf2X = 750, kLabelX = 200;
// Gives the middle of an output row: rows are 24 high, so + 12 is half a row. Row 0 gives 412 + 24
// + 12 = 448 and row 13 gives 760. Row 14 gives 784, which is below the table but still inside the
// 800 high client area.
int row_y(int r) { return 412 + 24 * (r + 1) + 12; }

// Fixture that gives each test a painted modifier window with known geometry. A test registers a
// script for a dialog name, calls Click_ChModify, which runs the dialog and its script before it
// returns, and then looks at the global state.
class ModifyWindow : public testing::Test {
protected:
    void SetUp() override {
        // The modifier keeps its state in globals such as OutState, InState, chmodify and files,
        // so it has to be reset before each window is made or one test would see the values of
        // another.
        reset_system_state();
        user::WindowClass wc{"CmTest", 0, plain_proc, nullptr, RGB(192, 192, 192), nullptr};
        ASSERT_TRUE(user::register_class(wc));
        // The outer size is 16 wider and 38 higher than the 1000 x 800 client area on which the
        // coordinates above are based.
        hwnd = user::create_window("CmTest", "Test", WS_OVERLAPPEDWINDOW, 0, 0, 1016, 838, 0);
        ASSERT_NE(hwnd, 0);
        program.hKIVWnd = hwnd;
        program.functsel = FUNC_MODIFIER;
        Init_ChModify();
        Paint_ChModify(hwnd);
        // Centring gives (800 - 744) / 2 = 28 and (1000 - 768) / 2 = 116. Every click position in
        // the tests rests on these two values, so a different layout fails here, and the test body
        // is skipped, instead of causing misleading failures later.
        ASSERT_EQ(cmdisp.top, 28);
        ASSERT_EQ(cmdisp.left, 116);
    }
    void TearDown() override { headless::reset(); }

    // Counts over the whole recorded list, not since the last click, so a test that opens the same
    // dialog in a loop has to expect the sum.
    size_t dialogs_named(const char* name) {
        size_t n = 0;
        for (const auto& d : headless::dialogs()) n += d.name == name;
        return n;
    }
    // Selects the entry with this text as the user would.
    static void pick(HWND h, uint16_t id, const char* text) {
        // The text must match a whole entry. When it is missing, ASSERT_NE returns from this
        // helper only: the calling script goes on and may report further failures that follow from
        // the first.
        const std::vector<std::string> e = headless::list_entries(h, id);
        const auto at = std::find(e.begin(), e.end(), text);
        ASSERT_NE(at, e.end()) << text;
        headless::pick(h, id, int(at - e.begin()));
    }
    // Returns an empty string when nothing is selected (index -1), so a comparison with an entry's
    // text then fails cleanly instead of reading a list position that does not exist.
    static std::string selected(HWND h, uint16_t id) {
        const int i = user::list_get_cur_sel(h, id);
        char t[40] = {};
        if (i >= 0) user::list_get_text(h, id, i, t, sizeof t);
        return t;
    }

    HWND hwnd = 0;
};

TEST_F(ModifyWindow, HitTestOfTheOutputTable) {
    // The subframe follows from x alone and the row from y. At y 420, in the heading line above
    // row 0 (which starts at 436), x 500 still yields subframe 0 although the cell is not valid.
    // The column borders 628 and 884 belong to no subframe and give -1, like the label column.
    struct Case {
        int x, y;
        bool valid;
        int row, sf;
    } cases[] = {
        {kSf1X, row_y(0), true, 0, 0},     {kSf2X, row_y(13), true, 13, 1}, {kSf1X, row_y(7), true, 7, 0},
        {kLabelX, row_y(3), false, 3, -1}, {kSf1X, 420, false, 0, 0},       {kSf1X, 200, false, 0, 0},
        {kSf1X, row_y(14), false, 14, 0},  {628, row_y(2), false, 2, -1},   {884, row_y(2), false, 2, -1},
    };
    for (const Case& c : cases) {
        const CmCell cell = ChModify_HitTest(cmdisp, int16_t(c.x), int16_t(c.y));
        EXPECT_EQ(cell.valid(), c.valid) << c.x << "," << c.y;
        // The row is compared for valid cells only; the row numbers given for the other cases are
        // not checked.
        if (c.sf >= 0 && c.valid) {
            EXPECT_EQ(cell.row, c.row) << c.x << "," << c.y;
        }
        EXPECT_EQ(cell.sf, c.sf) << c.x << "," << c.y;
    }
}

TEST_F(ModifyWindow, ClicksOutsideTheSubframeCellsOpenNothingButRedraw) {
    // One point in the label column, one in the heading line of the output table and one above
    // that table. No script is registered, since no dialog may open.
    for (POINT p : {POINT{kLabelX, int16_t(row_y(3))}, POINT{kSf1X, 420}, POINT{kSf1X, 100}}) {
        // Without this the title could be left over from the paint in SetUp or from the previous
        // point, and the check for a redraw would prove nothing.
        headless::clear_draw_ops(hwnd);
        Click_ChModify(hwnd, p.x, p.y);
        EXPECT_TRUE(headless::dialogs().empty());
        const std::vector<std::string> t = headless::texts(hwnd);
        EXPECT_NE(std::find(t.begin(), t.end(), "Output Channel Status Data"), t.end());
    }
}

TEST_F(ModifyWindow, ChannelUseDialog) {
    // OK marks the state unsaved even when the choice stays the same: the third case presses
    // Consumer on a consumer state and still ends with CstNotSaved at 1. Cancel drops the pressed
    // choice and leaves the flag at 0.
    struct Case {
        uint16_t press;
        bool ok;
        uint16_t professional;
    } cases[] = {{IDC_CM_PROFESSIONAL, true, 1}, {IDC_CM_PROFESSIONAL, false, 0}, {IDC_CM_CONSUMER, true, 0}};
    for (const Case& c : cases) {
        OutState.professional = 0;
        files.CstNotSaved = 0;
        // The script has to be registered before the click. It may capture the loop variable by
        // reference because it runs inside Click_ChModify, while c is still alive.
        headless::script_dialog("ProConBox", [&](HWND h) {
            EXPECT_TRUE(user::is_dlg_button_checked(h, IDC_CM_CONSUMER));
            headless::press(h, c.press);
            headless::press(h, c.ok ? IDOK : IDCANCEL);
        });
        Click_ChModify(hwnd, kSf2X, int16_t(row_y(0)));
        EXPECT_EQ(OutState.professional, c.professional);
        EXPECT_EQ(files.CstNotSaved, c.ok ? 1 : 0);
    }
    // One dialog for each of the three cases, as the record is not cleared between them.
    EXPECT_EQ(dialogs_named("ProConBox"), 3u);
}

TEST_F(ModifyWindow, ItemDialogWithAndWithoutBothChannels) {
    // The stored numbers are keys, not list positions: the list has 21 entries, so its positions
    // end at 20, yet 21 is stored for the picked entry and 8 for "General". With the check box
    // cleared only the clicked subframe 1 takes 21; with Cancel both keep 8.
    struct Case {
        bool clear_both;
        bool ok;
        uint16_t sf1, sf2;
    } cases[] = {{false, true, 21, 21}, {true, true, 21, 8}, {false, false, 8, 8}};
    for (const Case& c : cases) {
        // The second case leaves chmodify.both at 0, and the third expects the box to be checked
        // again when its dialog opens.
        reset_chmodify_state();
        headless::script_dialog("ModifyBox", [&](HWND h) {
            char title[40] = {};
            user::get_dlg_item_text(h, IDC_CM_TITLE, title, sizeof title);
            EXPECT_STREQ(title, "Category");
            EXPECT_EQ(selected(h, IDC_CM_ITEMS), "General");
            EXPECT_EQ(headless::list_entries(h, IDC_CM_ITEMS).size(), 21u);
            EXPECT_FALSE(headless::dlg_item_shown(h, IDC_CM_WORDLENGTH));
            EXPECT_TRUE(user::is_dlg_button_checked(h, IDC_CM_BOTH));
            EXPECT_EQ(headless::focus(), user::get_dlg_item(h, IDC_CM_ITEMS));
            if (c.clear_both) headless::press(h, IDC_CM_BOTH);
            pick(h, IDC_CM_ITEMS, "CD comp. with IEC-908");
            headless::press(h, c.ok ? IDOK : IDCANCEL);
        });
        Click_ChModify(hwnd, kSf1X, int16_t(row_y(5)));
        EXPECT_EQ(OutState.sf[0].con[5], c.sf1);
        EXPECT_EQ(OutState.sf[1].con[5], c.sf2);
        // Comparing with clear_both alone is enough because the one case that clears the box also
        // presses OK; with Cancel the flag would stay 1.
        EXPECT_EQ(chmodify.both, c.clear_both ? 0 : 1);
    }
}

TEST_F(ModifyWindow, OkWithoutASelectionOnlyMarksTheStateUnsaved) {
    // Key 0 has no entry in the list of row 7, so the dialog opens with nothing selected. OK then
    // has no key to store: subframe 1 keeps 0, and subframe 2 keeps 31 although the value would go
    // to both channels.
    OutState.sf[0].con[7] = 0;
    headless::script_dialog("ModifyBox", [](HWND h) {
        EXPECT_EQ(user::list_get_cur_sel(h, IDC_CM_ITEMS), -1);
        headless::press(h, IDOK);
    });
    Click_ChModify(hwnd, kSf1X, int16_t(row_y(7)));
    EXPECT_EQ(OutState.sf[0].con[7], 0);
    EXPECT_EQ(OutState.sf[1].con[7], 31);
    EXPECT_EQ(files.CstNotSaved, 1);
}

TEST_F(ModifyWindow, WordLengthListFollowsTheMainAudioFamily) {
    OutState.professional = 1;
    headless::script_dialog("ModifyBox", [](HWND h) {
        char title[40] = {};
        user::get_dlg_item_text(h, IDC_CM_TITLE, title, sizeof title);
        EXPECT_STREQ(title, "AUX bits use / Audio word length");
        EXPECT_TRUE(headless::dlg_item_shown(h, IDC_CM_WORDLENGTH));
        EXPECT_EQ(headless::list_entries(h, IDC_CM_WORDLENGTH),
                  (std::vector<std::string>{"16 bits", "17 bits", "18 bits", "19 bits", "20 bits", "Not indicated"}));
        EXPECT_EQ(selected(h, IDC_CM_WORDLENGTH), "16 bits");
        // Picking another use refills the word length list at once and keeps the position: "16
        // bits" is first in one list and "20 bits" first in the other. "Not indicated" exists only
        // without main audio, so the lists have six and five entries.
        pick(h, IDC_CM_ITEMS, "Used for main audio");
        EXPECT_EQ(headless::list_entries(h, IDC_CM_WORDLENGTH),
                  (std::vector<std::string>{"20 bits", "21 bits", "22 bits", "23 bits", "24 bits"}));
        EXPECT_EQ(selected(h, IDC_CM_WORDLENGTH), "20 bits");
        headless::press(h, IDOK);
    });
    // A click on the word length row of subframe 2 opens the dialog of row 7 for subframe 2.
    Click_ChModify(hwnd, kSf2X, int16_t(row_y(8)));
    ASSERT_EQ(dialogs_named("ModifyBox"), 1u);
    // Both subframes are checked because "Use for both channels" is on by default. The use key,
    // the length key and the mainaudio flag have to change together, since the length key belongs
    // to one of the two families.
    for (const ChModOut& s : OutState.sf) {
        EXPECT_EQ(s.pro[7], 22);
        EXPECT_EQ(s.pro[8], 28);
        EXPECT_EQ(s.mainaudio, 1);
    }
    uint8_t b[CH_BLOCK];
    ChModify_Block(OutState, 1, b);
    // The byte joins two fields: 0x04 for main audio and 0x08 for the first length of the list.
    // The same 0x08 without main audio means 16 bits.
    EXPECT_EQ(b[2], 0x0C);
}

// Every way through the AUX use and word length dialog leaves a table that shows what is sent and
// what the saved file loads.
TEST_F(ModifyWindow, WordLengthDialogPathsAgreeWithTheBlockSent) {
    using Script = void (*)(HWND);
    // In byte2 the low three bits hold the use and the next three the length. A length code
    // depends on the position in the list: 0x28 is 20 bits without main audio and 24 bits with it
    // (0x2C), which is why a table with the wrong family would show something other than what is
    // sent.
    struct Case {
        const char* name;
        void (*setup)(); // after the professional defaults
        int sf;          // the subframe clicked
        Script script;
        const char* aux; // the clicked subframe's table afterwards
        const char* length;
        uint8_t byte2;   // of its block
    } cases[] = {
        {"main audio from 16 bits", [] {}, 0, [](HWND h) { pick(h, IDC_CM_ITEMS, "Used for main audio"); headless::press(h, IDOK); },
         "Used for main audio", "20 bits", 0x0C},
        {"Not indicated, then main audio", [] {}, 0,
         [](HWND h) {
             // "Not indicated" is at position 5, which the list of five entries for main audio
             // does not have, so the selection falls back to the first entry, "20 bits".
             pick(h, IDC_CM_WORDLENGTH, "Not indicated");
             pick(h, IDC_CM_ITEMS, "Used for main audio");
             EXPECT_EQ(selected(h, IDC_CM_WORDLENGTH), "20 bits");
             headless::press(h, IDOK);
         },
         "Used for main audio", "20 bits", 0x0C},
        {"main audio and back", [] {}, 0,
         [](HWND h) {
             // Position 3 is "19 bits" in one list and "23 bits" in the other. Going to main audio
             // and back must therefore end at "19 bits" again, sent as 0x20.
             pick(h, IDC_CM_WORDLENGTH, "19 bits");
             pick(h, IDC_CM_ITEMS, "Used for main audio");
             EXPECT_EQ(selected(h, IDC_CM_WORDLENGTH), "23 bits");
             pick(h, IDC_CM_ITEMS, "Not defined");
             headless::press(h, IDOK);
         },
         "Not defined", "19 bits", 0x20},
        {"input state with main audio",
         [] {
             const uint8_t in[CH_BLOCK] = {0x01, 0x02, 0x2C}; // main audio, 24 bits
             ChModify_Decode(InState, in, in, 0, 0);
         },
         0,
         [](HWND h) {
             // The button brings the input's use but not its length: the input has 24 bits, while
             // the output's own position 0 (16 bits before) becomes "20 bits".
             headless::press(h, IDC_CM_CURRENT);
             EXPECT_EQ(selected(h, IDC_CM_ITEMS), "Used for main audio");
             EXPECT_EQ(selected(h, IDC_CM_WORDLENGTH), "20 bits");
             headless::press(h, IDOK);
         },
         "Used for main audio", "20 bits", 0x0C},
        {"input state without main audio",
         [] {
             // Keys and flag are set together so that the starting state is consistent. The input
             // has 16 bits without main audio; after the button the output keeps its last
             // position, so 24 bits turns into "20 bits" (0x28) and not into the input's 16.
             for (ChModOut& s : OutState.sf) s.pro[7] = 22, s.pro[8] = 29, s.mainaudio = 1; // main audio, 24 bits
             const uint8_t in[CH_BLOCK] = {0x01, 0x02, 0x08};
             ChModify_Decode(InState, in, in, 0, 0);
         },
         1, [](HWND h) { headless::press(h, IDC_CM_CURRENT); headless::press(h, IDOK); }, "Not defined", "20 bits", 0x28},
        {"restart after main audio",
         [] {
             // Leaves the main audio family active and then initialises again. The flag must go
             // back along with the keys, or the dialog would offer the main audio lengths for a
             // use that is not main audio.
             for (ChModOut& s : OutState.sf) s.pro[7] = 22, s.pro[8] = 29, s.mainaudio = 1;
             Init_ChModify();
         },
         0,
         [](HWND h) {
             // The last entry tells the two lists apart. "20 bits" occurs in both, so picking it
             // proves nothing without this check.
             EXPECT_EQ(headless::list_entries(h, IDC_CM_WORDLENGTH).back(), "Not indicated");
             pick(h, IDC_CM_WORDLENGTH, "20 bits");
             headless::press(h, IDOK);
         },
         "Not defined", "20 bits", 0x28},
        {"Cancel", [] {}, 0,
         [](HWND h) {
             // Both lists are changed and the length list is even refilled, yet none of it may
             // reach OutState before OK.
             pick(h, IDC_CM_ITEMS, "Used for main audio");
             pick(h, IDC_CM_WORDLENGTH, "24 bits");
             headless::press(h, IDCANCEL);
         },
         "Not defined", "16 bits", 0x08},
        {"both subframes from different families",
         [] { OutState.sf[1].pro[7] = 22, OutState.sf[1].pro[8] = 29, OutState.sf[1].mainaudio = 1; }, 0,
         [](HWND h) { pick(h, IDC_CM_ITEMS, "Single coordin. signal"); headless::press(h, IDOK); },
         "Single coordin. signal", "16 bits", 0x0A},
        {"subframe 2 alone",
         [] { OutState.sf[0].pro[7] = 22, OutState.sf[0].pro[8] = 29, OutState.sf[0].mainaudio = 1; }, 1,
         [](HWND h) {
             // Only subframe 2 is written, while subframe 1 stays in the main audio family. "18
             // bits" is at position 2 and becomes "22 bits": 0x04 for the use and 0x10 for the
             // length make 0x14.
             headless::press(h, IDC_CM_BOTH);
             pick(h, IDC_CM_WORDLENGTH, "18 bits");
             pick(h, IDC_CM_ITEMS, "Used for main audio");
             headless::press(h, IDOK);
         },
         "Used for main audio", "22 bits", 0x14},
    };
    for (const Case& c : cases) {
        // The order matters: the reset first, then the professional format, then the case's own
        // setup, which a later reset would wipe out.
        reset_chmodify_state();
        OutState.professional = 1;
        c.setup();
        headless::script_dialog("ModifyBox", c.script);
        Click_ChModify(hwnd, c.sf ? kSf2X : kSf1X, int16_t(row_y(7)));
        char t[CH_VALUE_LEN];
        // Row 7 shows the use and row 8 the word length; the single dialog sets both.
        ChModify_OutText(OutState, c.sf, 7, t);
        EXPECT_STREQ(t, c.aux) << c.name;
        ChModify_OutText(OutState, c.sf, 8, t);
        EXPECT_STREQ(t, c.length) << c.name;
        uint8_t b[CH_BLOCK];
        ChModify_Block(OutState, c.sf, b);
        EXPECT_EQ(b[2], c.byte2) << c.name;
        // The checks above look at the clicked subframe only. This one compares table, block and
        // file for the state as a whole.
        EXPECT_TRUE(TableBlockAndFileAgree(OutState)) << c.name;
    }
}

TEST_F(ModifyWindow, SetToCurrentInputState) {
    struct Case {
        uint16_t out_professional;
        int input_byte0; // consumer emphasis bits, or the professional block
        int row;
        bool enabled;
        const char* selects;
    } cases[] = {
        {1, 0x08, 2, true, "50/15us"}, // consumer 50/15us to the professional item of the same index
        {1, 0x00, 2, true, "None"},
        {1, 0x00, 3, false, "Locked"}, // no key in "Locking of source": nothing to carry over
        {0, 0x08, 3, true, "50/15us"},
    };
    for (const Case& c : cases) {
        reset_chmodify_state();
        OutState.professional = c.out_professional;
        // The remaining bytes are zero, and the same block is decoded for both input subframes, so
        // the result does not depend on which one the dialog reads.
        uint8_t in[CH_BLOCK] = {uint8_t(c.input_byte0)};
        ChModify_Decode(InState, in, in, 0, 0);
        headless::script_dialog("ModifyBox", [&](HWND h) {
            EXPECT_EQ(headless::dlg_item_enabled(h, IDC_CM_CURRENT), c.enabled) << c.row;
            // The button is pressed even when it is disabled. In that case the press must have no
            // effect and the dialog keeps the output's own entry, "Locked".
            headless::press(h, IDC_CM_CURRENT);
            EXPECT_EQ(selected(h, IDC_CM_ITEMS), c.selects) << c.row;
            headless::press(h, IDCANCEL);
        });
        Click_ChModify(hwnd, kSf1X, int16_t(row_y(c.row)));
    }
}

TEST_F(ModifyWindow, ValueDialogChecksWhatIsTyped) {
    // Short text is padded with blanks to four characters, and blanks after the fourth are
    // dropped: "WXYZ" followed by three blanks passes, "ABCDE" does not. The time field takes
    // colons as well as its own h, m and s, but its hours end at 23. A value must have all four
    // groups, so "12:34" is refused.
    struct Case {
        int row;
        const char* typed;
        const char* refusal; // nullptr: accepted
        const char* shown;   // the cell afterwards
    } cases[] = {
        {10, "AB", nullptr, "AB  "},
        {10, "WXYZ   ", nullptr, "WXYZ"},
        {11, "ABCDE", "String contains more then 4 characters!", "    "},
        {13, "24h00m00s00", "Input value violates format!", "00h00m00s00"},
        {13, "23:59:59:99", nullptr, "23h59m59s99"},
        {12, "12:34:56:78", nullptr, "12:34:56:78"},
        {12, "12:34", "Input value violates format!", "00:00:00:00"},
    };
    for (const Case& c : cases) {
        reset_chmodify_state();
        OutState.professional = 1;
        // The record of message boxes grows over the cases, so each case counts from where the
        // previous one ended.
        const size_t boxes0 = headless::message_boxes().size();
        headless::script_dialog("ValueBox", [&](HWND h) {
            EXPECT_EQ(headless::focus(), user::get_dlg_item(h, IDC_CM_VALUE));
            EXPECT_FALSE(headless::dlg_item_enabled(h, IDC_CM_CURRENT)); // consumer input
            headless::type(h, IDC_CM_VALUE, c.typed);
            headless::press(h, IDOK);
            // A refusal keeps the dialog open for a correction. The script ends there without
            // Cancel, and the cells below must still show the values from before.
            EXPECT_EQ(headless::dialog_open(h), c.refusal != nullptr) << c.typed;
        });
        Click_ChModify(hwnd, kSf1X, int16_t(row_y(c.row)));
        for (int sf = 0; sf < 2; ++sf) {
            char t[CH_VALUE_LEN];
            ChModify_OutText(OutState, sf, c.row, t);
            EXPECT_STREQ(t, c.shown) << c.typed;
        }
        if (c.refusal) {
            ASSERT_EQ(headless::message_boxes().size(), boxes0 + 1) << c.typed;
            EXPECT_EQ(headless::message_boxes()[boxes0].text, c.refusal);
            EXPECT_EQ(headless::message_boxes()[boxes0].flags, MB_OK | MB_ICONEXCLAMATION);
        } else {
            EXPECT_EQ(headless::message_boxes().size(), boxes0) << c.typed;
        }
    }
    EXPECT_EQ(OutState.sf[0].time, 0u);
}

// The value field shows four two-digit groups: OK without an edit keeps the whole value.
TEST_F(ModifyWindow, ValueDialogKeepsAValueItCannotShowUnlessEdited) {
    // Four groups of two digits reach 99999999, so 100000000 is the first sample count they cannot
    // show. The typed sample groups are read as one decimal number, 12:34:56:78 giving 12345678.
    // Time counts hundredths of a second: 23h59m59s99 is 86399 x 100 + 99 = 8639999, and 8640000
    // is one full day, the first value out of range.
    struct Case {
        int row;
        uint32_t value;      // subframe 1's value before
        bool from_input;     // "Set to current input state" brings it
        const char* typed;   // nullptr: no edit
        uint32_t stored;     // in both subframes afterwards
    } cases[] = {
        {12, 4294967295u, false, nullptr, 4294967295u},
        {12, 100000000u, false, nullptr, 100000000u},
        {12, 4294967295u, true, nullptr, 4294967295u},
        {12, 4294967295u, false, "12:34:56:78", 12345678u},
        {12, 4294967295u, false, "00:00:00:01", 1u},
        {13, 8640000u, false, nullptr, 8640000u},             // shown as "Error"
        {13, 8640000u, false, "23h59m59s99", 8639999u},
    };
    for (const Case& c : cases) {
        reset_chmodify_state();
        OutState.professional = 1;
        // Byte 0 marks the input as professional; with a consumer input the "Set to current input
        // state" button would be disabled for these rows.
        uint8_t in[CH_BLOCK] = {0x01};
        // Copied in the byte order of the machine. The one case that comes this way has all bytes
        // 0xFF, so the order makes no difference to it.
        if (c.from_input) std::memcpy(in + (c.row == 12 ? 14 : 18), &c.value, 4);
        else (c.row == 12 ? OutState.sf[0].sample : OutState.sf[0].time) = c.value;
        ChModify_Decode(InState, in, in, 0, 0);
        const size_t boxes0 = headless::message_boxes().size();
        headless::script_dialog("ValueBox", [&](HWND h) {
            // Taking over the input counts as loading a value, not as an edit, so OK must store
            // the full number and not the digits that fit the field.
            if (c.from_input) headless::press(h, IDC_CM_CURRENT);
            if (c.typed) headless::type(h, IDC_CM_VALUE, c.typed);
            headless::press(h, IDOK);
        });
        Click_ChModify(hwnd, kSf1X, int16_t(row_y(c.row)));
        // The text "Error" would not pass the format check. That no box appears shows that an
        // unedited field is not parsed at all.
        EXPECT_EQ(headless::message_boxes().size(), boxes0) << c.value;
        for (const ChModOut& s : OutState.sf) EXPECT_EQ(c.row == 12 ? s.sample : s.time, c.stored) << c.value;
    }
}

// Origin and destination go into the block's alphanumeric fields, which carry 7-bit ASCII.
TEST_F(ModifyWindow, ValueDialogRefusesCharactersTheBlockCannotCarry) {
    // A visible character is quoted along with its code, while a tab or a no-break space is named
    // by its code alone. The accepted text uses both ends of the printable range, the blank (0x20)
    // and the tilde (0x7E).
    struct Case {
        int row;
        const char* typed;
        const char* refusal; // nullptr: accepted
    } cases[] = {
        {10, "A\xE9", "Origin and destination take printable 7-bit ASCII characters only, not \"\xE9\" (0xE9)."},
        {11, "\x80UR", "Origin and destination take printable 7-bit ASCII characters only, not \"\x80\" (0x80)."},
        {10, "A\tB", "Origin and destination take printable 7-bit ASCII characters only, not 0x09."},
        {11, "\xA0", "Origin and destination take printable 7-bit ASCII characters only, not 0xA0."},
        {10, "~ !}", nullptr},
    };
    for (const Case& c : cases) {
        reset_chmodify_state();
        OutState.professional = 1;
        const size_t boxes0 = headless::message_boxes().size();
        headless::script_dialog("ValueBox", [&](HWND h) {
            headless::type(h, IDC_CM_VALUE, c.typed);
            headless::press(h, IDOK);
            EXPECT_EQ(headless::dialog_open(h), c.refusal != nullptr) << c.typed;
            if (c.refusal) {
                EXPECT_EQ(headless::focus(), user::get_dlg_item(h, IDC_CM_VALUE));
            }
        });
        Click_ChModify(hwnd, kSf1X, int16_t(row_y(c.row)));
        // The click is on subframe 1 but subframe 2 is read, so an accepted text must have gone to
        // both and a refused one to neither.
        const char* field = c.row == 10 ? OutState.sf[1].origin : OutState.sf[1].destination;
        // Exactly four characters are compared, so blanks count. After a refusal the defaults
        // remain: "KIV1" for the origin and four blanks for the destination.
        EXPECT_EQ(std::string(field, 4), c.refusal ? (c.row == 10 ? "KIV1" : "    ") : c.typed) << c.typed;
        if (c.refusal) {
            ASSERT_EQ(headless::message_boxes().size(), boxes0 + 1) << c.typed;
            EXPECT_EQ(headless::message_boxes()[boxes0].text, c.refusal);
            EXPECT_EQ(headless::message_boxes()[boxes0].flags, MB_OK | MB_ICONEXCLAMATION);
        } else {
            EXPECT_EQ(headless::message_boxes().size(), boxes0) << c.typed;
        }
    }
}

// "Use for both channels" is taken with OK, like the rest of the dialog.
TEST_F(ModifyWindow, CancelLeavesUseForBothChannelsAsItWas) {
    struct Case {
        const char* dialog;
        int row;
        bool ok;
        uint16_t both; // afterwards
    } cases[] = {
        {"ModifyBox", 5, false, 1}, {"ModifyBox", 5, true, 0}, {"ValueBox", 12, false, 1}, {"ValueBox", 12, true, 0},
    };
    for (const Case& c : cases) {
        reset_chmodify_state();
        // Row 12 opens a ValueBox only in the professional format; row 5 is used as a consumer row
        // with a ModifyBox.
        OutState.professional = c.row == 12;
        headless::script_dialog(c.dialog, [&](HWND h) {
            headless::press(h, IDC_CM_BOTH);
            // The box on the screen changes at once, while chmodify.both has to wait for OK.
            EXPECT_FALSE(user::is_dlg_button_checked(h, IDC_CM_BOTH));
            headless::press(h, c.ok ? IDOK : IDCANCEL);
        });
        Click_ChModify(hwnd, kSf1X, int16_t(row_y(c.row)));
        EXPECT_EQ(chmodify.both, c.both) << c.dialog << (c.ok ? " OK" : " Cancel");
        // The next dialog shows the flag as it is.
        headless::script_dialog(c.dialog, [&](HWND h) {
            EXPECT_EQ(user::is_dlg_button_checked(h, IDC_CM_BOTH), c.both != 0) << c.dialog;
        });
        Click_ChModify(hwnd, kSf1X, int16_t(row_y(c.row)));
    }
    // A value refused, then Cancel: as it was too.
    reset_chmodify_state();
    OutState.professional = 1;
    headless::script_dialog("ValueBox", [](HWND h) {
        // Here OK is pressed but refused because of the five characters. The flag may be stored
        // only once the value has been accepted; otherwise the Cancel that follows could not leave
        // it as it was.
        headless::press(h, IDC_CM_BOTH);
        headless::type(h, IDC_CM_VALUE, "ABCDE");
        headless::press(h, IDOK);
        headless::press(h, IDCANCEL);
    });
    Click_ChModify(hwnd, kSf1X, int16_t(row_y(10)));
    EXPECT_EQ(chmodify.both, 1);
}

TEST_F(ModifyWindow, ValueDialogReliabilityAndTheInputState) {
    OutState.professional = 1;
    uint8_t in[CH_BLOCK] = {0x01};
    // The origin takes bytes 6 to 9 of the block, and bit 0x10 of byte 22 marks it as unreliable.
    std::memcpy(in + 6, "ORIG", 4);
    in[22] = 0x10; // origin unreliable
    ChModify_Decode(InState, in, in, 0, 0);
    headless::script_dialog("ValueBox", [](HWND h) {
        char t[24] = {};
        user::get_dlg_item_text(h, IDC_CM_FORMAT, t, sizeof t);
        EXPECT_STREQ(t, "\"XXXX\"");
        user::get_dlg_item_text(h, IDC_CM_VALUE, t, sizeof t);
        EXPECT_STREQ(t, "KIV1");
        EXPECT_TRUE(user::is_dlg_button_checked(h, IDC_CM_RELIABLE));
        headless::press(h, IDC_CM_BOTH); // this subframe only
        // Brings both the text and the reliability from the input, so the check box, which was set
        // for "KIV1", is cleared along with it.
        headless::press(h, IDC_CM_CURRENT);
        user::get_dlg_item_text(h, IDC_CM_VALUE, t, sizeof t);
        EXPECT_STREQ(t, "ORIG");
        EXPECT_FALSE(user::is_dlg_button_checked(h, IDC_CM_RELIABLE));
        headless::press(h, IDOK);
    });
    Click_ChModify(hwnd, kSf2X, int16_t(row_y(10)));
    EXPECT_STREQ(OutState.sf[1].origin, "ORIG");
    EXPECT_EQ(OutState.sf[1].reliable[0], 0);
    EXPECT_STREQ(OutState.sf[0].origin, "KIV1");
    EXPECT_EQ(OutState.sf[0].reliable[0], 1);
    uint8_t b[CH_BLOCK];
    ChModify_Block(OutState, 1, b);
    // The flag is inverted on the way out: reliable[0] at 0 sets the bit, the same one that came
    // in with the input.
    EXPECT_EQ(b[22], 0x10);
}

TEST_F(ModifyWindow, HelpContextsOfTheDialogs) {
    // Professional row 8 expects 315, the page of the dialog it shares with row 7. Consumer rows
    // 0, 1 and 10 have 301, 302 and 311, that is 301 plus the row.
    struct Case {
        uint16_t professional;
        int row;
        const char* dialog;
        uint32_t context;
    } cases[] = {
        {0, 0, "ProConBox", 301}, {0, 1, "ModifyBox", 302}, {0, 10, "ModifyBox", 311},
        {1, 3, "ModifyBox", 312}, {1, 8, "ModifyBox", 315}, {1, 9, "ModifyBox", 317},
        {1, 10, "ValueBox", 318}, {1, 13, "ValueBox", 321},
    };
    for (const Case& c : cases) {
        OutState.professional = c.professional;
        // Only Help is pressed, so each click must add exactly one help call.
        headless::script_dialog(c.dialog, [](HWND h) { headless::press(h, IDC_HELP); });
        const size_t before = headless::help_calls().size();
        Click_ChModify(hwnd, kSf1X, int16_t(row_y(c.row)));
        ASSERT_EQ(headless::help_calls().size(), before + 1) << c.row;
        EXPECT_EQ(headless::help_calls().back().data, c.context) << c.row;
        EXPECT_EQ(headless::help_calls().back().file, "KIV1.HLP");
    }
    EXPECT_EQ(ChModify_StateHelp(1, 10), 0u);
}

TEST_F(ModifyWindow, HelpFileHasAPageForEveryContext) {
    std::ifstream f(std::string(KIV_TEST_DATA) + "/../../../resources/help/KIV1.HLP");
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration. A file that cannot be opened gives an empty string, which the next assertion
    // catches.
    const std::string help((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(help.empty());
    // The searched text includes the closing quote, so a longer number that begins with the same
    // digits cannot pass for a page.
    for (int context = 301; context <= 321; ++context)
        EXPECT_NE(help.find("id=\"context-" + std::to_string(context) + "\""), std::string::npos) << context;
}

TEST_F(ModifyWindow, MouseFrameIsDrawnOnceAndErased) {
    // Counts dotted lines by pen colour. Black lines draw the frame and lines in the face colour
    // erase it, so the two counts tell drawing from erasing.
    auto frames = [&](COLORREF pen) {
        size_t n = 0;
        for (const DrawOp& op : headless::draw_ops(hwnd))
            n += op.kind == DrawOp::Line && op.pen_style == gdi::PS_DOT && op.pen == pen;
        return n;
    };
    const COLORREF face = gdi::get_sys_color(COLOR_BTNFACE);
    headless::clear_draw_ops(hwnd);
    // Row 4 runs from y 532 to 556. The second position, 20 further right and 3 lower at y 547, is
    // still in the same cell and must not draw the frame again.
    Move_ChModify(hwnd, kSf1X, int16_t(row_y(4)));
    Move_ChModify(hwnd, kSf1X + 20, int16_t(row_y(4) + 3)); // the same cell
    EXPECT_EQ(frames(RGB(0, 0, 0)), 4u);                     // one frame of four lines
    EXPECT_EQ(frames(face), 0u);
    // The frame lies one pixel outside the cell's text: x 375 ... 625, y 535 ... 553.
    for (const DrawOp& op : headless::draw_ops(hwnd))
        if (op.kind == DrawOp::Line && op.pen_style == gdi::PS_DOT)
            for (const POINT& p : op.points) {
                EXPECT_TRUE(p.x == 375 || p.x == 625) << p.x;
                EXPECT_TRUE(p.y == 535 || p.y == 553) << p.y;
            }
    // Leaving the table paints the old frame over with the face colour. The operations were not
    // cleared in between, so the black count stays at the four lines from before.
    Move_ChModify(hwnd, kSf1X, 100); // above the output table
    EXPECT_EQ(frames(face), 4u);
    EXPECT_EQ(frames(RGB(0, 0, 0)), 4u);
}

TEST_F(ModifyWindow, StopAsksBeforeUnsavedStateIsLeft) {
    // A result of 1 lets the program leave the modifier, 0 keeps it there. The question comes only
    // with unsaved state and SafeMode both set; then Cancel gives 0 and No gives 1.
    struct Case {
        uint16_t unsaved, safe;
        int answer;
        uint16_t result;
        size_t boxes;
    } cases[] = {{0, 1, 0, 1, 0}, {1, 0, 0, 1, 0}, {1, 1, IDCANCEL, 0, 1}, {1, 1, IDNO, 1, 1}};
    for (const Case& c : cases) {
        const size_t boxes0 = headless::message_boxes().size();
        files.CstNotSaved = c.unsaved;
        settings.SafeMode = c.safe;
        // An answer is queued only where a box is expected. One left over would be taken by a
        // later case.
        if (c.answer) headless::answer_message_boxes({c.answer});
        EXPECT_EQ(Stop_ChModify(hwnd), c.result);
        ASSERT_EQ(headless::message_boxes().size(), boxes0 + c.boxes);
        if (c.boxes) {
            EXPECT_EQ(headless::message_boxes()[boxes0].text, "Current output state is still not saved.\nSave now?");
            EXPECT_EQ(headless::message_boxes()[boxes0].caption, "OXA KIV 1");
            EXPECT_EQ(headless::message_boxes()[boxes0].flags, MB_YESNOCANCEL | MB_ICONQUESTION);
        }
    }
}

TEST_F(ModifyWindow, TablesShowInputAndOutput) {
    uint8_t in[CH_BLOCK] = {0x01};
    in[22] = 0x80; // time of day unreliable
    gdi::HDC hDC = gdi::get_dc(hwnd);
    headless::clear_draw_ops(hwnd);
    Decode_ChModify(hDC, in, in, 0);
    gdi::release_dc(hwnd, hDC);
    const COLORREF shadow = gdi::get_sys_color(COLOR_BTNSHADOW);
    size_t grey = 0, origin = 0;
    for (const DrawOp& op : headless::draw_ops(hwnd)) {
        if (op.kind != DrawOp::Text) continue;
        // Counts the zero time only where it is drawn in the shadow colour, the mark of an
        // unreliable value.
        if (op.text == "00h00m00s00") grey += op.color == shadow;
        if (op.text == "KIV1") origin++;
    }
    EXPECT_EQ(grey, 2u);   // both input subframes
    EXPECT_EQ(origin, 0u); // the output is consumer: no origin row
    const std::vector<std::string> t = headless::texts(hwnd);
    // The input is professional and the output consumer, so both format names and rows of both
    // kinds have to appear in one drawing.
    for (const char* s : {"Input Channel Status Data", "Output Channel Status Data", "Professional", "Consumer",
                          "Time of day", "Clock accuracy", "Level II, 1000 ppm", "Not indicated"})
        EXPECT_NE(std::find(t.begin(), t.end(), s), t.end()) << s;
}

TEST_F(ModifyWindow, TablesAreRedrawnOnAChangeAndOnEvery14thRecord) {
    // Each drawing of the tables writes this title once, so the number of titles is the number of
    // drawings since the last clear.
    auto draws = [&] {
        const std::vector<std::string> t = headless::texts(hwnd);
        return std::count(t.begin(), t.end(), "Input Channel Status Data");
    };
    uint8_t cd[CH_BLOCK] = {0, 0x01};
    const std::vector<uint8_t> same = chrecords::modifier_record(cd, cd, 0);
    headless::clear_draw_ops(hwnd);
    std::vector<long> after;
    for (int i = 0; i < 15; ++i) {
        ChModify_Feed(hwnd, same.data(), int(same.size()));
        after.push_back(draws());
    }
    // The first record is new; then nothing changes until the 14th record.
    EXPECT_EQ(after[0], 1);
    // The 13th record still adds nothing; the 14th draws although it is the same as the others,
    // and the 15th is quiet again.
    EXPECT_EQ(after[12], 1);
    EXPECT_EQ(after[13], 2);
    EXPECT_EQ(after[14], 2);
    // Only one record has passed since the drawing at the 14th, so the third drawing can come only
    // from the changed byte.
    cd[1] = 0x09;
    const std::vector<uint8_t> changed = chrecords::modifier_record(cd, cd, 0);
    ChModify_Feed(hwnd, changed.data(), int(changed.size()));
    EXPECT_EQ(draws(), 3);
    EXPECT_EQ(InState.sf[0].sel[5], 22); // "CD not comp. with IEC-908"

    // The demo ticks the same way with their own copies: the first tick draws.
    headless::clear_draw_ops(hwnd);
    // Fourteen ticks give two drawings: the first because the demo's data is new and the 14th
    // because of the count.
    for (int i = 0; i < 14; ++i) Demo_ChModify(hwnd);
    EXPECT_EQ(draws(), 2);
}

} // namespace
