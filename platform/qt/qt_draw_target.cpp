// QPainter drawing with GDI's pixel rules: fills exclude right and bottom, outlines lie on the
// outer pixels, lines stop before their end point, text is drawn transparent at its cell's top.
#include "platform/qt/qt_draw_target.h"

#include "platform/qt/qt_internal.h"
#include "platform/qt/qt_solid_fills.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QScreen>

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <cstring>
#include <vector>

namespace qtp {

namespace {

QColor qcolor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Pens of width 1 are cosmetic with flat caps, which leave out the end point as GDI does.
QPen qpen(const gdi::PenSpec& ps) {
    if (ps.style == gdi::PS_NULL) return QPen(Qt::NoPen);
    QPen pen(qcolor(ps.color));
    int width = std::max(1, ps.width);
    if (width == 1) {
        pen.setWidth(0);
        pen.setCapStyle(Qt::FlatCap);
    } else {
        pen.setWidth(width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    if (ps.style == gdi::PS_DASH) pen.setDashPattern({18.0 / width, 6.0 / width});
    if (ps.style == gdi::PS_DOT) pen.setDashPattern({3.0 / width, 3.0 / width});
    return pen;
}

QRect normalized(const RECT& r) {
    int l = std::min(r.left, r.right), rr = std::max(r.left, r.right);
    int t = std::min(r.top, r.bottom), b = std::max(r.top, r.bottom);
    return QRect(l, t, rr - l, b - t);
}

// The metrics of a font on a device and the widths of the texts drawn in it: a meter measures
// and draws the same few fonts and value texts with every record, and shaping a text is what
// measuring it costs. Kept per font, device type and resolution; bounded.
struct MeasuredFont {
    QFont font;
    QFontMetrics metrics;
    std::unordered_map<QString, int> widths;
    std::optional<gdi::TEXTMETRIC> text_metrics;
    // The pixels of opaque text boxes drawn in the font, by text, box size, place and colours.
    std::unordered_map<QString, QImage> boxes;
};
// A meter's few value boxes and a table's cells; larger boxes are drawn as they come.
constexpr size_t kMaxBoxes = 512;
constexpr int kMaxBoxPixels = 64 * 1024;

MeasuredFont& measured(const LOGFONT& lf, int dpi, QPaintDevice* device) {
    static std::map<std::string, std::unique_ptr<MeasuredFont>> fonts;
    const int numbers[] = {dpi, device ? device->devType() : 0, device ? device->logicalDpiX() : 0,
                           device ? device->logicalDpiY() : 0};
    // The font of the last call again (a text is measured, placed and drawn in one font, and a
    // meter draws all its texts in one): no key to build and look up.
    static struct {
        LOGFONT lf;
        int numbers[4];
        MeasuredFont* font = nullptr;
    } last;
    if (last.font && std::memcmp(&last.lf, &lf, offsetof(LOGFONT, lfFaceName)) == 0 &&
        std::strncmp(last.lf.lfFaceName, lf.lfFaceName, sizeof lf.lfFaceName) == 0 &&
        std::memcmp(last.numbers, numbers, sizeof numbers) == 0)
        return *last.font;
    // The logical font up to its face name's terminator (the bytes after it make no other font).
    std::string key(reinterpret_cast<const char*>(&lf), offsetof(LOGFONT, lfFaceName));
    key.append(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
    key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        if (fonts.size() >= 64) fonts.clear();
        QFont f = font_from_logfont(lf, dpi);
        // Text on paper and in a PDF file is what a reader copies and searches: the letters
        // themselves, never a ligature glyph standing for two of them.
        if (device && device->devType() == QInternal::Printer)
            f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
        auto entry = std::make_unique<MeasuredFont>(MeasuredFont{f, device ? QFontMetrics(f, device) : QFontMetrics(f), {}, {}});
        it = fonts.emplace(std::move(key), std::move(entry)).first;
    }
    last.lf = lf;
    std::memcpy(last.numbers, numbers, sizeof numbers);
    last.font = it->second.get();
    return *it->second;
}

int width_of(MeasuredFont& m, const QString& s) {
    auto it = m.widths.find(s);
    if (it != m.widths.end()) return it->second;
    if (m.widths.size() >= 1024) m.widths.clear();
    return m.widths.emplace(s, m.metrics.horizontalAdvance(s)).first->second;
}

} // namespace

QRect QtTarget::changed_by_fill(const QRect& r, QRgb) { return r; }

void QtTarget::paint_solid(const QRect& changed, QRgb color) {
    QPainter* p = begin();
    if (!p) return;
    p->fillRect(changed, QColor(color));
    end(p);
}

void QtTarget::fill(const QRect& r, QRgb color) {
    if (r.isEmpty()) return;
    color |= 0xFF000000u;
    const QRect changed = changed_by_fill(r, color);
    if (changed.isEmpty()) return;
    paint_solid(changed, color);
    drew(changed);
    filled(r, color);
}

void QtTarget::fill_rect(const RECT& r, COLORREF color) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    fill(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), qcolor(color).rgb());
}

void QtTarget::frame(const QRect& q, int wx, int wy, QRgb pen, const QRgb* brush) {
    if (brush) fill(q.adjusted(wx, wy, -wx, -wy), *brush);
    fill(QRect(q.left(), q.top(), q.width(), wy), pen);
    fill(QRect(q.left(), q.bottom() + 1 - wy, q.width(), wy), pen);
    fill(QRect(q.left(), q.top(), wx, q.height()), pen);
    fill(QRect(q.right() + 1 - wx, q.top(), wx, q.height()), pen);
}

void QtTarget::rectangle(const RECT& r, const gdi::PenSpec& pen, const gdi::BrushSpec& brush) {
    QRect q = normalized(r);
    if (q.isEmpty()) return;
    const int w = std::max(1, pen.width);
    if (pen.style == gdi::PS_SOLID) {
        // The frame lies inside the rectangle, w pixels thick; the brush fills what it leaves.
        const int wx = std::min(w, (q.width() + 1) / 2), wy = std::min(w, (q.height() + 1) / 2);
        const QRgb fill_colour = qcolor(brush.color).rgb();
        frame(q, wx, wy, qcolor(pen.color).rgb(), brush.null ? nullptr : &fill_colour);
        return;
    }
    if (!brush.null) fill(q, qcolor(brush.color).rgb());
    if (pen.style == gdi::PS_NULL) return;
    QPainter* p = begin();
    if (!p) return;
    p->setPen(qpen(pen));
    p->setBrush(Qt::NoBrush);
    QPolygon outline({q.topLeft(), q.topRight(), q.bottomRight(), q.bottomLeft()});
    p->drawPolygon(outline);
    drew(q.adjusted(-w, -w, w, w));
    end(p);
}

void QtTarget::polygon(const POINT* points, int count, const gdi::PenSpec& pen, const gdi::BrushSpec& brush) {
    if (!points || count < 2) return;
    QPolygon poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
    QPainter* p = begin();
    if (!p) return;
    p->setPen(qpen(pen));
    p->setBrush(brush.null ? QBrush(Qt::NoBrush) : QBrush(qcolor(brush.color)));
    p->drawPolygon(poly, Qt::OddEvenFill);
    const int margin = std::max(1, pen.width);
    drew(poly.boundingRect().adjusted(-margin, -margin, margin, margin));
    end(p);
}

void QtTarget::line(POINT from, POINT to, const gdi::PenSpec& pen) {
    if (pen.style == gdi::PS_NULL || from == to) return;
    if (pen.style == gdi::PS_SOLID && std::max(1, pen.width) == 1 && (from.x == to.x || from.y == to.y)) {
        // Straight lines as fills: exact, and what the meters draw most.
        const QRgb c = qcolor(pen.color).rgb();
        if (from.y == to.y) {
            int l = from.x < to.x ? from.x : to.x + 1;
            fill(QRect(l, from.y, std::abs(to.x - from.x), 1), c);
        } else {
            int t = from.y < to.y ? from.y : to.y + 1;
            fill(QRect(from.x, t, 1, std::abs(to.y - from.y)), c);
        }
        return;
    }
    QPainter* p = begin();
    if (!p) return;
    p->setPen(qpen(pen));
    p->drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
    const int margin = std::max(1, pen.width);
    drew(QRect(QPoint(from.x, from.y), QPoint(to.x, to.y)).normalized().adjusted(-margin, -margin, margin, margin));
    end(p);
}

void QtTarget::text(int16_t x, int16_t y, const char* text, int length, const LOGFONT& font, COLORREF color,
                    const RECT* clip) {
    QString s = from_ansi(text, length);
    if (s.isEmpty()) return;
    QPainter* p = begin();
    if (!p) return;
    const MeasuredFont& m = measured(font, dpi(), metrics_device());
    p->setFont(m.font);
    p->setPen(qcolor(color));
    if (clip) p->setClipRect(normalized(*clip));
    p->drawText(QPoint(x, y + m.metrics.ascent()), s);
    // The cell, widened by its height on both sides and by half of it above and below, for
    // italic and kerned overhangs and accents.
    const SIZE size = extent(font, text, length);
    QRect cell(x - size.cy - 1, y - size.cy / 2 - 1, size.cx + 2 * size.cy + 2, 2 * size.cy + 2);
    if (clip) cell &= normalized(*clip);
    drew(cell);
    end(p);
}

void QtTarget::put_box(const QRect& box, const QImage& pixels) {
    QPainter* p = begin();
    if (!p) return;
    p->drawImage(box.topLeft(), pixels);
    drew(box);
    end(p);
}

void QtTarget::boxed_text(const RECT& box, COLORREF bk, const RECT* cell, int16_t x, int16_t y, const char* text,
                          int length, const LOGFONT& font, COLORREF color) {
    const QRect q = normalized(box);
    QPaintDevice* device = metrics_device();
    // Paper keeps its texts as texts (a PDF reader copies them): only a window's image keeps boxes.
    if (!device || device->devType() != QInternal::Image || q.width() * q.height() > kMaxBoxPixels) {
        DrawTarget::boxed_text(box, bk, cell, x, y, text, length, font, color);
        return;
    }
    const QString s = from_ansi(text, length);
    MeasuredFont& m = measured(font, dpi(), device);
    // The box's pixels depend on its size, its colours, where the text lies in it and the text.
    const int numbers[] = {q.width(), q.height(), x - q.left(), y - q.top(), int(bk), int(color)};
    QString key = s;
    key.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(numbers), qsizetype(sizeof numbers / 2)));
    auto it = m.boxes.find(key);
    if (it == m.boxes.end()) {
        if (m.boxes.size() >= kMaxBoxes) m.boxes.clear();
        QImage pixels(q.size(), QImage::Format_RGB32);
        pixels.fill(qcolor(bk));
        QPainter p(&pixels);
        p.setFont(m.font);
        p.setPen(qcolor(color));
        p.setClipRect(pixels.rect());
        p.drawText(QPoint(x - q.left(), y - q.top() + m.metrics.ascent()), s);
        p.end();
        it = m.boxes.emplace(std::move(key), std::move(pixels)).first;
    }
    put_box(q, it->second);
}

gdi::TEXTMETRIC QtTarget::metrics(const LOGFONT& font) {
    MeasuredFont& m = measured(font, dpi(), metrics_device());
    if (m.text_metrics) return *m.text_metrics;
    const QFont& f = m.font;
    const QFontMetrics& fm = m.metrics;
    gdi::TEXTMETRIC tm;
    tm.tmAscent = int16_t(fm.ascent());
    tm.tmDescent = int16_t(fm.descent());
    tm.tmHeight = int16_t(fm.ascent() + fm.descent());
    int em = f.pixelSize() > 0 ? f.pixelSize() : tm.tmHeight;
    tm.tmInternalLeading = int16_t(std::max(0, tm.tmHeight - em));
    tm.tmExternalLeading = int16_t(std::max(0, fm.leading()));
    tm.tmAveCharWidth = int16_t(fm.averageCharWidth());
    tm.tmMaxCharWidth = int16_t(fm.maxWidth());
    m.text_metrics = tm;
    return tm;
}

SIZE QtTarget::extent(const LOGFONT& font, const char* text, int length) {
    MeasuredFont& m = measured(font, dpi(), metrics_device());
    SIZE size;
    size.cx = int16_t(std::clamp(width_of(m, from_ansi(text, length)), 0, 32767));
    size.cy = int16_t(m.metrics.ascent() + m.metrics.descent());
    return size;
}

int QtTarget::device_caps(int index) {
    QPaintDevice* d = metrics_device();
    if (!d) return 0;
    switch (index) {
    case gdi::HORZRES: return d->width();
    case gdi::VERTRES: return d->height();
    case gdi::HORZSIZE: return d->widthMM();
    case gdi::VERTSIZE: return d->heightMM();
    case gdi::LOGPIXELSX: return d->logicalDpiX();
    case gdi::LOGPIXELSY: return d->logicalDpiY();
    default: return 0;
    }
}

// --- A window's image -----------------------------------------------------------------------------

QPainter* ImageTarget::begin() {
    if (!image_ || image_->isNull()) return nullptr;
    if (solid_) solid_->check(*image_);
    // A painter per primitive: several contexts may be open on one image at a time.
    return new QPainter(image_);
}

void ImageTarget::end(QPainter* painter) {
    delete painter;
    if (solid_ && image_) solid_->note(*image_);
}

int ImageTarget::dpi() { return screen_dpi(); }

QRect ImageTarget::changed_by_fill(const QRect& r, QRgb color) {
    if (!image_ || image_->format() != QImage::Format_RGB32) return r;
    const QRect area = r & image_->rect();
    if (area.isEmpty()) return QRect();
    const QRgb want = color | 0xFF000000u;
    if (!solid_) return differing(area, want);
    solid_->check(*image_);
    QRect changed;
    for (const QRect& part : solid_->unknown(area, want)) changed |= differing(part, want);
    return changed;
}

// Whole rows compared against a row of the colour (memcmp compares many pixels at a time), from
// the top and from the bottom; the columns then within the rows that differ.
QRect ImageTarget::differing(const QRect& area, QRgb want) const {
    thread_local std::vector<QRgb> pattern;
    if (pattern.size() < size_t(area.width()) || (!pattern.empty() && pattern[0] != want))
        pattern.assign(std::max<size_t>(size_t(area.width()), pattern.size()), want);
    auto line = [this](int y) { return reinterpret_cast<const QRgb*>(image_->constScanLine(y)); };
    const size_t row_bytes = size_t(area.width()) * sizeof(QRgb);
    auto row_differs = [&](int y) { return std::memcmp(line(y) + area.left(), pattern.data(), row_bytes) != 0; };
    int top = area.top(), bottom = area.bottom();
    while (top <= bottom && !row_differs(top)) ++top;
    if (top > bottom) return QRect();
    while (!row_differs(bottom)) --bottom;
    int left = area.right() + 1, right = area.left() - 1;
    for (int y = top; y <= bottom; ++y) {
        const QRgb* px = line(y);
        for (int x = area.left(); x < left; ++x)
            if (px[x] != want) {
                left = x;
                break;
            }
        for (int x = area.right(); x > right; --x)
            if (px[x] != want) {
                right = x;
                break;
            }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

bool ImageTarget::direct() const { return image_ && !image_->isNull() && image_->format() == QImage::Format_RGB32; }

void ImageTarget::paint_solid(const QRect& changed, QRgb color) {
    if (!direct()) return QtTarget::paint_solid(changed, color);
    const QRect area = changed & image_->rect();
    if (area.isEmpty()) return;
    writing(area);
    if (solid_) solid_->check(*image_);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRgb* px = reinterpret_cast<QRgb*>(image_->scanLine(y)) + area.left();
        std::fill(px, px + area.width(), color);
    }
    if (solid_) solid_->note(*image_);
}

// The outline and the inside compared against what they should hold row by row, each row in one
// comparison, and only the rows and columns that differ written.
void ImageTarget::frame(const QRect& q, int wx, int wy, QRgb pen, const QRgb* brush) {
    if (!direct()) return QtTarget::frame(q, wx, wy, pen, brush);
    pen |= 0xFF000000u;
    const QRgb inside = brush ? *brush | 0xFF000000u : 0;
    // An outline in the colour of its inside is one fill, kept as one known area: its thin sides
    // alone would be too small to be kept and looked at again with every record.
    if (brush && inside == pen) return fill(q, pen);
    const QRect inner = q.adjusted(wx, wy, -wx, -wy);
    const QRect strips[4] = {QRect(q.left(), q.top(), q.width(), wy), QRect(q.left(), q.bottom() + 1 - wy, q.width(), wy),
                             QRect(q.left(), q.top(), wx, q.height()), QRect(q.right() + 1 - wx, q.top(), wx, q.height())};
    auto note_filled = [&] {
        if (brush && inner.isValid()) filled(inner, inside);
        for (const QRect& strip : strips) filled(strip, pen);
    };
    // Where the image is known to hold the colours already, its rows need no look: the rest of the
    // inside and the sides, and the top and bottom rows (too small to be kept as known), do.
    QRegion to_look;
    if (solid_) {
        solid_->check(*image_);
        if (brush && inner.isValid()) to_look += solid_->unknown(inner & image_->rect(), inside);
        for (const QRect& side : {strips[2], strips[3]}) to_look += solid_->unknown(side & image_->rect(), pen);
        for (const QRect& edge : {strips[0], strips[1]}) to_look += edge & image_->rect();
    }
    const QRect area = q & image_->rect();
    if (area.isEmpty()) return;
    // What a row of the area holds when done: all pen on the outline's rows; pen, inside, pen
    // between them (with a null brush the inside is not compared).
    thread_local std::vector<QRgb> edge_row, middle_row;
    const int width = area.width(), in_left = std::max(area.left(), q.left() + wx) - area.left(),
              in_right = std::min(area.right(), q.right() - wx) - area.left(); // inside columns, area-relative
    edge_row.assign(size_t(width), pen);
    middle_row.assign(size_t(width), pen);
    if (in_left <= in_right) std::fill(middle_row.begin() + in_left, middle_row.begin() + in_right + 1, brush ? inside : pen);
    auto is_edge = [&](int y) { return y < q.top() + wy || y > q.bottom() - wy; };
    auto want = [&](int y) { return is_edge(y) ? edge_row.data() : middle_row.data(); };
    auto line = [this, &area](int y) { return reinterpret_cast<const QRgb*>(image_->constScanLine(y)) + area.left(); };
    // Columns compared on a row: all of it, or only the outline's where the inside is left alone.
    auto row_differs = [&](int y) {
        const QRgb *px = line(y), *w = want(y);
        if (brush || is_edge(y) || in_left > in_right) return std::memcmp(px, w, size_t(width) * sizeof(QRgb)) != 0;
        return std::memcmp(px, w, size_t(in_left) * sizeof(QRgb)) != 0 ||
               std::memcmp(px + in_right + 1, w + in_right + 1, size_t(width - in_right - 1) * sizeof(QRgb)) != 0;
    };
    auto compared = [&](int y, int x) { return brush || is_edge(y) || x < in_left || x > in_right; };
    // The rows to go through: where the image is known to hold the colours, only the spans of the
    // rows that were not known (the others hold what they should), else the whole area.
    std::vector<std::pair<int, int>> spans;
    if (solid_) {
        for (const QRect& part : to_look) {
            const QRect rows = part & area;
            if (rows.isEmpty()) continue;
            if (!spans.empty() && rows.top() <= spans.back().second + 1)
                spans.back().second = std::max(spans.back().second, rows.bottom());
            else
                spans.emplace_back(rows.top(), rows.bottom());
        }
    } else {
        spans.emplace_back(area.top(), area.bottom());
    }
    for (auto [top, bottom] : spans) {
        while (top <= bottom && !row_differs(top)) ++top;
        if (top > bottom) continue;
        while (!row_differs(bottom)) --bottom;
        int left = width, right = -1;
        for (int y = top; y <= bottom; ++y) {
            const QRgb *px = line(y), *w = want(y);
            for (int x = 0; x < left; ++x)
                if (compared(y, x) && px[x] != w[x]) {
                    left = x;
                    break;
                }
            for (int x = width - 1; x > right; --x)
                if (compared(y, x) && px[x] != w[x]) {
                    right = x;
                    break;
                }
        }
        const QRect changed(QPoint(area.left() + left, top), QPoint(area.left() + right, bottom));
        writing(changed);
        for (int y = top; y <= bottom; ++y) {
            QRgb* px = reinterpret_cast<QRgb*>(image_->scanLine(y)) + area.left();
            const QRgb* w = want(y);
            for (int x = left; x <= right; ++x)
                if (compared(y, x)) px[x] = w[x];
        }
        if (solid_) solid_->note(*image_);
        drew(changed);
    }
    note_filled();
}

namespace {

// A polygon drawn lately: where, in what, and the pixels beneath it before and after. Drawing
// without antialiasing in opaque colours sets the pixels it covers and leaves the others, so the
// same polygon drawn again over either gives the after pixels: a meter's marker that stays where
// it is, or comes back over the bar that was drawn again beneath it, needs no painter.
struct DrawnPolygon {
    std::vector<QPoint> points;
    gdi::PenSpec pen;
    gdi::BrushSpec brush;
    QRect area;
    QImage before, after;
};
constexpr size_t kMaxPolygons = 8;
constexpr int kMaxPolygonPixels = 4 * 1024;

bool same_pixels(const QImage& image, const QRect& area, const QImage& pixels) {
    const size_t bytes = size_t(area.width()) * sizeof(QRgb);
    for (int y = 0; y < area.height(); ++y)
        if (std::memcmp(image.constScanLine(area.top() + y) + size_t(area.left()) * sizeof(QRgb), pixels.constScanLine(y),
                        bytes) != 0)
            return false;
    return true;
}

} // namespace

void ImageTarget::polygon(const POINT* points, int count, const gdi::PenSpec& pen, const gdi::BrushSpec& brush) {
    if (!direct() || !points || count < 2) return QtTarget::polygon(points, count, pen, brush);
    QPolygon poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
    const int margin = std::max(1, pen.width);
    const QRect area = poly.boundingRect().adjusted(-margin, -margin, margin, margin) & image_->rect();
    if (area.isEmpty()) return;
    thread_local std::vector<DrawnPolygon> drawn;
    const bool kept = area.width() * area.height() <= kMaxPolygonPixels;
    auto same = [&](const DrawnPolygon& d) {
        return d.area == area && d.pen.style == pen.style && d.pen.width == pen.width && d.pen.color == pen.color &&
               d.brush.null == brush.null && (brush.null || d.brush.color == brush.color) &&
               std::equal(d.points.begin(), d.points.end(), poly.begin(), poly.end());
    };
    auto it = kept ? std::find_if(drawn.begin(), drawn.end(), same) : drawn.end();
    if (it != drawn.end()) {
        if (same_pixels(*image_, area, it->after)) return; // shown already: nothing changes
        if (same_pixels(*image_, area, it->before)) return put_box(area, it->after);
    }
    // The same drawing shifted by whole pixels onto a copy of what lies beneath it.
    QImage pixels = image_->copy(area);
    if (kept) {
        if (it == drawn.end()) {
            if (drawn.size() >= kMaxPolygons) drawn.erase(drawn.begin());
            drawn.push_back({std::vector<QPoint>(poly.begin(), poly.end()), pen, brush, area, {}, {}});
            it = drawn.end() - 1;
        }
        it->before = pixels.copy();
    }
    {
        QPainter p(&pixels);
        p.translate(-area.topLeft());
        p.setPen(qpen(pen));
        p.setBrush(brush.null ? QBrush(Qt::NoBrush) : QBrush(qcolor(brush.color)));
        p.drawPolygon(poly, Qt::OddEvenFill);
    }
    if (kept) it->after = pixels;
    put_box(area, pixels);
}

namespace {

// A transparent text drawn lately: where, in what, and its cell's pixels before and after. Text
// is blended into what lies beneath it, so only the same text over the same pixels is known to
// give the same pixels again.
struct DrawnText {
    QString text;
    QFont font;
    QPoint at;
    QRgb color;
    QRect clip, area;
    QImage before, after;
};
constexpr size_t kMaxTexts = 8;
constexpr int kMaxTextPixels = 8 * 1024;

} // namespace

void ImageTarget::text(int16_t x, int16_t y, const char* text, int length, const LOGFONT& font, COLORREF color,
                       const RECT* clip) {
    const QString s = from_ansi(text, length);
    if (!direct() || s.isEmpty()) return QtTarget::text(x, y, text, length, font, color, clip);
    const MeasuredFont& m = measured(font, dpi(), metrics_device());
    // The cell QtTarget::text shows: widened by its height on both sides and by half of it above
    // and below, for italic and kerned overhangs and accents.
    const SIZE size = extent(font, text, length);
    QRect cell(x - size.cy - 1, y - size.cy / 2 - 1, size.cx + 2 * size.cy + 2, 2 * size.cy + 2);
    const QRect clip_rect = clip ? normalized(*clip) : QRect();
    if (clip) cell &= clip_rect;
    const QRect area = cell & image_->rect();
    if (area.isEmpty()) return;
    if (area.width() * area.height() > kMaxTextPixels) return QtTarget::text(x, y, text, length, font, color, clip);
    const QRgb rgb = qcolor(color).rgb();
    thread_local std::vector<DrawnText> drawn;
    auto it = std::find_if(drawn.begin(), drawn.end(), [&](const DrawnText& d) {
        return d.area == area && d.at == QPoint(x, y) && d.color == rgb && d.clip == clip_rect && d.text == s &&
               d.font == m.font;
    });
    if (it != drawn.end() && same_pixels(*image_, area, it->before)) return put_box(area, it->after);
    QImage pixels = image_->copy(area);
    if (it == drawn.end()) {
        if (drawn.size() >= kMaxTexts) drawn.erase(drawn.begin());
        drawn.push_back({s, m.font, QPoint(x, y), rgb, clip_rect, area, {}, {}});
        it = drawn.end() - 1;
    }
    it->before = pixels.copy();
    {
        QPainter p(&pixels);
        p.translate(-area.topLeft());
        p.setFont(m.font);
        p.setPen(QColor(rgb));
        if (clip) p.setClipRect(clip_rect);
        p.drawText(QPoint(x, y + m.metrics.ascent()), s);
    }
    it->after = pixels;
    put_box(area, pixels);
}

// A box that already shows its pixels is left alone; otherwise the rows that differ are copied.
void ImageTarget::put_box(const QRect& box, const QImage& pixels) {
    if (!direct() || pixels.format() != QImage::Format_RGB32) return QtTarget::put_box(box, pixels);
    const QRect area = box & image_->rect();
    if (area.isEmpty()) return;
    const int dx = area.left() - box.left();
    const size_t bytes = size_t(area.width()) * sizeof(QRgb);
    auto have = [&](int y) { return reinterpret_cast<const QRgb*>(image_->constScanLine(y)) + area.left(); };
    auto want = [&](int y) { return reinterpret_cast<const QRgb*>(pixels.constScanLine(y - box.top())) + dx; };
    int top = area.top(), bottom = area.bottom();
    while (top <= bottom && std::memcmp(have(top), want(top), bytes) == 0) ++top;
    if (top > bottom) return;
    while (std::memcmp(have(bottom), want(bottom), bytes) == 0) --bottom;
    writing(QRect(area.left(), top, area.width(), bottom - top + 1));
    if (solid_) solid_->check(*image_);
    for (int y = top; y <= bottom; ++y)
        std::memcpy(image_->scanLine(y) + size_t(area.left()) * sizeof(QRgb), want(y), bytes);
    if (solid_) solid_->note(*image_);
    drew(QRect(area.left(), top, area.width(), bottom - top + 1));
}

void ImageTarget::drew(const QRect& r) {
    if (solid_) solid_->overdrawn(r);
}

void ImageTarget::filled(const QRect& r, QRgb color) {
    if (solid_ && image_) solid_->filled(r & image_->rect(), color | 0xFF000000u);
}

QPaintDevice* ImageTarget::metrics_device() { return image_; }

int ImageTarget::device_caps(int index) {
    // A display context describes the screen, not the window.
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return QtTarget::device_caps(index);
    switch (index) {
    case gdi::HORZRES: return s->geometry().width();
    case gdi::VERTRES: return s->geometry().height();
    case gdi::HORZSIZE: return qRound(s->physicalSize().width());
    case gdi::VERTSIZE: return qRound(s->physicalSize().height());
    case gdi::LOGPIXELSX: return qRound(s->logicalDotsPerInchX());
    case gdi::LOGPIXELSY: return qRound(s->logicalDotsPerInchY());
    default: return 0;
    }
}

// --- A painter held open elsewhere -----------------------------------------------------------------

QPainter* PainterTarget::begin() {
    if (!painter_ || !painter_->isActive()) return nullptr;
    painter_->save();
    return painter_;
}

void PainterTarget::end(QPainter* painter) { painter->restore(); }

int PainterTarget::dpi() {
    QPaintDevice* d = metrics_device();
    return d ? d->logicalDpiY() : 96;
}

QPaintDevice* PainterTarget::metrics_device() { return painter_ ? painter_->device() : nullptr; }

} // namespace qtp
