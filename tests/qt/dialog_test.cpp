// Dialogs from templates: the procedure gets WM_INITDIALOG, then commands and arrow clicks, and
// alone ends the dialog; the item functions work on every kind of control.
#include "platform/qt/qt_internal.h"
#include "platform/user.h"
#include "qt_test_util.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using qttest::Msg;
using qttest::when_modal;

// Runs modal dialogs built from templates and checks what their procedure hears and what the item
// functions do to the controls. TestDlgProc logs each message in g_msgs and then hands it to
// g_handler, which is ends_on_ok_cancel unless a test puts in its own lambda. user::dialog_box
// holds the test until the dialog has ended, so the user's actions must be queued with when_modal
// before that call, and the log is read after it. Both globals are shared by the tests, so the
// fixture sets them anew for each one.
std::vector<Msg> g_msgs;
std::function<int(HWND, UINT, WPARAM, LPARAM)> g_handler;

// Logs before it calls the handler, so a message is on record even when the handler ends the
// dialog on it. With no handler set the answer is 0, not handled.
int TestDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    g_msgs.push_back({h, m, w, l});
    return g_handler ? g_handler(h, m, w, l) : 0;
}

// The procedure of a plain dialog: OK and Cancel end it with their id.
int ends_on_ok_cancel(HWND h, UINT m, WPARAM w, LPARAM) {
    if (m == WM_COMMAND && (w == IDOK || w == IDCANCEL)) {
        // 11 and 22 differ from the ids IDOK and IDCANCEL, 1 and 2, so a test can tell that
        // dialog_box returns the value given to end_dialog and not the button's id.
        user::end_dialog(h, w == IDOK ? 11 : 22);
        return 1;
    }
    // 1 for WM_INITDIALOG and 0 for the rest, commands with other ids included.
    return m == WM_INITDIALOG;
}

// Compares the whole label and gives null when no button carries it. Most callers use the result
// at once, so the text must be one that the dialog's template has.
QPushButton* push_button(QDialog* d, const char* text) {
    for (auto* b : d->findChildren<QPushButton*>())
        if (b->text() == QLatin1String(text)) return b;
    return nullptr;
}

class Dialog : public testing::Test {
protected:
    void SetUp() override {
        g_msgs.clear();
        g_handler = ends_on_ok_cancel;
    }
    // The tests' lambdas capture their locals by reference, so the handler must not outlive the
    // test that set it.
    void TearDown() override { g_handler = nullptr; }
    // Copies one kind of message out of the log in order of arrival, so that a test can index it
    // whatever other messages came between.
    std::vector<Msg> of(UINT message) const {
        std::vector<Msg> out;
        for (const Msg& m : g_msgs)
            if (m.message == message) out.push_back(m);
        return out;
    }
};

TEST_F(Dialog, InitThenAPressedButtonEndsIt) {
    HWND seen = 0, ok = 0;
    g_handler = [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_INITDIALOG) {
            seen = h;
            // The controls exist by the time of WM_INITDIALOG. The handle is kept here because it
            // can no longer be looked up once the dialog is gone.
            ok = user::get_dlg_item(h, IDOK);
        }
        return ends_on_ok_cancel(h, m, w, l);
    };
    when_modal<QDialog>([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Test Dialog"));
        push_button(d, "OK")->click();
    });
    EXPECT_EQ(user::dialog_box(0, "TestDlg", TestDlgProc), 11);
    ASSERT_GE(g_msgs.size(), 2u);
    EXPECT_EQ(g_msgs[0].message, WM_INITDIALOG);
    EXPECT_EQ(g_msgs[0].h, seen);
    auto commands = of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, IDOK);
    // A command carries the control's handle in the low word of lParam and the notification code
    // in the high word, which is 0 for a click.
    EXPECT_EQ(commands[0].lParam, MAKELPARAM(ok, 0));
    // Without this a failed lookup, which leaves ok at 0, could satisfy the comparison above.
    EXPECT_NE(ok, 0);
    EXPECT_FALSE(user::is_window(seen)); // gone with the dialog
    EXPECT_EQ(user::dialog_box(0, "NoSuchDialog", TestDlgProc), -1);
}

// No when_modal is queued: nobody would press a button if the dialog did appear, so the call can
// return 5 only because end_dialog during WM_INITDIALOG is enough.
TEST_F(Dialog, EndedDuringInitNeverShows) {
    g_handler = [](HWND h, UINT m, WPARAM, LPARAM) {
        if (m == WM_INITDIALOG) user::end_dialog(h, 5);
        return 1;
    };
    EXPECT_EQ(user::dialog_box(0, "Small", TestDlgProc), 5);
}

TEST_F(Dialog, ReturnEscapeAndCloseAreCommandsAndNeverCloseByThemselves) {
    // While this is false the handler swallows each command, so the dialog has to stay open. The
    // last close finds it true and ends the dialog with 33.
    bool end = false;
    g_handler = [&](HWND h, UINT m, WPARAM w, LPARAM) {
        if (m == WM_COMMAND && end) user::end_dialog(h, 33);
        (void)w;
        return 1;
    };
    when_modal<QDialog>([&](QDialog* d) {
        QLineEdit* edit = d->findChildren<QLineEdit*>().value(0);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return); // the default button
        QTest::keyClick(d, Qt::Key_Escape);
        d->close();
        EXPECT_TRUE(d->isVisible()); // the procedure did not end it
        QPushButton* cancel = push_button(d, "Cancel");
        cancel->setFocus();
        QTest::keyClick(cancel, Qt::Key_Return); // the focused button
        end = true;
        d->close();
    });
    EXPECT_EQ(user::dialog_box(0, "TestDlg", TestDlgProc), 33);
    auto c = of(WM_COMMAND);
    // One command for each action: Return in the edit field, Escape, close, Return on Cancel, and
    // the close that ends it. Only the first is IDOK.
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].wParam, IDOK);
    EXPECT_EQ(c[1].wParam, IDCANCEL);
    EXPECT_EQ(c[2].wParam, IDCANCEL);
    EXPECT_EQ(c[3].wParam, IDCANCEL);
    EXPECT_EQ(c[4].wParam, IDCANCEL);
}

TEST_F(Dialog, EscapeWithoutACancelButtonStillCancels) {
    when_modal<QDialog>([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    // The fixture's own handler is in place, so the result 22 shows that Escape arrived as
    // IDCANCEL.
    EXPECT_EQ(user::dialog_box(0, "Small", TestDlgProc), 22);
    EXPECT_EQ(of(WM_COMMAND).at(0).lParam, 0); // no Cancel control
}

TEST_F(Dialog, ArrowsSendOneMessagePerClick) {
    HWND arrows = 0;
    g_handler = [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_INITDIALOG) {
            arrows = user::get_dlg_item(h, 1008);
            // A position other than 0, so that the messages can be seen to carry it.
            user::set_scroll_pos(arrows, SB_CTL, 5, false);
        }
        return ends_on_ok_cancel(h, m, w, l);
    };
    when_modal<QDialog>([&](QDialog* d) {
        auto buttons = d->findChildren<QToolButton*>();
        ASSERT_EQ(buttons.size(), 2);
        // The order of the two children is not relied on; the arrow's direction tells which is
        // which.
        QToolButton* up = buttons[0]->arrowType() == Qt::UpArrow ? buttons[0] : buttons[1];
        QToolButton* down = up == buttons[0] ? buttons[1] : buttons[0];
        QTest::mouseClick(up, Qt::LeftButton);
        QTest::mouseClick(down, Qt::LeftButton);
        QTest::mouseClick(down, Qt::LeftButton);
        push_button(d, "OK")->click();
    });
    EXPECT_EQ(user::dialog_box(0, "TestDlg", TestDlgProc), 11);
    auto v = of(WM_VSCROLL);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].wParam, SB_LINEUP);
    EXPECT_EQ(v[1].wParam, SB_LINEDOWN);
    EXPECT_EQ(v[2].wParam, SB_LINEDOWN);
    // The low word is the position and the high word the control. It is 5 in all three messages: a
    // click does not move the position, that is left to the procedure.
    for (const Msg& m : v) EXPECT_EQ(m.lParam, MAKELPARAM(5, arrows));
}

TEST_F(Dialog, ItemFunctions) {
    g_handler = [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m != WM_INITDIALOG) return ends_on_ok_cancel(h, m, w, l);
        char buf[64];
        bool ok = false;
        // Texts and integers.
        user::set_dlg_item_text(h, 1000, "-20");
        EXPECT_EQ(user::get_dlg_item_int(h, 1000, &ok, true), -20);
        EXPECT_TRUE(ok);
        // Read as unsigned, the text "-20" is no number, and ok turns from true to false.
        user::get_dlg_item_int(h, 1000, &ok, false);
        EXPECT_FALSE(ok);
        // 40000 does not fit a signed 16-bit value; written as unsigned it must not come out
        // negative.
        user::set_dlg_item_int(h, 1000, 40000, false);
        EXPECT_EQ(user::get_dlg_item_text(h, 1000, buf, sizeof buf), 5u);
        EXPECT_STREQ(buf, "40000");
        user::set_dlg_item_text(h, 1000, "12x");
        // Digits followed by other characters are refused as a whole: the result is 0, not 12.
        EXPECT_EQ(user::get_dlg_item_int(h, 1000, &ok, true), 0);
        EXPECT_FALSE(ok);
        EXPECT_EQ(user::get_dlg_item_text(h, 1011, buf, sizeof buf), 5u);
        EXPECT_STREQ(buf, "fixed");
        user::set_dlg_item_text(h, 1009, "line 1\r\nline 2");
        // 6 + 2 + 6 characters: the line end counts as CR and LF.
        EXPECT_EQ(user::get_dlg_item_text(h, 1009, buf, sizeof buf), 14u);
        EXPECT_STREQ(buf, "line 1\r\nline 2");
        // The size includes the terminator, so 3 leaves room for two characters of "12x".
        EXPECT_EQ(user::get_dlg_item_text(h, 1000, buf, 3), 2u); // truncated, terminated
        EXPECT_STREQ(buf, "12");

        // Sorted lists: list box and drop-down list.
        for (uint16_t id : {uint16_t(1001), uint16_t(1002)}) {
            for (const char* s : {"COM3", "com1", "COM4", "Com2"}) user::list_add_string(h, id, s);
            EXPECT_EQ(user::list_count(h, id), 4);
            EXPECT_EQ(user::list_get_cur_sel(h, id), -1); // nothing selected at first
            // The order ignores case; by character codes "COM3" and "COM4" would come before
            // "Com2" and "com1".
            const char* want[] = {"com1", "Com2", "COM3", "COM4"};
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(user::list_get_text(h, id, i, buf, sizeof buf), 4u);
                EXPECT_STREQ(buf, want[i]);
            }
            // The search ignores case too: "com3" finds "COM3" at index 2.
            EXPECT_EQ(user::list_select_string(h, id, "com3"), 2);
            EXPECT_EQ(user::list_get_cur_sel(h, id), 2);
            EXPECT_EQ(user::list_select_string(h, id, "LPT"), -1);
            EXPECT_EQ(user::list_get_cur_sel(h, id), 2); // unchanged
            // "COM0" sorts to the front and gets index 0, which pushes the selected "COM3" from 2
            // to 3.
            EXPECT_EQ(user::list_add_string(h, id, "COM0"), 0);
            EXPECT_EQ(user::list_get_cur_sel(h, id), 3); // the selection moves with its entry
            EXPECT_EQ(user::list_set_cur_sel(h, id, -1), -1);
            EXPECT_EQ(user::list_get_cur_sel(h, id), -1);
            EXPECT_EQ(user::list_set_cur_sel(h, id, 1), 1);
            // Five entries are in the list now, so index 9 is past its end and yields no text.
            EXPECT_EQ(user::list_get_text(h, id, 9, buf, sizeof buf), 0u);
            user::list_reset(h, id);
            EXPECT_EQ(user::list_count(h, id), 0);
        }

        // Buttons.
        user::check_radio_button(h, 1003, 1005, 1004);
        EXPECT_FALSE(user::is_dlg_button_checked(h, 1003));
        EXPECT_TRUE(user::is_dlg_button_checked(h, 1004));
        user::check_radio_button(h, 1003, 1005, 1005);
        EXPECT_FALSE(user::is_dlg_button_checked(h, 1004));
        EXPECT_TRUE(user::is_dlg_button_checked(h, 1005));
        user::check_dlg_button(h, 1006, true);
        EXPECT_TRUE(user::is_dlg_button_checked(h, 1006));
        user::enable_dlg_item(h, 1000, false);
        EXPECT_FALSE(user::is_window_enabled(user::get_dlg_item(h, 1000)));
        EXPECT_FALSE(user::is_window_enabled(user::get_dlg_item(h, 1010))); // disabled in the template
        EXPECT_EQ(user::get_dlg_ctrl_id(user::get_dlg_item(h, 1007)), 1007);
        return 1;
    };
    when_modal<QDialog>([](QDialog* d) {
        // The procedure's own check boxes and radio buttons only report a click; auto ones toggle.
        auto click = [&](const char* text) {
            for (auto* b : d->findChildren<QAbstractButton*>())
                if (b->text() == QLatin1String(text)) {
                    // Returns the state after the click, which tells a button that toggles itself
                    // from one that leaves this to the procedure.
                    b->click();
                    return b->isChecked();
                }
            ADD_FAILURE() << text;
            return false;
        };
        // Control 1006 was checked during WM_INITDIALOG. It is still checked after the click
        // because the handler does nothing with the command.
        EXPECT_TRUE(click("Checked by code"));
        EXPECT_TRUE(click("Toggles"));
        EXPECT_FALSE(click("Toggles"));
        // This is 1003, left unchecked by the handler, which had checked 1005; the click itself
        // checks it.
        EXPECT_TRUE(click("Alpha"));
        // The mnemonic label leads to the edit field.
        for (auto* l : d->findChildren<QLabel*>()) {
            if (l->text() == QLatin1String("&Name:")) {
                EXPECT_NE(qobject_cast<QLineEdit*>(l->buddy()), nullptr);
            }
        }
        push_button(d, "OK")->click();
    });
    EXPECT_EQ(user::dialog_box(0, "TestDlg", TestDlgProc), 11);
    auto c = of(WM_COMMAND);
    // 1006 once, 1007 twice, 1003 and then OK: each click is reported once, whether or not it
    // changes the button.
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].wParam, 1006);
    EXPECT_EQ(c[1].wParam, 1007);
    EXPECT_EQ(c[3].wParam, 1003);
}

// A limited edit field refuses what goes beyond its limit, typed or pasted; a line end of a
// multi-line field counts as its CR LF.
TEST_F(Dialog, LimitedFieldsTakeNoMoreThanTheirLimit) {
    std::string line, lines;
    g_handler = [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_INITDIALOG) {
            user::limit_dlg_item_text(h, 1000, 5);
            user::limit_dlg_item_text(h, 1009, 10);
            return 1;
        }
        // The texts are read while OK is handled, since the controls are gone when dialog_box
        // returns.
        if (m == WM_COMMAND && w == IDOK) {
            char buf[64];
            user::get_dlg_item_text(h, 1000, buf, sizeof buf);
            line = buf;
            user::get_dlg_item_text(h, 1009, buf, sizeof buf);
            lines = buf;
        }
        return ends_on_ok_cancel(h, m, w, l);
    };
    when_modal<QDialog>([](QDialog* d) {
        auto* e = d->findChild<QLineEdit*>();
        auto* m = d->findChild<QPlainTextEdit*>();
        ASSERT_TRUE(e && m);
        QTest::keyClicks(e, QStringLiteral("abcdefgh"));
        m->insertPlainText(QStringLiteral("abcd\nefghij")); // as a paste: 12 characters with the CR LF
        // The paste has already filled the field to 10, so this key must add nothing.
        QTest::keyClicks(m, QStringLiteral("z"));
        push_button(d, "OK")->click();
    });
    EXPECT_EQ(user::dialog_box(0, "TestDlg", TestDlgProc), 11);
    EXPECT_EQ(line, "abcde");
    // 4 + 2 + 4 = 10 characters: the paste is cut at the limit, not refused as a whole.
    EXPECT_EQ(lines, "abcd\r\nefgh");
}

TEST_F(Dialog, IsAWindowPlacedInDialogUnits) {
    RECT client{}, after{};
    QRect edit;
    g_handler = [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m != WM_INITDIALOG) return ends_on_ok_cancel(h, m, w, l);
        client = user::get_client_rect(h);
        RECT r = user::get_window_rect(h);
        // Passes the present width and height, so only the position may change.
        user::move_window(h, 100, 50, int16_t(r.right - r.left), int16_t(r.bottom - r.top), true);
        after = user::get_window_rect(h);
        // The geometry is relative to the parent widget, so the move just made does not affect it.
        edit = qtp::find(user::get_dlg_item(h, 1000))->widget->geometry();
        return 1;
    };
    when_modal<QDialog>([](QDialog* d) { push_button(d, "OK")->click(); });
    EXPECT_EQ(user::dialog_box(0, "TestDlg", TestDlgProc), 11);
    EXPECT_EQ(client, (RECT{0, 0, 350, 195})); // 200 x 120 units of 7/4 x 13/8 pixels
    EXPECT_EQ(after.left, 100);
    EXPECT_EQ(after.top, 50);
    EXPECT_EQ(after.right - after.left, 350);
    // 88, 7 and 20 are no whole multiples of 7/4 or 13/8, so the expected place includes the
    // rounding to pixels.
    EXPECT_EQ(edit, QRect(88, 7, 105, 20));
}

TEST_F(Dialog, ListBoxTellsTheUsersSelectionsAndTheParameterReachesTheProcedure) {
    LPARAM param = 0;
    bool hidden_at_init = false;
    g_handler = [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_INITDIALOG) {
            param = l;
            for (const char* s : {"b", "a", "c"}) user::list_add_string(h, 1001, s);
            user::list_set_cur_sel(h, 1001, 1); // the procedure's own change tells nothing
            // The dialog itself is not on screen yet, so isVisible would be false for any control;
            // isVisibleTo asks whether it would show along with the dialog.
            hidden_at_init = !qtp::find(user::get_dlg_item(h, 1002))->widget->isVisibleTo(
                qtp::find(h)->widget);
            user::show_window(user::get_dlg_item(h, 1002), SW_SHOW);
            user::set_focus(user::get_dlg_item(h, 1001));
            // 0 tells the dialog that the procedure has set the focus itself, so the focus must
            // stay on the list.
            return 0;
        }
        return ends_on_ok_cancel(h, m, w, l);
    };
    when_modal<QDialog>([](QDialog* d) {
        auto lists = d->findChildren<QListWidget*>();
        ASSERT_EQ(lists.size(), 2);
        // The list with the three entries is 1001, whatever order the children come in.
        QListWidget* items = lists[0]->count() == 3 ? lists[0] : lists[1];
        QListWidget* other = items == lists[0] ? lists[1] : lists[0];
        EXPECT_TRUE(other->isVisible());
        EXPECT_EQ(d->focusWidget(), items);
        // Sorted, the entries are a, b, c. Index 1 was selected by code, so a click on index 2 is
        // a real change.
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualItemRect(items->item(2)).center());
        push_button(d, "OK")->click();
    });
    EXPECT_EQ(user::dialog_box_param(0, "Lists", TestDlgProc, 40), 11);
    EXPECT_EQ(param, 40);
    EXPECT_TRUE(hidden_at_init);
    const std::vector<Msg> commands = of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 2u); // the click on "c", then OK
    EXPECT_EQ(commands[0].wParam, 1001u);
    EXPECT_EQ(HIWORD(uint32_t(commands[0].lParam)), user::LBN_SELCHANGE);
    EXPECT_EQ(commands[1].wParam, WPARAM(IDOK));
}

} // namespace
