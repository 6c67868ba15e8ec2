// Window timers (WM_TIMER to the procedure) and the identifiers of timers that reach no window.
#include "platform/qt/qt_internal.h"

#include <QCoreApplication>

#include <QTimer>

#include <set>

namespace qtp {

namespace {

struct Timers {
    std::map<std::pair<HWND, uint16_t>, QTimer*> window_timers;
    std::set<uint16_t> system_ids; // set_timer without a window: only the identifier matters
    uint16_t next_system = 1;
};
Timers& timers() {
    static Timers t;
    return t;
}

} // namespace

void kill_timers_of(HWND h) {
    auto& t = timers().window_timers;
    for (auto it = t.begin(); it != t.end();) {
        if (it->first.first == h) {
            it->second->stop();
            it->second->deleteLater();
            it = t.erase(it);
        } else {
            ++it;
        }
    }
}

int timer_interval(HWND h, uint16_t id) {
    if (h == 0) return timers().system_ids.count(id) ? 0 : -1;
    auto& t = timers().window_timers;
    auto it = t.find({h, id});
    return it == t.end() ? -1 : it->second->interval();
}

} // namespace qtp

namespace user {

uint16_t set_timer(HWND hWnd, uint16_t id, uint16_t period_ms) {
    auto& t = qtp::timers();
    if (hWnd == 0) {
        // A fresh identifier every time, never 0.
        for (int tries = 0; tries < 0xFFFF; ++tries) {
            uint16_t candidate = t.next_system++;
            if (t.next_system == 0) t.next_system = 1;
            if (candidate != 0 && !t.system_ids.count(candidate)) {
                t.system_ids.insert(candidate);
                return candidate;
            }
        }
        return 0;
    }
    if (!qtp::find(hWnd) || !QCoreApplication::instance()) return 0;
    // The system's shortest period; a zero period would fire on every idle pass.
    int interval = std::max<int>(period_ms, 10);
    auto key = std::make_pair(hWnd, id);
    if (auto it = t.window_timers.find(key); it != t.window_timers.end()) {
        it->second->start(interval);
        return id;
    }
    auto* timer = new QTimer;
    timer->setTimerType(interval < 200 ? Qt::PreciseTimer : Qt::CoarseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [hWnd, id] { qtp::deliver(hWnd, WM_TIMER, id, 0); });
    t.window_timers[key] = timer;
    timer->start(interval);
    return id;
}

bool kill_timer(HWND hWnd, uint16_t id) {
    auto& t = qtp::timers();
    if (hWnd == 0) return t.system_ids.erase(id) > 0;
    auto it = t.window_timers.find({hWnd, id});
    if (it == t.window_timers.end()) return false;
    it->second->stop();
    it->second->deleteLater();
    t.window_timers.erase(it);
    return true;
}

} // namespace user
