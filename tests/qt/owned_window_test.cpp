// A modeless window owned by a main window: beside it, above it, and destroyed with it; and the
// clipboard.
#include "platform/clipboard.h"
#include "platform/qt/qt_internal.h"
#include "platform/user.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Handles in the order their WM_DESTROY arrived, from every window that uses OwnedProc.
std::vector<HWND> g_destroyed;

LRESULT OwnedProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_DESTROY) g_destroyed.push_back(h);
    return user::def_window_proc(h, m, w, l);
}

TEST(OwnedWindow, GoesWithItsOwner) {
    ASSERT_TRUE(user::register_class({"OwnedTest", 0, OwnedProc, nullptr, RGB(192, 192, 192), nullptr}));
    HWND owner = user::create_window("OwnedTest", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0);
    HWND owned = user::create_window("OwnedTest", "owned", WS_OVERLAPPEDWINDOW, 40, 40, 200, 100, owner);
    // Has no owner, so it must outlive the destruction below; it shows that only the owned window
    // goes along.
    HWND alone = user::create_window("OwnedTest", "alone", WS_OVERLAPPEDWINDOW, 80, 80, 200, 100, 0);
    ASSERT_NE(owned, 0);
    user::show_window(owner, SW_SHOWNORMAL);
    user::show_window(owned, SW_SHOWNORMAL);
    EXPECT_TRUE(user::is_window_enabled(owner)); // modeless: the owner goes on working
    g_destroyed.clear();
    user::destroy_window(owner);
    EXPECT_FALSE(user::is_window(owned));
    EXPECT_TRUE(user::is_window(alone));
    // Stops the test on a wrong count, since the indexing below would read past the end. The owner
    // must get its WM_DESTROY before the window it owns.
    ASSERT_EQ(g_destroyed.size(), 2u);
    EXPECT_EQ(g_destroyed[0], owner);
    EXPECT_EQ(g_destroyed[1], owned);
    user::destroy_window(alone);
}

TEST(Clipboard, TakesTheProgramsText) {
    // The literal is split because a hex escape takes in all hex digits that follow, here the 5
    // and 0. The single byte B1 must arrive as U+00B1, which is C2 B1 in UTF-8.
    ASSERT_TRUE(clipboard::set_text("Level I, \xB1" "50 ppm"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Level I, \xC2\xB1" "50 ppm"));
}

} // namespace
