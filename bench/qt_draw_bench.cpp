// Cost of the QPainter target's primitives on a window-sized image (a painter per primitive) and
// of a text through a device context, as the receive operations draw them.
#include "platform/core/draw_target.h"
#include "platform/gdi.h"
#include "platform/qt/qt_draw_target.h"
#include "platform/user.h"

#include <QByteArray>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

QImage& image() {
    static QImage img(1024, 768, QImage::Format_RGB32);
    return img;
}

void BM_FillRect(benchmark::State& state) {
    qtp::ImageTarget t(&image());
    int i = 0;
    for (auto _ : state) {
        int16_t x = int16_t(i++ % 900);
        t.fill_rect({x, 100, int16_t(x + 40), 400}, RGB(0, 200, 0));
    }
}
BENCHMARK(BM_FillRect);

void BM_Line(benchmark::State& state) {
    qtp::ImageTarget t(&image());
    for (auto _ : state) t.line({10, 10}, {600, 300}, {gdi::PS_SOLID, 1, 0});
}
BENCHMARK(BM_Line);

void BM_Text(benchmark::State& state) {
    qtp::ImageTarget t(&image());
    LOGFONT lf;
    lf.lfHeight = 16;
    lf.lfWeight = 700;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    for (auto _ : state) t.text(20, 20, " -12.5 ", 7, lf, 0, nullptr);
}
BENCHMARK(BM_Text);

void BM_Extent(benchmark::State& state) {
    qtp::ImageTarget t(&image());
    LOGFONT lf;
    lf.lfHeight = 16;
    for (auto _ : state) benchmark::DoNotOptimize(t.extent(lf, " -188.8 ", 8));
}
BENCHMARK(BM_Extent);

// A level text as a receive operation draws it: context, font, opaque text, release.
void BM_ContextText(benchmark::State& state) {
    qtp::ImageTarget t(&image());
    LOGFONT lf;
    lf.lfHeight = 16;
    for (auto _ : state) {
        gdi::HDC dc = gdi::core::make_dc(&t);
        gdi::HFONT f = gdi::create_font_indirect(&lf);
        gdi::HGDIOBJ old = gdi::select_object(dc, f);
        gdi::text_out(dc, 30, 30, " -12.5 ", 7);
        gdi::select_object(dc, old);
        gdi::delete_object(f);
        gdi::core::free_dc(dc);
    }
}
BENCHMARK(BM_ContextText);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    user::init_application(argc, argv);
    image().fill(Qt::white);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
