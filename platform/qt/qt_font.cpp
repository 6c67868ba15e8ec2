// Logical fonts as Qt fonts: face substitution, pixel and cell heights, and the way back.
#include "platform/qt/qt_internal.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstring>
#include <map>

namespace qtp {

namespace {

constexpr const char* kSans = "DejaVu Sans";

// Resolving a cell height searches pixel sizes; a paint creates the same fonts again and again.
struct FontKey {
    LOGFONT lf;
    int dpi;
    bool operator<(const FontKey& o) const {
        if (dpi != o.dpi) return dpi < o.dpi;
        return std::memcmp(&lf, &o.lf, sizeof lf) < 0;
    }
};
std::map<FontKey, QFont>& font_cache() {
    static std::map<FontKey, QFont> cache;
    return cache;
}

} // namespace

QString family_for_face(const char* face) {
    QString name = from_ansi(face, 32).trimmed();
    if (name.isEmpty() || name.compare(u"MS Sans Serif", Qt::CaseInsensitive) == 0 ||
        name.compare(u"System", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(kSans);
    if (QFontDatabase::hasFamily(name)) return name;
    return QString::fromLatin1(kSans);
}

int screen_dpi() {
    if (QScreen* s = QGuiApplication::primaryScreen()) return qRound(s->logicalDotsPerInchY());
    return 96;
}

QFont font_from_logfont(const LOGFONT& in, int dpi) {
    LOGFONT lf = in;
    lf.lfFaceName[sizeof lf.lfFaceName - 1] = 0;
    // Bytes after the terminator do not make a different font.
    size_t len = strnlen(lf.lfFaceName, sizeof lf.lfFaceName);
    std::memset(lf.lfFaceName + len, 0, sizeof lf.lfFaceName - len);
    FontKey key{lf, dpi};
    auto& cache = font_cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    QFont f(family_for_face(lf.lfFaceName));
    f.setStyleStrategy(QFont::PreferMatch);
    int weight = lf.lfWeight <= 0 ? 400 : std::min<int>(lf.lfWeight, 1000);
    f.setWeight(QFont::Weight(weight));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);

    int cell = 0;
    if (lf.lfHeight < 0) {
        f.setPixelSize(std::max(1, -int(lf.lfHeight)));
    } else {
        // 0: the size of the system font on a screen, scaled to the device.
        cell = lf.lfHeight > 0 ? lf.lfHeight : std::max(1, 16 * dpi / 96);
        int px = cell;
        for (; px > 1; --px) {
            f.setPixelSize(px);
            if (QFontMetrics(f).height() <= cell) break;
        }
        f.setPixelSize(px);
    }
    if (lf.lfWidth > 0) {
        int avg = QFontMetrics(f).averageCharWidth();
        if (avg > 0) f.setStretch(std::clamp(100 * lf.lfWidth / avg, 1, 4000));
    }
    if (cache.size() > 256) cache.clear();
    cache.emplace(key, f);
    return f;
}

void logfont_from_font(const QFont& font, int dpi, LOGFONT* lf) {
    int px = font.pixelSize();
    if (px <= 0) px = int(std::lround(font.pointSizeF() * dpi / 72.0));
    lf->lfHeight = int16_t(-std::max(1, px));
    lf->lfWidth = 0;
    lf->lfEscapement = 0;
    lf->lfOrientation = 0;
    lf->lfWeight = int16_t(font.weight());
    lf->lfItalic = font.italic() ? 1 : 0;
    lf->lfUnderline = font.underline() ? 1 : 0;
    lf->lfStrikeOut = font.strikeOut() ? 1 : 0;
    lf->lfCharSet = 0;
    std::memset(lf->lfFaceName, 0, sizeof lf->lfFaceName);
    to_ansi(font.family(), lf->lfFaceName, sizeof lf->lfFaceName);
}

QFont dialog_font(const res::DialogResource& tpl) {
    QFont f(family_for_face(tpl.font_face));
    f.setPointSize(tpl.font_points > 0 ? tpl.font_points : 8);
    return f;
}

BaseUnits base_units(const QFont& font) {
    QFontMetrics fm(font);
    // The average width of the letters, rounded, as the dialog manager measures it.
    int w = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    BaseUnits b;
    b.x = std::max(1, (w / 26 + 1) / 2);
    b.y = std::max(1, fm.height());
    return b;
}

} // namespace qtp
