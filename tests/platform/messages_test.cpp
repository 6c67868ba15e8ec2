// The message loop: idle hook, posts from another thread, quit, synthesised paints.
#include "tests/platform/fixture.h"

#include <atomic>
#include <thread>

namespace {

// The first message number that Windows leaves to applications, so it cannot be mistaken for a
// system message.
constexpr UINT WM_TEST = 0x0400;

class MessagesTest : public fixture::WindowTest {};

TEST_F(MessagesTest, LoopTakesAPostFromAnotherThreadAndRunsTheIdleHook) {
    // Atomic because the posting thread reads it while the loop's thread counts. The vector needs
    // no such care, since the procedure that fills it runs on the loop's thread.
    std::atomic<int> idle{0};
    std::vector<LPARAM> got;
    fixture::proc() = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_TEST) {
            got.push_back(l);
            // The test's wParam becomes the exit code, so the 7 posted below is what the loop
            // returns.
            user::post_quit_message(int(w));
            return 0;
        }
        return user::def_window_proc(h, m, w, l);
    };
    headless::set_idle_hook([&] { ++idle; });
    // The thread holds its post back until the idle hook has run once, so the message reaches a
    // loop that has already found nothing to do.
    std::thread poster([&] {
        while (idle.load() == 0) std::this_thread::yield();
        EXPECT_TRUE(user::post_message(hwnd, WM_TEST, 7, 1234));
    });
    EXPECT_EQ(user::run_message_loop(), 7);
    // Joined before the locals go away, because the thread refers to them.
    poster.join();
    EXPECT_EQ(got, (std::vector<LPARAM>{1234}));
    EXPECT_GE(idle.load(), 1);
    EXPECT_FALSE(headless::quit_posted()); // the loop took it
}

TEST_F(MessagesTest, IdleHookClosingTheWindowEndsTheLoop) {
    int destroyed = 0;
    fixture::proc() = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_DESTROY) {
            ++destroyed;
            user::post_quit_message(3);
            return 0;
        }
        return user::def_window_proc(h, m, w, l);
    };
    user::show_window(hwnd, SW_SHOWNORMAL);
    // The hook sends WM_CLOSE, the default handling destroys the window, and WM_DESTROY posts the
    // quit with code 3. The loop has to notice that quit although no message was posted to the
    // window.
    headless::set_idle_hook([&] {
        // The check keeps a further run of the hook from sending to a window that is already gone.
        if (user::is_window(hwnd)) user::send_message(hwnd, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(user::run_message_loop(), 3);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(user::is_window(hwnd));
    EXPECT_FALSE(user::post_message(hwnd, WM_TEST, 0, 0)); // gone
}

TEST_F(MessagesTest, PaintIsSynthesisedOnceEvenWithoutBeginPaint) {
    int paints = 0;
    // It answers 0 to everything and never calls begin_paint. Delivering the paint must therefore
    // clear the invalid state by itself, or the same paint would come again without end.
    fixture::proc() = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == WM_PAINT) ++paints; // never validates
        return 0;
    };
    EXPECT_EQ(headless::pump(), 0); // hidden: no paint
    user::show_window(hwnd, SW_SHOWNORMAL);
    EXPECT_TRUE(headless::invalid(hwnd));
    // pump returns the number of messages it delivered, here the one paint.
    EXPECT_EQ(headless::pump(), 1);
    EXPECT_EQ(paints, 1);
    EXPECT_FALSE(headless::invalid(hwnd));
    EXPECT_EQ(headless::pump(), 0);
    // update_window calls the procedure directly, so the count rises without a pump and nothing is
    // left for the pump that follows.
    user::invalidate_rect(hwnd, nullptr, false);
    user::update_window(hwnd); // paints at once
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(headless::pump(), 0);
}

TEST_F(MessagesTest, PostedMessagesComeBeforePaintAndQuitStaysForTheLoop) {
    std::vector<UINT> seen;
    fixture::proc() = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_PAINT || m == WM_TEST) seen.push_back(m);
        return user::def_window_proc(h, m, w, l);
    };
    // The window is shown first, so a paint is already due when the message is posted. The message
    // still goes ahead of it.
    user::show_window(hwnd, SW_SHOWNORMAL);
    user::post_message(hwnd, WM_TEST, 0, 0);
    user::post_quit_message(5);
    // The two are the posted message and the paint. The quit is not counted and stays pending with
    // its code until run_message_loop takes it.
    EXPECT_EQ(headless::pump(), 2);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_TEST, WM_PAINT}));
    int code = 0;
    EXPECT_TRUE(headless::quit_posted(&code));
    EXPECT_EQ(code, 5);
    EXPECT_EQ(user::run_message_loop(), 5);
}

TEST_F(MessagesTest, BeginPaintErasesToTheClassBackground) {
    fixture::proc() = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m != WM_PAINT) return user::def_window_proc(h, m, w, l);
        gdi::PAINTSTRUCT ps;
        gdi::HDC dc = gdi::begin_paint(h, &ps);
        gdi::text_out(dc, 0, 0, "hi", 2);
        gdi::end_paint(h, &ps);
        return 0;
    };
    user::show_window(hwnd, SW_SHOWNORMAL);
    headless::pump();
    const auto& ops = headless::draw_ops(hwnd);
    // At least two, because text in opaque mode can add a fill of its own between the erase and
    // the text. Only the erase has a fixed place, at index 0.
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, headless::DrawOp::FillRect);
    EXPECT_EQ(ops[0].rect, user::get_client_rect(hwnd));
    // This grey is the background the fixture gave the window class.
    EXPECT_EQ(ops[0].color, RGB(192, 192, 192));
    EXPECT_EQ(headless::texts(hwnd), (std::vector<std::string>{"hi"}));
}

TEST_F(MessagesTest, PumpUntilGivesUpAtItsTimeout) {
    EXPECT_FALSE(headless::pump_until([] { return false; }, 30));
    // Written by the procedure and read by the predicate; the posting thread only posts.
    std::atomic<bool> done{false};
    fixture::proc() = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_TEST) done = true;
        return user::def_window_proc(h, m, w, l);
    };
    std::thread poster([&] { user::post_message(hwnd, WM_TEST, 0, 0); });
    // The limit is an upper bound and not a delay: pumping ends as soon as the predicate holds. It
    // is generous so that a slow thread start does not fail the test.
    EXPECT_TRUE(headless::pump_until([&] { return done.load(); }, 5000));
    poster.join();
}

} // namespace
