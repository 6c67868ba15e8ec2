// The window image of every function at the same demo records, to compare the drawing of two
// builds pixel by pixel: the program runs in demo mode (its ports name no device); once a function
// runs, the driver stops the demo timer, puts the demo back to its start and ticks it itself.
//   function_images shoot DIR      writes DIR/FUNCTION-MODE-TICK.png: MODE steady (every tick
//                                  gets the same random numbers) or moving (new ones each tick)
//   function_images viewer DIR FILE  writes DIR/fileviewer.png: the file viewer's window image
//                                  with the recording FILE, opened as named on the command line
//   function_images compare A B    compares every image of A with its namesake in B; exits 1 on
//                                  a difference or a missing image
// The Windows directory is the caller's (KIV1_WINDIR). Prints what it finds.
#include "base/program.h"
#include "bench/qt_buttons.h"
#include "chstatus/chmodify.h"
#include "chstatus/chmodify_display.h"
#include "chstatus/chmodify_raw.h"
#include "chstatus/chstatus.h"
#include "chstatus/chstatus_display.h"
#include "meters/level_peak.h"
#include "meters/level_rms.h"
#include "platform/qt/qt_internal.h"
#include "platform/user.h"
#include "resources/kiv1_ids.h"
#include "shell/shell.h"
#include "shell/switching.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Function {
    const char* name;
    uint16_t command;
    uint16_t value;
};
const Function kFunctions[] = {
    {"rms", IDM_RMS, FUNC_RMS},           {"peak", IDM_PEAK, FUNC_PEAK},
    {"chstatus", IDM_CHSTATUS, FUNC_CHSTATUS}, {"modifier", IDM_MODIFIER, FUNC_MODIFIER},
    {"analyser", IDM_ANALYSER, FUNC_ANALYSER},
};
const int kShots[] = {0, 1, 2, 3, 5, 10, 30, 60};

using bench::click;

QImage client_image(HWND h) {
    qtp::Wnd* w = qtp::find(h, qtp::Kind::Frame);
    return w && w->client ? w->client->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// The demo as it was when the function started, and the whole client painted again from it.
void restart_demo(HWND h) {
    reset_level_rms();
    reset_level_peak();
    reset_chstatus_model();
    reset_chmodify_state();
    reset_chmodify_raw();
    user::invalidate_rect(h, nullptr, true);
    user::update_window(h);
}

void shoot(HWND h, const std::string& dir, const char* function) {
    for (const char* mode : {"steady", "moving"}) {
        restart_demo(h);
        std::srand(1);
        int tick = 0;
        for (int shot : kShots) {
            for (; tick < shot; ++tick) {
                if (std::string(mode) == "steady") std::srand(1);
                Timer_Funct(h, program.ID_Demo);
            }
            QApplication::processEvents();
            const std::string path = dir + "/" + function + "-" + mode + "-" + std::to_string(shot) + ".png";
            if (!client_image(h).save(QString::fromStdString(path))) std::printf("%s: not written\n", path.c_str());
        }
    }
    std::printf("%s: %zu images\n", function, 2 * std::size(kShots));
}

int compare(const QString& a, const QString& b) {
    int failures = 0, compared = 0;
    for (const QString& name : QDir(a).entryList({"*.png"}, QDir::Files, QDir::Name)) {
        const QImage x(a + "/" + name), y(b + "/" + name);
        ++compared;
        if (y.isNull() || x.size() != y.size()) {
            std::printf("%s: missing or of another size\n", qPrintable(name));
            ++failures;
            continue;
        }
        long differ = 0;
        QRect where;
        for (int row = 0; row < x.height(); ++row)
            for (int col = 0; col < x.width(); ++col)
                if (x.pixel(col, row) != y.pixel(col, row)) {
                    ++differ;
                    where |= QRect(col, row, 1, 1);
                }
        if (differ) {
            std::printf("%s: %ld pixels differ, within %d,%d %dx%d\n", qPrintable(name), differ, where.x(), where.y(),
                        where.width(), where.height());
            ++failures;
        }
    }
    std::printf("%d images compared, %d differ\n", compared, failures);
    return failures || compared == 0 ? 1 : 0;
}

} // namespace

// The file viewer once it shows the recording: a few ticks for its paint, then its image.
int viewer(int argc, char** argv) {
    const std::string dir = argv[2], file = argv[3];
    QDir().mkpath(QString::fromStdString(dir));
    user::init_application(argc, argv);
    int shown_ticks = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (bench::answer_modal()) return;
        const HWND h = program.hKIVWnd;
        if (!h || program.functsel != FUNC_FILEVIEWER) return;
        if (++shown_ticks < 5) return;
        // The window's image itself: the marks over a recording's gaps are not part of it.
        const std::string path = dir + "/fileviewer.png";
        qtp::Wnd* w = qtp::find(h, qtp::Kind::Frame);
        if (!w || !w->image.copy().save(QString::fromStdString(path))) std::printf("%s: not written\n", path.c_str());
        std::printf("fileviewer: 1 image\n");
        QApplication::exit(0);
    });
    driver.start(100);
    return WinMain(user::instance(), 0, file.c_str(), SW_SHOWNORMAL);
}

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "compare") {
        QGuiApplication app(argc, argv);
        return compare(argv[2], argv[3]);
    }
    if (argc == 4 && std::string(argv[1]) == "viewer") return viewer(argc, argv);
    if (argc != 3 || std::string(argv[1]) != "shoot") {
        std::fprintf(stderr, "usage: %s shoot DIR | compare DIR_A DIR_B\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[2];
    QDir().mkpath(QString::fromStdString(dir));
    user::init_application(argc, argv);
    size_t next = 0;
    bool started = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (bench::answer_modal()) return;
        const HWND h = program.hKIVWnd;
        if (!h) return;
        if (next == std::size(kFunctions)) {
            QApplication::exit(0);
            return;
        }
        const Function& f = kFunctions[next];
        if (!started) {
            user::post_message(h, WM_COMMAND, f.command, 0);
            started = true;
            return;
        }
        if (program.functsel != f.value || !program.DemoMode) return;
        if (f.value == FUNC_ANALYSER && !click("Start")) return;
        user::kill_timer(h, program.ID_Demo);
        shoot(h, dir, f.name);
        ++next;
        started = false;
    });
    driver.start(100);
    return WinMain(user::instance(), 0, "", SW_SHOWNORMAL);
}
