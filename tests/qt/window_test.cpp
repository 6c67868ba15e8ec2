// Top-level windows: creation, the queued WM_PAINT, menus, input, scroll bars, controls, timers,
// closing, geometry and the message loop.
#include "platform/qt/qt_internal.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "qt_test_util.h"

#include <QAction>
#include <QBackingStore>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <optional>
#include <thread>

namespace {

using qttest::Msg;

// Holds the messages TestProc receives, in arrival order. SetUp empties it, and many tests empty
// it again after a drain() so that the messages of creation do not enter their counts.
std::vector<Msg> g_msgs;
// A test's own answer to a message: a value is returned to the sender as it is, nullopt hands the
// message on to def_window_proc. The lambdas capture locals of the test by reference, so the
// handler must be cleared before those are used again after the test body.
std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> g_handler;

// Records before it asks the handler, so a message sent from inside a handler stands after the one
// that caused it, and messages the handler swallows are counted too.
LRESULT TestProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    g_msgs.push_back({h, m, w, l});
    if (g_handler)
        if (auto r = g_handler(h, m, w, l)) return *r;
    return user::def_window_proc(h, m, w, l);
}

// The same colour is registered as the class background, so a pixel of this value means erased and
// not drawn on.
constexpr COLORREF kFace = RGB(192, 192, 192);
// One above WM_USER (0x0400), in the range left to a program's own messages, so it meets no system
// message in the counts.
constexpr UINT WM_USER_TEST = 0x0401;

// Runs several rounds because handling one event can post the next: an invalidation leads to a
// queued paint, and that to a repaint of the widget. It does not wait for time to pass, so what
// depends on a timer or the window manager is awaited with qWaitFor instead.
void drain() {
    for (int i = 0; i < 8; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // Objects given to deleteLater() are not freed by processEvents() outside a running loop, so
    // their events are asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int count(UINT message) {
    int n = 0;
    for (const Msg& m : g_msgs) n += m.message == message;
    return n;
}

// Returns copies, so the result stays valid while g_msgs grows. The order is kept: front is the
// oldest, back() the latest. The result may be empty, which is why tests assert a count before
// they index it.
std::vector<Msg> of(UINT message) {
    std::vector<Msg> out;
    for (const Msg& m : g_msgs)
        if (m.message == message) out.push_back(m);
    return out;
}

// What the client area was asked to paint, collected from its paint events.
struct PaintRegions : QObject {
    // The union of the regions seen since the last reset, in client coordinates. A test assigns an
    // empty QRegion to start a new measurement.
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
        // Takes region() and not rect(): the bounding rectangle of two far places would also cover
        // what lies between them, which is what the tests need to tell apart.
        if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
        // False lets the event go on to the widget, so watching does not suppress the painting.
        return false;
    }
};

class Window : public testing::Test {
protected:
    HWND h = 0;
    void SetUp() override {
        // Static, because a class name can be registered once in the process while SetUp runs
        // before each test; a second attempt is refused, as the first test checks.
        static bool registered = user::register_class(
            {"QtTestClass", CS_HREDRAW | CS_VREDRAW, TestProc, "TESTICON", kFace, "TestMenu"});
        ASSERT_TRUE(registered);
        g_msgs.clear();
        g_handler = nullptr;
    }
    // The handler goes first: destroying the window sends more messages, and the locals it
    // captured are already gone. A test may have destroyed the window itself, hence the
    // is_window() check. The last drain() keeps leftover events out of the next test.
    void TearDown() override {
        g_handler = nullptr;
        if (h && user::is_window(h)) user::destroy_window(h);
        drain();
    }
    // Without WS_VISIBLE in the style the window is created but stays hidden. TearDown destroys
    // just the window of the latest call, as h is overwritten.
    HWND make(uint32_t style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
        h = user::create_window("QtTestClass", "Test", style, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, 0);
        return h;
    }
    qtp::Wnd* wnd() { return qtp::find(h); }
    // A fill in a context of its own, released at once.
    void fill(RECT r, COLORREF color) {
        gdi::HDC dc = gdi::get_dc(h);
        gdi::HBRUSH brush = gdi::create_solid_brush(color);
        gdi::fill_rect(dc, &r, brush);
        // The brush was passed to fill_rect and never selected into the context, so it can be
        // deleted before the context is released.
        gdi::delete_object(brush);
        gdi::release_dc(h, dc);
    }
    QWidget* client() { return wnd()->client; }
    // The cast is unchecked, so this is for the top-level window from make() and not for a child
    // control, whose widget is a button or a scroll bar.
    QMainWindow* frame() { return static_cast<QMainWindow*>(wnd()->widget.data()); }
    // Looks one level deep, in the menus of the menu bar. The text must match with its ampersand,
    // as "&Checked"; without a match the result is null.
    QAction* action(const char* text) {
        for (QAction* top : frame()->menuBar()->actions())
            if (top->menu())
                for (QAction* a : top->menu()->actions())
                    if (a->text() == QLatin1String(text)) return a;
        return nullptr;
    }
};

TEST_F(Window, CreatesThenPaintsOnceWhenShown) {
    ASSERT_NE(make(), 0);
    // The name is taken since SetUp, so the second registration fails although its other values
    // differ.
    EXPECT_FALSE(user::register_class({"QtTestClass", 0, TestProc, nullptr, 0, nullptr}));
    ASSERT_FALSE(g_msgs.empty());
    EXPECT_EQ(g_msgs.front().message, WM_CREATE);
    EXPECT_EQ(count(WM_PAINT), 0); // queued, not sent
    drain();
    // TestProc has no handler here, so the default procedure answered the paint and left nothing
    // invalid; otherwise further paints would follow in the same drain().
    EXPECT_EQ(count(WM_PAINT), 1);
    EXPECT_FALSE(wnd()->invalid);
    // WM_SIZE came first, with the client's size.
    ASSERT_GE(count(WM_SIZE), 1);
    RECT c = user::get_client_rect(h);
    // The width is in the low word and the height in the high word. The last WM_SIZE is taken
    // since more than one may come while the window is set up.
    LPARAM size = of(WM_SIZE).back().lParam;
    EXPECT_EQ(LOWORD(size), c.right);
    EXPECT_EQ(HIWORD(size), c.bottom);
    // The class background fills the client.
    EXPECT_EQ(wnd()->image.pixel(3, 3), qRgb(192, 192, 192));
    EXPECT_EQ(wnd()->image.size(), QSize(c.right, c.bottom));
    EXPECT_EQ(user::instance(), 1);
}

// Three things are shown: invalidations before a paint merge into one, one made during a paint
// leads to exactly one more, and that one waits until the running paint has returned.
TEST_F(Window, InvalidationsMakeOnePaintThatNeverNests) {
    ASSERT_NE(make(), 0);
    drain();
    g_msgs.clear();
    int depth = 0, deepest = 0;
    bool again = true;
    g_handler = [&](HWND hw, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT) return std::nullopt;
        // The depth goes up on entry and down on exit, so a paint delivered inside another would
        // make deepest 2.
        deepest = std::max(deepest, ++depth);
        if (again) {
            // A modal loop inside the paint (the About box at start-up) and a new invalidation.
            again = false;
            user::invalidate_rect(hw, nullptr, true);
            // The loop runs for 20 ms with an invalidation pending, which gives a queued paint the
            // chance to arrive while the first is still on the stack.
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        --depth;
        // No begin_paint() means the procedure never validates the window itself. The checks below
        // still find it valid and the count at 2, so ignoring a paint does not bring it back for
        // ever.
        return 0; // handled without begin_paint
    };
    RECT r{1, 1, 5, 5};
    user::invalidate_rect(h, &r, false);
    user::invalidate_rect(h, nullptr, false);
    user::invalidate_rect(h, &r, true);
    drain();
    EXPECT_EQ(count(WM_PAINT), 2); // the first, then the one invalidated while it ran
    EXPECT_EQ(deepest, 1);
    EXPECT_FALSE(wnd()->invalid);
    // A further round shows that the count has come to rest and was not merely read too early.
    drain();
    EXPECT_EQ(count(WM_PAINT), 2);
}

TEST_F(Window, PaintAndDirectDrawingLandInTheImage) {
    ASSERT_NE(make(), 0);
    std::vector<RECT> painted;
    bool draw = true;
    g_handler = [&](HWND hw, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT) return std::nullopt;
        gdi::PAINTSTRUCT ps;
        gdi::HDC dc = gdi::begin_paint(hw, &ps);
        EXPECT_NE(dc, nullptr);
        // False tells the program that begin_paint() has erased the background already, so nothing
        // is left for it to erase.
        EXPECT_FALSE(ps.fErase);
        painted.push_back(ps.rcPaint);
        if (draw) {
            gdi::HBRUSH red = gdi::create_solid_brush(RGB(255, 0, 0));
            RECT r{10, 10, 20, 20};
            gdi::fill_rect(dc, &r, red);
            gdi::delete_object(red);
        }
        gdi::end_paint(hw, &ps);
        return 0;
    };
    drain();
    ASSERT_EQ(painted.size(), 1u);
    // The first paint covers the whole client area, whatever was invalidated before the window was
    // shown.
    EXPECT_EQ(painted[0], user::get_client_rect(h));
    // A reference, so the later checks see new drawing without a new lookup. It must not be used
    // once the window is destroyed near the end of the test.
    const QImage& img = wnd()->image;
    EXPECT_EQ(img.pixel(15, 15), qRgb(255, 0, 0));
    // The fill of {10, 10, 20, 20} ends at pixel 19, so (20, 20) still has the background colour.
    EXPECT_EQ(img.pixel(20, 20), qRgb(192, 192, 192));

    // Drawing outside WM_PAINT, as the receive operations do.
    gdi::HDC dc = gdi::get_dc(h);
    ASSERT_NE(dc, nullptr);
    gdi::select_object(dc, gdi::get_stock_object(gdi::BLACK_BRUSH));
    gdi::rectangle(dc, 40, 40, 50, 50);
    gdi::set_bk_color(dc, RGB(0, 0, 255));
    gdi::text_out(dc, 60, 5, "Level", 5); // opaque by default: the box is filled
    gdi::release_dc(h, dc);
    EXPECT_EQ(img.pixel(45, 45), qRgb(0, 0, 0));
    // The pixel lies near the corner of the text's box, which starts at (60, 5), so it shows the
    // box's background and not a letter.
    EXPECT_EQ(img.pixel(61, 6), qRgb(0, 0, 255));
    // Direct drawing goes straight to the image and must not ask for a WM_PAINT, which could draw
    // over it.
    EXPECT_FALSE(wnd()->invalid);

    // An invalidation with erase clears its rectangle only.
    draw = false;
    RECT part{0, 0, 30, 30};
    user::invalidate_rect(h, &part, true);
    drain();
    ASSERT_EQ(painted.size(), 2u);
    EXPECT_EQ(painted[1], part);
    EXPECT_EQ(img.pixel(15, 15), qRgb(192, 192, 192));
    EXPECT_EQ(img.pixel(45, 45), qRgb(0, 0, 0));
    // A context whose window went away draws nothing and can still be released.
    gdi::HDC late = gdi::get_dc(h);
    user::destroy_window(h);
    RECT r{0, 0, 5, 5};
    gdi::fill_rect(late, &r, gdi::get_stock_object(gdi::BLACK_BRUSH));
    EXPECT_EQ(gdi::release_dc(h, late), 1);
}

// The pixels a released context changed reach the window, each changed place, and not what lay
// between them or what a fill left as it was.
TEST_F(Window, AReleasedContextPaintsWhatItChanged) {
    ASSERT_NE(make(), 0);
    drain();
    // Qt sends paint events to a widget once its window is exposed, so without this wait the
    // filter might see nothing, or the first showing of the window instead of the fills.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame(), 5000));
    PaintRegions regions;
    client()->installEventFilter(&regions);
    // Two places far apart in one context, then a fill of what the window already shows.
    gdi::HDC dc = gdi::get_dc(h);
    gdi::HBRUSH red = gdi::create_solid_brush(RGB(255, 0, 0));
    // As QRects these are (5, 5, 10, 10) and (200, 100, 10, 10), since right and bottom are
    // exclusive.
    RECT left{5, 5, 15, 15}, right{200, 100, 210, 110};
    gdi::fill_rect(dc, &left, red);
    gdi::fill_rect(dc, &right, red);
    gdi::delete_object(red);
    gdi::release_dc(h, dc);
    ASSERT_TRUE(QTest::qWaitFor([&] { return regions.painted.contains(QRect(200, 100, 10, 10)); }, 5000));
    EXPECT_TRUE(regions.painted.contains(QRect(5, 5, 10, 10)));
    // This rectangle touches neither square but lies inside the rectangle around both, so it is
    // hit if the changes are passed on as one bounding box.
    EXPECT_FALSE(regions.painted.intersects(QRect(50, 50, 100, 40)));
    regions.painted = QRegion();
    // Changes no pixel, so it must cause no repaint. The next fill does change something, and
    // waiting for that one gives this one time to show up if it were passed on.
    fill({0, 0, 300, 4}, kFace); // the background colour already
    fill({5, 5, 15, 10}, RGB(0, 0, 255));
    ASSERT_TRUE(QTest::qWaitFor([&] { return regions.painted.contains(QRect(5, 5, 10, 5)); }, 5000));
    // The strip starts at x 20 and ends above y 4, clear of the blue fill at y 5 to 9, so a hit
    // can only come from the fill that changed nothing.
    EXPECT_FALSE(regions.painted.intersects(QRect(20, 0, 280, 4)));
    EXPECT_EQ(wnd()->image.pixel(7, 7), qRgb(0, 0, 255));
    // The blue fill covers rows 5 to 9 of the square; row 12 keeps the red of the first context.
    EXPECT_EQ(wnd()->image.pixel(7, 12), qRgb(255, 0, 0));
    // What the window shows is its image.
    const QImage shown = client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.copy(0, 0, 220, 120), wnd()->image.copy(0, 0, 220, 120));
    client()->removeEventFilter(&regions);
}

// A context that draws over its own drawing and puts back what lay there (a meter's bar drawn
// again beneath its marker, the marker drawn again in its place) shows nothing; one that moves the
// marker shows both places, and the window's backing store then holds the image.
TEST_F(Window, AContextThatPutsBackWhatItDrewOverShowsNothing) {
    ASSERT_NE(make(), 0);
    drain();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame(), 5000));
    PaintRegions regions;
    client()->installEventFilter(&regions);
    // Draws the black bar, then the marker over it, in one context. The polygon is outlined with
    // the context's black default pen, so the red lies inside: with marker_y 60 the corners are at
    // 60 and 63 and rows 61 and 62 are red, which is where the checks look.
    auto bar_and_marker = [&](int16_t marker_y) {
        gdi::HDC dc = gdi::get_dc(h);
        gdi::HGDIOBJ old = gdi::select_object(dc, gdi::get_stock_object(gdi::BLACK_BRUSH));
        gdi::rectangle(dc, 20, 20, 50, 120);
        gdi::HBRUSH red = gdi::create_solid_brush(RGB(255, 0, 0));
        gdi::select_object(dc, red);
        const POINT marker[] = {{20, marker_y}, {50, marker_y}, {50, int16_t(marker_y + 3)}, {20, int16_t(marker_y + 3)}};
        gdi::polygon(dc, marker, 4);
        // The old brush goes back first, since an object must not be deleted while it is selected
        // into a context.
        gdi::select_object(dc, old);
        gdi::delete_object(red);
        gdi::release_dc(h, dc);
    };
    bar_and_marker(60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return regions.painted.contains(QRect(25, 62, 20, 1)); }, 5000));
    // Lets the rest of the first drawing reach the widget before the region is reset, so that
    // nothing late is taken for a repaint of the passes below.
    drain();
    regions.painted = QRegion();
    // Each pass turns the red rows black and then red again, so the pixels at release are those
    // from before it, and only the net change should count.
    for (int i = 0; i < 3; ++i) bar_and_marker(60);
    drain();
    EXPECT_TRUE(regions.painted.isEmpty()) << "shown again: " << regions.painted.boundingRect().y();
    bar_and_marker(80);
    ASSERT_TRUE(QTest::qWaitFor([&] { return regions.painted.contains(QRect(25, 82, 20, 1)); }, 5000));
    // Rows 61 and 62 held the old marker and are bar again; if only the new place were repainted,
    // two markers would be seen.
    EXPECT_TRUE(regions.painted.contains(QRect(25, 61, 20, 2))) << "the old place is not shown black";
    EXPECT_EQ(wnd()->image.pixel(30, 61), qRgb(0, 0, 0));
    EXPECT_EQ(wnd()->image.pixel(30, 81), qRgb(255, 0, 0));
    drain();
    // The backing store is a QImage where Qt draws in software; elsewhere the cast gives null and
    // the assertion stops the test before the comparison.
    const auto* store = dynamic_cast<const QImage*>(frame()->backingStore()->paintDevice());
    ASSERT_NE(store, nullptr);
    // The backing store covers the whole frame, menu bar included, so the client's part begins at
    // this offset.
    const QPoint at = client()->mapTo(frame(), QPoint(0, 0));
    EXPECT_EQ(store->copy(QRect(at, QSize(60, 130))).convertToFormat(QImage::Format_RGB32),
              wnd()->image.copy(0, 0, 60, 130));
    client()->removeEventFilter(&regions);
}

// The client image is the client's part of the window's backing store (4 bytes a pixel, not 8)
// while nothing is drawn over it: the sign takes it out until it goes, a resize gives it the new
// store, a child widget keeps it out.
TEST_F(Window, TheImageLiesInTheBackingStoreWhileNothingIsOverIt) {
    ASSERT_NE(make(), 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame(), 5000));
    drain();
    // The address of the client's first pixel inside the store: whole rows above it plus 4 bytes
    // for each pixel to its left. With the client at (0, 20) and 2560 bytes a line that is 51200
    // bytes in. It is worked out anew on each call, as a resize can replace the store.
    auto store_pixels = [&]() -> const uchar* {
        const auto* store = dynamic_cast<const QImage*>(frame()->backingStore()->paintDevice());
        const QPoint at = client()->mapTo(frame(), QPoint(0, 0));
        return store ? store->constBits() + at.y() * store->bytesPerLine() + at.x() * 4 : nullptr;
    };
    // The image moves into the store while events are handled, not at the call that makes it
    // possible, so this drains and looks again for up to 5 seconds.
    auto settled_in_store = [&] {
        return QTest::qWaitFor([&] {
            drain();
            return wnd()->in_store;
        }, 5000);
    };
    ASSERT_TRUE(settled_in_store());
    // Compares addresses, not contents: equal pointers prove that there is one set of pixels and
    // not a second copy that happens to match.
    EXPECT_EQ(wnd()->image.constBits(), store_pixels());
    gdi::HDC dc = gdi::get_dc(h);
    gdi::HBRUSH red = gdi::create_solid_brush(RGB(255, 0, 0));
    RECT r{5, 5, 15, 15};
    gdi::fill_rect(dc, &r, red);
    gdi::delete_object(red);
    gdi::release_dc(h, dc);
    drain();
    EXPECT_EQ(wnd()->image.pixel(7, 7), qRgb(255, 0, 0));

    user::set_overlay_text(h, "No data from the unit");
    // Checked before any event is handled: the image must leave the store at once, or the sign
    // would be painted into the pixels the program draws on.
    EXPECT_FALSE(wnd()->in_store);
    drain();
    EXPECT_FALSE(wnd()->in_store);
    EXPECT_NE(wnd()->image.constBits(), store_pixels());
    EXPECT_EQ(wnd()->image.pixel(7, 7), qRgb(255, 0, 0)) << "the sign went into the image";
    user::set_overlay_text(h, "");
    ASSERT_TRUE(settled_in_store());
    // The red pixel has now made the way out of the store and back, so neither move loses what was
    // drawn.
    EXPECT_EQ(wnd()->image.pixel(7, 7), qRgb(255, 0, 0));

    frame()->resize(frame()->size() + QSize(40, 30));
    ASSERT_TRUE(settled_in_store());
    EXPECT_EQ(wnd()->image.size(), client()->size());
    // The pointer is compared with the store as it is after the resize; an image still pointing at
    // the old one would fail here.
    EXPECT_EQ(wnd()->image.constBits(), store_pixels());

    // A child widget is painted into the same backing store over the client, so sharing would put
    // its pixels into the image.
    auto* child = new QWidget(client());
    child->show();
    drain();
    EXPECT_FALSE(wnd()->in_store);
    EXPECT_NE(wnd()->image.constBits(), store_pixels());
    delete child;
}

TEST_F(Window, HiddenWindowPaintsWhenShown) {
    ASSERT_NE(make(WS_OVERLAPPEDWINDOW), 0);
    drain();
    EXPECT_EQ(count(WM_PAINT), 0);
    user::show_window(h, SW_SHOWNORMAL);
    // Showing and updating may each ask for a paint, yet the count below must be one for both
    // together.
    user::update_window(h);
    drain();
    EXPECT_EQ(count(WM_PAINT), 1);
}

TEST_F(Window, ResizeSendsSizeThenRepaintsAll) {
    ASSERT_NE(make(), 0);
    drain();
    g_msgs.clear();
    // Takes a position and an outer size, so the window spans {40, 50, 540, 450} with its frame,
    // and the client area is smaller.
    user::move_window(h, 40, 50, 500, 400, true);
    drain();
    ASSERT_EQ(count(WM_SIZE), 1);
    ASSERT_EQ(count(WM_PAINT), 1);
    // Since both counts are 1, the loop leaves the one position of each message. The size must
    // come first so that the procedure paints with the new dimensions.
    size_t size_at = 0, paint_at = 0;
    for (size_t i = 0; i < g_msgs.size(); ++i) {
        if (g_msgs[i].message == WM_SIZE) size_at = i;
        if (g_msgs[i].message == WM_PAINT) paint_at = i;
    }
    EXPECT_LT(size_at, paint_at);
    RECT c = user::get_client_rect(h);
    EXPECT_EQ(LOWORD(g_msgs[size_at].lParam), c.right);
    // The width of the left and right borders together, which depends on the platform and may be
    // 0; the expected client width is 500 less this.
    int border = frame()->frameGeometry().width() - frame()->geometry().width();
    EXPECT_EQ(c.right, 500 - border);
    EXPECT_LT(c.bottom, 400 - border); // the menu bar is part of the frame
    EXPECT_EQ(user::get_window_rect(h), (RECT{40, 50, 540, 450}));
    RECT desk = user::get_desktop_rect();
    EXPECT_GT(desk.right - desk.left, 0);
    EXPECT_GT(desk.bottom - desk.top, 0);
}

TEST_F(Window, MessagesPostedFromAnotherThreadArriveInOrderAndQuitCarriesItsCode) {
    ASSERT_NE(make(), 0);
    std::vector<WPARAM> seen;
    g_handler = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_USER_TEST) return std::nullopt;
        seen.push_back(w);
        // Quitting is asked for while the last of the 100 messages is handled, so a loop that
        // ended early or mixed up the order would leave seen short or wrong.
        if (w == 99) user::post_quit_message(7);
        return 0;
    };
    // A copy for the thread, so that it does not reach into the fixture.
    HWND target = h;
    // The thread only posts. The vector has no lock and relies on the messages being handled by
    // the thread that runs the loop. Messages posted before the loop starts must wait for it and
    // not be lost.
    std::thread poster([target] {
        for (int i = 0; i < 100; ++i) user::post_message(target, WM_USER_TEST, WPARAM(i), 0);
    });
    int code = user::run_message_loop();
    // Joined before the checks that can leave the test, because destroying a thread that is still
    // joinable ends the process.
    poster.join();
    EXPECT_EQ(code, 7);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], WPARAM(i));
    // A message sent is handled at once.
    EXPECT_EQ(user::send_message(h, WM_USER_TEST, 5, 0), 0);
    EXPECT_EQ(seen.back(), 5);
}

TEST_F(Window, MenuFromTheResourceWithStatesAndCommands) {
    ASSERT_NE(make(), 0);
    auto open = user::menu_item_state(h, 100), checked = user::menu_item_state(h, 101), exit = user::menu_item_state(h, 102);
    EXPECT_TRUE(open.found && open.grayed && !open.checked);
    EXPECT_TRUE(checked.found && !checked.grayed && checked.checked);
    EXPECT_TRUE(exit.found && !exit.grayed && !exit.checked);
    EXPECT_FALSE(user::menu_item_state(h, 999).found);
    // Counts the top-level menus only; the three commands looked up above lie inside them.
    ASSERT_EQ(frame()->menuBar()->actions().size(), 2);
    EXPECT_EQ(frame()->menuBar()->actions()[0]->text(), QStringLiteral("&File"));

    QAction* a = action("&Checked");
    ASSERT_NE(a, nullptr);
    drain();
    g_msgs.clear();
    // Triggering a checkable QAction flips its mark in Qt. The checks below find it still set, so
    // the flip must be undone before the program sees the command.
    a->trigger();
    EXPECT_EQ(count(WM_COMMAND), 0); // queued
    drain();
    ASSERT_EQ(count(WM_COMMAND), 1);
    EXPECT_EQ(of(WM_COMMAND)[0].wParam, 101);
    // Zero marks a command from a menu; a control puts its window handle there, as the child
    // control test shows.
    EXPECT_EQ(of(WM_COMMAND)[0].lParam, 0);
    EXPECT_TRUE(user::menu_item_state(h, 101).checked); // only the program changes check marks
    EXPECT_TRUE(a->isChecked());

    // The changes go both ways, one mark removed and one set, one item enabled and one grayed, so
    // a call that always sets or always clears would be noticed.
    user::check_menu_item(h, 101, MF_UNCHECKED);
    user::check_menu_item(h, 102, MF_CHECKED);
    user::enable_menu_item(h, 100, MF_ENABLED);
    user::enable_menu_item(h, 102, MF_GRAYED);
    EXPECT_FALSE(user::menu_item_state(h, 101).checked);
    EXPECT_TRUE(user::menu_item_state(h, 102).checked);
    EXPECT_FALSE(user::menu_item_state(h, 100).grayed);
    EXPECT_TRUE(user::menu_item_state(h, 102).grayed);
    EXPECT_FALSE(a->isChecked());
}

TEST_F(Window, KeysAndMouseInClientCoordinates) {
    ASSERT_NE(make(), 0);
    drain();
    g_msgs.clear();
    QTest::keyClick(client(), Qt::Key_F1);
    // The last argument marks the press as an automatic repeat, which must turn up as
    // KEY_PREVIOUSLY_DOWN. It is sent directly because keyClick() makes first presses.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(client(), &repeat);
    QTest::keyClick(client(), Qt::Key_Return);
    QTest::keyClick(client(), Qt::Key_Escape);
    QTest::keyClick(client(), Qt::Key_Home);
    auto keys = of(WM_KEYDOWN);
    // Four clicks and one lone press give five; the releases are not counted among the key-down
    // messages.
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0].wParam, VK_F1);
    EXPECT_FALSE(keys[0].lParam & KEY_PREVIOUSLY_DOWN);
    EXPECT_EQ(keys[1].wParam, VK_NEXT);
    EXPECT_TRUE(keys[1].lParam & KEY_PREVIOUSLY_DOWN);
    EXPECT_EQ(keys[2].wParam, VK_RETURN);
    EXPECT_EQ(keys[3].wParam, VK_ESCAPE);
    EXPECT_EQ(keys[4].wParam, VK_HOME);

    QTest::mouseClick(client(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    // Built by hand and sent straight to the client, so the result does not depend on where the
    // real pointer is.
    QMouseEvent move(QEvent::MouseMove, QPointF(12, 17), client()->mapToGlobal(QPointF(12, 17)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(client(), &move);
    ASSERT_EQ(count(WM_LBUTTONDOWN), 1);
    // The x lies in the low word and the y in the high word, so (30, 40) is 0x0028001E.
    EXPECT_EQ(of(WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(30, 40));
    // The platform may add moves of its own, so the number is not fixed and the latest one is
    // compared.
    ASSERT_GE(count(WM_MOUSEMOVE), 1);
    EXPECT_EQ(of(WM_MOUSEMOVE).back().lParam, MAKELPARAM(12, 17));
}

TEST_F(Window, OwnScrollBarsReportAndMoveWhereTheProcedurePutsThem) {
    ASSERT_NE(make(), 0);
    drain();
    int width = user::get_client_rect(h).right;
    g_msgs.clear();
    user::show_scroll_bar(h, SB_VERT, true);
    // The message is there without a drain(), so a program that shows a bar can use the new client
    // size on the next line.
    EXPECT_EQ(count(WM_SIZE), 1); // at once
    EXPECT_LT(user::get_client_rect(h).right, width);
    QScrollBar* bar = wnd()->bars[SB_VERT];
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    user::set_scroll_pos(h, SB_VERT, 30, true);
    EXPECT_EQ(bar->value(), 30);

    // The place the procedure puts the bar on the next scroll message; -1 means that it leaves the
    // bar alone.
    int next = -1;
    g_handler = [&](HWND hw, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_VSCROLL && next >= 0) user::set_scroll_pos(hw, SB_VERT, next, true);
        return std::nullopt;
    };
    next = 40;
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(count(WM_VSCROLL), 1);
    EXPECT_EQ(of(WM_VSCROLL)[0].wParam, SB_LINEDOWN);
    // The message carries the position before the step, 30. The procedure then sets 40, and the
    // bar must end there and not where Qt's own step would have put it.
    EXPECT_EQ(of(WM_VSCROLL)[0].lParam, MAKELPARAM(30, 0));
    EXPECT_EQ(bar->value(), 40);
    EXPECT_EQ(user::get_scroll_pos(h, SB_VERT), 40);

    next = -1; // the procedure ignores it: the bar stays
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(of(WM_VSCROLL).back().wParam, SB_PAGEDOWN);
    EXPECT_EQ(bar->value(), 40);

    // Dragging: the thumb follows, the release reports the position.
    bar->setSliderDown(true);
    bar->setSliderPosition(70);
    EXPECT_EQ(of(WM_VSCROLL).back().wParam, SB_THUMBTRACK);
    EXPECT_EQ(LOWORD(of(WM_VSCROLL).back().lParam), 70);
    // Set before the release, since the final message is sent from within setSliderDown(false) and
    // the procedure must be ready to accept 70.
    next = 70;
    bar->setSliderDown(false);
    EXPECT_EQ(of(WM_VSCROLL).back().wParam, SB_THUMBPOSITION);
    EXPECT_EQ(LOWORD(of(WM_VSCROLL).back().lParam), 70);
    EXPECT_EQ(bar->value(), 70);

    user::set_scroll_range(h, SB_VERT, 0, 50, true);
    // The position was 70 and the new maximum is 50, so it is pulled back into the range.
    EXPECT_EQ(user::get_scroll_pos(h, SB_VERT), 50);
    user::show_scroll_bar(h, SB_BOTH, false);
    EXPECT_EQ(user::get_client_rect(h).right, width);
}

TEST_F(Window, ChildControlsReportToTheWindow) {
    ASSERT_NE(make(), 0);
    drain();
    g_msgs.clear();
    // The rectangle gives corners, so {10, 10, 80, 30} is a button of 70 by 20. Both controls have
    // the identifier 0 and can only be told apart by the handle in lParam.
    HWND button = user::create_control(h, ControlKind::PushButton, "Start", 0, {10, 10, 80, 30});
    HWND bar = user::create_control(h, ControlKind::HorzScrollBar, "", 0, {10, 40, 210, 56});
    ASSERT_NE(button, 0);
    ASSERT_NE(bar, 0);
    auto* b = qobject_cast<QPushButton*>(qtp::find(button)->widget.data());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->geometry(), QRect(10, 10, 70, 20));
    b->click();
    ASSERT_EQ(count(WM_COMMAND), 1);
    EXPECT_EQ(of(WM_COMMAND)[0].wParam, 0);
    // The handle is in the low word; the 0 in the high word is the notification for a click.
    EXPECT_EQ(of(WM_COMMAND)[0].lParam, MAKELPARAM(button, 0));
    // The result tells whether the control was disabled before the call; false means it was
    // enabled until now.
    EXPECT_TRUE(user::enable_window(button, false) == false);
    EXPECT_FALSE(user::is_window_enabled(button));

    // SB_CTL addresses the control itself, whereas SB_VERT in the test before names a bar that
    // belongs to the window.
    user::set_scroll_range(bar, SB_CTL, 0, 5999, false);
    user::set_scroll_pos(bar, SB_CTL, 1000, false);
    auto* sb = qobject_cast<QScrollBar*>(qtp::find(bar)->widget.data());
    ASSERT_NE(sb, nullptr);
    EXPECT_EQ(sb->value(), 1000);
    sb->triggerAction(QAbstractSlider::SliderSingleStepSub);
    ASSERT_EQ(count(WM_HSCROLL), 1);
    EXPECT_EQ(of(WM_HSCROLL)[0].wParam, SB_LINELEFT);
    EXPECT_EQ(of(WM_HSCROLL)[0].lParam, MAKELPARAM(1000, bar));
    // No handler moves the bar, so it returns to 1000: a control follows the same rule as the
    // window's own bars.
    EXPECT_EQ(sb->value(), 1000);

    // Here the last numbers are a width and a height, unlike the corners given to
    // create_control().
    user::move_window(button, 100, 5, 60, 25, true);
    EXPECT_EQ(b->geometry(), QRect(100, 5, 60, 25));
    EXPECT_TRUE(user::destroy_window(button));
    EXPECT_FALSE(user::is_window(button));
    user::destroy_window(h);
    EXPECT_FALSE(user::is_window(bar)); // children go with their window
}

TEST_F(Window, Timers) {
    ASSERT_NE(make(), 0);
    // With no window and identifier 0 the caller gets a new identifier each time, and the two must
    // differ for a program to tell its timers apart.
    uint16_t a = user::set_timer(0, 0, 100), b = user::set_timer(0, 0, 100);
    EXPECT_NE(a, 0);
    EXPECT_NE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(user::set_timer(h, 7, 20), 7);
    // The limit of 5 seconds is for a slow machine; with a period of 20 ms two ticks normally take
    // about 40 ms.
    EXPECT_TRUE(QTest::qWaitFor([] { return count(WM_TIMER) >= 2; }, 5000));
    // The two timers without a window may fire in the same time, but must send nothing to this
    // window.
    for (const Msg& m : of(WM_TIMER)) EXPECT_EQ(m.wParam, 7);
    EXPECT_EQ(qtp::timer_interval(h, 7), 20);
    EXPECT_EQ(user::set_timer(h, 7, 1000), 7); // the same timer, a new period
    EXPECT_EQ(qtp::timer_interval(h, 7), 1000);
    EXPECT_TRUE(user::kill_timer(h, 7));
    // The interval reads -1 once the timer is gone, and a second kill_timer() has nothing to
    // remove and says so.
    EXPECT_EQ(qtp::timer_interval(h, 7), -1);
    EXPECT_FALSE(user::kill_timer(h, 7));
}

TEST_F(Window, ClosingAsksTheProcedure) {
    ASSERT_NE(make(), 0);
    drain();
    bool keep = true;
    g_handler = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Answering WM_CLOSE with 0 keeps it from the default procedure, which is what destroys
        // the window, so the window stays open and visible.
        if (m == WM_CLOSE && keep) return 0;
        return std::nullopt;
    };
    frame()->close();
    EXPECT_EQ(count(WM_CLOSE), 1);
    EXPECT_TRUE(user::is_window(h));
    EXPECT_TRUE(frame()->isVisible());
    keep = false;
    frame()->close();
    EXPECT_EQ(count(WM_CLOSE), 2);
    // One WM_DESTROY after two closes: the refused one sent none.
    EXPECT_EQ(count(WM_DESTROY), 1);
    EXPECT_FALSE(user::is_window(h));
}

TEST_F(Window, ShowStatesTitleAndCursor) {
    ASSERT_NE(make(), 0);
    user::set_window_text(h, "OXA KIV 1 - No Operation");
    // Room for 9 characters and the terminator, and "OXA KIV 1" has exactly 9, so the text is cut
    // at the edge and must still end with a zero.
    char buf[10];
    EXPECT_EQ(user::get_window_text(h, buf, sizeof buf), 9u);
    EXPECT_STREQ(buf, "OXA KIV 1");
    EXPECT_EQ(frame()->windowTitle(), QStringLiteral("OXA KIV 1 - No Operation"));

    user::show_window(h, SW_SHOWMAXIMIZED);
    // The window manager may change the state later than the call returns, so it is awaited.
    EXPECT_TRUE(QTest::qWaitFor([&] { return user::is_zoomed(h); }, 2000));
    user::show_window(h, SW_RESTORE);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !user::is_zoomed(h); }, 2000));
    user::show_window(h, SW_HIDE);
    EXPECT_FALSE(frame()->isVisible());

    HCURSOR wait = user::load_cursor(IDC_WAIT), arrow = user::load_cursor(IDC_ARROW);
    EXPECT_NE(wait, 0);
    EXPECT_NE(arrow, 0);
    EXPECT_EQ(user::set_cursor(wait), arrow);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Qt stacks override cursors. Setting the wait cursor twice must not stack two, or the single
    // change back to the arrow below would leave one showing.
    EXPECT_EQ(user::set_cursor(wait), wait);
    EXPECT_EQ(user::set_cursor(arrow), wait);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Window, ActivationAsksAboutTheScreenSaver) {
    ASSERT_NE(make(), 0);
    g_handler = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_SYSCOMMAND && w == SC_SCREENSAVE) return 0; // passed on: the saver may start
        return std::nullopt;
    };
    frame()->activateWindow();
    // Some platforms never give a test window the focus; the test is then skipped and not failed.
    if (!QTest::qWaitFor([&] { return frame()->isActiveWindow(); }, 2000)) GTEST_SKIP() << "no activation here";
    EXPECT_TRUE(QTest::qWaitFor([] {
        for (const Msg& m : g_msgs)
            if (m.message == WM_SYSCOMMAND && m.wParam == SC_SCREENSAVE) return true;
        return false;
    }, 2000));
    // The procedure answered the question with 0, so the screen saver must be left free to start.
    EXPECT_FALSE(qtp::screensaver_inhibited());
}

TEST_F(Window, OwnedWindowsStayAboveTheRaisedWindow) {
    ASSERT_NE(make(), 0);
    // These windows live on the stack although they have parents. They are destroyed when the test
    // body ends, before TearDown destroys the frame, which would otherwise delete them as its
    // children.
    QDialog dialog(frame());
    dialog.show();
    QDialog box(&dialog); // a message box over the dialog
    box.show();
    QWidget stranger; // another program's window: not ours to lift
    stranger.show();
    QWidget popup(frame(), Qt::Popup); // an open menu of the window
    popup.resize(40, 40);
    popup.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup.isVisible() && box.isVisible(); }, 2000));

    std::vector<QWidget*> owned = qtp::owned_windows(frame());
    // The box belongs to the dialog and not to the frame directly, so owners are followed down,
    // each before what it owns; the window without a parent is left out.
    EXPECT_EQ(owned, (std::vector<QWidget*>{&dialog, &box, &popup}));
    user::bring_to_top(h); // raises the window, then these in that order
    popup.hide();
    box.hide();
    dialog.hide();
    // The three are still children of the frame or the dialog, so the list must also leave out
    // hidden windows.
    EXPECT_TRUE(qtp::owned_windows(frame()).empty());
}

} // namespace

namespace {

// The sign over the client area is drawn over the image, never into it: the window shows it
// dimmed with the sign, drawing under it still lands in the image, and once the sign goes the
// window shows the image again, pixel for pixel.
TEST_F(Window, TheOverlaySignLeavesTheImageAsItIs) {
    ASSERT_NE(make(), 0);
    drain();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame(), 5000));
    fill({5, 5, 60, 40}, RGB(0, 200, 0));
    drain();
    // Painting the client anew gives what the user would see, with the sign if there is one,
    // whereas wnd()->image holds only what the program drew.
    auto shown = [&] { return client()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // A deep copy: the image can lie in the backing store, so a snapshot must not share memory
    // with later painting.
    const QImage image_before = wnd()->image.copy();
    const QImage before = shown();
    ASSERT_EQ(before.copy(0, 0, 100, 60), image_before.copy(0, 0, 100, 60));

    user::set_overlay_text(h, "No data from the unit\nNothing received\nLast good record 1 s ago");
    drain();
    const QImage with_sign = shown();
    EXPECT_EQ(wnd()->image, image_before) << "the sign went into the image";
    EXPECT_NE(with_sign.pixel(10, 10), before.pixel(10, 10)) << "the readings are not dimmed";
    // Drawing under the sign lands in the image; the window keeps the sign over it.
    fill({70, 5, 90, 40}, RGB(255, 0, 0));
    drain();
    EXPECT_EQ(wnd()->image.pixel(80, 10), qRgb(255, 0, 0));
    // The fill is under the sign, so the window shows it dimmed and not as pure red.
    EXPECT_NE(shown().pixel(80, 10), qRgb(255, 0, 0));

    user::set_overlay_text(h, "");
    drain();
    const QImage after = shown();
    // Compared with the image as it is now, red fill included: what was drawn under the sign must
    // appear once the sign is gone.
    EXPECT_EQ(after.copy(0, 0, after.width(), after.height()),
              wnd()->image.copy(0, 0, after.width(), after.height()));
    EXPECT_EQ(after.pixel(10, 10), before.pixel(10, 10));
}

} // namespace

namespace {

// What the client area is asked to paint.
class PaintSpy : public QObject {
public:
    QRegion painted;
    // Counts the events themselves, to prove that none came at all when the same marks are set
    // twice.
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(e)->region();
            ++paints;
        }
        return false;
    }
};

// The marks are drawn over the image, never into it, and under the sign: the window shows the
// bands tinted and the note in its box, repaints only where marks were or are, and once they go
// shows the image again, pixel for pixel.
TEST_F(Window, TheOverlayMarksLeaveTheImageAsItIs) {
    ASSERT_NE(make(), 0);
    drain();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame(), 5000));
    gdi::HDC dc = gdi::get_dc(h);
    gdi::HBRUSH brush = gdi::create_solid_brush(RGB(0, 200, 0));
    // The green ground lies under both bands and the note's box, so that each of them has a colour
    // to change.
    const RECT green{5, 5, 200, 120};
    gdi::fill_rect(dc, &green, brush);
    gdi::delete_object(brush);
    gdi::release_dc(h, dc);
    drain();
    auto shown = [&] { return client()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const QImage image = wnd()->image.copy();

    user::OverlayMarks marks;
    // The first band is 3 pixels wide, x 20 to 22, to check that a narrow one is still visible;
    // the second is 30 wide.
    marks.bands = {{20, 10, 23, 100}, {60, 10, 90, 100}};
    marks.note_box = {120, 10, 190, 40};
    marks.note = "No data\n0:00:12";
    PaintSpy spy;
    client()->installEventFilter(&spy);
    user::set_overlay_marks(h, marks);
    drain();
    QRegion marked;
    // Turns corners into position and size, {20, 10, 23, 100} becoming QRect(20, 10, 3, 90), so
    // the expected region can be subtracted from what was painted.
    for (const RECT& b : marks.bands) marked += QRect(b.left, b.top, b.right - b.left, b.bottom - b.top);
    marked += QRect(120, 10, 70, 30);
    EXPECT_FALSE(spy.painted.isEmpty());
    EXPECT_TRUE(spy.painted.subtracted(marked).isEmpty()) << "more than the marks was repainted";
    EXPECT_EQ(wnd()->image, image) << "the marks went into the image";
    QImage with = shown();
    EXPECT_NE(with.pixel(21, 50), image.pixel(21, 50)) << "a 3-pixel band is not shown";
    EXPECT_NE(with.pixel(75, 50), image.pixel(75, 50));
    EXPECT_EQ(with.pixel(40, 50), image.pixel(40, 50)) << "beside the bands the image shows as it is";
    EXPECT_NE(with.pixel(122, 12), image.pixel(122, 12)) << "the note's box is not shown";

    // The same marks again paint nothing; new ones repaint the old and the new places only.
    spy.paints = 0;
    user::set_overlay_marks(h, marks);
    drain();
    EXPECT_EQ(spy.paints, 0);
    // The note stays and one band replaces two, so the places of both old bands and of the new one
    // need repainting.
    user::OverlayMarks moved = marks;
    moved.bands = {{30, 10, 40, 100}};
    spy.painted = QRegion();
    user::set_overlay_marks(h, moved);
    drain();
    EXPECT_TRUE(spy.painted.contains(QRect(30, 10, 10, 90)));
    EXPECT_TRUE(spy.painted.contains(QRect(60, 10, 30, 90)));
    // The point lies below the note's box and off the bands, so it is hit only if the repaint is
    // too wide.
    EXPECT_FALSE(spy.painted.contains(QPoint(150, 110)));
    // Removed before the next grab, because shown() sends the client paint events too.
    client()->removeEventFilter(&spy);
    with = shown();
    EXPECT_EQ(with.pixel(75, 50), image.pixel(75, 50)) << "the old band stayed";

    // The sign goes over the marks: where its box lies, a band under it does not show.
    const QPoint middle = QRect(QPoint(0, 0), client()->size()).center();
    // The marks are cleared so that the colour measured next comes from the sign alone and can
    // serve as the reference.
    user::set_overlay_marks(h, user::OverlayMarks{});
    user::set_overlay_text(h, "No data from the unit");
    drain();
    const QRgb sign_alone = shown().pixel(middle);
    user::OverlayMarks under_sign;
    // A band of 20 pixels around the middle over the full height, so it surely passes under the
    // measured point. The casts are needed because RECT has 16-bit fields and braces do not narrow
    // an int.
    under_sign.bands = {{int16_t(middle.x() - 10), 0, int16_t(middle.x() + 10), int16_t(client()->height())}};
    user::set_overlay_marks(h, under_sign);
    drain();
    EXPECT_EQ(shown().pixel(middle), sign_alone);
    user::set_overlay_marks(h, user::OverlayMarks{});
    user::set_overlay_text(h, "");
    drain();
    const QImage after = shown();
    // The whole client area is compared, so a trace of the sign or a mark anywhere would be found.
    EXPECT_EQ(after, wnd()->image.copy(0, 0, after.width(), after.height()));
}

} // namespace
