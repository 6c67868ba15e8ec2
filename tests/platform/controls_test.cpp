// Dialog fields read as integers, sorted lists and prefix selection, driven through a dialog.
#include "tests/platform/fixture.h"
#include "tests/platform/test_resources.h"

namespace {

using namespace test_res;

// Runs the "Fields" dialog with body as its script; the procedure only ends on OK/Cancel.
int fields_proc(HWND h, UINT m, WPARAM w, LPARAM) {
    if (m == WM_COMMAND && (w == IDOK || w == IDCANCEL)) {
        user::end_dialog(h, w);
        return 1;
    }
    // Accepts WM_INITDIALOG and reports everything else as not handled.
    return m == WM_INITDIALOG;
}
void with_fields(headless::DialogScript body) {
    // The script has to be queued before dialog_box, which returns only once the dialog has ended.
    // The press of OK after body is what ends it, so a body that cancels the dialog itself fails
    // the IDOK check below.
    headless::script_dialog("Fields", [body](HWND h) {
        body(h);
        headless::press(h, IDOK);
    });
    ASSERT_EQ(user::dialog_box(0, "Fields", fields_proc), IDOK);
}

// Resets the headless platform on both sides of a test, so a script left unused by one test cannot
// be played by the next.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override { headless::reset(); }
    void TearDown() override { headless::reset(); }
};

TEST_F(ControlsTest, IntegerFieldsReadLikeTheDialogManager) {
    // Blanks around the number are skipped, but a sign must stand directly before the digits, so
    // "- 3" fails. The range is 16 bits: -32768 to 32767 signed, 0 to 65535 unsigned. An unsigned
    // read takes "+5" but not "-7". Failure gives 0, so only the flag tells it from a real zero.
    struct Case {
        const char* text;
        bool is_signed;
        int want;
        bool ok;
    } cases[] = {
        {"12", true, 12, true},         {"  -7", true, -7, true},    {"-7", false, 0, false},
        {"+5", true, 5, true},          {"+5", false, 5, true},      {"007", false, 7, true},
        {"12 ", true, 12, true},        {"", true, 0, false},        {"   ", true, 0, false},
        {"-", true, 0, false},          {"abc", true, 0, false},     {"12a", true, 0, false},
        {"1 2", true, 0, false},        {"1.5", true, 0, false},     {"- 3", true, 0, false},
        {"32767", true, 32767, true},   {"32768", true, 0, false},   {"-32768", true, -32768, true},
        {"-32769", true, 0, false},     {"65535", false, 65535, true}, {"65536", false, 0, false},
        {"99999999999", true, 0, false},
    };
    // Capturing the table by reference works because the dialog runs and ends inside this call.
    with_fields([&](HWND h) {
        for (const Case& c : cases) {
            headless::type(h, ID_EDIT, c.text);
            // Starts as the opposite of the expected flag, so a call that leaves it untouched
            // fails in either direction.
            bool ok = !c.ok;
            EXPECT_EQ(user::get_dlg_item_int(h, ID_EDIT, &ok, c.is_signed), c.want) << '"' << c.text << '"';
            EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
        }
        user::set_dlg_item_int(h, ID_EDIT, -140, true);
        bool ok = false;
        EXPECT_EQ(user::get_dlg_item_int(h, ID_EDIT, &ok, true), -140);
        EXPECT_TRUE(ok);
        // The flag is still true from the read above, so this also shows that a missing control
        // clears it.
        EXPECT_EQ(user::get_dlg_item_int(h, 9999, &ok, true), 0); // no such control
        EXPECT_FALSE(ok);
    });
}

TEST_F(ControlsTest, SortedListKeepsOrderAndPrefixSelectsFirstMatch) {
    with_fields([](HWND h) {
        // The returned value is the index where the entry was inserted. Order ignores case and
        // compares character by character, not by number: "COM10" goes after "com1" and before
        // "COM2", at index 1.
        EXPECT_EQ(user::list_add_string(h, ID_SORTED, "COM3"), 0);
        EXPECT_EQ(user::list_add_string(h, ID_SORTED, "com1"), 0);
        EXPECT_EQ(user::list_add_string(h, ID_SORTED, "COM2"), 1);
        EXPECT_EQ(user::list_add_string(h, ID_SORTED, "COM10"), 1);
        EXPECT_EQ(headless::list_entries(h, ID_SORTED), (std::vector<std::string>{"com1", "COM10", "COM2", "COM3"}));
        EXPECT_EQ(user::list_get_cur_sel(h, ID_SORTED), -1);

        // The rows build on each other, because a failed search returns -1 and keeps the earlier
        // selection: "x" leaves 2 from the row before it. "COM1" finds "com1" at 0 although
        // "COM10" also starts with it, and an empty prefix matches the first entry.
        struct Case {
            const char* prefix;
            int want;   // returned index
            int sel;    // selection afterwards
        } cases[] = {
            {"com2", 2, 2}, {"x", -1, 2}, {"COM10", 1, 1}, {"COM1", 0, 0}, {"Com3", 3, 3}, {"", 0, 0},
            {"com20", -1, 0},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(user::list_select_string(h, ID_SORTED, c.prefix), c.want) << c.prefix;
            EXPECT_EQ(user::list_get_cur_sel(h, ID_SORTED), c.sel) << c.prefix;
        }
        // An insertion before the selection keeps the selected entry selected.
        user::list_select_string(h, ID_SORTED, "COM3");
        // "COM0" sorts in at index 0 and pushes "COM3" from 3 to 4, so the selected index has to
        // move with it.
        user::list_add_string(h, ID_SORTED, "COM0");
        char text[8];
        user::list_get_text(h, ID_SORTED, user::list_get_cur_sel(h, ID_SORTED), text, sizeof text);
        EXPECT_STREQ(text, "COM3");
    });
}

TEST_F(ControlsTest, DropDownListShowsTheSelectedEntry) {
    with_fields([](HWND h) {
        EXPECT_EQ(user::list_add_string(h, ID_DROPDOWN, "9600"), 0);
        EXPECT_EQ(user::list_add_string(h, ID_DROPDOWN, "19200"), 1); // unsorted: appended
        // Filled beforehand to show that reading a list without a selection writes an empty string
        // instead of leaving the buffer alone.
        char text[16] = "junk";
        EXPECT_EQ(user::get_dlg_item_text(h, ID_DROPDOWN, text, sizeof text), 0u);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(user::list_set_cur_sel(h, ID_DROPDOWN, 1), 1);
        user::get_dlg_item_text(h, ID_DROPDOWN, text, sizeof text);
        EXPECT_STREQ(text, "19200");
        // An index past the end removes the selection, unlike a failed prefix search, which keeps
        // it.
        EXPECT_EQ(user::list_set_cur_sel(h, ID_DROPDOWN, 5), -1);
        EXPECT_EQ(user::list_get_cur_sel(h, ID_DROPDOWN), -1);
        EXPECT_EQ(user::list_count(h, ID_DROPDOWN), 2);
        user::list_reset(h, ID_DROPDOWN);
        EXPECT_EQ(user::list_count(h, ID_DROPDOWN), 0);
        EXPECT_EQ(user::list_add_string(h, ID_EDIT, "x"), -1); // not a list
        // A short buffer gets a terminated prefix.
        user::set_dlg_item_text(h, ID_EDIT, "abcdef");
        char small[4];
        // The size includes the terminator, so 4 bytes take three characters, and the returned
        // length counts only those.
        EXPECT_EQ(user::get_dlg_item_text(h, ID_EDIT, small, sizeof small), 3u);
        EXPECT_STREQ(small, "abc");
    });
}

} // namespace
