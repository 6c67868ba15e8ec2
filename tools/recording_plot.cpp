// Drawing a recording with QPainter on an image or an SVG generator.
#include "tools/recording_plot.h"

#include "kivmon/events.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <memory>

namespace {

// Qt's own remarks (a runtime directory it would like to have) are no part of kivtool's output.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "kivtool: %s\n", qPrintable(text));
}

constexpr int kWidth = 1200, kHeight = 660;
constexpr int kLeft = 96, kRight = 24, kTop = 56;
constexpr int kLevelHeight = 330;             // 0 dBFS at the top, kFloorDb at the bottom
constexpr double kFloorDb = -100;
// The lamps start at 56 + 330 + 24 = 410 and their 8 rows of 22 end at 586, which leaves 74 pixels
// for the tick texts and the axis caption.
constexpr int kLampTop = kTop + kLevelHeight + 24, kLampRow = 22;
constexpr int kRows = 8; // seven error lamps and the seconds without data
// The first seven names follow the bits of the flag byte, since draw_lamps tests bit number row.
// The gap row must stay last.
const char* const kRowNames[kRows] = {"No Lock", "Bi-Phase", "Parity", "CRC", "Validity", "Over Left", "Over Right", "No data"};
const QColor kLeftColour(0, 90, 200), kRightColour(0, 150, 60), kLampColour(220, 0, 0), kGapColour(150, 150, 150);

// An entry is the left level, the right level and a flag byte, with the high byte of a level
// first. Levels count 1/40 dB below full scale: bytes 01 90 are 400, which is -10 dB.
uint16_t level_at(const PlotInput& in, int step, int channel) {
    const uint8_t* e = in.entries + 5 * step + 2 * channel;
    return uint16_t(e[0] << 8 | e[1]);
}
// The left level alone decides for both channels.
bool has_data(const PlotInput& in, int step) { return level_at(in, step, 0) != 65535; }

// Maps 0 ... steps onto the 1080 pixels between the margins, so step == steps is the right edge.
// With 540 steps each is 2 pixels wide and step 270 lies at 96 + 540 = 636. The max keeps an empty
// recording from dividing by zero.
double x_of(const PlotInput& in, double step) {
    return kLeft + step * double(kWidth - kLeft - kRight) / double(std::max(in.steps, 1));
}
// Level 400 is -10 dB and gives 56 + 0.1 * 330 = 89. Levels of 4000 and more stay on the bottom
// line at 386, so the curve can't run into the lamps.
double y_of(uint16_t level) {
    const double db = std::max(kFloorDb, -double(std::min<uint16_t>(level, 6000)) / 40.0);
    return kTop + (-db / -kFloorDb) * kLevelHeight;
}

void draw_levels(QPainter& p, const PlotInput& in) {
    p.setPen(QColor(220, 220, 220));
    p.setFont(QFont("DejaVu Sans", 9));
    for (int db = 0; db >= int(kFloorDb); db -= 10) {
        const double y = kTop + (-db / -kFloorDb) * kLevelHeight;
        p.setPen(QColor(225, 225, 225));
        p.drawLine(QPointF(kLeft, y), QPointF(kWidth - kRight, y));
        p.setPen(Qt::black);
        p.drawText(QRectF(0, y - 8, kLeft - 8, 16), Qt::AlignRight | Qt::AlignVCenter, QString("%1 dB").arg(db));
    }
    for (int channel = 0; channel < 2; ++channel) {
        QPainterPath path;
        bool drawing = false;
        for (int s = 0; s < in.steps; ++s) {
            // A gap breaks the line; the next step with data starts a new piece with moveTo.
            if (!has_data(in, s)) {
                drawing = false;
                continue;
            }
            // A level holds for its whole second, so it is drawn flat from a to b. The lineTo(a)
            // before it adds the vertical jump from the level of the step before.
            const QPointF a(x_of(in, s), y_of(level_at(in, s, channel))), b(x_of(in, s + 1), a.y());
            if (drawing) path.lineTo(a);
            else path.moveTo(a);
            path.lineTo(b);
            drawing = true;
        }
        p.setPen(QPen(channel ? kRightColour : kLeftColour, 1.2));
        p.drawPath(path);
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(kLeft, kTop, kWidth - kLeft - kRight, kLevelHeight));
    p.setPen(kLeftColour);
    p.drawText(QRectF(kWidth - kRight - 220, kTop - 20, 100, 16), Qt::AlignLeft, "left");
    p.setPen(kRightColour);
    p.drawText(QRectF(kWidth - kRight - 120, kTop - 20, 100, 16), Qt::AlignLeft, "right");
}

void draw_lamps(QPainter& p, const PlotInput& in) {
    p.setFont(QFont("DejaVu Sans", 9));
    for (int row = 0; row < kRows; ++row) {
        const double y = kLampTop + row * kLampRow;
        p.setPen(Qt::black);
        p.drawText(QRectF(0, y, kLeft - 8, kLampRow), Qt::AlignRight | Qt::AlignVCenter, kRowNames[row]);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(245, 245, 245));
        p.drawRect(QRectF(kLeft, y + 3, kWidth - kLeft - kRight, kLampRow - 6));
        p.setBrush(row == kRows - 1 ? kGapColour : kLampColour);
        // Neighbouring steps that are on merge into one rectangle, and s then jumps to the end of
        // the run.
        for (int s = 0; s < in.steps;) {
            const auto on = [&](int step) {
                // The flags of a step without data are ignored; it shows in the gap row only.
                return row == kRows - 1 ? !has_data(in, step) : has_data(in, step) && (in.entries[5 * step + 4] >> row & 1);
            };
            if (!on(s)) {
                ++s;
                continue;
            }
            int end = s;
            while (end < in.steps && on(end)) ++end;
            // At least one pixel wide, so that a single second stays visible in a long recording:
            // with 6080 steps a step is only about 0.18 pixels.
            const double x0 = x_of(in, s), x1 = std::max(x_of(in, end), x0 + 1);
            p.drawRect(QRectF(x0, y + 3, x1 - x0, kLampRow - 6));
            s = end;
        }
    }
}

// Ticks at round clock times (or round times of the recording when its start is unknown).
void draw_time_axis(QPainter& p, const PlotInput& in) {
    static const int kIntervals[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 14400};
    int interval = kIntervals[0];
    for (int i : kIntervals) {
        interval = i;
        // Takes the first interval that gives at most 10 by whole division: 3600 steps give 12 at
        // 300 and 6 at 600, so ticks are 10 minutes apart. Beyond the table the last interval
        // stays.
        if (in.steps / i <= 10) break;
    }
    const std::time_t origin = in.has_start ? in.start : 0;
    const double bottom = kLampTop + kRows * kLampRow;
    p.setFont(QFont("DejaVu Sans", 9));
    p.setPen(Qt::black);
    // Rounds up to a multiple of the interval: origin 130 with interval 60 gives 180, so the first
    // tick is at step 50.
    std::time_t first = (origin + interval - 1) / interval * interval;
    for (std::time_t t = first; t - origin <= in.steps; t += interval) {
        const double x = x_of(in, double(t - origin));
        p.setPen(QColor(200, 200, 200));
        p.drawLine(QPointF(x, kTop), QPointF(x, bottom));
        p.setPen(Qt::black);
        char text[16];
        std::tm tm{};
        gmtime_r(&t, &tm);
        // Ticks less than a minute apart need the seconds to differ. With no start the origin is
        // 0, so t itself is the elapsed time: 3900 prints as 1:05:00.
        if (in.has_start) std::strftime(text, sizeof text, interval < 60 ? "%H:%M:%S" : "%H:%M", &tm);
        else std::snprintf(text, sizeof text, "%d:%02d:%02d", int(t / 3600), int(t / 60 % 60), int(t % 60));
        p.drawText(QRectF(x - 40, bottom + 4, 80, 16), Qt::AlignHCenter | Qt::AlignTop, text);
    }
    p.drawText(QRectF(kLeft, bottom + 22, kWidth - kLeft - kRight, 16), Qt::AlignHCenter,
               in.has_start ? "time (UTC)" : "time since the start");
}

void draw(QPainter& p, const PlotInput& in) {
    p.setRenderHint(QPainter::Antialiasing, true);
    // A new QImage has undefined pixels, so the whole area must be painted first.
    p.fillRect(QRectF(0, 0, kWidth, kHeight), Qt::white);
    p.setPen(Qt::black);
    p.setFont(QFont("DejaVu Sans", 12, QFont::Bold));
    QString heading = QString::fromUtf8(in.title.c_str());
    if (in.has_start) heading += "   " + QString::fromStdString(iso_time(in.start));
    heading += QString("   %1 s").arg(in.steps);
    p.drawText(QRectF(kLeft, 10, kWidth - kLeft - kRight, 24), Qt::AlignLeft | Qt::AlignVCenter, heading);
    // The levels must come before the lamps: drawPath fills with the current brush, and draw_lamps
    // leaves one set. The axis comes last so that its lines cross the lamp bars.
    draw_levels(p, in);
    draw_lamps(p, in);
    draw_time_axis(p, in);
}

// Ignores case, so ".PNG" passes too. The length test comes first because a shorter string would
// put the pointer before its start.
bool ends_with(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, tail) == 0;
}

} // namespace

bool plot_recording(const PlotInput& in, const std::string& path, std::string* error) {
    const bool svg = ends_with(path, ".svg");
    if (!svg && !ends_with(path, ".png")) {
        if (error) *error = "the picture is a .png or a .svg file: " + path;
        return false;
    }
    // The painter needs the application's fonts, and no display.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Static because QGuiApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "kivtool";
    static char* argv[] = {name, nullptr};
    // Installed before the application is created, so that messages from its start are filtered
    // too.
    qInstallMessageHandler(quiet);
    std::unique_ptr<QGuiApplication> app;
    // An application that already exists is used as it is. One made here lives until this function
    // returns, and so outlasts the drawing.
    if (!QGuiApplication::instance()) app = std::make_unique<QGuiApplication>(argc, argv);
    if (svg) {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            if (error) *error = "cannot write " + path + ": " + file.errorString().toStdString();
            return false;
        }
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(QSize(kWidth, kHeight));
        generator.setViewBox(QRect(0, 0, kWidth, kHeight));
        generator.setTitle(QString::fromUtf8(in.title.c_str()));
        QPainter p;
        if (!p.begin(&generator)) {
            if (error) *error = "cannot write " + path;
            return false;
        }
        draw(p, in);
        // Ends the painting while the file is still open, as the generator completes its output at
        // that point.
        p.end();
        file.close();
        // Tested after close(), which flushes, so that a write failing only then is reported as
        // well.
        if (file.error() != QFileDevice::NoError) {
            if (error) *error = "cannot write " + path + ": " + file.errorString().toStdString();
            return false;
        }
        return true;
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter p(&image);
        draw(p, in);
    }
    // The format is named outright, so it does not depend on how the suffix is written.
    if (!image.save(QString::fromStdString(path), "PNG")) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}
