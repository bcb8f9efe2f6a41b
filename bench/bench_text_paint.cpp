// Painting a formatted text that fills 800 x 600 into an offscreen image:
// frames per second. The peer draws the same lines of text, in the same
// font and colours at the same places, straight into the same kind of
// image, with one background fill: the ratio is what the painter's walk
// over nodes, regions, style pieces and decorations costs over the bare
// drawing. Goal: 25 frames per second or more, and at most 2 x the peer.
//
// With a display (DISPLAY set) text goes through the server as in the
// program; without one the images are painted in software and text is left
// out on both sides.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_main.h"
#include "platform/toolkit/fxapp.h"
#include "platform/toolkit/fxdc.h"
#include "platform/toolkit/fxtext.h"
#include "richtext/text_layout.h"

using namespace FX;

namespace {

constexpr FXint kWidth = 800, kHeight = 600;

std::u16string document() {
    static const char16_t* words[] = {u"restore ", u"the ",     u"system ",   u"from ", u"a ",
                                      u"backup ",  u"archive ", u"on ",       u"disk ", u"or ",
                                      u"network ", u"boot ",    u"recovery ", u"menu ", u"entry "};
    std::u16string d;
    for (int p = 0; p < 60; ++p) {
        d += u"<b>Entry</b> ";
        for (int w = 0; w < 24; ++w)
            d += words[(p * 3 + w * 7) % 15];
        d += u"\n";
    }
    return d;
}

struct Scene {
    FXToolkitApp app{"bench", "paint"};
    bool display = false;
    FXMainWindow* window = nullptr;
    FXFixedMeasure measure;
    Processor::Ref<FXKTextLayout> layout;
    std::unique_ptr<FXImage> image;

    Scene() {
        static int argc = 1;
        static char name[] = "bench_text_paint";
        static char* argv[] = {name, nullptr};
        if (std::getenv("DISPLAY")) {
            app.init(argc, argv, true);
            display = app.isInitialized();
        }
        window = new FXMainWindow(&app, "w", nullptr, nullptr, DECOR_NONE, 0, 0, kWidth, kHeight);
        if (display)
            app.create();
        layout = Processor::Ref<FXKTextLayout>(Processor::NewObject<FXKTextLayout>(window, 0u));
        if (display)
            layout->create();
        else
            layout->setTextMeasure(&measure);
        layout->setBackColor(FXColorHandle::owned(FXRGB(255, 255, 255)));
        layout->setTextColor(FXColorHandle::owned(FXRGB(0, 0, 0)));
        layout->parseMarkup(FXWString(document()));
        layout->layoutIfDirty(kWidth, kHeight, true);
        image.reset(new FXImage(&app, nullptr, IMAGE_KEEP | IMAGE_OWNED, kWidth, kHeight));
        if (display)
            image->create();
    }
    ~Scene() {
        layout = nullptr;
        image.reset();
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

// The lines the layout painted, as (x, baseline, text, bold).
struct Piece {
    FXint x, y;
    FXWString text;
    FXFont* font;
};

std::vector<Piece> piecesOf(FXKTextLayout& l) {
    std::vector<Piece> out;
    for (const FXKTextLine& line : l.lines_) {
        if (line.bottom - line.height >= kHeight)
            break;
        for (FXint r = line.firstRun; r <= line.lastRun && r < FXint(l.runs_.size()); ++r) {
            const FXKTextRun& run = l.runs_[size_t(r)];
            auto style = l.styleChanges_.upper_bound(run.textBegin);
            if (style != l.styleChanges_.begin())
                --style;
            FXFont* font = style == l.styleChanges_.end() ? nullptr : l.fontForStyle(style->second);
            out.push_back(Piece{run.x, line.bottom - line.height + line.baseline,
                                l.text_.mid(run.textBegin, run.textEnd - run.textBegin), font});
        }
    }
    return out;
}

void BM_PaintFormattedText(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        FXKImageDC dc(s.image.get());
        s.layout->paint(dc, FXKRect(0, 0, kWidth, kHeight), false, 0);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["lines"] = double(s.layout->lines_.size());
}
BENCHMARK(BM_PaintFormattedText)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintPlainLines(benchmark::State& state) {
    Scene& s = scene();
    const std::vector<Piece> pieces = piecesOf(*s.layout);
    for (auto _ : state) {
        FXKImageDC dc(s.image.get());
        dc.setForeground(FXRGB(255, 255, 255));
        dc.fillRectangle(FXKRect(0, 0, kWidth, kHeight));
        dc.setForeground(FXRGB(0, 0, 0));
        FXFont* font = nullptr;
        for (const Piece& p : pieces) {
            if (p.font != font)
                dc.setFont(font = p.font);
            dc.drawText(p.x, p.y, p.text);
        }
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintPlainLines)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    const char* how = scene().display ? "" : " (no display: software images, no text)";
    std::printf("800 x 600 formatted text into an offscreen image%s\n", how);
    return kvbench::RunWithRatios(
        argc, argv,
        {{"BM_PaintFormattedText", "BM_PaintPlainLines", 2.0, "formatted text / the plain lines"}},
        {{"BM_PaintFormattedText", 25.0, "formatted text, frames per second"}});
}
