// A full render of a 4000 x 3000 RGB picture through the host library, as the
// command line runs one: prepare, start, the row exchanges of every pass, and
// finish. The look is the default with the flat texture preset; the picture
// is the demo sample at that size, once with its word as the selection and
// once with nothing selected (the whole image is the surface).
#include <benchmark/benchmark.h>

#include "demo_command.h"
#include "filter/entry.h"
#include "hostlib/host.h"
#include "platform/clock.h"
#include "platform/remembered_store.h"
#include "settings_options.h"

namespace {

const int kWidth = 4000;
const int kHeight = 3000;

struct Sample {
    HostImage image;
    std::vector<uint8_t> selection;
};

// The 4000 x 3000 sample fitted into the dialog's 294 x 285 preview.
const int kProxyWidth = 294;
const int kProxyHeight = 220;

Sample* MakeSample(int width, int height) {
    Sample* s = new Sample();
    Picture picture;
    MakeDemoPicture(&picture, &s->selection, width, height);
    s->image.width = picture.width;
    s->image.height = picture.height;
    s->image.planes = picture.planes;
    s->image.pixels = std::move(picture.pixels);
    return s;
}

const Sample& TheProxy() {
    static Sample* sample = MakeSample(kProxyWidth, kProxyHeight);
    return *sample;
}

const Sample& TheSample() {
    static Sample* sample = [] {
        Sample* s = new Sample();
        Picture picture;
        MakeDemoPicture(&picture, &s->selection, kWidth, kHeight);
        s->image.width = picture.width;
        s->image.height = picture.height;
        s->image.planes = picture.planes;
        s->image.pixels = std::move(picture.pixels);
        return s;
    }();
    return *sample;
}

void RenderOnce(benchmark::State& state, bool withSelection, const Sample& sample, int32 radius) {
    UsePrivateStore(true);
    FilterSettings settings{};
    SetDefaultSettings(&settings);
    settings.texturePreset = 1;
    if (radius > 0) settings.radius = radius;
    RederiveLightAngles(&settings);
    HostOptions options;
    options.mask = withSelection ? sample.selection.data() : nullptr;
    for (auto _ : state) {
        FixClock(1);
        HostSession* session = NewHostSession(ENTRYPOINT);
        SetHostParameters(session, &settings, (int32)sizeof settings);
        HostImage out;
        const int16 code = RunHostFilter(session, sample.image, options, &out);
        DeleteHostSession(session);
        if (code != 0 || out.pixels.size() != sample.image.pixels.size()) {
            state.SkipWithError("the render failed");
            break;
        }
        benchmark::DoNotOptimize(out.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)sample.image.width * sample.image.height);
}

void BM_RenderWordSelection(benchmark::State& state) {
    RenderOnce(state, true, TheSample(), 0);
}
void BM_RenderWholeImage(benchmark::State& state) {
    RenderOnce(state, false, TheSample(), 0);
}
// The preview's proxy rendered as a run of its own size: the radius setting
// is not reduced by the preview's scale, the worst a preview can meet.
void BM_RenderProxy(benchmark::State& state) {
    RenderOnce(state, true, TheProxy(), (int32)state.range(0));
}

BENCHMARK(BM_RenderWordSelection)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RenderWholeImage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RenderProxy)
    ->ArgName("radius")
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
