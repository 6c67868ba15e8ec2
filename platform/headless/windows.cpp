// Headless window manager: classes, windows, geometry, menus, timers, cursors, scroll bars and
// child controls.
#include "platform/headless/state.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace headless {
namespace {

constexpr WPARAM SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2;

// Flattens the menu resource into its command items; other entries are left out because items are
// looked up by command alone. No name or an unknown menu gives an empty list.
std::vector<MenuItem> load_menu(const std::string& name) {
    std::vector<MenuItem> items;
    if (name.empty()) return items;
    const res::MenuResource* m = res::find_menu(name.c_str());
    if (!m) return items;
    for (size_t i = 0; i < m->count; ++i) {
        const res::MenuEntry& e = m->entries[i];
        if (e.kind != res::MenuKind::Item) continue;
        // A grayed item is stored as disabled too, so headless::command() needs to test only the
        // disabled flag.
        items.push_back({e.command, (e.state & MF_CHECKED) != 0, (e.state & MF_GRAYED) != 0,
                         (e.state & (MF_GRAYED | MF_DISABLED)) != 0});
    }
    return items;
}

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }
// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
int16_t c16(int v) { return int16_t(std::clamp(v, -32768, 32767)); }

res::ControlKind to_res_kind(ControlKind k) {
    switch (k) {
    case ControlKind::PushButton: return res::ControlKind::PushButton;
    case ControlKind::DefPushButton: return res::ControlKind::DefPushButton;
    case ControlKind::HorzScrollBar: return res::ControlKind::HScrollBar;
    case ControlKind::VertScrollBar: return res::ControlKind::VScrollBar;
    case ControlKind::Static: break;
    }
    return res::ControlKind::LText;
}

// Finds the scroll bar a call means, or nullptr when the window is gone, when SB_CTL is used on a
// window that is no control, or for another bar code. SB_BOTH has no single bar; show_scroll_bar
// splits it beforehand.
ScrollBar* bar_of(HWND h, int bar) {
    Window* w = find(h);
    if (!w) return nullptr;
    if (bar == SB_CTL) return w->control ? &w->bars[0] : nullptr;
    if (bar == SB_HORZ) return &w->bars[0];
    if (bar == SB_VERT) return &w->bars[1];
    return nullptr;
}

void invalidate_all(Window& w, bool erase) {
    w.is_invalid = true;
    // An earlier request to erase is kept until the window is painted, even if later invalidations
    // do not ask for it.
    w.erase = w.erase || erase;
    w.invalid_rect = client_rect(w);
}

} // namespace

State& state() {
    static State* s = new State; // alive for threads still posting at exit
    return *s;
}

// The pointer is good only while the window lives. Any deliver() may run a procedure that destroys
// the window, so look the handle up again afterwards.
Window* find(HWND h) {
    if (h == 0) return nullptr;
    auto it = state().windows.find(h);
    return it == state().windows.end() ? nullptr : it->second.get();
}

// Adds up the offsets through the chain of parents. A framed window at (100, 50) has its client
// area at (108, 80); a child at (10, 20) in it then starts at (118, 100). Children have no frame
// of their own.
POINT client_origin(const Window& w) {
    int x = w.rect.left, y = w.rect.top;
    if (w.child) {
        if (const Window* p = find(w.parent)) {
            POINT o = client_origin(*p);
            x += o.x;
            y += o.y;
        }
        return {c16(x), c16(y)};
    }
    if (w.framed) {
        x += w.dialog ? kDlgFrameSide : kFrameSide;
        y += w.dialog ? kDlgFrameTop : kFrameTop;
    }
    return {c16(x), c16(y)};
}

RECT client_rect(const Window& w) {
    int cx = width(w.rect), cy = height(w.rect);
    if (w.framed && !w.child) {
        // A framed 640 x 480 window keeps 640 - 16 = 624 by 480 - 38 = 442. Sizes smaller than the
        // frame end at 0, not below.
        cx -= 2 * (w.dialog ? kDlgFrameSide : kFrameSide);
        cy -= w.dialog ? kDlgFrameTop + kDlgFrameBottom : kFrameTop + kFrameBottom;
    }
    return {0, 0, c16(std::max(cx, 0)), c16(std::max(cy, 0))};
}

std::string shown_text(const Window& w) {
    // A drop-down list without a selection (cur_sel -1) shows nothing. Otherwise cur_sel must
    // index entries, as no range check is made here.
    if (w.control && w.kind == res::ControlKind::DropDownList)
        return w.cur_sel >= 0 ? w.entries[size_t(w.cur_sel)] : std::string();
    return w.text;
}

// Climbs to the top-level window: a hidden or minimized ancestor hides its children, and so does a
// parent that no longer exists.
bool visible(const Window& w) {
    if (!w.shown || w.minimized) return false;
    if (!w.child) return true;
    const Window* p = find(w.parent);
    return p && visible(*p);
}

Window* new_window() {
    State& s = state();
    // Handles run from 1 to 0xFFFF, so 0 stays free to mean "no window".
    if (s.next_handle > 0xFFFF) return nullptr; // handles are never reused within a run
    auto w = std::make_unique<Window>();
    w->h = HWND(s.next_handle++);
    Window* raw = w.get();
    s.windows[raw->h] = std::move(w);
    // The window map belongs to the message thread and needs no lock; live is read by posting
    // threads. Until the handle is in live, post_message refuses it.
    std::lock_guard lock(s.mutex);
    s.live.insert(raw->h);
    return raw;
}

bool destroy(HWND h) {
    Window* w = find(h);
    if (!w || w->destroying) return false;
    // Set before WM_DESTROY goes out, so a procedure that destroys its window again from there
    // gets false instead of recursing.
    w->destroying = true;
    deliver(h, WM_DESTROY, 0, 0);
    // The handles are gathered first because each nested destroy() erases from the map being
    // walked. This happens after WM_DESTROY, so windows the procedure opened or closed there are
    // accounted for. Owned dialogs match too, since their parent field holds the owner.
    std::vector<HWND> children;
    for (auto& [ch, cw] : state().windows)
        if (cw->parent == h && ch != h) children.push_back(ch);
    for (HWND ch : children) destroy(ch);
    State& s = state();
    if (s.active == h) s.active = 0;
    // Frees the Window, so w must not be used from here on.
    s.windows.erase(h);
    // Posts to the handle succeed until this point. Messages still queued for it do no harm:
    // dispatch() skips handles that find() does not know.
    std::lock_guard lock(s.mutex);
    s.live.erase(h);
    return true;
}

void send_size(HWND h, WPARAM kind) {
    Window* w = find(h);
    if (!w) return;
    RECT c = client_rect(*w);
    // The client width goes in the low word and the height in the high word. The procedure runs
    // inside this call and may destroy the window, so callers make it their last step.
    deliver(h, WM_SIZE, kind, MAKELPARAM(uint16_t(c.right), uint16_t(c.bottom)));
}

// Looks at direct children only; if an id occurs twice, the control created first wins.
Window* child_by_id(HWND parent, uint16_t id) {
    for (auto& [h, w] : state().windows)
        if (w->parent == parent && w->child && w->id == id) return w.get();
    return nullptr;
}

// --- Headless queries ---------------------------------------------------------------------------
void set_desktop_rect(RECT r) { state().desktop = r; }
HWND main_window() { return state().main_window; }
// Gives the stored text, unlike get_window_text, which for a drop-down list gives the selected
// entry.
std::string window_text(HWND hWnd) {
    Window* w = find(hWnd);
    return w ? w->text : std::string();
}
// Reads the window's own flag; it stays true for a child whose parent is hidden. Use visible() to
// take the parents into account.
bool is_shown(HWND hWnd) {
    Window* w = find(hWnd);
    return w && w->shown;
}
bool is_maximized(HWND hWnd) {
    Window* w = find(hWnd);
    return w && w->maximized;
}
// For a child the result is in the parent's client coordinates; get_window_rect gives the screen
// position.
RECT child_rect(HWND hWnd) {
    Window* w = find(hWnd);
    return w ? w->rect : RECT{};
}

// False means set_window_font was never called for the window, and *lf is left alone.
bool control_font(HWND hWnd, LOGFONT* lf) {
    Window* w = find(hWnd);
    if (!w || !w->has_font) return false;
    *lf = w->font;
    return true;
}

bool scroll_bar_shown(HWND hWnd, int bar) {
    ScrollBar* b = bar_of(hWnd, bar);
    return b && b->shown;
}
int cursor_shown() { return state().cursor; }
bool invalid(HWND hWnd) {
    Window* w = find(hWnd);
    return w && w->is_invalid;
}
std::string overlay_text(HWND hWnd) {
    Window* w = find(hWnd);
    return w ? w->overlay : std::string();
}
user::OverlayMarks overlay_marks(HWND hWnd) {
    Window* w = find(hWnd);
    return w ? w->marks : user::OverlayMarks{};
}
int overlay_marks_changes(HWND hWnd) {
    Window* w = find(hWnd);
    return w ? w->marks_set : 0;
}
uint16_t timer_period(HWND hWnd, uint16_t id) {
    Window* w = find(hWnd);
    if (!w) return 0;
    auto it = w->timers.find(id);
    // 0 can only mean "no such timer", because set_timer stores a period of at least 1.
    return it == w->timers.end() ? 0 : it->second;
}

} // namespace headless

using namespace headless;

namespace user {

void init_application(int, char**) {}
HINSTANCE instance() { return 1; }

bool register_class(const WindowClass& wc) {
    if (!wc.name || !*wc.name || !wc.proc) return false;
    auto& classes = state().classes;
    // A name can be registered once; a second attempt fails and leaves the first class in force.
    if (classes.count(wc.name)) return false;
    classes[wc.name] = {wc.style, wc.proc, wc.icon ? wc.icon : "", wc.background, wc.menu ? wc.menu : ""};
    return true;
}

HWND create_window(const char* class_name, const char* title, uint32_t style, int16_t x, int16_t y,
                   int16_t width_, int16_t height_, HWND parent) {
    State& s = state();
    if (!class_name) return 0;
    auto cls = s.classes.find(class_name);
    if (cls == s.classes.end()) return 0;
    const bool child = (style & WS_CHILD) != 0;
    // A child must have a living parent. The next check lets a top-level window go without an
    // owner, but an owner that is given must exist.
    if (child && !find(parent)) return 0;
    if (parent && !find(parent)) return 0;
    Window* w = new_window();
    if (!w) return 0;
    const HWND h = w->h;
    w->class_name = class_name;
    w->proc = cls->second.proc;
    w->background = cls->second.background;
    w->style = style;
    w->text = title ? title : "";
    w->parent = parent;
    w->child = child;
    // Only top-level windows without WS_POPUP get the frame that client_rect and client_origin
    // take off.
    w->framed = !child && !(style & WS_POPUP);
    w->enabled = !(style & WS_DISABLED);
    if (x == CW_USEDEFAULT) x = y = 0;                          // default position
    if (width_ == CW_USEDEFAULT) width_ = 640, height_ = 480; // default size
    // The sums are made in int and clamped, so a window placed far to the right cannot wrap round
    // to a negative edge.
    w->rect = {x, y, c16(x + width_), c16(y + height_)};
    w->restored = w->rect;
    if (!child) w->menu = load_menu(cls->second.menu);
    // The first top-level window of a run becomes the main window.
    if (!child && !s.main_window) s.main_window = h;
    // New windows start out invalid, so the first WM_PAINT comes as soon as they are visible.
    invalidate_all(*w, true);
    // WM_CREATE is sent while the window is still hidden. A result of -1 refuses the creation, and
    // destroy() then still sends WM_DESTROY.
    if (deliver(h, WM_CREATE, 0, 0) == -1) {
        destroy(h);
        return 0;
    }
    // The procedure may have destroyed the window and yet returned something other than -1. After
    // this only the handle is used, as w may be gone.
    if (!find(h)) return 0;
    if (style & WS_VISIBLE) user::show_window(h, SW_SHOW);
    return h;
}

bool destroy_window(HWND hWnd) { return destroy(hWnd); }
bool is_window(HWND hWnd) { return find(hWnd) != nullptr; }

bool show_window(HWND hWnd, int cmd) {
    Window* w = find(hWnd);
    if (!w) return false;
    const bool was_visible = w->shown;
    // Read before shown is changed. It also holds for a normal window shown again after SW_HIDE,
    // which therefore gets another WM_SIZE.
    const bool first_show = !w->shown && !w->maximized && !w->minimized;
    // Hiding returns early: it sends no WM_SIZE and invalidates nothing.
    if (cmd == SW_HIDE) {
        w->shown = false;
        if (state().active == hWnd) state().active = 0;
        return was_visible;
    }
    w->shown = true;
    WPARAM size_kind = SIZE_RESTORED;
    bool resized = first_show;
    if (cmd == SW_SHOWMAXIMIZED && !w->child) {
        // Maximizing twice must not save the desktop rectangle as the one to go back to.
        if (!w->maximized) w->restored = w->rect;
        w->maximized = true;
        w->minimized = false;
        w->rect = state().desktop;
        size_kind = SIZE_MAXIMIZED;
        resized = true;
    } else if (cmd == SW_SHOWMINIMIZED && !w->child) {
        // The rectangle is kept while minimized; only the flag changes, and visible() reports
        // false because of it.
        w->minimized = true;
        size_kind = SIZE_MINIMIZED;
        resized = true;
    } else if (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) {
        // The old flags are needed here and on the next line, so they are cleared last.
        if (w->maximized) w->rect = w->restored;
        resized = resized || w->maximized || w->minimized;
        w->maximized = w->minimized = false;
    }
    // Showing a top-level window in any way but minimized makes it the active one.
    if (!w->child && !w->minimized) state().active = hWnd;
    // Done before send_size, whose WM_SIZE handler may destroy the window and leave w dangling.
    if (!was_visible || resized) invalidate_all(*w, true);
    if (resized) send_size(hWnd, size_kind);
    return was_visible;
}

void update_window(HWND hWnd) { paint_now(hWnd); }

void set_window_text(HWND hWnd, const char* text) {
    if (Window* w = find(hWnd)) w->text = text ? text : "";
}

size_t get_window_text(HWND hWnd, char* buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    // The buffer is made an empty string first, so the caller can read it even when the window
    // does not exist.
    buffer[0] = '\0';
    Window* w = find(hWnd);
    if (!w) return 0;
    const std::string text = shown_text(*w);
    // One byte is kept for the terminator, which the result does not count: "Settings" in a buffer
    // of 5 gives "Sett" and 4.
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

RECT get_client_rect(HWND hWnd) {
    Window* w = find(hWnd);
    return w ? client_rect(*w) : RECT{};
}

RECT get_window_rect(HWND hWnd) {
    Window* w = find(hWnd);
    if (!w) return {};
    if (!w->child) return w->rect;
    const Window* p = find(w->parent);
    // A child's rectangle is relative to the parent's client area, so the parent's client origin
    // moves it to the screen.
    POINT o = p ? client_origin(*p) : POINT{};
    return {c16(w->rect.left + o.x), c16(w->rect.top + o.y), c16(w->rect.right + o.x), c16(w->rect.bottom + o.y)};
}

RECT get_desktop_rect() { return state().desktop; }
// The double has one screen, the desktop.
bool rect_meets_a_screen(const RECT& r) {
    const RECT& d = state().desktop;
    // Edges that merely touch do not count: on a desktop 1024 wide, a rectangle starting at x =
    // 1024 is off the screen.
    return r.left < d.right && d.left < r.right && r.top < d.bottom && d.top < r.bottom;
}
int get_system_metrics(int index) {
    const RECT& d = state().desktop;
    return index == SM_CXSCREEN ? d.right - d.left : index == SM_CYSCREEN ? d.bottom - d.top : 0;
}

void move_window(HWND hWnd, int16_t x, int16_t y, int16_t width_, int16_t height_, bool repaint) {
    Window* w = find(hWnd);
    if (!w) return;
    // Compared before the rectangle is replaced; a pure move sends no WM_SIZE.
    const bool resized = width(w->rect) != width_ || height(w->rect) != height_;
    w->rect = {x, y, c16(x + std::max<int>(width_, 0)), c16(y + std::max<int>(height_, 0))};
    // An explicit move ends the maximized state, and the new rectangle becomes the one SW_RESTORE
    // returns to.
    if (w->maximized) w->maximized = false;
    w->restored = w->rect;
    auto cls = state().classes.find(w->class_name);
    // Either redraw style makes a change of width or height repaint the whole window, even when
    // the caller asked for no repaint.
    const bool redraw_class = cls != state().classes.end() && (cls->second.style & (CS_HREDRAW | CS_VREDRAW));
    if (repaint || (resized && redraw_class)) invalidate_all(*w, true);
    if (resized) send_size(hWnd, SIZE_RESTORED);
}

bool is_zoomed(HWND hWnd) { return is_maximized(hWnd); }
void bring_to_top(HWND) {}
// The test for 0 matters because active is itself 0 when no window is active.
bool is_active(HWND hWnd) { return hWnd != 0 && state().active == hWnd; }

void set_overlay_text(HWND hWnd, const char* text) {
    Window* w = find(hWnd);
    if (w && !w->control) w->overlay = text ? text : "";
}

void set_overlay_marks(HWND hWnd, const OverlayMarks& marks) {
    Window* w = find(hWnd);
    // Setting equal marks again is not counted, so overlay_marks_changes shows how often the
    // display really changed.
    if (!w || w->control || w->marks == marks) return;
    w->marks = marks;
    ++w->marks_set;
}

void invalidate_rect(HWND hWnd, const RECT* rect, bool erase) {
    // Handle 0 stands for every window except controls, which are not painted through WM_PAINT
    // here.
    if (hWnd == 0) {
        for (auto& [h, w] : state().windows)
            if (!w->control) invalidate_all(*w, erase);
        return;
    }
    Window* w = find(hWnd);
    if (!w || w->control) return;
    RECT r = rect ? *rect : client_rect(*w);
    // invalid_rect means something only while is_invalid is set. Then the two areas merge into
    // their bounding box: (0, 0, 10, 10) and (50, 50, 60, 60) give (0, 0, 60, 60).
    if (w->is_invalid) {
        RECT& u = w->invalid_rect;
        u = {std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right), std::max(u.bottom, r.bottom)};
    } else {
        w->invalid_rect = r;
    }
    w->is_invalid = true;
    w->erase = w->erase || erase;
}

void check_menu_item(HWND hWnd, uint16_t command, uint16_t flags) {
    if (Window* w = find(hWnd))
        for (MenuItem& m : w->menu)
            if (m.command == command) m.checked = (flags & MF_CHECKED) != 0;
}

void enable_menu_item(HWND hWnd, uint16_t command, uint16_t flags) {
    if (Window* w = find(hWnd))
        for (MenuItem& m : w->menu)
            if (m.command == command) {
                // As in load_menu, graying disables as well, while MF_DISABLED alone blocks the
                // command without graying it. Flags with neither bit enable the item again.
                m.grayed = (flags & MF_GRAYED) != 0;
                m.disabled = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
            }
}

MenuItemState menu_item_state(HWND hWnd, uint16_t command) {
    if (Window* w = find(hWnd))
        for (const MenuItem& m : w->menu)
            if (m.command == command) return {true, m.checked, m.grayed};
    return {};
}

uint16_t set_timer(HWND hWnd, uint16_t id, uint16_t period_ms) {
    State& s = state();
    if (hWnd == 0) {
        // A fresh identifier, distinct from every system timer alive.
        for (int tries = 0; tries < 0x10000; ++tries) {
            // The counter wraps from 65535 to 0, and 0 is skipped because it is the failure
            // result. The 0x10000 tries visit each value once, so the search fails only when all
            // 65535 identifiers are in use.
            uint16_t candidate = s.next_system_timer++;
            if (candidate != 0 && !s.system_timers.count(candidate)) {
                s.system_timers.insert(candidate);
                return candidate;
            }
        }
        return 0;
    }
    Window* w = find(hWnd);
    if (!w) return 0;
    // Setting an existing id again replaces its period. No time runs here: the timer fires when a
    // test calls fire_timer.
    w->timers[id] = std::max<uint16_t>(period_ms, 1);
    return id;
}

bool kill_timer(HWND hWnd, uint16_t id) {
    // System timers live in a set of their own, so their identifiers never clash with a window's.
    if (hWnd == 0) return state().system_timers.erase(id) > 0;
    Window* w = find(hWnd);
    return w && w->timers.erase(id) > 0;
}

bool shift_down() { return headless::shift_held(); }
// The identifier itself serves as the handle, which lets a test compare cursor_shown() with
// IDC_WAIT directly.
HCURSOR load_cursor(int idc) { return idc == IDC_ARROW || idc == IDC_WAIT ? HCURSOR(idc) : 0; }

HCURSOR set_cursor(HCURSOR cursor) { return std::exchange(state().cursor, cursor); }

void show_scroll_bar(HWND hWnd, int bar, bool show) {
    if (bar == SB_BOTH) {
        show_scroll_bar(hWnd, SB_HORZ, show);
        show_scroll_bar(hWnd, SB_VERT, show);
        return;
    }
    if (ScrollBar* b = bar_of(hWnd, bar)) b->shown = show;
    // A scroll bar control is a window of its own, so its window flag has to follow the bar's.
    if (bar == SB_CTL)
        if (Window* w = find(hWnd)) w->shown = show;
}

void set_scroll_range(HWND hWnd, int bar, int min, int max, bool) {
    ScrollBar* b = bar_of(hWnd, bar);
    if (!b) return;
    // Swapped before the clamp, as std::clamp requires its lower bound not to exceed the upper
    // one.
    if (max < min) std::swap(min, max);
    b->min = min;
    b->max = max;
    b->pos = std::clamp(b->pos, min, max);
}

int set_scroll_pos(HWND hWnd, int bar, int pos, bool) {
    ScrollBar* b = bar_of(hWnd, bar);
    if (!b) return 0;
    // Returns the position before the call. With a range of 0 to 100, asking for 150 stores 100.
    return std::exchange(b->pos, std::clamp(pos, b->min, b->max));
}

int get_scroll_pos(HWND hWnd, int bar) {
    ScrollBar* b = bar_of(hWnd, bar);
    return b ? b->pos : 0;
}

// Controls have neither class nor procedure: they get no WM_CREATE, and deliver() answers 0 for
// them. The rectangle is in the parent's client coordinates.
HWND create_control(HWND parent, ControlKind kind, const char* text, uint16_t id, RECT rect) {
    if (!find(parent)) return 0;
    Window* w = new_window();
    if (!w) return 0;
    w->parent = parent;
    w->child = true;
    w->control = true;
    w->kind = to_res_kind(kind);
    w->text = text ? text : "";
    w->id = id;
    w->rect = rect;
    // Shown from the start, though visible() still depends on the parent.
    w->shown = true;
    // Both orientations use bars[0], the bar that SB_CTL leads to in bar_of.
    if (kind == ControlKind::HorzScrollBar || kind == ControlKind::VertScrollBar) w->bars[0].shown = true;
    return w->h;
}

bool enable_window(HWND hWnd, bool enable) {
    Window* w = find(hWnd);
    if (!w) return false;
    return !std::exchange(w->enabled, enable); // as the window manager: true when it was disabled
}

bool is_window_enabled(HWND hWnd) {
    Window* w = find(hWnd);
    return w && w->enabled;
}

void set_window_font(HWND hCtl, const LOGFONT& lf) {
    Window* w = find(hCtl);
    if (!w) return;
    // Lets control_font tell a font that was set from the default contents of the field.
    w->has_font = true;
    w->font = lf;
}

} // namespace user
