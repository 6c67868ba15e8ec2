// Headless message queue and loop: posting from any thread, sending, the default procedure,
// synthesised paints, the idle hook, and the input helpers of the tests.
#include "platform/core/comm_notify.h"
#include "platform/headless/state.h"

#include <chrono>

namespace headless {
namespace {

constexpr int kPumpLimit = 100000; // a procedure that keeps posting to itself must not hang a test
constexpr auto kIdleWait = std::chrono::milliseconds(10);

bool pop(Message* m) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.queue.empty()) return false;
    *m = s.queue.front();
    s.queue.pop_front();
    return true;
}

void set_quit(int code) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.quit = true;
    s.quit_code = code;
    s.posted.notify_all();
}

void dispatch(const Message& m) {
    if (m.message == WM_QUIT) {
        set_quit(int16_t(m.wParam));
        return;
    }
    if (find(m.h)) deliver(m.h, m.message, m.wParam, m.lParam);
}

// The first invalid visible window (in creation order) that has a procedure.
HWND first_to_paint() {
    for (auto& [h, w] : state().windows)
        if (w->is_invalid && !w->control && visible(*w) && (w->proc || w->dlgproc)) return h;
    return 0;
}

// Waits at most `wait` for a posted message (or for the quit flag, when the caller takes it).
void wait_for_post(std::chrono::milliseconds wait, bool wake_on_quit) {
    State& s = state();
    std::unique_lock lock(s.mutex);
    s.posted.wait_for(lock, wait, [&] { return !s.queue.empty() || (wake_on_quit && s.quit); });
}

} // namespace

LRESULT deliver(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = find(h);
    if (!w) return 0;
    if (w->dialog && w->dlgproc) {
        DLGPROC proc = w->dlgproc;
        int handled = proc(h, message, wParam, lParam);
        // The dialog manager's own handling of what the procedure left alone.
        if (!handled && message == WM_CLOSE && find(h)) proc(h, WM_COMMAND, IDCANCEL, 0);
        if (!handled && message == WM_PAINT)
            if (Window* d = find(h)) d->is_invalid = d->erase = false;
        return handled;
    }
    if (w->proc) return w->proc(h, message, wParam, lParam);
    return 0;
}

bool paint_now(HWND h) {
    Window* w = find(h);
    if (!w || !w->is_invalid || !visible(*w) || w->control) return false;
    deliver(h, WM_PAINT, 0, 0);
    // Whatever the procedure did, the window is valid now: no endless paint loop.
    if (Window* after = find(h)) after->is_invalid = after->erase = false;
    return true;
}

int pump() {
    int count = 0;
    while (count < kPumpLimit) {
        Message m;
        if (pop(&m)) {
            if (m.message == WM_QUIT) {
                dispatch(m);
                continue;
            }
            dispatch(m);
            ++count;
            continue;
        }
        HWND h = first_to_paint();
        if (!h || !paint_now(h)) break;
        ++count;
    }
    return count;
}

bool pump_until(const std::function<bool()>& cond, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        pump();
        if (cond && cond()) return true;
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        wait_for_post(std::min(left + std::chrono::milliseconds(1), std::chrono::milliseconds(kIdleWait)), false);
    }
}

void set_idle_hook(std::function<void()> hook) { state().idle_hook = std::move(hook); }

bool quit_posted(int* code) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.quit && code) *code = s.quit_code;
    return s.quit;
}

LRESULT key_down(HWND hWnd, WPARAM vk, bool repeat) {
    return deliver(hWnd, WM_KEYDOWN, vk, repeat ? (KEY_PREVIOUSLY_DOWN | 1) : 1);
}

namespace {
bool g_shift = false;
}

LRESULT shift_key_down(HWND hWnd, WPARAM vk) {
    g_shift = true;
    const LRESULT r = key_down(hWnd, vk);
    g_shift = false;
    return r;
}

LRESULT wheel(HWND hWnd, int delta) {
    return deliver(hWnd, WM_MOUSEWHEEL, WPARAM(int16_t(delta)), 0);
}

bool shift_held() { return g_shift; }

LRESULT command(HWND hWnd, uint16_t command_id) {
    Window* w = find(hWnd);
    if (!w) return 0;
    for (const MenuItem& m : w->menu)
        if (m.command == command_id && m.disabled) return 0; // a grayed item cannot be chosen
    return deliver(hWnd, WM_COMMAND, command_id, 0);
}

LRESULT fire_timer(HWND hWnd, uint16_t id) {
    Window* w = find(hWnd);
    if (!w || !w->timers.count(id)) return 0;
    return deliver(hWnd, WM_TIMER, id, 0);
}

} // namespace headless

using namespace headless;

namespace user {

int run_message_loop() {
    State& s = state();
    for (;;) {
        Message m;
        if (pop(&m)) {
            dispatch(m);
            continue;
        }
        {
            std::lock_guard lock(s.mutex);
            if (s.quit) {
                s.quit = false; // taken by the loop, as the quit message is
                return s.quit_code;
            }
        }
        if (HWND h = first_to_paint(); h && paint_now(h)) continue;
        if (s.idle_hook) {
            auto hook = s.idle_hook; // the hook may replace itself or reset everything
            hook();
        }
        if (first_to_paint()) continue;
        wait_for_post(kIdleWait, true);
    }
}

void post_quit_message(int code) { set_quit(code); }

bool post_message(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (hWnd != 0 && !s.live.count(hWnd)) return false;
    s.queue.push_back({hWnd, message, wParam, lParam});
    s.posted.notify_all();
    return true;
}

LRESULT send_message(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return deliver(hWnd, message, wParam, lParam);
}

LRESULT def_window_proc(HWND hWnd, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_CLOSE: destroy(hWnd); return 0;
    case WM_PAINT:
        if (Window* w = find(hWnd)) w->is_invalid = w->erase = false;
        return 0;
    default: return 0;
    }
}

} // namespace user

namespace {
// The serial driver tells this window manager about received bytes from the program's start on.
const bool receive_hook_set = (comm::set_receive_hook(comm::post_receive_notification), true);
} // namespace
