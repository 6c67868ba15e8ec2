// Draws the desktop's icons from the program's own icon "DSP": the programs' icon and the icons of
// a recording and of a channel status file (a sheet with the meter on it), each as a scalable SVG
// and as PNGs of the usual sizes. make_icons OUTPUT_DIR writes the hicolor tree below it.
#include "resources/kiv1_resources.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kGrid = 32; // the icon's pixels and the SVG's units
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// One filled shape of an icon, in grid units.
struct Shape {
    enum Kind { Rect, Polygon, Line } kind;
    QPolygonF points; // Rect: top left, bottom right
    QColor fill;      // Line: its colour
    double width = 0; // Line: its width; Polygon: the outline's (black), 0 for none
};
using Icon = std::vector<Shape>;

// The resource's pixels as rectangles, one per run of a colour in a row, scaled by `scale` and
// moved by (dx, dy).
Icon picture(double scale = 1, double dx = 0, double dy = 0) {
    const char* const* xpm = kiv1_dsp_icon.xpm;
    int width = 0, height = 0, colours = 0, per_pixel = 0;
    std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &per_pixel);
    std::map<char, QColor> palette;
    for (int i = 1; i <= colours; ++i) {
        const std::string line = xpm[i];
        const size_t c = line.find(" c ");
        const std::string value = c == std::string::npos ? "None" : line.substr(c + 3);
        palette[line[0]] = value == "None" ? QColor(Qt::transparent) : QColor(QString::fromStdString(value));
    }
    Icon icon;
    for (int y = 0; y < height; ++y) {
        const std::string row = xpm[1 + colours + y];
        for (int x = 0; x < width;) {
            int end = x;
            while (end < width && row[size_t(end)] == row[size_t(x)]) ++end;
            const QColor colour = palette[row[size_t(x)]];
            if (colour.alpha() > 0)
                icon.push_back({Shape::Rect, QPolygonF({QPointF(dx + x * scale, dy + y * scale),
                                                        QPointF(dx + end * scale, dy + (y + 1) * scale)}),
                                colour});
            x = end;
        }
    }
    return icon;
}

// A sheet with a folded corner, the meter on its lower part and the kind's mark above it.
Icon document(bool recording) {
    Icon icon;
    icon.push_back({Shape::Polygon, QPolygonF({{5, 1}, {21, 1}, {27, 7}, {27, 31}, {5, 31}}), QColor(Qt::white), 0.8});
    icon.push_back({Shape::Polygon, QPolygonF({{21, 1}, {21, 7}, {27, 7}}), QColor(0xC0, 0xC0, 0xC0), 0.8});
    if (recording) { // a level graph with an error mark
        icon.push_back({Shape::Line, QPolygonF({{8, 9}, {10, 6}, {12, 8}, {14, 4.5}, {16, 7}, {18, 5.5}}),
                        QColor(0x00, 0x80, 0x00), 1.2});
        icon.push_back({Shape::Rect, QPolygonF({QPointF(12.5, 10), QPointF(14.5, 12)}), QColor(0xFF, 0x00, 0x00)});
    } else { // rows of a table
        for (double y : {4.0, 7.0, 10.0})
            icon.push_back({Shape::Line, QPolygonF(QList<QPointF>{{8, y}, {19, y}}), QColor(0x40, 0x40, 0x40), 1.2});
    }
    for (const Shape& s : picture(0.625, 6, 13.5)) icon.push_back(s);
    return icon;
}

std::string svg(const Icon& icon) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\""
                      " shape-rendering=\"crispEdges\">\n";
    auto num = [](double v) { return QString::number(v, 'g', 6).toStdString(); };
    for (const Shape& s : icon) {
        const std::string colour = s.fill.name().toStdString();
        if (s.kind == Shape::Rect) {
            const QPointF a = s.points[0], b = s.points[1];
            out += "  <rect x=\"" + num(a.x()) + "\" y=\"" + num(a.y()) + "\" width=\"" + num(b.x() - a.x()) +
                   "\" height=\"" + num(b.y() - a.y()) + "\" fill=\"" + colour + "\"/>\n";
            continue;
        }
        std::string points;
        for (const QPointF& p : s.points) {
            if (!points.empty()) points += ' ';
            ((points += num(p.x())) += ',') += num(p.y());
        }
        if (s.kind == Shape::Polygon)
            out += "  <polygon points=\"" + points + "\" fill=\"" + colour + "\"" +
                   (s.width > 0 ? " stroke=\"#000000\" stroke-width=\"" + num(s.width) + "\" stroke-linejoin=\"round\"" : "") +
                   " shape-rendering=\"geometricPrecision\"/>\n";
        else
            out += "  <polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" +
                   num(s.width) + "\" stroke-linejoin=\"round\" stroke-linecap=\"round\" shape-rendering=\"geometricPrecision\"/>\n";
    }
    return out + "</svg>\n";
}

QImage png(const Icon& icon, int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(double(size) / kGrid, double(size) / kGrid);
    for (const Shape& s : icon) {
        if (s.kind == Shape::Rect) {
            // Pixel art: sharp at whole multiples of the grid, blended in between.
            p.setRenderHint(QPainter::Antialiasing, size % kGrid != 0);
            p.fillRect(QRectF(s.points[0], s.points[1]), s.fill);
            continue;
        }
        p.setRenderHint(QPainter::Antialiasing, true);
        if (s.kind == Shape::Polygon) {
            p.setPen(s.width > 0 ? QPen(Qt::black, s.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : QPen(Qt::NoPen));
            p.setBrush(s.fill);
            p.drawPolygon(s.points);
        } else {
            p.setPen(QPen(s.fill, s.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(s.points);
        }
    }
    return image;
}

bool write(const QString& path, const std::string& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.data(), qint64(text.size())) == qint64(text.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const struct {
        const char* context;
        const char* name;
        Icon icon;
    } icons[] = {
        {"apps", "org.kiv1.kiv1app", picture()},
        {"apps", "org.kiv1.meterlab", picture()},
        {"mimetypes", "application-x-kiv1-recording", document(true)},
        {"mimetypes", "application-x-kiv1-channel-status", document(false)},
    };
    for (const auto& i : icons) {
        const QString name = QString::fromLatin1(i.name);
        const QString scalable = QStringLiteral("scalable/%1").arg(QLatin1String(i.context));
        if (!out.mkpath(scalable) || !write(out.filePath(scalable + "/" + name + ".svg"), svg(i.icon))) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", i.name);
            return 1;
        }
        for (int size : kSizes) {
            const QString dir = QStringLiteral("%1x%1/%2").arg(size).arg(QLatin1String(i.context));
            if (!out.mkpath(dir) || !png(i.icon, size).save(out.filePath(dir + "/" + name + ".png"), "PNG")) {
                std::fprintf(stderr, "make_icons: cannot write %s at %d pixels\n", i.name, size);
                return 1;
            }
        }
    }
    return 0;
}
