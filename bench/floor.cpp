// The floor of a level meter on this machine: the least a Qt 6 program does to show the RMS meter's
// records. It boots the RMS program on the port of the settings (COM2 of KIV1_WINDIR's port map),
// as KIV1APP does, takes each notification on the main thread, parses the records with the
// meters' own parser and draws two bars and two value texts per accepted record, asking for the
// repaint of their rectangles only. No menus, no scale, no device contexts.
//   floor SECONDS [WIDTH HEIGHT]   prints its CPU share and resident memory over SECONDS
#include "base/meter_geometry.h"
#include "base/settings.h"
#include "link/images.h"
#include "link/level_record.h"
#include "link/link.h"
#include "platform/comm.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/resource.h>

namespace {

constexpr FunctionLink kRmsLink{&RmsImage, 14, false, 56}; // as the RMS meter starts it
constexpr HWND kFloorWindow = 1;                          // the notifications' receiver

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

long switches() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_nvcsw + use.ru_nivcsw;
}

long rss_kb() {
    long kb = 0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atol(line + 6);
        std::fclose(f);
    }
    return kb;
}

class Meter : public QWidget {
public:
    Meter() { setAttribute(Qt::WA_OpaquePaintEvent); }
    unsigned long records = 0;

    void take() {
        uint8_t buffer[256];
        const MeterParams params;
        for (;;) {
            int n = comm::read_comm(serial_link.idComDev, buffer, sizeof buffer);
            if (n < 0) n = -n;
            if (n <= 0) break;
            for (int i = 0; i < n; ++i) {
                if (level_rms_byte(state_, buffer[i], params)) show_levels(state_.rmsleft, state_.rmsright);
                peak_fall(state_, 2);
            }
        }
        comm::get_comm_error(serial_link.idComDev, nullptr);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), QColor(192, 192, 192));
        for (int k = 0; k < 2; ++k) {
            const QRect bar = bar_rect(k), lit = lit_rect(k, levels_[k]);
            p.fillRect(bar, Qt::black);
            p.fillRect(lit, QColor(0, 220, 0));
            char text[16];
            level_text(levels_[k], 0, text, sizeof text);
            p.drawText(text_rect(k), Qt::AlignCenter, QString::fromLatin1(text));
        }
    }

private:
    LevelRMSState state_;
    uint16_t levels_[2] = {kNoLevel, kNoLevel};

    QRect bar_rect(int k) const { return QRect(width() / 3 + k * width() / 6, 60, width() / 12, height() - 100); }
    QRect text_rect(int k) const { return QRect(bar_rect(k).left() - 20, 20, bar_rect(k).width() + 40, 30); }
    // Levels are tenths of a dB below full scale: 0 ... 800 fill the bar from the top.
    QRect lit_rect(int k, uint16_t level) const {
        const QRect bar = bar_rect(k);
        const int below = std::min<int>(level, 800) * bar.height() / 800;
        return QRect(bar.left(), bar.top() + below, bar.width(), bar.height() - below);
    }
    void show_levels(uint16_t left, uint16_t right) {
        const uint16_t now[2] = {left, right};
        for (int k = 0; k < 2; ++k) {
            levels_[k] = now[k];
            update(bar_rect(k));
            update(text_rect(k));
        }
        ++records;
    }
};

Meter* g_meter = nullptr;

bool notify(HWND, int) {
    QMetaObject::invokeMethod(g_meter, [] { g_meter->take(); }, Qt::QueuedConnection);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SECONDS [WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    QApplication app(argc, argv);
    Meter meter;
    g_meter = &meter;
    meter.resize(argc >= 4 ? std::atoi(argv[2]) : 960, argc >= 4 ? std::atoi(argv[3]) : 768);
    meter.show();
    comm::set_receive_hook(notify);
    if (!Open_Port() || !Boot_Tries(kRmsLink)) {
        std::fprintf(stderr, "floor: the unit did not answer on %s\n", settings.COMPort);
        return 1;
    }
    comm::enable_comm_notification(serial_link.idComDev, kFloorWindow, kRmsLink.threshold, -1);
    comm::get_comm_error(serial_link.idComDev, nullptr);
    meter.take();
    const auto wall0 = std::chrono::steady_clock::now();
    const double cpu0 = cpu_seconds();
    const long switches0 = switches();
    QTimer::singleShot(int(seconds * 1000), [&] {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        std::printf("floor: cpu %.2f %% of a core over %.0f s, rss %ld kB, %lu records, wake-ups %.1f per s\n",
                    100 * (cpu_seconds() - cpu0) / wall, wall, rss_kb(), meter.records,
                    double(switches() - switches0) / wall);
        std::fflush(stdout);
        QApplication::exit(0);
    });
    const int code = QApplication::exec();
    EndComm();
    BootIdle();
    return code;
}
